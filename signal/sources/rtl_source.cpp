#include "signal/sources/rtl_source.h"

#include <algorithm>
#include <iterator>

#include <climits>

#include "platform/sleep.h"

namespace {

// Whether a rate or frequency in Hz may be passed on as an int.
bool FitsInt(double hz) { return hz >= 0.0 && hz <= static_cast<double>(INT_MAX); }

}  // namespace

CRtlSource::CRtlSource(IStreamAgentOwner& owner, IRtlDevice& device)
    : owner_(owner), device_(device), raw_(kBlockBytes) {}

bool CRtlSource::OpenDevice() {
    const int count = device_.DeviceCount();
    if (count < 1) return false;
    for (int index = 0; index < count && !device_.IsOpen(); ++index) device_.Open(static_cast<std::uint32_t>(index));
    if (!device_.IsOpen()) return false;
    // Queried as the device expects after opening; the values are not used.
    std::uint32_t rtlHz = 0;
    std::uint32_t tunerHz = 0;
    device_.GetXtalFreq(rtlHz, tunerHz);
    device_.GetSampleRate();
    device_.ResetBuffer();
    return true;
}

bool CRtlSource::Open() {
    if (!OpenDevice()) return false;
    const double rate = owner_.WorkingSampleRate();
    if (FitsInt(rate)) device_.SetSampleRate(static_cast<std::uint32_t>(static_cast<int>(rate)));
    platform::SleepMs(kSettleMs);

    int gains[IStreamAgentOwner::kTunerGainSlots];
    std::fill(std::begin(gains), std::end(gains), -1);
    device_.GetTunerGains(gains, IStreamAgentOwner::kTunerGainSlots);
    int count = 0;
    while (count < IStreamAgentOwner::kTunerGainSlots && gains[count] != -1) ++count;
    const int* found = std::find(gains, gains + count, tunerGain_.load());
    const int position = found == gains + count ? 0 : static_cast<int>(found - gains);
    owner_.SetTunerGainTable(gains, count, position);

    // librtlsdr ignores a tuner gain unless manual gain mode is on.
    device_.SetTunerGainMode(1);
    device_.SetTunerGain(tunerGain_.load());
    device_.SetFreqCorrection(freqCorrection_.load());
    return true;
}

void CRtlSource::SetCenterMHz(double mhz) {
    const double hz = mhz * 1e6;
    if (device_.IsOpen() && FitsInt(hz)) device_.SetCenterFreq(static_cast<std::uint32_t>(static_cast<int>(hz)));
}

void CRtlSource::SetTunerGain(int tenthsDb) {
    tunerGain_.store(tenthsDb);
    if (device_.IsOpen()) device_.SetTunerGain(tenthsDb);
}

void CRtlSource::SetFreqCorrection(int ppm) {
    freqCorrection_.store(ppm);
    if (device_.IsOpen()) device_.SetFreqCorrection(ppm);
}

void CRtlSource::SetSampleRate(int hz) {
    if (device_.IsOpen() && hz > 0) device_.SetSampleRate(static_cast<std::uint32_t>(hz));
}

bool CRtlSource::ReadRaw() {
    int got = 0;
    if (!device_.IsOpen() || device_.ReadSync(raw_.data(), kBlockBytes, &got) != 0) {
        platform::SleepMs(kFailedReadSleepMs);
        return false;
    }
    return got >= kBlockBytes;
}

void CRtlSource::ToRing(std::size_t, const sources::CSampleTable& table, sources::CDcBlocker& dc, float* out) {
    sources::RtlBlockToRing(table, dc, raw_.data(), owner_.CurrentMode() == RadioMode::Adsb, out);
}
