#include "signal/core/mode_table.h"

#include <iterator>

#include "signal/core/enum_table.h"

namespace {
using R = RadioMode;
using S = DemodStepType;
using W = DecodeWorkType;
using F = FrontEndKind;
using D = DecoderRing;
using L = ResultList;
using T = StatusTexts;
constexpr bool Y = true;
constexpr bool N = false;

// Indexed by RadioMode. Rates in Hz, widths in MHz. Ring-3 blocks: 32,768 doubles for ACARS, 16,384
// for the FSK family, 4,096 for MPT-1327, POCSAG and AIS; ring-2 blocks 4,096 bits. Ring-4 blocks:
// 1,024 floats for AM and ACARS, 4,096 for NFM, WFM, MPT-1327, POCSAG and AIS, 480 for TETRA speech,
// 160 for each FSK-family voice frame.
constexpr ModeInfo kModes[] = {
    // clang-format off
    // mode, name, channel width, audio rate, bandwidth, symbol rate, demodulation step, decode work;
    // front end, decoder ring, values per decoder block, floats per audio block, sound-card bypass,
    // served from a file, served from the sound card, status texts, result list, tile face; where
    // given, set up at the agent's start only, and the mode whose set-up the agent's start runs
    {R::NoMode,     "NoMode",     0.025,  96000, 0,      0,     S::Idle,      W::Idle,
     F::None,     D::None,      0,     0,    N, Y, Y, T::None,         L::None,   nullptr},
    {R::Am,         "AM",         0.008,  16000, 6000,   8000,  S::Am,        W::Idle,
     F::Am,       D::None,      0,     1024, Y, Y, N, T::None,         L::None,   " AM "},
    {R::Nfm,        "NFM",        0.025,  96000, 14500,  18000, S::Nfm,       W::Idle,
     F::Fm,       D::None,      0,     4096, Y, Y, N, T::None,         L::None,   " NFM "},
    {R::Wfm,        "WFM",        0.25,   96000, 250000, 18000, S::Wfm,       W::Idle,
     F::Fm,       D::None,      0,     4096, Y, Y, N, T::None,         L::None,   " WFM "},
    {R::Tetra,      "TETRA",      0.025,  8000,  28500,  18000, S::Tetra,     W::Tetra,
     F::Pi4Dqpsk, D::TetraBits, 4096,  480,  Y, Y, N, T::SyncAndVoice, L::Tetra,  " Tetra "},
    {R::Mpt1327,    "MPT-1327",   0.012,  12000, 14500,  18000, S::Mpt1327,   W::Mpt1327,
     F::Mpt,      D::Demod,     4096,  4096, N, Y, Y, T::SyncAndVoice, L::Mpt,    nullptr},
    {R::Dmr,        "DMR",        0.014,  8000,  14000,  18000, S::DmrFamily, W::Dmr,
     F::Fsk,      D::Demod,     16384, 160,  Y, Y, Y, T::SyncAndVoice, L::Dmr,    " DMR "},
    {R::Nxdn48,     "NXDN48",     0.0075, 8000,  8000,   18000, S::DmrFamily, W::Nxdn48,
     F::Fsk,      D::Demod,     16384, 160,  Y, Y, Y, T::SyncAndVoice, L::None,   "NX48", N, R::Dmr},
    {R::Nxdn96,     "NXDN96",     0.014,  8000,  14000,  18000, S::DmrFamily, W::Nxdn96,
     F::Fsk,      D::Demod,     16384, 160,  Y, Y, Y, T::SyncAndVoice, L::None,   "NX96", N, R::Dmr},
    {R::Dpmr,       "dpmr",       0.0075, 8000,  8000,   18000, S::DmrFamily, W::Dpmr,
     F::Fsk,      D::Demod,     16384, 160,  Y, Y, Y, T::SyncAndVoice, L::None,   "dPmr", N, R::Dmr},
    {R::Acars,      "ACARS",      0.008,  16000, 6000,   8000,  S::Acars,     W::Acars,
     F::Acars,    D::Demod,     32768, 1024, N, Y, Y, T::Sync,         L::Acars,  nullptr},
    {R::Ais,        "AIS",        0.025,  48000, 25000,  8000,  S::Ais,       W::Idle,
     F::Ais,      D::Demod,     4096,  4096, N, Y, Y, T::None,         L::None,   nullptr, Y},
    {R::Stanag4285, "STANAG4285", 0.025,  8000,  0,      0,     S::Idle,      W::Stanag4285,
     F::None,     D::None,      0,     0,    N, Y, Y, T::None,         L::None,   nullptr, N, R::Dmr},
    {R::Pocsag,     "POCSAG",     0.012,  48000, 12000,  18000, S::Pocsag,    W::Pocsag,
     F::Pocsag,   D::Demod,     4096,  4096, Y, Y, Y, T::None,         L::Pocsag, " Pocsag "},
    {R::Adsb,       "ADSB",       0.05,   8000,  0,      0,     S::Adsb,      W::Idle,
     F::RawAdsb,  D::None,      0,     0,    Y, N, N, T::None,         L::Adsb,   " ADS-B "},
    // clang-format on
};
static_assert(std::size(kModes) == kRadioModeCount, "one row per RadioMode");

static_assert(RowsInEnumOrder(kModes, &ModeInfo::mode), "rows are indexed by RadioMode");

bool Known(int mode) { return HasRow<kRadioModeCount>(mode); }
}  // namespace

const ModeInfo& GetModeInfo(int mode) { return RowOf(kModes, mode); }
const ModeInfo& GetModeInfo(RadioMode mode) { return GetModeInfo(static_cast<int>(mode)); }
const ModeInfo* ModeTableBegin() { return std::begin(kModes); }
const ModeInfo* ModeTableEnd() { return std::end(kModes); }

// Outside the enumeration a mode reads as NFM (names, widths and rates of old or damaged files).
const char* GetModeName(int mode) { return Known(mode) ? kModes[mode].name : "NFM"; }
double GetModeChannelWidth(int mode) { return Known(mode) ? kModes[mode].channelWidthMHz : 0.025; }
int GetModeAudioRate(int mode) { return Known(mode) ? kModes[mode].audioRateHz : 96000; }

bool IsDmrFamily(RadioMode mode) { return GetModeInfo(mode).frontEnd == FrontEndKind::Fsk; }
