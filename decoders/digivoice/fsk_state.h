#pragma once
// The two records that every four-level FSK decoder (DMR, dPMR, NXDN48, NXDN96) keeps: the options,
// constant after initialisation apart from the NXDN rate switch, and the symbol-recovery state that
// the sync search, the dibit reader and the frame layers share. Levels are in sample units (the
// signed 16-bit values read from the sample store). Everything here belongs to the one thread that
// drives the decoder.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoders/digivoice/voice/ambe_voice.h"

struct FskModeTraits;

// The modulation the symbol timing and averaging follow.
enum class FskModulation : int { C4fm = 0, Qpsk = 1, Gfsk = 2 };

// Its name in the sync line: "C4FM", "QPSK", "GFSK".
const char* FskModulationName(FskModulation modulation);

struct FskDecoderOptions {
    int frameText = 1;        // 1: the frame and sync lines go to the printer
    int verbosity = 2;        // detail of the sync line: at 2 (the only value used) name and modulation
    // The sync patterns of a mode are compared only while its switch is 1.
    int frameDmr = 0;
    int frameDpmr = 0;
    int frameNxdn48 = 0;
    int frameNxdn96 = 0;
    // Modulations the detector may select.
    int allowC4fm = 0;
    int allowQpsk = 0;
    int allowGfsk = 1;
    int voiceQuality = 3;     // unvoiced-synthesis quality handed to the voice decoder
    int modThreshold = 26;    // level crossings per 24 symbols above which QPSK is chosen
    int levelWindow = 36;     // symbols in the sorting window of the level tracker
    int levelAverages = 15;   // entries of the minimum and maximum rings
    int useFilter = 1;        // 1: samples go through the mode's shaping filter
    int invertedPolarity = 0; // always 0: no inverted branch exists
};

struct FskDecoderState {
    static constexpr int kInitialMax = 15000;
    static constexpr int kInitialMin = -15000;
    static constexpr int kInitialMaxRef = 12000;
    static constexpr int kInitialMinRef = -12000;
    static constexpr int kWindowStorage = 128;     // room for the symbol window
    static constexpr int kAverageStorage = 15;     // room for the minimum and maximum rings
    // The dibit buffer: symbol decisions 0..3 (1 = +3, 0 = +1, 2 = -1, 3 = -3; the sync search
    // stores 1 or 3). Writing starts at kDibitStart; once the write position passes kDibitWrapAt the
    // newest kDibitStart entries are copied to the front and writing goes on behind them, so the
    // kDibitStart dibits before the write position are always the last ones written.
    static constexpr int kDibitEntries = 1000000;
    static constexpr int kDibitStart = 200;
    static constexpr int kDibitWrapAt = 900000;
    static constexpr int kErrorTextBytes = 64;
    static constexpr int kVoiceSamples = 160;
    static constexpr int kSlotTextBytes = 7;

    // Levels.
    int max = kInitialMax;
    int min = kInitialMin;
    int center = 0;                   // (max + min) / 2
    int umid = 0;                     // center + (max - center) * 5 / 8
    int lmid = 0;                     // center + (min - center) * 5 / 8
    int maxref = kInitialMaxRef;      // references of the outer-level crossing test
    int minref = kInitialMinRef;
    int lastSample = 0;
    int jitter = -1;                  // sample index of the first level crossing in a symbol; -1 none
    int flipCount = 0;                // level crossings since the last modulation decision
    FskModulation modulation = FskModulation::Gfsk;

    std::array<int, kWindowStorage> symbolWindow{};
    int windowIndex = 0;
    std::array<int, kAverageStorage> minRing{};
    std::array<int, kAverageStorage> maxRing{};
    int ringIndex = 0;

    std::vector<int> dibits;          // kDibitEntries, allocated by fsk_init_state
    int dibitPos = kDibitStart;       // the next entry written

    int syncType = -1;                // -1 while searching, else the type the search returned
    int lastSyncType = -1;            // the last sync seen, -1 none
    int carrier = 0;                  // 1 after a sync, 0 after loss of sync

    int samplesPerSymbol = 10;
    int symbolCentre = 4;

    // Frame-layer fields, reset on loss of sync.
    int firstFrame = 0;               // 1: the voice frames after a fresh voice sync are skipped
    std::array<std::array<char, kSlotTextBytes + 1>, 2> slotText{};  // " slot0 ", " slot1 "
    int currentSlot = 0;
    std::array<char, kErrorTextBytes + 1> errorText{};  // the voice decoder's marks, NUL-terminated
    std::array<float, kVoiceSamples> voiceOutput{};
    int errorsFirstWord = 0;          // errors in the last voice frame's first code word
    int errorsTotal = 0;              // errors in the last voice frame, all code words
    // The voice decoder's three parameter sets (current, previous, enhanced), made by the voice
    // decoder that the frame layer uses and handed to it with every frame; fsk_lost_sync has that
    // decoder re-initialise them. Both are filled by the frame layer's voice code.
    std::unique_ptr<AmbeVoiceParams> voiceParams;
    IAmbeVoiceDecoder* voiceDecoder = nullptr;

    // The dibit buffer's write position wraps when it has passed its end (see kDibitWrapAt).
    void WrapDibitsIfNeeded();
    // Stores one decision at the write position and advances it (wrapping first when needed).
    void StoreDibit(int dibit);
    // The count dibits that precede the write position, oldest first, contiguous; null when count
    // is negative or more than kDibitStart, or before the buffer exists.
    const int* PrecedingDibits(int count) const;
    // The dibit back positions before the write position (1: the last one written); 0 when back is
    // outside 1..kDibitStart.
    int PrecedingDibit(int back) const;
    // centre, umid and lmid from max and min (integer arithmetic, truncating toward zero).
    void RecomputeDecisionLevels();
    // QPSK level tracking: lmin and lmax go into the minimum and maximum rings (averages entries),
    // max and min become the ring means, then centre, and maxref/minref at 0.8 of the levels.
    void PushRingLevels(int lmin, int lmax, int averages);
    // The outer-crossing references a frame starts with: 0.8 of the levels with QPSK, else the
    // levels themselves.
    void SetFrameReferences();
};

// The options of the mode (frame switches, allowed modulations, the constants above).
void fsk_init_options(FskDecoderOptions& options, const FskModeTraits& traits);
// Only the options that follow the mode: its frame switches and the modulations it allows.
void fsk_set_mode_options(FskDecoderOptions& options, const FskModeTraits& traits);
// Clears the state, sets the mode's timing and start modulation, and allocates the dibit buffer.
// Returns false when the buffer cannot be allocated (the decoder must not be driven then).
bool fsk_init_state(FskDecoderState& state, const FskModeTraits& traits);
// The reset on loss of sync: dibit position back to the start with the look-back entries cleared,
// jitter, carrier, centre, last sync type, levels, error text and counts, slot texts, first-frame
// flag and the voice parameter sets. The symbol window, the rings, maxref/minref and the
// modulation are kept.
void fsk_lost_sync(const FskDecoderOptions& options, FskDecoderState& state);
