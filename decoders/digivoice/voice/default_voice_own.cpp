// The process's voice layer when the build found no mbelib: our own, silent one.
#include "decoders/digivoice/voice/ambe_voice.h"
#include "decoders/digivoice/voice/own_ambe_voice_decoder.h"

IAmbeVoiceDecoder& DefaultAmbeVoiceDecoder() {
    static OwnAmbeVoiceDecoder decoder;
    return decoder;
}

bool AmbeVoiceSynthesizes() { return false; }
