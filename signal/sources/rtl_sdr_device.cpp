#include "signal/sources/rtl_sdr_device.h"

#include <rtl-sdr.h>

#include <algorithm>
#include <vector>

namespace {
constexpr int kNoDevice = -1;
}

CRtlSdrDevice::~CRtlSdrDevice() { Close(); }

int CRtlSdrDevice::DeviceCount() { return static_cast<int>(rtlsdr_get_device_count()); }

bool CRtlSdrDevice::Open(std::uint32_t index) {
    if (dev_) return false;
    rtlsdr_dev_t* dev = nullptr;
    if (rtlsdr_open(&dev, index) != 0 || !dev) return false;
    dev_ = dev;
    return true;
}

void CRtlSdrDevice::Close() {
    if (dev_) rtlsdr_close(dev_);
    dev_ = nullptr;
}

int CRtlSdrDevice::GetXtalFreq(std::uint32_t& rtlHz, std::uint32_t& tunerHz) {
    return dev_ ? rtlsdr_get_xtal_freq(dev_, &rtlHz, &tunerHz) : kNoDevice;
}

std::uint32_t CRtlSdrDevice::GetSampleRate() { return dev_ ? rtlsdr_get_sample_rate(dev_) : 0; }

int CRtlSdrDevice::ResetBuffer() { return dev_ ? rtlsdr_reset_buffer(dev_) : kNoDevice; }

int CRtlSdrDevice::SetSampleRate(std::uint32_t hz) { return dev_ ? rtlsdr_set_sample_rate(dev_, hz) : kNoDevice; }

int CRtlSdrDevice::GetTunerGains(int* gains, int capacity) {
    if (!dev_) return kNoDevice;
    // The library writes as many gains as the tuner has, with no length argument: ask for the
    // count first and let it write into a buffer of that size.
    const int count = rtlsdr_get_tuner_gains(dev_, nullptr);
    if (count <= 0) return count;
    std::vector<int> all(static_cast<std::size_t>(count));
    const int got = rtlsdr_get_tuner_gains(dev_, all.data());
    if (got <= 0) return got;
    const int n = std::min({got, count, std::max(capacity, 0)});
    std::copy_n(all.begin(), n, gains);
    return n;
}

int CRtlSdrDevice::SetTunerGainMode(int manual) {
    return dev_ ? rtlsdr_set_tuner_gain_mode(dev_, manual) : kNoDevice;
}

int CRtlSdrDevice::SetTunerGain(int tenthsDb) { return dev_ ? rtlsdr_set_tuner_gain(dev_, tenthsDb) : kNoDevice; }

int CRtlSdrDevice::SetFreqCorrection(int ppm) { return dev_ ? rtlsdr_set_freq_correction(dev_, ppm) : kNoDevice; }

int CRtlSdrDevice::SetCenterFreq(std::uint32_t hz) { return dev_ ? rtlsdr_set_center_freq(dev_, hz) : kNoDevice; }

int CRtlSdrDevice::ReadSync(void* buffer, int len, int* nRead) {
    if (!dev_) {
        *nRead = 0;
        return kNoDevice;
    }
    return rtlsdr_read_sync(dev_, buffer, len, nRead);
}
