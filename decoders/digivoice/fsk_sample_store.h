#pragma once
// The sample store of a four-level FSK decoder: the discriminator samples appended by the decode
// thread (16,384 per block) or the sound-card path (4,096 per call), read one at a time as signed
// 16-bit values by the symbol recovery.
//
// Unread samples start at the read index; new ones are appended behind them. Once the read index
// reaches the compaction threshold the unread samples move to the front. The capacity is checked
// on every append: what does not fit (even after moving the unread samples to the front) is
// dropped and counted. A read with nothing buffered returns 0, leaves the fill at 0 and is counted,
// so the fill never goes negative.

#include <cstdint>
#include <vector>

class FskSampleStore {
public:
    static constexpr int kCapacity = 100000;

    // Allocates the buffer (empty, read index 0). False when it cannot be allocated.
    bool Allocate();
    bool Allocated() const { return !buffer_.empty(); }

    // Appends up to count samples; returns how many were stored.
    int Append(const std::int32_t* samples, int count);

    // The next sample, as the signed 16-bit value of its low 16 bits.
    int Read() {
        if (fill_ <= 0) {
            ++underruns_;
            return 0;
        }
        const auto value = static_cast<std::int16_t>(static_cast<std::uint32_t>(buffer_[static_cast<std::size_t>(read_)]));
        ++read_;
        --fill_;
        ++consumed_;
        if (read_ >= threshold_) Compact();
        return value;
    }

    // The unread samples.
    int Fill() const { return fill_; }
    int ReadIndex() const { return read_; }

    // Compaction happens once the read index is at or above the threshold (clamped to 1..capacity).
    void SetThreshold(int samples);
    int Threshold() const { return threshold_; }

    int SamplesPerSymbol() const { return samplesPerSymbol_; }
    void SetSamplesPerSymbol(int sps) { samplesPerSymbol_ = sps; }

    // Samples dropped by appends that did not fit, reads with nothing buffered, samples read.
    std::int64_t Dropped() const { return dropped_; }
    std::int64_t Underruns() const { return underruns_; }
    std::int64_t Consumed() const { return consumed_; }

private:
    void Compact();

    std::vector<std::int32_t> buffer_;
    int read_ = 0;
    int fill_ = 0;
    int threshold_ = kCapacity;
    int samplesPerSymbol_ = 10;
    std::int64_t dropped_ = 0;
    std::int64_t underruns_ = 0;
    std::int64_t consumed_ = 0;
};
