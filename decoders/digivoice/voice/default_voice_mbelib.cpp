// The process's voice layer when the build found mbelib: the adapter, so speech is heard.
#include "decoders/digivoice/voice/ambe_voice.h"
#include "decoders/digivoice/voice/mbelib_voice_decoder.h"

IAmbeVoiceDecoder& DefaultAmbeVoiceDecoder() {
    static MbelibVoiceDecoder decoder;
    return decoder;
}

bool AmbeVoiceSynthesizes() { return true; }
