#include "decoders/digivoice/dmr_decoder.h"

#include "decoders/digivoice/fsk_traits.h"

CDmrDecoder::CDmrDecoder(IAmbeVoiceDecoder& voice)
    : FskDecoderCore(kFskDmrTraits), voice_(voice), frames_(voice) {
    SetFrameLayer(&frames_);
}

int CDmrDecoder::Init() { return InitWithVoice(voice_); }

void CDmrDecoder::SetCallTable(DmrCallTable* table) {
    frames_.Voice().signalling.table = table;
    BindStatus(table);
}
