#pragma once
// What sets the four four-level FSK modes apart: timing, loop fill, shaping filter, how the sync
// search estimates the levels, the sync patterns with the types they return, and the lines and
// points the search produces. One record per mode; the decoder core is driven by one of them (the
// NXDN decoder switches between the two NXDN records).

#include <cstdint>
#include <span>
#include <string_view>

#include "decoders/digivoice/fsk_state.h"

enum class FskMode { Dmr, Dpmr, Nxdn48, Nxdn96 };

// Sync types the search returns.
inline constexpr int kFskSyncNone = -1;
inline constexpr int kDmrSyncData = 10;       // BS- or MS-sourced data sync
inline constexpr int kDmrSyncVoice = 12;      // BS- or MS-sourced voice sync
inline constexpr int kDpmrSyncFs1 = 20;
inline constexpr int kDpmrSyncFs2 = 21;       // the payload frame's sync, the one the frame layer acts on
inline constexpr int kDpmrSyncFs3 = 22;
inline constexpr int kDpmrSyncFs4 = 23;
inline constexpr int kNxdnSyncVoice = 8;
inline constexpr int kNxdnSyncVoiceInverted = 9;
inline constexpr int kNxdnSyncData = 16;
inline constexpr int kNxdnSyncDataInverted = 17;

constexpr std::uint32_t FskTypeBit(int type) { return 1u << type; }
// Whether type (any value, -1 for none) is one of the bits of types.
constexpr bool FskTypeIn(std::uint32_t types, int type) {
    return type >= 0 && type < 32 && (types & FskTypeBit(type)) != 0;
}

// One sync pattern as the search sees it: the sign of each symbol, oldest first, '1' for a positive
// symbol (+3) and '3' for a negative one (-3).
struct FskSyncPattern {
    std::string_view signs;
    int type;
    // 0: the type is returned at once. Otherwise it is returned only when the last sync type is one
    // of these bits (FskTypeBit); when it is not, the type becomes the last sync type and the search
    // goes on, so the pattern must be seen twice.
    std::uint32_t needsLastType;

    constexpr int Length() const { return static_cast<int>(signs.size()); }
    // The signs as bits, the newest symbol in bit 0 and 1 for a positive symbol.
    constexpr std::uint32_t Bits() const {
        std::uint32_t bits = 0;
        for (char c : signs) bits = (bits << 1) | (c == '1' ? 1u : 0u);
        return bits;
    }
    constexpr std::uint32_t Mask() const {
        return signs.size() >= 32 ? ~0u : (1u << signs.size()) - 1u;
    }
};

enum class FskShaping {
    None,
    Rrc61,     // the 61-tap filter (DMR, NXDN96)
    Nxdn135,   // the 135-tap filter (NXDN48)
};

// Which entries of the search's 24-symbol history are sorted for the level estimate. Of the n
// sorted entries, the lower level is the mean of sorted[2..4] and the upper of sorted[n-5..n-3]
// (the two extremes at each end are ignored).
enum class FskHistoryRule {
    All24,    // all 24 entries (those not yet written count as 0)
    Filled,   // the entries written so far, at most 24
    First18,  // the first 18 entries of the ring
};

struct FskFrameSwitches {
    int dmr = 0;
    int dpmr = 0;
    int nxdn48 = 0;
    int nxdn96 = 0;
};

struct FskModeTraits {
    FskMode mode;
    const char* name;
    int samplesPerSymbol;
    int symbolCentre;
    int minimumFill;               // the loop runs while more samples than this are buffered
    FskModulation startModulation;
    int allowC4fm, allowQpsk, allowGfsk;
    FskFrameSwitches switches;     // the frame switches the options get for this mode
    int FskDecoderOptions::*frameSwitch;  // the switch that turns this mode's patterns on
    FskShaping shaping;
    // Sync types whose sighting (as the last sync type) turns the shaping filter on.
    std::uint32_t filterAfterTypes;
    FskHistoryRule history;
    int historyFromSymbol;         // the level estimate runs from this search symbol on (1-based)
    std::span<const FskSyncPattern> patterns;  // compared in this order
    const char* syncLineName;      // the name in "Sync: %s ", or null for no sync line
    bool scatter;                  // the dibit reader hands points to the scatter sink
    bool resetInSearch;            // the search resets after 1800 symbols without a sync
    int firstFrameType;            // a sync of this type after another type sets first frame; -1 none
};

// Symbols a sync search reads at most before it gives up.
inline constexpr int kFskSearchSymbols = 1800;
// Symbols of the search's level history.
inline constexpr int kFskHistorySymbols = 24;

extern const FskModeTraits kFskDmrTraits;
extern const FskModeTraits kFskDpmrTraits;
extern const FskModeTraits kFskNxdn48Traits;
extern const FskModeTraits kFskNxdn96Traits;

// The record of a mode.
const FskModeTraits& GetFskModeTraits(FskMode mode);
