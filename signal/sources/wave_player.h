#pragma once
// CWavePlayer: the file source. Hands out the loaded recording in reads of 65,536 values (32,768
// complex samples), rewinds at the end, and paces the reads to real time: after each read the
// calling thread sleeps until the block's deadline on a steady clock. The deadlines form a fixed
// grid one block duration apart, so the time a pass spends reading or being woken late does not
// add up to drift.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "signal/sources/wave_reader.h"

class CWavePlayer {
public:
    using Clock = std::chrono::steady_clock;
    using ClockFn = std::function<Clock::time_point()>;
    // Returns once the clock has reached the time point.
    using SleepUntilFn = std::function<void(Clock::time_point)>;

    // Values per read: 32,768 I/Q pairs.
    static constexpr std::size_t kReadValues = 65536;
    // Milliseconds of one ring-1 block (32,768 values) times the rate: 32,768,000 / rate ms per read.
    static constexpr double kPaceMsTimesRate = 32768000.0;

    CWavePlayer();

    // Releases a loaded file and loads path. The open and loop flags follow the load result; the
    // value count is data bytes / (bits / 8), 0 for depths below 8 bits; position 0.
    WaveLoadStatus Open(const std::string& path);
    void Close();

    // Fills raw with 65,536 words from the position and advances it, rewinding first when fewer
    // than 65,536 values remain; then sleeps until one read's duration has passed since the previous
    // read's deadline. False, with raw untouched and no wait, when nothing is open or the file holds
    // less than one read.
    bool ReadBlock(std::uint16_t* raw);

    // A seek: fraction x of the file (outside 0..1 counts as 0), moved up to an I value.
    void SetPosition(double x);
    void Rewind() { position_.store(0); }

    bool IsOpen() const { return open_; }
    bool Loop() const { return loop_; }
    void ClearLoop() { loop_ = false; }
    std::uint64_t ValueCount() const { return valueCount_; }
    std::uint64_t Position() const { return position_.load(); }
    double SampleRate() const { return sampleRate_; }
    int BitsPerSample() const { return wave_.BitsPerSample(); }
    const CWave& Wave() const { return wave_; }
    // Milliseconds between reads at the current rate (0 when the rate is not positive).
    double PaceMs() const { return sampleRate_ > 0 ? kPaceMsTimesRate / sampleRate_ : 0.0; }

    // The clock that paces the reads and the sleep on it; tests replace both together.
    void SetClock(ClockFn clock, SleepUntilFn sleepUntil) {
        clock_ = std::move(clock);
        sleepUntil_ = std::move(sleepUntil);
    }
    // The cap on sample data of Open; tests lower it.
    void SetMaxDataBytes(std::uint64_t bytes) { maxDataBytes_ = bytes; }

private:
    void Pace();

    CWave wave_;
    std::uint64_t valueCount_ = 0;
    // Written by seeks on the user-interface thread and advanced by the agent's reads.
    std::atomic<std::uint64_t> position_{0};
    double sampleRate_ = 0.0;
    bool open_ = false;
    bool loop_ = false;
    bool stamped_ = false;
    Clock::time_point stamp_{};
    ClockFn clock_;
    SleepUntilFn sleepUntil_;
    std::uint64_t maxDataBytes_ = CWave::kMaxDataBytes;
};
