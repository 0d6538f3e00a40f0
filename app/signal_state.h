// The signal state shown in the top panel: the current decoder's sync and voice texts turned into
// the text "----", "Sync" or "V-Traffic" and its colour.
#pragma once

#include <optional>
#include <string>

#include "signal/core/radio_types.h"

namespace app {

inline constexpr unsigned kStateColourIdle = 100;      // dark red, before the first refresh
inline constexpr unsigned kStateColourNoSync = 0;      // black
inline constexpr unsigned kStateColourSync = 25800;    // RGB 200, 100, 0
inline constexpr unsigned kStateColourVoice = 51200;   // RGB 0, 200, 0

// A decoder's status texts as it keeps them.
struct DecoderTexts {
    std::string sync;   // "No Sync" while nothing is received
    std::string voice;  // "No Voice" while nothing is received (ACARS keeps none)
};

struct SignalState {
    std::string stateText;
    unsigned colour = kStateColourNoSync;
    // The texts copied from the decoder (unset: the dialog's texts stay as they are).
    std::optional<std::string> syncText;
    std::optional<std::string> voiceText;
};

// texts: the current mode's decoder texts, unset when its decoder is not there.
SignalState ComputeSignalState(RadioMode mode, const std::optional<DecoderTexts>& texts);

}  // namespace app
