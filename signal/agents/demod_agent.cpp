#include "signal/agents/demod_agent.h"

#include <iterator>
#include <mutex>

#include "platform/sleep.h"
#include "platform/text_file.h"
#include "signal/core/block_ring.h"
#include "signal/core/enum_table.h"
#include "signal/decode/decode_work.h"
#include "signal/dsp/int32_sample.h"

namespace {
using K = FrontEndKind;

// How long a step waits for a ring-1 block (ms), the pause each step took after finding the ring
// empty: TETRA takes its blocks most eagerly, MPT-1327 least. A pop waits only on an empty ring and
// the stream agent's push only on a full one, so the two waits never add up.
constexpr int kTetraRawWaitMs = 1;
constexpr int kMptRawWaitMs = 10;
constexpr int kRawWaitMs = 2;

// Sound-card blocks carry real samples in their first positions; the digital decoders take them
// as integers (x 4096), the paging decoder as doubles (x 128), the TETRA demodulator as doubles
// (x 4096) in I/Q pairs like any other block.
constexpr double kSoundCardFskScale = 4096.0;
constexpr double kSoundCardPagingScale = 128.0;
constexpr double kSoundCardTetraScale = 4096.0;

// What a kind's step does with a sound-card block.
enum class SoundCardFeed {
    AsIq,           // nothing of its own: the block is taken as I/Q
    TetraPairs,     // the first values, scaled, to the TETRA holder as I/Q pairs
    FskDecoder,     // the first values, scaled and truncated, to the current mode's FSK decoder
    PagingDecoder,  // the first values, scaled, to the paging decoder
};

struct KindInfo {
    FrontEndKind kind;
    int rawWaitMs;
    SoundCardFeed soundCard;
    double soundCardScale;
    bool keptByReset;  // a front end that ResetAll leaves set up
};

// One row per FrontEndKind.
constexpr KindInfo kKinds[] = {
    {K::None, kRawWaitMs, SoundCardFeed::AsIq, 0.0, false},
    {K::Am, kRawWaitMs, SoundCardFeed::AsIq, 0.0, true},
    {K::Fm, kRawWaitMs, SoundCardFeed::AsIq, 0.0, true},
    {K::Mpt, kMptRawWaitMs, SoundCardFeed::AsIq, 0.0, false},
    {K::Fsk, kRawWaitMs, SoundCardFeed::FskDecoder, kSoundCardFskScale, false},
    {K::Acars, kRawWaitMs, SoundCardFeed::AsIq, 0.0, false},
    {K::Ais, kRawWaitMs, SoundCardFeed::AsIq, 0.0, false},
    {K::Pocsag, kRawWaitMs, SoundCardFeed::PagingDecoder, kSoundCardPagingScale, false},
    {K::Pi4Dqpsk, kTetraRawWaitMs, SoundCardFeed::TetraPairs, kSoundCardTetraScale, false},
    {K::RawAdsb, kRawWaitMs, SoundCardFeed::AsIq, 0.0, false},
};
static_assert(std::size(kKinds) == kFrontEndKindCount, "one row per FrontEndKind");
static_assert(RowsInEnumOrder(kKinds, &KindInfo::kind), "rows are indexed by FrontEndKind");

const KindInfo& Kind(FrontEndKind kind) { return RowOf(kKinds, kind); }
}  // namespace

CDemodAgent::CDemodAgent(IDemodAgentOwner& owner)
    : owner_(owner),
      frontEnds_{nullptr, &am_, &fm_, &mpt_, &fsk_, &acars_, &ais_, &pocsag_, nullptr, nullptr},
      raw_(kBlockValues),
      i_(kBlockSamples),
      q_(kBlockSamples),
      ints_(kSoundCardValues) {}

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

void CDemodAgent::SetAudioRing(CBlockRing* ring) {
    std::lock_guard<platform::FairMutex> g(lock_);
    for (CFrontEnd* fe : frontEnds_)
        if (fe) fe->SetAudioRing(ring);
}

ChannelOffset CDemodAgent::LastOffset() const {
    // The cast is needed because lock_ is not mutable. The lock keeps the offset from being copied
    // while PrepareParams is replacing it.
    std::lock_guard<platform::FairMutex> g(const_cast<platform::FairMutex&>(lock_));
    return offset_;
}

DemodParams CDemodAgent::LastParams() const {
    std::lock_guard<platform::FairMutex> g(const_cast<platform::FairMutex&>(lock_));
    return params_;
}

// The caller must hold lock_. Both members are overwritten even when the result is false, so
// LastOffset also reports the offset of a channel outside the band.
bool CDemodAgent::PrepareParams(RadioMode mode) {
    const DemodSetup s = MakeDemodParams(mode, owner_.SelectedChannel(), owner_.WorkingSampleRate());
    params_ = s.params;
    offset_ = s.offset;
    return s.valid;
}

void CDemodAgent::SetupFrontEnd(const ModeInfo& info) {
    CFrontEnd* fe = frontEnds_[static_cast<std::size_t>(info.frontEnd)];
    const bool inBand = PrepareParams(info.mode);
    fe->Release();
    if (inBand && fe->Setup(params_) == 1) {
        if (info.decoderRing == DecoderRing::Demod) fe->SetDecoderRing(&owner_.DemodRing());
        fe->Tune(offset_, params_.sampleRate);
    }
}

void CDemodAgent::SetupTetra() {
    const bool inBand = PrepareParams(RadioMode::Tetra);
    if (!tetra_) return;
    tetra_->Release();
    if (inBand) tetra_->Setup(params_, owner_.TetraBitRing());
}

void CDemodAgent::SetupAdsb() {
    // ADS-B takes the whole band: no channel offset.
    if (!adsb_) return;
    if (adsb_->IsSetUp()) adsb_->Release();
    adsb_->Setup();
}

void CDemodAgent::SetupMode(RadioMode mode) {
    const ModeInfo& info = GetModeInfo(mode);
    std::lock_guard<platform::FairMutex> g(lock_);
    if (!(info.soundCardBypass && owner_.CurrentSource() == SourceType::SoundCard)) {
        step_ = DemodStepType::Idle;
        switch (info.frontEnd) {
            case FrontEndKind::None: break;
            case FrontEndKind::Pi4Dqpsk: SetupTetra(); break;
            case FrontEndKind::RawAdsb: SetupAdsb(); break;
            default: SetupFrontEnd(info); break;
        }
    }
    kind_ = info.frontEnd;
    step_ = info.demodStep;
}

void CDemodAgent::ReleaseTetra() {
    std::lock_guard<platform::FairMutex> g(lock_);
    step_ = DemodStepType::Idle;
    if (tetra_) tetra_->Release();
}

void CDemodAgent::ResetAll() {
    ReleaseTetra();
    for (const KindInfo& k : kKinds) {
        CFrontEnd* fe = frontEnds_[static_cast<std::size_t>(k.kind)];
        if (!fe || k.keptByReset) continue;
        std::lock_guard<platform::FairMutex> g(lock_);
        step_ = DemodStepType::Idle;
        fe->Release();
    }
    std::lock_guard<platform::FairMutex> g(lock_);
    step_ = DemodStepType::Idle;
    if (adsb_ && adsb_->IsSetUp()) adsb_->Release();
}

void CDemodAgent::ConvertSplit(const float* block, double* i, double* q) {
    for (int k = 0; k < kBlockSamples; ++k) {
        i[k] = block[2 * k];
        q[k] = block[2 * k + 1];
    }
}

void CDemodAgent::StepSoundCard() {
    const KindInfo& k = Kind(kind_);
    const float* raw = raw_.data();
    switch (k.soundCard) {
        case SoundCardFeed::TetraPairs: {
            const int pairs = kSoundCardValues / 2;
            for (int j = 0; j < pairs; ++j) {
                i_[static_cast<std::size_t>(j)] = raw[2 * j] * k.soundCardScale;
                q_[static_cast<std::size_t>(j)] = raw[2 * j + 1] * k.soundCardScale;
            }
            if (tetra_) tetra_->Process(i_.data(), q_.data(), pairs);
            break;
        }
        case SoundCardFeed::FskDecoder: {
            // The decoder of the mode now selected: DMR, NXDN (48 and 96) or dPMR.
            const DecodeWorkInfo& work = GetDecodeWorkInfo(GetModeInfo(owner_.CurrentMode()).decodeWork);
            IFskSampleInput* target = work.fsk ? soundCardDecoders_.*work.fsk : nullptr;
            if (!target) break;
            for (int j = 0; j < kSoundCardValues; ++j)
                ints_[static_cast<std::size_t>(j)] = TruncToInt32(static_cast<double>(raw[j]) * k.soundCardScale);
            target->FeedAudio(ints_.data(), kSoundCardValues);
            break;
        }
        case SoundCardFeed::PagingDecoder:
            if (!soundCardDecoders_.paging) break;
            for (int j = 0; j < kSoundCardValues; ++j) i_[static_cast<std::size_t>(j)] = raw[j] * k.soundCardScale;
            soundCardDecoders_.paging->ProcessSamples(i_.data(), kSoundCardValues);
            break;
        case SoundCardFeed::AsIq: break;
    }
}

void CDemodAgent::StepAdsb() {
    if (!adsb_ || !adsb_->IsSetUp()) return;
    const std::string text = adsb_->ProcessBlock(i_.data(), q_.data(), kBlockSamples);
    // The decoder's text is data: it is written as it is, never used as a format.
    if (!text.empty() && AdsbPrint()) platform::AppendText(kAdsbOutputFile, text);
}

void CDemodAgent::Step() {
    std::lock_guard<platform::FairMutex> g(lock_);
    if (step_.load(std::memory_order_relaxed) == DemodStepType::Idle) {
        platform::SleepMs(kIdleSleepMs);
        return;
    }
    const KindInfo& k = Kind(kind_);
    // The wait ends as soon as a block arrives.
    if (!owner_.RawRing().PopBlock(raw_.data(), raw_.size() * sizeof(float), k.rawWaitMs)) return;
    if (k.soundCard != SoundCardFeed::AsIq && owner_.CurrentSource() == SourceType::SoundCard) {
        StepSoundCard();
        return;
    }
    ConvertSplit(raw_.data(), i_.data(), q_.data());
    switch (kind_) {
        case FrontEndKind::None: break;
        case FrontEndKind::Pi4Dqpsk:
            if (tetra_) tetra_->Process(i_.data(), q_.data(), kBlockSamples);
            break;
        case FrontEndKind::RawAdsb: StepAdsb(); break;
        default: frontEnds_[static_cast<std::size_t>(kind_)]->Process(i_.data(), q_.data(), kBlockSamples); break;
    }
}

void CDemodAgent::run() {
    // Starting decoding sets up a mode's own variant later; the agent's start may run another's.
    const ModeInfo& info = GetModeInfo(owner_.CurrentMode());
    SetupMode(info.agentStartAs != RadioMode::NoMode ? info.agentStartAs : info.mode);
    while (Running()) Step();
}
