/*
 * Owns the rings, agents and worker threads of the signal path and controls the order in which
 * they start and stop. OpenSource stops decoding, swaps the source and starts again; StartDecoding
 * readies the consumers before letting the stream run, and StopDecoding halts the stream before
 * taking them down. ApplyMode rebuilds demodulation, decoding and audio for another mode. The
 * texts and frequencies shared between threads are guarded by one mutex.
 */
#include "signal/chain/signal_chain.h"

#include "signal/core/mode_table.h"
#include "signal/net/receiver_address.h"

CSignalChain::CSignalChain(IChainView& view, IRtlDevice& rtl, StreamAgentPorts ports)
    : view_(view),
      demod_(*this),
      stream_(*this, rtl, ports),
      decod_(ring2_, ring3_),
      audio_(*this),
      graph_(*this),
      spectrumFeed_(graph_) {
    demod_.SetAudioRing(&ring4_);
    demod_.SetTetraHolder(&tetraHolder_);
}

// The agents call back into this object through the reference they were given, so they must have
// ended before its members go.
CSignalChain::~CSignalChain() { Shutdown(); }

void CSignalChain::SetFilePath(const std::string& path) {
    std::lock_guard<std::mutex> g(textMutex_);
    filePath_ = path;
}

std::string CSignalChain::FilePath() const {
    std::lock_guard<std::mutex> g(textMutex_);
    return filePath_;
}

void CSignalChain::SetReceiverAddress(const std::string& address) {
    std::lock_guard<std::mutex> g(textMutex_);
    receiverAddress_ = address;
}

// The default is substituted on reading, so the stored text stays as it was set.
std::string CSignalChain::ReceiverAddress() const {
    std::lock_guard<std::mutex> g(textMutex_);
    return NS_SOCKET::ReceiverAddressOrDefault(receiverAddress_);
}

void CSignalChain::SetSquelch(bool on, int thresholdDb) {
    squelchThreshold_.store(thresholdDb, std::memory_order_relaxed);
    squelchOn_.store(on, std::memory_order_relaxed);
}

void CSignalChain::SetSelectedChannel(double mhz) {
    std::lock_guard<std::mutex> g(textMutex_);
    selectedMHz_ = mhz;
}

double CSignalChain::SelectedChannelMHz() const {
    std::lock_guard<std::mutex> g(textMutex_);
    return selectedMHz_;
}

double CSignalChain::TunedMHz() const {
    std::lock_guard<std::mutex> g(textMutex_);
    return tunedMHz_;
}

// Both frequencies are read under one lock, so a Tune on another thread cannot mix an old centre
// with a new selection.
ChannelSelection CSignalChain::SelectedChannel() const {
    std::lock_guard<std::mutex> g(textMutex_);
    ChannelSelection s;
    s.selectedMHz = selectedMHz_;
    s.centreMHz = tunedMHz_;
    if (CurrentSource() == SourceType::SoundCard) {
        // The sound card's band is audio around 0 Hz: the whole band is the channel.
        s.selectedMHz = s.centreMHz;
    }
    // Half the sample rate, in MHz: at 2,400,000 samples per second this is 1.2, so a centre of
    // 100 MHz gives a range of 98.8 to 101.2.
    const double half = WorkingSampleRate() / 2e6;
    s.lowMHz = tunedMHz_ - half;
    s.highMHz = tunedMHz_ + half;
    return s;
}

void CSignalChain::SetDecoders(const DecoderSet& decoders) {
    decod_.SetDecoders(decoders);
    demod_.SetSoundCardDecoders(decoders);
}

// Null tells the caller that the spectrum takes no blocks at present; StopDecoding relies on this
// before it destroys the graph thread.
ISpectrumInput* CSignalChain::SpectrumInput() {
    return spectrumLive_.load(std::memory_order_relaxed) ? &spectrumFeed_ : nullptr;
}

void CSignalChain::SetTunerGainTable(const int* gains, int count, int position) {
    view_.SetTunerGainTable(gains, count, position);
}

void CSignalChain::SetFileInfoText(FileInfoField field, const std::string& text) {
    view_.SetFileInfoText(field, text);
}

// Decoding stops before the old source closes, and the new type is set before opening, because
// StartDecoding and Tune choose by it. After a failed open decoding stays stopped.
int CSignalChain::OpenSource(SourceType type) {
    StopDecoding();
    stream_.CloseSource();
    SetSource(type);
    const int ok = stream_.OpenSource(type);
    view_.SourceOpened(type, ok != 0);
    if (ok) {
        SetSourceOpen(true);
        StartDecoding();
    } else {
        if (type == SourceType::RtlSdr) view_.ShowMessage(kMsgNoRtlDevice);
        if (type == SourceType::File) view_.ShowMessage(kMsgSelectWav);
        SetSourceOpen(false);
    }
    return ok;
}

void CSignalChain::StartDecoding() {
    const SourceType source = CurrentSource();
    // A copy, so that ModeReplaced can still name the old mode after SetMode has changed the
    // current one.
    const RadioMode mode = CurrentMode();
    const ModeInfo& info = GetModeInfo(mode);
    if (source == SourceType::File && !info.fromFile) {
        SetMode(kFileFallbackMode);
        view_.ModeReplaced(mode, kFileFallbackMode);
    } else if (source == SourceType::SoundCard && !info.fromSoundCard) {
        SetMode(kSoundCardFallbackMode);
        view_.ModeReplaced(mode, kSoundCardFallbackMode);
    }
    decod_.Create();
    graph_.Create();
    // The feed goes live only once the graph thread has been created.
    spectrumLive_.store(true, std::memory_order_relaxed);
    graph_.SetState(1);
    // Tuning to the unchanged frequency keeps the channel selected in the graph, while still
    // passing the frequency to the source and the range to the graph.
    if (!view_.TuneShownFrequency()) Tune(TunedMHz());
    SetUpMode(CurrentMode());
    // The stream is released last, when the tuning, demodulator and decode work for the mode are
    // in place.
    stream_.SetState(1);
    view_.DecodingStarted();
}

void CSignalChain::StopDecoding() {
    if (stream_.IsIfRecording()) stream_.StopIfRecording();
    stream_.SetState(0);
    view_.DecodingStopped();
    graph_.SetState(0);
    demod_.ResetAll();
    decod_.StopWork();
    // The stream agent hands the spectrum thread no block once its feed is withdrawn; the agent's
    // lock makes sure a hand-off in progress has ended before the thread goes.
    spectrumLive_.store(false, std::memory_order_relaxed);
    stream_.Lock();
    stream_.Unlock();
    graph_.Destroy();
    decod_.Destroy();
}

void CSignalChain::SetUpMode(RadioMode mode) {
    // The demodulation set-up always comes before the decode work.
    if (!GetModeInfo(mode).agentStartOnly) demod_.SetupMode(mode);
    decod_.StartWork(mode);
}

// SetMode comes first because the new audio thread picks its output format from the current mode.
// The audio thread, demodulator and decode work are then stopped before the rings are reset, so
// blocks of the old mode are not taken for the new one.
void CSignalChain::ApplyMode(RadioMode mode) {
    SetMode(mode);
    view_.ModeApplied(mode);
    audio_.Destroy();
    output_.ClearQueue();
    demod_.ResetAll();
    decod_.StopWork();
    ring1_.RequestReset();
    ring2_.RequestReset();
    ring3_.RequestReset();
    ring4_.RequestReset();
    // Set before the thread is created, so the first recording in the new mode already carries its
    // name.
    audio_.SetRecordPrefix(GetModeName(mode));
    audio_.Create();
    SetUpMode(mode);
    // Below the TETRA minimum rate the mode stays applied, but the last reset and the timer
    // restart are skipped.
    if (mode == RadioMode::Tetra && WorkingSampleRate() < kMinTetraSampleRate) return;
    ring4_.RequestReset();
    view_.RestartVoiceFollowTimer();
}

// Acts only on entering or leaving ADS-B with the RTL-SDR source; a change from NFM to AM returns
// without touching anything. It sets the mode but builds no demodulator, which is the work of
// ApplyMode.
void CSignalChain::SwitchRtlSampleRate(RadioMode mode, double tunedMHz) {
    if (CurrentSource() != SourceType::RtlSdr || mode == CurrentMode()) return;
    int rate = 0;
    if (mode == RadioMode::Adsb)
        rate = kAdsbSampleRate;
    else if (CurrentMode() == RadioMode::Adsb)
        rate = kDefaultSampleRate;
    else
        return;
    SetMode(mode);
    // The stream is paused while the rate changes and then gets its earlier state back, so a
    // stopped chain is not started by a mode change.
    const int state = stream_.State();
    stream_.SetState(0);
    stream_.SetRtlSampleRate(rate);
    SetWorkingSampleRate(rate);
    graph_.SetupRanges(tunedMHz, rate / 1e6);
    stream_.SetState(state);
}

void CSignalChain::Tune(double mhz) {
    {
        // The lock covers only the two frequencies. It is not recursive, and SelectedChannel and
        // TunedMHz take it, so it is released before the stream and graph are called.
        std::lock_guard<std::mutex> g(textMutex_);
        // Tuning to a new frequency selects that frequency; tuning again to the same one keeps a
        // channel the user picked in the graph.
        if (mhz != tunedMHz_) selectedMHz_ = mhz;
        tunedMHz_ = mhz;
    }
    if (CurrentSource() == SourceType::File) {
        // A recording dictates its own rate; a rate of 0 means none is known yet, and the fallback
        // keeps the graph's range from collapsing to zero width.
        const double fileRate = stream_.Player().SampleRate();
        SetWorkingSampleRate(fileRate > 0 ? fileRate : kFileRateBeforeAnyFile);
    }
    stream_.SetFrequency(mhz);
    graph_.SetupRanges(mhz, WorkingSampleRate() / 1e6);
}

// Only these two agents are started here; the decode and graph threads are created by
// StartDecoding and the audio thread by ApplyMode.
void CSignalChain::StartAgents() {
    demod_.start();
    stream_.start();
}

void CSignalChain::Shutdown() {
    // Each agent ends its pass and leaves its loop; the join returns as soon as it has (an agent
    // never started is not waited for).
    demod_.StopRunning();
    demod_.wait();
    stream_.ClearRunFlag();
    stream_.wait();
    // The demodulation and stream agents have ended by now, so the threads they feed can be
    // destroyed without a block still being handed over.
    spectrumLive_.store(false, std::memory_order_relaxed);
    audio_.Destroy();
    decod_.Destroy();
    graph_.Destroy();
}
