/*
 * Feeds raw blocks to the demodulators and decoders, one block per step, on the agent's thread.
 * run() sets up the starting mode and then repeats Step, where step_ picks the handler that pops a
 * block, converts it in work_ or ints_ and hands it on. With the sound card as source, some
 * handlers skip the front end and feed a plugged-in decoder directly. Set-ups and releases change
 * step_ and the front ends under lock_, which Step holds from start to end, so a front end is
 * never rebuilt in the middle of a block.
 */
#include "signal/agents/demod_agent.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/text_file.h"
#include "signal/core/block_ring.h"

namespace {
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sound-card blocks carry real samples in their first positions; the digital decoders take them
// as integers (x 4096) and the paging decoder as doubles (x 128).
constexpr double kSoundCardFskScale = 4096.0;
constexpr double kSoundCardPagingScale = 128.0;
constexpr double kSoundCardTetraScale = 4096.0;

// Variant 0 and any number outside 1 to 3 select DMR.
RadioMode DmrVariantMode(int variant) {
    switch (variant) {
        case 1: return RadioMode::Nxdn48;
        case 2: return RadioMode::Nxdn96;
        case 3: return RadioMode::Dpmr;
        default: return RadioMode::Dmr;
    }
}
}  // namespace

// The buffers are sized once here, so a step needs no allocation for its conversions.
CDemodAgent::CDemodAgent(IDemodAgentOwner& owner)
    : owner_(owner), raw_(kBlockValues), work_(2 * kBlockValues), ints_(kSoundCardValues) {}

// The flag must be cleared before wait(), because run() leaves its loop only when Running() turns
// false. Waiting here, and not in the base class, keeps the front ends and buffers alive until the
// last step has ended.
CDemodAgent::~CDemodAgent() {
    StopRunning();
    wait();
}

// The holder is borrowed and never deleted here. Steps use it only under lock_, so once this call
// returns no step is still working with the previous one.
void CDemodAgent::SetTetraHolder(ITetraDemodHolder* holder) {
    std::lock_guard<platform::FairMutex> g(lock_);
    tetra_ = holder;
}

void CDemodAgent::SetAdsbDecoder(IAdsbBlockDecoder* decoder) {
    std::lock_guard<platform::FairMutex> g(lock_);
    adsb_ = decoder;
}

void CDemodAgent::SetSoundCardDecoders(const DecoderSet& decoders) {
    std::lock_guard<platform::FairMutex> g(lock_);
    soundCardDecoders_ = decoders;
}

// fsk_ is the one front end that is not given this ring.
void CDemodAgent::SetAudioRing(CBlockRing* ring) {
    std::lock_guard<platform::FairMutex> g(lock_);
    mpt_.SetAudioRing(ring);
    pocsag_.SetAudioRing(ring);
    acars_.SetAudioRing(ring);
    ais_.SetAudioRing(ring);
    am_.SetAudioRing(ring);
    fm_.SetAudioRing(ring);
}

ChannelOffset CDemodAgent::LastOffset() const {
    // The cast is needed because lock_ is not mutable. The lock keeps the offset from being copied
    // while PrepareParams is replacing it.
    std::lock_guard<platform::FairMutex> g(const_cast<platform::FairMutex&>(lock_));
    return offset_;
}

// The caller must hold lock_. Both members are overwritten even when the result is false, so
// LastOffset also reports the offset of a channel outside the band.
bool CDemodAgent::PrepareParams(RadioMode mode) {
    const DemodSetup s = MakeDemodParams(mode, owner_.SelectedChannel(), owner_.WorkingSampleRate());
    params_ = s.params;
    offset_ = s.offset;
    return s.valid;
}

// The common path for all front ends but FM and TETRA. With soundCardBypass and a sound-card
// source only the step type changes, and the front end keeps whatever set-up it had. The other two
// flags ask for the decoder ring and the mixer's phase step.
template <class FrontEnd>
void CDemodAgent::SetupFrontEnd(FrontEnd& fe, RadioMode mode, DemodStepType step, bool soundCardBypass,
                                bool decoderRing, bool phaseStep) {
    if (soundCardBypass && owner_.CurrentSource() == SourceType::SoundCard) {
        std::lock_guard<platform::FairMutex> g(lock_);
        step_ = step;
        return;
    }
    std::lock_guard<platform::FairMutex> g(lock_);
    // StepType() reads without the lock, so Idle is what it can report while the front end is
    // being rebuilt.
    step_ = DemodStepType::Idle;
    const bool inBand = PrepareParams(mode);
    fe.Release();
    // A channel outside the received band gets no front end: the step then consumes its blocks.
    if (inBand && fe.Setup(params_) == 1) {
        // Tested at compile time for each front-end type: one without this setter still compiles,
        // and the flag then has no effect. The same holds for SetPhaseStep below.
        if constexpr (requires { fe.SetDecoderRing(nullptr); }) {
            if (decoderRing) fe.SetDecoderRing(&owner_.DemodRing());
        }
        if constexpr (requires { fe.SetPhaseStep(0.0); }) {
            if (phaseStep) fe.SetPhaseStep(offset_.mixerStepRad);
        }
    }
    step_ = step;
}

void CDemodAgent::SetupMpt() { SetupFrontEnd(mpt_, RadioMode::Mpt1327, DemodStepType::Mpt1327, false, true, true); }
void CDemodAgent::SetupDmrFamily(int variant) {
    SetupFrontEnd(fsk_, DmrVariantMode(variant), DemodStepType::DmrFamily, true, true, true);
}
void CDemodAgent::SetupAcars() { SetupFrontEnd(acars_, RadioMode::Acars, DemodStepType::Acars, false, true, true); }
void CDemodAgent::SetupAis() { SetupFrontEnd(ais_, RadioMode::Ais, DemodStepType::Ais, false, true, true); }
void CDemodAgent::SetupAm() { SetupFrontEnd(am_, RadioMode::Am, DemodStepType::Am, true, false, true); }
void CDemodAgent::SetupPocsag() { SetupFrontEnd(pocsag_, RadioMode::Pocsag, DemodStepType::Pocsag, true, true, true); }

// Kept apart from SetupFrontEnd because the FM front end takes its channel offset as a frequency
// in Hz with the sample rate, not as a phase step in radians.
void CDemodAgent::SetupFm(bool wide, DemodStepType step) {
    if (owner_.CurrentSource() == SourceType::SoundCard) {
        std::lock_guard<platform::FairMutex> g(lock_);
        step_ = step;
        return;
    }
    std::lock_guard<platform::FairMutex> g(lock_);
    step_ = DemodStepType::Idle;
    const bool inBand = PrepareParams(wide ? RadioMode::Wfm : RadioMode::Nfm);
    fm_.Release();
    if (inBand && fm_.Setup(params_) == 1) fm_.SetOscillatorFrequency(offset_.ncoFrequencyHz, params_.sampleRate);
    step_ = step;
}

void CDemodAgent::SetupNfm() { SetupFm(false, DemodStepType::Nfm); }
void CDemodAgent::SetupWfm() { SetupFm(true, DemodStepType::Wfm); }

// The step becomes Tetra even when no holder is plugged in or the channel is out of band;
// StepTetra then still empties the raw ring.
void CDemodAgent::SetupTetra() {
    std::lock_guard<platform::FairMutex> g(lock_);
    if (owner_.CurrentSource() == SourceType::SoundCard) {
        step_ = DemodStepType::Tetra;
        return;
    }
    step_ = DemodStepType::Idle;
    const bool inBand = PrepareParams(RadioMode::Tetra);
    if (tetra_) {
        tetra_->Release();
        if (inBand) tetra_->Create(params_, owner_.TetraBitRing());
    }
    step_ = DemodStepType::Tetra;
}

// No channel parameters are computed here, so params_ and offset_ keep the values of the previous
// set-up. A decoder already set up is released first, which makes each call start it afresh.
void CDemodAgent::SetupAdsb() {
    std::lock_guard<platform::FairMutex> g(lock_);
    if (owner_.CurrentSource() == SourceType::SoundCard) {
        step_ = DemodStepType::Adsb;
        return;
    }
    step_ = DemodStepType::Idle;
    if (adsb_) {
        if (adsb_->IsSetUp()) adsb_->Release();
        adsb_->Setup();
    }
    step_ = DemodStepType::Adsb;
}

void CDemodAgent::ReleaseTetra() {
    std::lock_guard<platform::FairMutex> g(lock_);
    step_ = DemodStepType::Idle;
    if (tetra_) tetra_->Release();
}

// The caller must not hold lock_, since it is taken here.
template <class FrontEnd>
void CDemodAgent::ReleaseOne(FrontEnd& fe) {
    std::lock_guard<platform::FairMutex> g(lock_);
    step_ = DemodStepType::Idle;
    fe.Release();
}

// The helpers lock for themselves, so the guard below is taken only after the last of them. A Step
// that slips in between two releases finds Idle and just sleeps, unless another set-up has run
// meanwhile.
void CDemodAgent::ResetAll() {
    ReleaseTetra();
    ReleaseOne(mpt_);
    ReleaseOne(fsk_);
    ReleaseOne(acars_);
    ReleaseOne(ais_);
    ReleaseOne(pocsag_);
    std::lock_guard<platform::FairMutex> g(lock_);
    step_ = DemodStepType::Idle;
    if (adsb_ && adsb_->IsSetUp()) adsb_->Release();
    // The AM and FM front ends stay as they are; their next set-up rebuilds them.
}

void CDemodAgent::ConvertInterleaved(const float* block, double* out) {
    for (int i = 0; i < kBlockValues; ++i) out[i] = block[i];
}

// Input I0 Q0 I1 Q1 ... becomes all I, then all Q. For k = 1, block[2] goes to out[1] and block[3]
// to out[16385]; the last pair lands in out[16383] and out[32767].
void CDemodAgent::ConvertSplit(const float* block, double* out) {
    const int half = kBlockValues / 2;
    for (int k = 0; k < half; ++k) {
        out[k] = block[2 * k];
        out[half + k] = block[2 * k + 1];
    }
}

// The size is in bytes: 32768 floats make 131072. The sleep keeps the loop from spinning on an
// empty ring, but it runs under the lock that Step holds, so a waiting set-up is delayed by it
// too.
bool CDemodAgent::PopRaw(int sleepMsWhenEmpty) {
    if (owner_.RawRing().PopBlock(raw_.data(), raw_.size() * sizeof(float), 0)) return true;
    SleepMs(sleepMsWhenEmpty);
    return false;
}

// Values are cut toward zero and clamped before the cast, because converting a double outside the
// int32 range is undefined. With a scale of 4096, 0.5 gives 2048 and -0.0001 gives 0.
void CDemodAgent::SoundCardToInt32(double scale) {
    for (int i = 0; i < kSoundCardValues; ++i) {
        const double v = std::trunc(static_cast<double>(raw_[static_cast<std::size_t>(i)]) * scale);
        const double c = std::fmin(std::fmax(v, static_cast<double>(std::numeric_limits<std::int32_t>::min())),
                                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
        ints_[static_cast<std::size_t>(i)] = (c == c) ? static_cast<std::int32_t>(c) : 0;
    }
}

void CDemodAgent::StepTetra() {
    if (!PopRaw(1)) return;
    // Tested after the pop, so the ring keeps draining while no holder is plugged in.
    if (!tetra_) return;
    if (owner_.CurrentSource() == SourceType::SoundCard) {
        for (int i = 0; i < kSoundCardValues; ++i) work_[static_cast<std::size_t>(i)] = raw_[static_cast<std::size_t>(i)] * kSoundCardTetraScale;
        tetra_->Process(work_.data(), kSoundCardValues);
        return;
    }
    ConvertInterleaved(raw_.data(), work_.data());
    tetra_->Process(work_.data(), kBlockValues);
}

void CDemodAgent::StepSplit(DemodStepType step) {
    if (!PopRaw(step == DemodStepType::Mpt1327 ? 10 : 2)) return;
    ConvertSplit(raw_.data(), work_.data());
    const double* w = work_.data();
    switch (step) {
        case DemodStepType::Mpt1327: mpt_.Process(w, kBlockValues); break;
        case DemodStepType::DmrFamily: fsk_.Process(w, kBlockValues); break;
        case DemodStepType::Acars: acars_.Process(w, kBlockValues); break;
        case DemodStepType::Ais: ais_.Process(w, kBlockValues); break;
        case DemodStepType::Nfm:
        case DemodStepType::Wfm: fm_.Process(w, kBlockValues); break;
        case DemodStepType::Am: am_.Process(w, kBlockValues); break;
        default: break;
    }
}

void CDemodAgent::StepDmrFamily() {
    if (owner_.CurrentSource() != SourceType::SoundCard) {
        StepSplit(DemodStepType::DmrFamily);
        return;
    }
    if (!PopRaw(2)) return;
    SoundCardToInt32(kSoundCardFskScale);
    IFskSampleInput* target = nullptr;
    // The decoder follows the owner's current mode at each step, not the variant given at set-up.
    // Both NXDN rates share one decoder; for another mode or a null decoder the block is dropped.
    switch (owner_.CurrentMode()) {
        case RadioMode::Dmr: target = soundCardDecoders_.dmr; break;
        case RadioMode::Nxdn48:
        case RadioMode::Nxdn96: target = soundCardDecoders_.nxdn; break;
        case RadioMode::Dpmr: target = soundCardDecoders_.dpmr; break;
        default: break;
    }
    if (target) target->FeedAudio(ints_.data(), kSoundCardValues);
}

void CDemodAgent::StepPocsag() {
    if (!PopRaw(2)) return;
    if (owner_.CurrentSource() == SourceType::SoundCard) {
        // Only the first 4096 values are samples, so only they are scaled: 0.25 becomes 32.
        for (int i = 0; i < kSoundCardValues; ++i) work_[static_cast<std::size_t>(i)] = raw_[static_cast<std::size_t>(i)] * kSoundCardPagingScale;
        if (soundCardDecoders_.paging) soundCardDecoders_.paging->ProcessSamples(work_.data(), kSoundCardValues);
        return;
    }
    ConvertSplit(raw_.data(), work_.data());
    pocsag_.Process(work_.data(), kFrontEndInputSamples);
}

void CDemodAgent::StepAdsb() {
    if (!PopRaw(2)) return;
    if (!adsb_ || !adsb_->IsSetUp()) return;
    ConvertInterleaved(raw_.data(), work_.data());
    // Decoding goes on when printing is off; AdsbPrint decides only about the file. A failed
    // append is ignored, and that text is lost.
    const std::string text = adsb_->ProcessBlock(work_.data(), kBlockValues);
    // The decoder's text is data: it is written as it is, never used as a format.
    if (!text.empty() && AdsbPrint()) platform::AppendText(kAdsbOutputFile, text);
}

void CDemodAgent::Step() {
    std::lock_guard<platform::FairMutex> g(lock_);
    // A relaxed load is enough, because step_ is written only under the lock held here.
    const DemodStepType step = step_.load(std::memory_order_relaxed);
    switch (step) {
        // Idle takes nothing from the raw ring. Its sleep also holds the lock, so a set-up may
        // wait up to about 20 ms.
        case DemodStepType::Idle: SleepMs(20); break;
        case DemodStepType::Tetra: StepTetra(); break;
        case DemodStepType::DmrFamily: StepDmrFamily(); break;
        case DemodStepType::Pocsag: StepPocsag(); break;
        case DemodStepType::Adsb: StepAdsb(); break;
        default: StepSplit(step); break;
    }
}

// The set-ups take lock_ themselves, so this runs outside it. NoMode builds nothing and leaves
// step_ as it is.
void CDemodAgent::RunInitialSetup() {
    switch (owner_.CurrentMode()) {
        case RadioMode::NoMode: SleepMs(20); break;
        case RadioMode::Am: SetupAm(); break;
        case RadioMode::Nfm: SetupNfm(); break;
        case RadioMode::Wfm: SetupWfm(); break;
        case RadioMode::Tetra: SetupTetra(); break;
        case RadioMode::Mpt1327: SetupMpt(); break;
        case RadioMode::Acars: SetupAcars(); break;
        case RadioMode::Ais: SetupAis(); break;
        case RadioMode::Pocsag: SetupPocsag(); break;
        case RadioMode::Adsb: SetupAdsb(); break;
        default: SetupDmrFamily(0); break;
    }
}

// A stop request is noticed only between steps. Nothing sets running_ back to true, so a stopped
// agent does not loop again.
void CDemodAgent::run() {
    RunInitialSetup();
    while (Running()) Step();
}
