#include "signal/sources/stream_agent.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>
#include <cstdio>

#include "signal/core/block_ring.h"
#include "signal/net/receiver_address.h"
#include "signal/sources/wave_preview.h"

namespace {

constexpr int kBitsAllowedLow = 8;
constexpr int kBitsAllowedHigh = 16;
constexpr const char* kLoadingText = "Loading...";
constexpr const char* kEmptyInfoText = "---";

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string FormatInt(const char* format, long long value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The largest value a rate or frequency in Hz may take before it is passed on as an int.
bool FitsInt(double hz) { return hz >= 0.0 && hz <= static_cast<double>(INT_MAX); }

}  // namespace

// Takes the agent lock and records the holder, so that the ...Locked forms can check their caller
// and messages are never shown under the lock.
class CStreamAgent::Guard {
public:
    explicit Guard(CStreamAgent& agent) : agent_(agent) { agent_.Lock(); }
    ~Guard() { agent_.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    CStreamAgent& agent_;
};

CStreamAgent::CStreamAgent(IStreamAgentOwner& owner, IRtlDevice& rtl, StreamAgentPorts ports)
    : owner_(owner),
      rtl_(rtl),
      ports_(ports),
      net_(ports.receiverUdpPort),
      recordingClock_([] { return std::time(nullptr); }),
      rtlRaw_(kRtlBlockBytes),
      fileRaw_(kFileReadValues),
      netRaw_(kNetBlockValues),
      soundRaw_(kSoundBlockValues),
      out_(sources::kBlockValues) {}

CStreamAgent::~CStreamAgent() {
    ClearRunFlag();
    wait();
    Guard guard(*this);
    recording_.Stop();
    rtl_.Close();
    net_.Close();
    soundInput_.Close();
}

void CStreamAgent::Lock() {
    lock_.lock();
    holder_.store(std::this_thread::get_id());
}

void CStreamAgent::Unlock() {
    holder_.store(std::thread::id{});
    lock_.unlock();
}

void CStreamAgent::QueueMessage(std::string text) {
    std::lock_guard<std::mutex> g(messagesMutex_);
    messages_.push_back(std::move(text));
}

void CStreamAgent::DeliverMessages() {
    if (HoldsLock()) return;
    std::vector<std::string> pending;
    {
        std::lock_guard<std::mutex> g(messagesMutex_);
        pending.swap(messages_);
    }
    for (const std::string& text : pending) owner_.ShowMessage(text);
}

void CStreamAgent::run() {
    dc_.Reset();
    while (runFlag_.load()) {
        if (state_.load() == 0) {
            SleepMs(kIdleSleepMs);
        } else {
            ReadSourceBlock();
        }
    }
}

// ---- one pass ----

bool CStreamAgent::ReadSourceBlock() {
    Guard guard(*this);
    const SourceType source = owner_.CurrentSource();
    bool produced = false;
    if (!owner_.SourceOpen() || source == SourceType::None) {
        produced = PassNoSource();
    } else {
        switch (source) {
            case SourceType::RtlSdr: produced = PassRtl(); break;
            case SourceType::File: produced = PassFile(); break;
            case SourceType::NetworkReceiver: produced = PassNet(); break;
            case SourceType::SoundCard: produced = PassSound(); break;
            default: produced = PassNoSource(); break;
        }
    }
    if (produced) {
        if (ISpectrumInput* spectrum = owner_.SpectrumInput()) spectrum->PutSamples(out_.data(), out_.size());
    }
    return produced;
}

void CStreamAgent::Push() {
    // A full ring drops the block; the pass goes on as if it had entered.
    owner_.RawIqRing().PushBlock(out_.data(), out_.size() * sizeof(float), kRingPushWaitMs);
}

bool CStreamAgent::PassNoSource() {
    SleepMs(kIdleSleepMs);
    std::fill(out_.begin(), out_.end(), 1.0f);
    Push();
    return true;
}

bool CStreamAgent::PassRtl() {
    int got = 0;
    if (!rtl_.IsOpen() || rtl_.ReadSync(rtlRaw_.data(), kRtlBlockBytes, &got) != 0) {
        // An unplugged stick fails every read at once; pausing keeps the pass from spinning a core.
        SleepMs(kFailedReadSleepMs);
        return false;
    }
    if (got < kRtlBlockBytes) return false;
    if (owner_.CurrentMode() == RadioMode::Adsb) {
        // The ADS-B decoder works on the raw magnitudes: no table, no DC removal.
        sources::ConvertU8Raw(rtlRaw_.data(), rtlRaw_.size(), out_.data());
    } else {
        sources::ConvertU8(table_, rtlRaw_.data(), rtlRaw_.size(), out_.data());
        dc_.Process(out_.data(), sources::kBlockPairs);
    }
    recording_.Append(rtlRaw_.data(), rtlRaw_.size());
    Push();
    return true;
}

bool CStreamAgent::PassFile() {
    if (!player_.ReadBlock(fileRaw_.data())) {
        SleepMs(kFailedReadSleepMs);  // no file open, or it stopped reading: do not spin
        return false;
    }
    if (player_.ValueCount() > 0) {
        owner_.TimePreview().SetPosition(static_cast<double>(player_.Position()) /
                                         static_cast<double>(player_.ValueCount()));
    }
    const bool eightBit = player_.BitsPerSample() == kBitsAllowedLow;
    // One read is two ring-1 blocks; the spectrum thread sees the second.
    for (std::size_t half = 0; half < 2; ++half) {
        const std::uint16_t* words = fileRaw_.data() + half * sources::kBlockValues;
        if (eightBit) {
            sources::ConvertWidenedU8(table_, words, sources::kBlockValues, out_.data());
        } else {
            sources::ConvertS16Scaled(words, sources::kBlockValues, out_.data());
        }
        dc_.Process(out_.data(), sources::kBlockPairs);
        Push();
    }
    recording_.Append(fileRaw_.data(), fileRaw_.size() * sizeof(std::uint16_t));
    return true;
}

bool CStreamAgent::PassNet() {
    if (!net_.ReadBlock(netRaw_.data())) return false;
    sources::ConvertS16Raw(netRaw_.data(), netRaw_.size(), out_.data());
    recording_.Append(netRaw_.data(), netRaw_.size() * sizeof(std::int16_t));
    Push();
    return true;
}

bool CStreamAgent::PassSound() {
    if (soundInput_.ReadInput(soundRaw_.data(), soundRaw_.size()) == 0) {
        // Nothing captured yet: wait a little instead of spinning on the empty queue.
        SleepMs(kSoundIdleSleepMs);
        return false;
    }
    std::copy(soundRaw_.begin(), soundRaw_.end(), out_.begin());
    std::fill(out_.begin() + kSoundBlockValues, out_.end(), 0.0f);
    Push();
    recording_.Append(soundRaw_.data(), soundRaw_.size() * sizeof(float));
    return true;
}

// ---- opening and closing ----

int CStreamAgent::OpenSource(SourceType type) {
    int result = 0;
    {
        Guard guard(*this);
        owner_.SetDemodBlockLength(static_cast<int>(sources::kBlockValues));
        switch (type) {
            case SourceType::RtlSdr: result = OpenRtlSource(); break;
            case SourceType::File: result = LoadWaveFileLocked(); break;
            case SourceType::NetworkReceiver: result = OpenNetSource(); break;
            case SourceType::SoundCard: result = OpenSoundSource(); break;
            default: result = 0; break;
        }
    }
    DeliverMessages();
    return result;
}

bool CStreamAgent::OpenRtlDevice() {
    const int count = rtl_.DeviceCount();
    if (count < 1) return false;
    for (int index = 0; index < count && !rtl_.IsOpen(); ++index) rtl_.Open(static_cast<std::uint32_t>(index));
    if (!rtl_.IsOpen()) return false;
    std::uint32_t rtlHz = 0;
    std::uint32_t tunerHz = 0;
    rtl_.GetXtalFreq(rtlHz, tunerHz);
    rtl_.GetSampleRate();
    rtl_.ResetBuffer();
    return true;
}

int CStreamAgent::OpenRtlSource() {
    if (!OpenRtlDevice()) return 0;
    const double rate = owner_.WorkingSampleRate();
    if (FitsInt(rate)) rtl_.SetSampleRate(static_cast<std::uint32_t>(static_cast<int>(rate)));
    SleepMs(kRtlSettleMs);

    int gains[IStreamAgentOwner::kTunerGainSlots];
    std::fill(std::begin(gains), std::end(gains), -1);
    rtl_.GetTunerGains(gains, IStreamAgentOwner::kTunerGainSlots);
    int count = 0;
    while (count < IStreamAgentOwner::kTunerGainSlots && gains[count] != -1) ++count;
    const int* found = std::find(gains, gains + count, tunerGain_.load());
    const int position = found == gains + count ? 0 : static_cast<int>(found - gains);
    owner_.SetTunerGainTable(gains, count, position);

    // librtlsdr ignores a tuner gain unless manual gain mode is on.
    rtl_.SetTunerGainMode(1);
    rtl_.SetTunerGain(tunerGain_.load());
    rtl_.SetFreqCorrection(freqCorrection_.load());
    return 1;
}

int CStreamAgent::OpenNetSource() {
    const int index = net_.BandwidthIndex();
    owner_.SetWorkingSampleRate(index == 0 ? kNetRate500k : index == 1 ? kNetRate1M : kNetRateOther);
    const std::string address = NS_SOCKET::ReceiverAddressOrDefault(owner_.ReceiverAddress());
    if (!NS_SOCKET::IsValidReceiverAddress(address)) {
        QueueMessage(NS_SOCKET::kBadReceiverAddressMessage);
        return 0;
    }
    return net_.Connect(address, std::to_string(ports_.receiverTcpPort)) ? 1 : 0;
}

int CStreamAgent::OpenSoundSource() {
    if (soundInput_.IsRunning()) soundInput_.Close();
    if (!soundInput_.OpenInput(owner_.SoundInputDevice())) return 0;
    return soundInput_.Start() ? 1 : 0;
}

int CStreamAgent::CloseSource() {
    {
        Guard guard(*this);
        rtl_.Close();
        if (player_.IsOpen()) player_.Close();
        net_.Close();
        soundInput_.Close();
    }
    DeliverMessages();
    return 1;
}

// ---- the file source ----

int CStreamAgent::LoadWaveFile() {
    int result = 0;
    {
        Guard guard(*this);
        result = LoadWaveFileLocked();
    }
    DeliverMessages();
    return result;
}

int CStreamAgent::LoadWaveFileLocked() {
    assert(HoldsLock());
    player_.ClearLoop();
    owner_.SetFileInfoText(FileInfoField::Rate, kLoadingText);
    owner_.SetFileInfoText(FileInfoField::Bits, kEmptyInfoText);
    owner_.SetFileInfoText(FileInfoField::Duration, kEmptyInfoText);

    const WaveLoadStatus status = player_.Open(owner_.FilePath());
    if (status != WaveLoadStatus::Ok) {
        QueueMessage(status == WaveLoadStatus::TooLarge ? kMsgTooLarge : kMsgNoFile);
        owner_.SetFileInfoText(FileInfoField::Rate, kEmptyInfoText);
        return 0;
    }
    const CWave& wave = player_.Wave();
    int result = 1;
    if (wave.SampleRate() != static_cast<std::uint32_t>(kFileRate)) {
        // %d of the stored 32-bit field, as it reads in the file.
        char text[128];
        std::snprintf(text, sizeof text, kMsgRate, static_cast<int>(static_cast<std::int32_t>(wave.SampleRate())));
        QueueMessage(text);
        result = 0;
    }
    const int bits = wave.BitsPerSample();
    if (bits != kBitsAllowedLow && bits != kBitsAllowedHigh) {
        QueueMessage(kMsgBits);
        return 0;
    }
    if (result == 0) return 0;
    // Less than one read cannot be played without reading past the data.
    if (player_.ValueCount() < kFileReadValues) {
        QueueMessage(kMsgTooShort);
        return 0;
    }

    const WavePreview preview = sources::BuildWavePreview(wave, player_.ValueCount());
    if (!preview.points.empty()) {
        ITimePreview& graph = owner_.TimePreview();
        const int n = static_cast<int>(preview.points.size());
        graph.SetPointCount(n, true);
        graph.SetData(preview.points.data(), 0, n);
        graph.SetYRange(preview.low, preview.high);
        if (graph.TakeRepaintRequest()) graph.Invalidate();
        owner_.SetWorkingSampleRate(wave.SampleRate());
    }
    const std::uint64_t rate = wave.SampleRate();
    owner_.SetFileInfoText(FileInfoField::Rate, FormatInt("%lld", static_cast<long long>(rate)));
    owner_.SetFileInfoText(FileInfoField::Bits, FormatInt("%lld", bits));
    const std::uint64_t seconds = player_.ValueCount() / rate / 2 + 1;
    owner_.SetFileInfoText(FileInfoField::Duration, FormatInt("%lld", static_cast<long long>(seconds)));
    return 1;
}

void CStreamAgent::RewindFile() {
    Guard guard(*this);
    player_.Rewind();
}

// ---- tuning and device settings ----

void CStreamAgent::SetFrequency(double mhz) {
    Guard guard(*this);
    switch (owner_.CurrentSource()) {
        case SourceType::RtlSdr: {
            const double hz = mhz * 1e6;
            if (rtl_.IsOpen() && FitsInt(hz)) rtl_.SetCenterFreq(static_cast<std::uint32_t>(static_cast<int>(hz)));
            break;
        }
        case SourceType::NetworkReceiver: net_.Tune(mhz); break;
        default: break;
    }
}

void CStreamAgent::SetTunerGain(int tenthsDb) {
    Guard guard(*this);
    tunerGain_.store(tenthsDb);
    if (rtl_.IsOpen()) rtl_.SetTunerGain(tenthsDb);
}

void CStreamAgent::SetFreqCorrection(int ppm) {
    Guard guard(*this);
    freqCorrection_.store(ppm);
    if (rtl_.IsOpen()) rtl_.SetFreqCorrection(ppm);
}

void CStreamAgent::SetRtlSampleRate(int hz) {
    Guard guard(*this);
    if (rtl_.IsOpen() && hz > 0) rtl_.SetSampleRate(static_cast<std::uint32_t>(hz));
}

void CStreamAgent::SetNetBandwidth(int index) {
    Guard guard(*this);
    net_.SetBandwidth(index);
}

void CStreamAgent::SetNetAttenuation(int db) {
    Guard guard(*this);
    net_.SetAttenuation(db);
}

// ---- IF recording ----

bool CStreamAgent::StartIfRecording() {
    const std::string name = CIfRecording::MakeFileName(recordingClock_(), owner_.WorkingSampleRate());
    Guard guard(*this);
    if (recording_.IsRecording()) return true;
    return recording_.Start(name);
}

void CStreamAgent::StopIfRecording() {
    Guard guard(*this);
    recording_.Stop();
}

bool CStreamAgent::IsIfRecording() {
    Guard guard(*this);
    return recording_.IsRecording();
}
