/*
 * Ties the NXDN frame layer to the four-level FSK core and turns rate changes into requests.
 */
#include "decoders/digivoice/nxdn_decoder.h"

CNxdnDecoder::CNxdnDecoder(IAmbeVoiceDecoder& voice) : FskDecoderCore(kFskNxdn48Traits), frames_(voice) {
    SetFrameLayer(&frames_);
}

int CNxdnDecoder::Setup() { return InitWithVoice(frames_.Voice()); }

void CNxdnDecoder::ConfigureNxdn(bool nxdn48) { RequestTraits(nxdn48 ? kFskNxdn48Traits : kFskNxdn96Traits); }
