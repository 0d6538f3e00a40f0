#pragma once
// The RTL-SDR source: opens the first device that opens, at the working sample rate and with the
// stored tuner gain and frequency correction, tunes it, and reads one block of 32,768 bytes (16,384
// unsigned 8-bit I/Q pairs) per pass. Called under the stream agent's lock.

#include <atomic>
#include <cstdint>
#include <vector>

#include "signal/sources/block_source.h"
#include "signal/sources/rtl_device.h"
#include "signal/sources/stream_owner.h"

class CRtlSource : public IBlockSource {
public:
    static constexpr int kSettleMs = 500;      // after setting the device's sample rate
    static constexpr int kBlockBytes = 32768;  // one device read: 16,384 I/Q byte pairs
    static_assert(kBlockBytes == sources::kBlockValues, "one read is one ring-1 block");

    CRtlSource(IStreamAgentOwner& owner, IRtlDevice& device);

    // Opens a device at the owner's working sample rate, hands the owner the device's tuner-gain
    // table with the stored gain selected, and applies the stored gain and correction. False when
    // there is no device or none opens.
    bool Open();
    void Close() { device_.Close(); }
    bool IsOpen() const { return device_.IsOpen(); }

    // Tunes an open device to mhz, truncated to whole hertz; nothing when the value does not fit.
    void SetCenterMHz(double mhz);
    // Recorded, and applied at once when a device is open.
    void SetTunerGain(int tenthsDb);
    void SetFreqCorrection(int ppm);
    int TunerGain() const { return tunerGain_.load(); }
    int FreqCorrection() const { return freqCorrection_.load(); }
    // The device's sample rate; nothing without a device or for a rate that is not positive.
    void SetSampleRate(int hz);

    // A failed read pauses; a short read gives no block without pausing.
    bool ReadRaw() override;
    void ToRing(std::size_t index, const sources::CSampleTable& table, sources::CDcBlocker& dc,
                float* out) override;
    const void* RawData() const override { return raw_.data(); }
    std::size_t RawBytes() const override { return raw_.size(); }

private:
    bool OpenDevice();

    IStreamAgentOwner& owner_;
    IRtlDevice& device_;
    std::atomic<int> tunerGain_{0};
    std::atomic<int> freqCorrection_{0};
    std::vector<std::uint8_t> raw_;
};
