// The sync search of the four-level FSK decoders. Each symbol's sign goes into the dibit buffer (1
// or 3) and into a sign register that is compared with the mode's patterns; a sorted history of
// the last symbols gives the levels that a found sync moves max and min towards.

#include <algorithm>
#include <array>

#include "decoders/digivoice/fsk_core.h"

namespace {

// Flips per 24 symbols above which GFSK is chosen (QPSK above the options' threshold).
constexpr int kGfskFlips = 18;

// The lower and upper level from the search history, by the mode's rule; false when too few
// entries exist yet.
bool EstimateLevels(FskHistoryRule rule, const std::array<int, kFskHistorySymbols>& history, int symbols,
                    int& lmin, int& lmax) {
    int n = kFskHistorySymbols;
    if (rule == FskHistoryRule::Filled) n = std::min(symbols, kFskHistorySymbols);
    else if (rule == FskHistoryRule::First18) n = 18;
    if (n < 5) return false;
    std::array<int, kFskHistorySymbols> sorted;
    std::copy_n(history.begin(), n, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + n);
    lmin = (sorted[2] + sorted[3] + sorted[4]) / 3;
    lmax = (sorted[static_cast<std::size_t>(n - 5)] + sorted[static_cast<std::size_t>(n - 4)] +
            sorted[static_cast<std::size_t>(n - 3)]) / 3;
    return true;
}

void DecideModulation(const FskDecoderOptions& options, FskDecoderState& state) {
    if (state.flipCount > options.modThreshold) {
        if (options.allowQpsk) state.modulation = FskModulation::Qpsk;
    } else if (state.flipCount > kGfskFlips) {
        if (options.allowGfsk) state.modulation = FskModulation::Gfsk;
    } else if (options.allowC4fm) {
        state.modulation = FskModulation::C4fm;
    }
    state.flipCount = 0;
}

}  // namespace

int dmr_frame_sync(FskDecoderCore& decoder, const FskDecoderOptions& options, FskDecoderState& state) {
    const FskModeTraits& traits = decoder.Traits();
    const bool compare = options.*traits.frameSwitch != 0;
    const int window = fsk_level_window(options);
    if (state.windowIndex < 0 || state.windowIndex >= window) state.windowIndex = 0;

    // Both belong to this search only: the history starts at zero, the register empty.
    std::array<int, kFskHistorySymbols> history{};
    int historyIndex = 0;
    std::uint32_t signs = 0;
    int lmin = state.min;
    int lmax = state.max;

    state.flipCount = 0;
    for (int t = 1; t <= kFskSearchSymbols; ++t) {
        const int symbol = decoder.GetSymbol(options, state, false);
        state.symbolWindow[static_cast<std::size_t>(state.windowIndex)] = symbol;
        state.windowIndex = (state.windowIndex + 1) % window;
        history[static_cast<std::size_t>(historyIndex)] = symbol;
        historyIndex = (historyIndex + 1) % kFskHistorySymbols;

        if (t % kFskHistorySymbols == 0) DecideModulation(options, state);

        const bool positive = symbol > 0;
        state.StoreDibit(positive ? 1 : 3);
        signs = (signs << 1) | (positive ? 1u : 0u);

        if (t >= traits.historyFromSymbol && EstimateLevels(traits.history, history, t, lmin, lmax)) {
            if (state.modulation == FskModulation::Qpsk) {
                state.PushRingLevels(lmin, lmax, options.levelAverages);
            } else {
                state.maxref = state.max;
                state.minref = state.min;
            }
        }

        if (!compare) continue;
        for (const FskSyncPattern& pattern : traits.patterns) {
            if (t < pattern.Length() || (signs & pattern.Mask()) != pattern.Bits()) continue;
            if (pattern.needsLastType != 0 && !FskTypeIn(pattern.needsLastType, state.lastSyncType)) {
                // Seen once: it counts only when the next pattern agrees with it.
                state.lastSyncType = pattern.type;
                break;
            }
            state.carrier = 1;
            state.max = (lmax + state.max) / 2;
            state.min = (lmin + state.min) / 2;
            if (options.frameText && traits.syncLineName) {
                decoder.Printer().Printf("Sync: %s ", traits.syncLineName);
                decoder.Printer().Printf("mod: %s ", FskModulationName(state.modulation));
            }
            if (pattern.type == traits.firstFrameType && state.lastSyncType != pattern.type) state.firstFrame = 1;
            state.lastSyncType = pattern.type;
            return pattern.type;
        }
    }

    if (traits.resetInSearch) {
        if (state.carrier == 1 && options.frameText) decoder.Printer().Printf("Sync: no sync\n");
        fsk_lost_sync(options, state);
    }
    return kFskSyncNone;
}
