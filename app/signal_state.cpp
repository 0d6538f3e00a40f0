/*
 * Compares the decoder's texts with their idle wordings and lets voice outrank sync when it picks
 * the state text and colour.
 */
#include "app/signal_state.h"

namespace app {

SignalState ComputeSignalState(RadioMode mode, const std::optional<DecoderTexts>& texts) {
    SignalState out;
    bool sync = false;
    bool voice = false;
    if (texts) {
        switch (mode) {
            case RadioMode::Tetra:
            case RadioMode::Mpt1327:
            case RadioMode::Dmr:
            case RadioMode::Nxdn48:
            case RadioMode::Nxdn96:
            case RadioMode::Dpmr:
                out.syncText = texts->sync;
                out.voiceText = texts->voice;
                // Only the exact idle wording counts as no sync, so an empty text would count as
                // sync.
                sync = texts->sync != "No Sync";
                voice = texts->voice != "No Voice";
                break;
            case RadioMode::Acars:
                out.syncText = texts->sync;
                sync = texts->sync != "No Sync";
                break;
            // Other modes leave both texts unset and end as "----", as with no decoder.
            default: break;
        }
    }
    out.colour = voice ? kStateColourVoice : sync ? kStateColourSync : kStateColourNoSync;
    out.stateText = voice ? "V-Traffic" : sync ? "Sync" : "----";
    return out;
}

}  // namespace app
