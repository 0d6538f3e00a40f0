#pragma once
// Our own voice layer, used when no mbelib is installed: real error correction, descrambling and
// parameter extraction, so the decoders' error counts and texts mean what they say, but no speech
// synthesis: every frame plays as silence.
//
// Row 0 is corrected as an extended Golay(24,12) word: up to three bit errors are corrected and
// E0 is the number of bits changed (the parity bit included); four or more errors are beyond the
// code, and then E0 = kAmbeC0Uncorrectable and row 0 stays as received, its received data bits
// seeding the descrambling and giving u0. Row 1 is corrected as a Golay(23,12) word in place
// (every word decodes, E1 = 0 to 3). A frame counts as erased when E0 >= kAmbeC0Uncorrectable;
// its text then ends in 'E'. The layer keeps no state, so its calls are safe from any thread.

#include "decoders/digivoice/voice/ambe_voice.h"

class OwnAmbeVoiceDecoder final : public IAmbeVoiceDecoder {
public:
    std::unique_ptr<AmbeVoiceParams> NewParams() override;
    void ResetParams(AmbeVoiceParams& params) override;
    int CorrectC0(char frame[4][24]) override;
    void Descramble(char frame[4][24]) override;
    int CorrectData(char frame[4][24], char params[49]) override;
    void Synthesize(float out[160], int errC0, int errTotal, char errText[64], const char params[49],
                    AmbeVoiceParams& voiceParams, int quality) override;
};
