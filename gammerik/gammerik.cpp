// The export and the library's one decoder.
#include "gammerik/gammerik.h"

#include "gammerik/tch_s_decoder.h"

namespace {

// Set up at the first call and released when the library is unloaded. If the set-up fails, every
// burst comes back as two bad frames. Callers use one thread, so the decoder's working buffers
// need no lock.
gammerik::CTchSDecoder& Decoder() {
    static gammerik::CTchSDecoder decoder;
    static const bool setUp = decoder.Setup() == 1;
    static_cast<void>(setUp);
    return decoder;
}

}  // namespace

void DecodeData(const std::int16_t* softBits, std::int16_t* frames, int& status) {
    status = Decoder().Process(softBits, frames);
}
