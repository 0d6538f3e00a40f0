#include "signal/sources/stream_agent.h"

#include <algorithm>
#include <cassert>

#include "platform/sleep.h"
#include "signal/core/block_ring.h"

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
      rtl_(owner, rtl),
      file_(owner),
      net_(owner, ports),
      sound_(owner),
      recordingClock_([] { return std::time(nullptr); }),
      out_(sources::kBlockValues) {}

CStreamAgent::~CStreamAgent() {
    ClearRunFlag();
    wait();
    Guard guard(*this);
    recording_.Stop();
    rtl_.Close();
    net_.Close();
    sound_.Close();
}

void CStreamAgent::Lock() {
    lock_.lock();
    holder_.store(std::this_thread::get_id());
}

void CStreamAgent::Unlock() {
    holder_.store(std::thread::id{});
    lock_.unlock();
}

void CStreamAgent::QueueMessages(const std::vector<std::string>& texts) {
    std::lock_guard<std::mutex> g(messagesMutex_);
    messages_.insert(messages_.end(), texts.begin(), texts.end());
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
            platform::SleepMs(kIdleSleepMs);
        } else {
            ReadSourceBlock();
        }
    }
}

// ---- one pass ----

IBlockSource* CStreamAgent::SourceFor(SourceType type) {
    switch (type) {
        case SourceType::RtlSdr: return &rtl_;
        case SourceType::File: return &file_;
        case SourceType::NetworkReceiver: return &net_;
        case SourceType::SoundCard: return &sound_;
        default: return nullptr;
    }
}

bool CStreamAgent::ReadSourceBlock() {
    Guard guard(*this);
    IBlockSource* source = owner_.SourceOpen() ? SourceFor(owner_.CurrentSource()) : nullptr;
    const bool produced = source != nullptr ? PassFrom(*source) : PassNoSource();
    if (produced) {
        if (ISpectrumInput* spectrum = owner_.SpectrumInput()) spectrum->PutSamples(out_.data(), out_.size());
    }
    return produced;
}

void CStreamAgent::Push() {
    // A full ring drops the block; the pass goes on as if it had entered.
    owner_.RawRing().PushBlock(out_.data(), out_.size() * sizeof(float), kRingPushWaitMs);
}

bool CStreamAgent::PassNoSource() {
    platform::SleepMs(kIdleSleepMs);
    std::fill(out_.begin(), out_.end(), 1.0f);
    Push();
    return true;
}

// The spectrum thread sees the last block of the read (the second one of a file read).
bool CStreamAgent::PassFrom(IBlockSource& source) {
    if (!source.ReadRaw()) return false;
    for (std::size_t index = 0; index < source.BlockCount(); ++index) {
        source.ToRing(index, table_, dc_, out_.data());
        Push();
    }
    recording_.Append(source.RawData(), source.RawBytes());
    return true;
}

// ---- opening and closing ----

int CStreamAgent::OpenSource(SourceType type) {
    int result = 0;
    {
        Guard guard(*this);
        std::vector<std::string> messages;
        switch (type) {
            case SourceType::RtlSdr: result = rtl_.Open() ? 1 : 0; break;
            case SourceType::File: result = file_.Load(messages); break;
            case SourceType::NetworkReceiver: result = net_.Open(messages); break;
            case SourceType::SoundCard: result = sound_.Open(); break;
            default: result = 0; break;
        }
        QueueMessages(messages);
    }
    DeliverMessages();
    return result;
}

int CStreamAgent::CloseSource() {
    {
        Guard guard(*this);
        rtl_.Close();
        file_.Close();
        net_.Close();
        sound_.Close();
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
    std::vector<std::string> messages;
    const int result = file_.Load(messages);
    QueueMessages(messages);
    return result;
}

void CStreamAgent::RewindFile() {
    Guard guard(*this);
    file_.Player().Rewind();
}

// ---- tuning and device settings ----

void CStreamAgent::SetFrequency(double mhz) {
    Guard guard(*this);
    switch (owner_.CurrentSource()) {
        case SourceType::RtlSdr: rtl_.SetCenterMHz(mhz); break;
        case SourceType::NetworkReceiver: net_.Receiver().Tune(mhz); break;
        default: break;
    }
}

void CStreamAgent::SetTunerGain(int tenthsDb) {
    Guard guard(*this);
    rtl_.SetTunerGain(tenthsDb);
}

void CStreamAgent::SetFreqCorrection(int ppm) {
    Guard guard(*this);
    rtl_.SetFreqCorrection(ppm);
}

void CStreamAgent::SetRtlSampleRate(int hz) {
    Guard guard(*this);
    rtl_.SetSampleRate(hz);
}

void CStreamAgent::SetNetBandwidth(int index) {
    Guard guard(*this);
    net_.Receiver().SetBandwidth(index);
}

void CStreamAgent::SetNetAttenuation(int db) {
    Guard guard(*this);
    net_.Receiver().SetAttenuation(db);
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
