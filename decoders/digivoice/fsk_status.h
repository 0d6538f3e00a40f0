#pragma once
// The sync and voice texts of a four-level FSK decoder as its driving thread sets them, written
// through to the holder the user interface reads (the DMR call table for DMR, a StandaloneStatus of
// the dialog for dPMR and NXDN). The holder's lock is taken only when a text changes, so the search
// loop can set "No Sync" on every pass at no cost.

#include <string_view>

#include "decoders/result_table.h"

inline constexpr std::string_view kFskTextSync = "Sync";
inline constexpr std::string_view kFskTextVoice = "V-Traffic";

class FskStatusTexts {
public:
    // Where the texts go from now on (null: kept here only); the current texts are written at once.
    void Bind(DecoderStatus<SyncVoiceTexts>* holder);

    void SetSync(std::string_view text);
    void SetVoice(std::string_view text);
    // "No Sync" and "No Voice".
    void SetSearching();

    // The texts as last set (on the driving thread).
    std::string_view Sync() const { return texts_.sync.View(); }
    std::string_view Voice() const { return texts_.voice.View(); }

private:
    SyncVoiceTexts texts_;
    DecoderStatus<SyncVoiceTexts>* holder_ = nullptr;
};
