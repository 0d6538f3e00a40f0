#include "decoders/digivoice/fsk_status.h"

void FskStatusTexts::Bind(DecoderStatus<SyncVoiceTexts>* holder) {
    holder_ = holder;
    if (!holder_) return;
    holder_->SetSyncText(texts_.sync.View());
    holder_->SetVoiceText(texts_.voice.View());
}

void FskStatusTexts::SetSync(std::string_view text) {
    if (text == texts_.sync.View()) return;
    texts_.sync.Set(text);
    if (holder_) holder_->SetSyncText(texts_.sync.View());
}

void FskStatusTexts::SetVoice(std::string_view text) {
    if (text == texts_.voice.View()) return;
    texts_.voice.Set(text);
    if (holder_) holder_->SetVoiceText(texts_.voice.View());
}

void FskStatusTexts::SetSearching() {
    SetSync(kStatusTextNoSync);
    SetVoice(kStatusTextNoVoice);
}
