/*
 * Answers each per-mode query from one constant table, after a range check that sends unknown
 * numbers to the NFM values.
 */
#include "signal/core/modes.h"

namespace {
// Rows must follow the RadioMode order. A row missing at the end would still compile, leaving a
// null name and zeros.
struct ModeRow {
    const char* name;
    double channelWidthMHz;
    int audioRateHz;
};

// Indexed by RadioMode.
constexpr ModeRow kModes[kRadioModeCount] = {
    {"NoMode", 0.025, 96000},     {"AM", 0.008, 16000},      {"NFM", 0.025, 96000},
    {"WFM", 0.25, 96000},         {"TETRA", 0.025, 8000},    {"MPT-1327", 0.012, 12000},
    {"DMR", 0.014, 8000},         {"NXDN48", 0.0075, 8000},  {"NXDN96", 0.014, 8000},
    {"dpmr", 0.0075, 8000},       {"ACARS", 0.008, 16000},   {"AIS", 0.025, 48000},
    {"STANAG4285", 0.025, 8000},  {"POCSAG", 0.012, 48000},  {"ADSB", 0.05, 8000},
};

// Guards the table index: -1 and 15 are refused, while 0 is a real row.
bool Known(int mode) { return mode >= 0 && mode < kRadioModeCount; }
}  // namespace

const char* GetModeName(int mode) { return Known(mode) ? kModes[mode].name : "NFM"; }

double GetModeChannelWidth(int mode) { return Known(mode) ? kModes[mode].channelWidthMHz : 0.025; }

int GetModeAudioRate(int mode) { return Known(mode) ? kModes[mode].audioRateHz : 96000; }
