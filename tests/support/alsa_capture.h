#pragma once
// A private ALSA configuration for the process: the default device is a file PCM whose file is a
// FIFO read by this object, so PortAudio opens a real output stream with no sound card. The device
// takes samples as fast as they come (the null slave has no clock), so nothing is kept on disk: the
// reader keeps only the non-zero float32 samples, up to a bound.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

// Points the process's ALSA configuration at a file in dir whose only device, the default, discards
// everything: PortAudio then loads no sound-server plug-ins. Must come before PortAudio starts.
void UseSilentAlsa(const std::filesystem::path& dir);

class AlsaCapture {
public:
    // Writes the configuration into dir and points ALSA_CONFIG_PATH at it. Must come before the
    // process first initialises PortAudio.
    explicit AlsaCapture(const std::filesystem::path& dir, std::size_t maxSamples = 8u << 20);
    ~AlsaCapture();
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;

    // Stops the reader (call after the output stream is closed).
    void Stop();
    // The non-zero samples played so far.
    std::vector<float> Played() const;
    std::size_t BytesRead() const { return bytesRead_.load(); }

private:
    void ReadLoop();

    std::filesystem::path fifo_;
    std::size_t maxSamples_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> bytesRead_{0};
    mutable std::mutex mutex_;
    std::vector<float> played_;
    std::thread reader_;
};
