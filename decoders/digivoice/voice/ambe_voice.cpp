/*
 * Runs one AMBE frame through the voice layer's four steps and composes the error-mark text.
 */
#include "decoders/digivoice/voice/ambe_voice.h"

#include <algorithm>

void AmbeDecodeFrame(IAmbeVoiceDecoder& voice, AmbeVoiceParams& params, char frame[4][24],
                     int quality, float out[160], AmbeFrameResult& result) {
    char bits[kAmbeParamBits] = {};
    result.errC0 = voice.CorrectC0(frame);
    voice.Descramble(frame);
    const int errC1 = voice.CorrectData(frame, bits);
    result.errTotal = result.errC0 + errC1;
    voice.Synthesize(out, result.errC0, result.errTotal, result.errText, bits, params, quality);
    // Terminates the text within its buffer whatever the layer wrote.
    result.errText[kAmbeErrTextSize - 1] = '\0';
}

void AmbeWriteErrorText(int errC0, int errTotal, char errText[64]) {
    // Room is kept for the letter and the NUL.
    const int marks = std::clamp(errTotal, 0, kAmbeErrTextSize - 2);
    // Five errors with errC0 at 4 give "=====E"; 70 errors give 62 marks, leaving indexes 62 and
    // 63.
    int n = 0;
    while (n < marks) errText[n++] = '=';
    if (errC0 >= kAmbeC0Uncorrectable) errText[n++] = 'E';
    errText[n] = '\0';
}
