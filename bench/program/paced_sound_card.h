#pragma once
// A sound card made of a FIFO, for a program measured where there is none. The program's default
// ALSA device writes the stream's raw samples into the FIFO (a file PCM on a null slave), and this
// object drains it at the stream's byte rate on a steady clock. When the FIFO is full the program's
// sound thread blocks on its write as it would on a real card's buffer; a device that takes
// everything at once (the null device alone) would keep that thread spinning instead, and the
// measurement would be of the stand-in rather than of the program.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPacedSoundCard {
public:
    // A stream of one float32 channel at `rate` samples per second; the last keepSamples samples
    // taken are kept for reading back.
    CPacedSoundCard(std::filesystem::path fifo, int rate, std::size_t keepSamples);
    ~CPacedSoundCard();
    CPacedSoundCard(const CPacedSoundCard&) = delete;
    CPacedSoundCard& operator=(const CPacedSoundCard&) = delete;

    // The ALSA configuration whose default device writes into the FIFO.
    std::string AlsaConfig() const;

    // Creates the FIFO, opens its reading end and starts draining it. False, with the reason, on
    // failure.
    bool Start(std::string* error);
    void Stop();

    // Samples taken from the FIFO so far, and how many of them were not zero (a stream that
    // plays nothing is filled with zeros).
    std::uint64_t SamplesTaken() const { return taken_.load(); }
    std::uint64_t NonZeroTaken() const { return nonZero_.load(); }
    // The last samples taken, oldest first.
    std::vector<double> Recent() const;

private:
    void Drain(int fd);
    void Keep(const unsigned char* bytes, std::size_t count);

    std::filesystem::path fifo_;
    int rate_;
    std::size_t keepSamples_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> taken_{0};
    std::atomic<std::uint64_t> nonZero_{0};
    mutable std::mutex mutex_;
    std::vector<double> recent_;  // a ring of keepSamples_, next write at recentNext_
    std::size_t recentNext_ = 0;
    std::thread drainer_;
};
