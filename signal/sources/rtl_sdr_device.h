#pragma once
// IRtlDevice on librtlsdr.

#include "signal/sources/rtl_device.h"

struct rtlsdr_dev;

class CRtlSdrDevice : public IRtlDevice {
public:
    CRtlSdrDevice() = default;
    CRtlSdrDevice(const CRtlSdrDevice&) = delete;
    CRtlSdrDevice& operator=(const CRtlSdrDevice&) = delete;
    ~CRtlSdrDevice() override;

    int DeviceCount() override;
    bool Open(std::uint32_t index) override;
    bool IsOpen() const override { return dev_ != nullptr; }
    void Close() override;
    int GetXtalFreq(std::uint32_t& rtlHz, std::uint32_t& tunerHz) override;
    std::uint32_t GetSampleRate() override;
    int ResetBuffer() override;
    int SetSampleRate(std::uint32_t hz) override;
    int GetTunerGains(int* gains, int capacity) override;
    int SetTunerGainMode(int manual) override;
    int SetTunerGain(int tenthsDb) override;
    int SetFreqCorrection(int ppm) override;
    int SetCenterFreq(std::uint32_t hz) override;
    int ReadSync(void* buffer, int len, int* nRead) override;

private:
    rtlsdr_dev* dev_ = nullptr;
};
