#include "app/signal_state.h"

#include "signal/core/mode_table.h"

namespace app {

SignalState ComputeSignalState(RadioMode mode, const std::optional<DecoderTexts>& texts) {
    SignalState out;
    bool sync = false;
    bool voice = false;
    if (texts) {
        const StatusTexts kind = GetModeInfo(mode).statusTexts;
        if (kind != StatusTexts::None) {
            out.syncText = texts->sync;
            // An empty text means the decoder has not seen a block yet (ACARS): nothing received.
            sync = !texts->sync.empty() && texts->sync != "No Sync";
        }
        if (kind == StatusTexts::SyncAndVoice) {
            out.voiceText = texts->voice;
            voice = !texts->voice.empty() && texts->voice != "No Voice";
        }
    }
    out.colour = voice ? kStateColourVoice : sync ? kStateColourSync : kStateColourNoSync;
    out.stateText = voice ? "V-Traffic" : sync ? "Sync" : "----";
    return out;
}

}  // namespace app
