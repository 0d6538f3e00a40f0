#include "decoders/digivoice/fsk_state.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "decoders/digivoice/fsk_traits.h"

namespace {
constexpr char kSlot0Text[] = " slot0 ";
constexpr char kSlot1Text[] = " slot1 ";

void ResetSlotTexts(FskDecoderState& state) {
    std::memcpy(state.slotText[0].data(), kSlot0Text, sizeof kSlot0Text);
    std::memcpy(state.slotText[1].data(), kSlot1Text, sizeof kSlot1Text);
}
void ResetVoiceParams(FskDecoderState& state) {
    if (state.voiceParams && state.voiceDecoder) state.voiceDecoder->ResetParams(*state.voiceParams);
}
}  // namespace

const char* FskModulationName(FskModulation modulation) {
    switch (modulation) {
        case FskModulation::C4fm: return "C4FM";
        case FskModulation::Qpsk: return "QPSK";
        case FskModulation::Gfsk: return "GFSK";
    }
    return "C4FM";
}

void FskDecoderState::WrapDibitsIfNeeded() {
    if (dibitPos <= kDibitWrapAt) return;
    // Keep the newest entries in front of the new write position, so that a frame layer's look-back
    // into the dibits just read stays valid across the wrap.
    std::memmove(dibits.data(), dibits.data() + (dibitPos - kDibitStart), kDibitStart * sizeof(int));
    dibitPos = kDibitStart;
}

void FskDecoderState::StoreDibit(int dibit) {
    if (dibits.empty()) return;
    WrapDibitsIfNeeded();
    dibits[static_cast<std::size_t>(dibitPos)] = dibit;
    ++dibitPos;
}

const int* FskDecoderState::PrecedingDibits(int count) const {
    if (count < 0 || count > kDibitStart || dibits.empty() || count > dibitPos) return nullptr;
    return dibits.data() + (dibitPos - count);
}

int FskDecoderState::PrecedingDibit(int back) const {
    const int* p = PrecedingDibits(back);
    return (back >= 1 && p) ? p[0] : 0;
}

void FskDecoderState::RecomputeDecisionLevels() {
    center = (max + min) / 2;
    umid = center + (max - center) * 5 / 8;
    lmid = center + (min - center) * 5 / 8;
}

void FskDecoderState::PushRingLevels(int lmin, int lmax, int averages) {
    const int n = std::clamp(averages, 1, kAverageStorage);
    if (ringIndex < 0 || ringIndex >= n) ringIndex = 0;
    minRing[static_cast<std::size_t>(ringIndex)] = lmin;
    maxRing[static_cast<std::size_t>(ringIndex)] = lmax;
    ringIndex = (ringIndex + 1) % n;
    long long minSum = 0;
    long long maxSum = 0;
    for (int k = 0; k < n; ++k) {
        minSum += minRing[static_cast<std::size_t>(k)];
        maxSum += maxRing[static_cast<std::size_t>(k)];
    }
    min = static_cast<int>(minSum / n);
    max = static_cast<int>(maxSum / n);
    center = (max + min) / 2;
    maxref = static_cast<int>(static_cast<float>(max) * 0.8f);
    minref = static_cast<int>(static_cast<float>(min) * 0.8f);
}

void FskDecoderState::SetFrameReferences() {
    if (modulation == FskModulation::Qpsk) {
        maxref = static_cast<int>(static_cast<float>(max) * 0.8f);
        minref = static_cast<int>(static_cast<float>(min) * 0.8f);
    } else {
        maxref = max;
        minref = min;
    }
}

void fsk_init_options(FskDecoderOptions& options, const FskModeTraits& traits) {
    options = FskDecoderOptions{};
    fsk_set_mode_options(options, traits);
}

void fsk_set_mode_options(FskDecoderOptions& options, const FskModeTraits& traits) {
    options.frameDmr = traits.switches.dmr;
    options.frameDpmr = traits.switches.dpmr;
    options.frameNxdn48 = traits.switches.nxdn48;
    options.frameNxdn96 = traits.switches.nxdn96;
    options.allowC4fm = traits.allowC4fm;
    options.allowQpsk = traits.allowQpsk;
    options.allowGfsk = traits.allowGfsk;
}

bool fsk_init_state(FskDecoderState& state, const FskModeTraits& traits) {
    std::unique_ptr<AmbeVoiceParams> voice = std::move(state.voiceParams);
    IAmbeVoiceDecoder* voiceDecoder = state.voiceDecoder;
    std::vector<int> dibits = std::move(state.dibits);
    state = FskDecoderState{};
    state.voiceParams = std::move(voice);
    state.voiceDecoder = voiceDecoder;
    try {
        dibits.assign(FskDecoderState::kDibitEntries, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    state.dibits = std::move(dibits);
    ResetVoiceParams(state);
    state.samplesPerSymbol = traits.samplesPerSymbol;
    state.symbolCentre = traits.symbolCentre;
    state.modulation = traits.startModulation;
    state.minRing.fill(FskDecoderState::kInitialMin);
    state.maxRing.fill(FskDecoderState::kInitialMax);
    ResetSlotTexts(state);
    return true;
}

void fsk_lost_sync(const FskDecoderOptions& options, FskDecoderState& state) {
    (void)options;
    state.dibitPos = FskDecoderState::kDibitStart;
    if (!state.dibits.empty()) std::fill_n(state.dibits.begin(), FskDecoderState::kDibitStart, 0);
    state.jitter = -1;
    state.carrier = 0;
    state.center = 0;
    state.lastSyncType = -1;
    state.max = FskDecoderState::kInitialMax;
    state.min = FskDecoderState::kInitialMin;
    state.errorText[0] = '\0';
    state.errorsFirstWord = 0;
    state.errorsTotal = 0;
    ResetSlotTexts(state);
    state.firstFrame = 0;
    ResetVoiceParams(state);
}
