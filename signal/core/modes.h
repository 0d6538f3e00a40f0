#pragma once
// Per-mode tables: display name, channel width and audio output rate.

#include "signal/core/radio_types.h"

// Display name of a mode; "NFM" for any value outside 0..14.
const char* GetModeName(int mode);
inline const char* GetModeName(RadioMode mode) { return GetModeName(static_cast<int>(mode)); }

// Channel width in MHz; 0.025 for any value not listed.
double GetModeChannelWidth(int mode);
inline double GetModeChannelWidth(RadioMode mode) { return GetModeChannelWidth(static_cast<int>(mode)); }

// Audio output rate in Hz; 96000 for any value not listed.
int GetModeAudioRate(int mode);
inline int GetModeAudioRate(RadioMode mode) { return GetModeAudioRate(static_cast<int>(mode)); }
