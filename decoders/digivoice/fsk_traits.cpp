#include "decoders/digivoice/fsk_traits.h"

#include <array>

namespace {

constexpr std::uint32_t kDpmrTypes =
    FskTypeBit(kDpmrSyncFs1) | FskTypeBit(kDpmrSyncFs2) | FskTypeBit(kDpmrSyncFs3) | FskTypeBit(kDpmrSyncFs4);
constexpr std::uint32_t kNxdnPositive = FskTypeBit(kNxdnSyncVoice) | FskTypeBit(kNxdnSyncData);
constexpr std::uint32_t kNxdnNegative = FskTypeBit(kNxdnSyncVoiceInverted) | FskTypeBit(kNxdnSyncDataInverted);
// The DMR types 10 to 13 (11 and 13 are never returned).
constexpr std::uint32_t kDmrTypes = FskTypeBit(10) | FskTypeBit(11) | FskTypeBit(12) | FskTypeBit(13);

// DMR sync words (ETSI TS 102 361-1), 24 symbols: each dibit 01 (+3) is '1', 11 (-3) is '3'.
constexpr std::array<FskSyncPattern, 4> kDmrPatterns{{
    {"313333111331131131331131", kDmrSyncData, 0},   // BS-sourced data, DFF57D75DF5D
    {"311131133313133331131113", kDmrSyncData, 0},   // MS-sourced data, D5D7F77FD757
    {"131111333113313313113313", kDmrSyncVoice, 0},  // BS-sourced voice, 755FD7DF75F7
    {"133313311131311113313331", kDmrSyncVoice, 0},  // MS-sourced voice, 7F7D5DD57DFD
}};

// dPMR frame syncs (ETSI TS 102 658). FS2 (12 symbols) starts a payload frame and is returned at
// once; the others only after an earlier dPMR sync.
constexpr std::array<FskSyncPattern, 4> kDpmrPatterns{{
    {"111333331133131131111313", kDpmrSyncFs1, kDpmrTypes},  // FS1 57FF5F75D577
    {"113333131331", kDpmrSyncFs2, 0},                       // FS2 5FF77D
    {"133131333311", kDpmrSyncFs3, kDpmrTypes},              // FS3 7DDFF5
    {"333111113311313313333131", kDpmrSyncFs4, kDpmrTypes},  // FS4 FD55F5DF7FDD
}};

// NXDN: the 10-symbol frame sync word (0xCDF59) and the 8 link-information symbols, 18 in all. A
// type is returned only when the previous NXDN pattern had the same polarity.
constexpr std::array<FskSyncPattern, 8> kNxdnPatterns{{
    {"313133113131113113", kNxdnSyncVoice, kNxdnPositive},
    {"313133113131113133", kNxdnSyncVoice, kNxdnPositive},
    {"131311331313331331", kNxdnSyncVoiceInverted, kNxdnNegative},
    {"131311331313331311", kNxdnSyncVoiceInverted, kNxdnNegative},
    {"313133113131111313", kNxdnSyncData, kNxdnPositive},
    {"313133113131111333", kNxdnSyncData, kNxdnPositive},
    {"131311331313333131", kNxdnSyncDataInverted, kNxdnNegative},
    {"131311331313333111", kNxdnSyncDataInverted, kNxdnNegative},
}};

}  // namespace

constinit const FskModeTraits kFskDmrTraits{
    .mode = FskMode::Dmr,
    .name = "DMR",
    .samplesPerSymbol = 10,
    .symbolCentre = 4,
    .minimumFill = 18000,
    .startModulation = FskModulation::C4fm,
    .allowC4fm = 1, .allowQpsk = 1, .allowGfsk = 1,
    .switches = {.dmr = 1},
    .frameSwitch = &FskDecoderOptions::frameDmr,
    .shaping = FskShaping::Rrc61,
    .filterAfterTypes = kDmrTypes,
    .history = FskHistoryRule::All24,
    .historyFromSymbol = 18,
    .patterns = kDmrPatterns,
    .syncLineName = " +DMR      ",
    .scatter = true,
    .resetInSearch = true,
    .firstFrameType = kDmrSyncVoice,
};

namespace {

// What dPMR and both NXDN rates share: GFSK only, the 36,000-sample loop, no scatter points, and a
// search that leaves the reset after a loss of sync to the loop.
constexpr FskModeTraits NarrowbandTraits(FskMode mode, const char* name, int samplesPerSymbol, int symbolCentre) {
    FskModeTraits t{};
    t.mode = mode;
    t.name = name;
    t.samplesPerSymbol = samplesPerSymbol;
    t.symbolCentre = symbolCentre;
    t.minimumFill = 36000;
    t.startModulation = FskModulation::Gfsk;
    t.allowC4fm = 0;
    t.allowQpsk = 0;
    t.allowGfsk = 1;
    t.shaping = FskShaping::None;
    t.filterAfterTypes = 0;
    t.syncLineName = nullptr;
    t.scatter = false;
    t.resetInSearch = false;
    t.firstFrameType = -1;
    return t;
}

constexpr FskModeTraits DpmrTraits() {
    FskModeTraits t = NarrowbandTraits(FskMode::Dpmr, "dPMR", 20, 10);
    t.switches = {.dpmr = 1};
    t.frameSwitch = &FskDecoderOptions::frameDpmr;
    t.history = FskHistoryRule::Filled;
    t.historyFromSymbol = 12;
    t.patterns = kDpmrPatterns;
    t.syncLineName = " +dPMR     ";
    return t;
}

// The two NXDN rates differ only in their timing, their switch and their shaping filter.
constexpr FskModeTraits NxdnTraits(FskMode mode, const char* name, int samplesPerSymbol, int symbolCentre,
                                   FskFrameSwitches switches, int FskDecoderOptions::*frameSwitch, FskShaping shaping) {
    FskModeTraits t = NarrowbandTraits(mode, name, samplesPerSymbol, symbolCentre);
    t.switches = switches;
    t.frameSwitch = frameSwitch;
    t.shaping = shaping;
    t.filterAfterTypes = kNxdnPositive | kNxdnNegative;
    t.history = FskHistoryRule::First18;
    t.historyFromSymbol = 18;
    t.patterns = kNxdnPatterns;
    return t;
}

}  // namespace

constinit const FskModeTraits kFskDpmrTraits = DpmrTraits();
constinit const FskModeTraits kFskNxdn48Traits = NxdnTraits(FskMode::Nxdn48, "NXDN48", 20, 10, {.nxdn48 = 1},
                                                            &FskDecoderOptions::frameNxdn48, FskShaping::Nxdn135);
constinit const FskModeTraits kFskNxdn96Traits = NxdnTraits(FskMode::Nxdn96, "NXDN96", 10, 4, {.nxdn96 = 1},
                                                            &FskDecoderOptions::frameNxdn96, FskShaping::Rrc61);

const FskModeTraits& GetFskModeTraits(FskMode mode) {
    switch (mode) {
        case FskMode::Dmr: return kFskDmrTraits;
        case FskMode::Dpmr: return kFskDpmrTraits;
        case FskMode::Nxdn48: return kFskNxdn48Traits;
        case FskMode::Nxdn96: return kFskNxdn96Traits;
    }
    return kFskDmrTraits;
}
