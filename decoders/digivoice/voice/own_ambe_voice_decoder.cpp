#include "decoders/digivoice/voice/own_ambe_voice_decoder.h"

#include <algorithm>

#include "decoders/digivoice/voice/ambe_frame_bits.h"
#include "decoders/digivoice/voice/golay.h"

namespace {

// Silence needs no parameter history, so the three sets hold nothing.
class OwnAmbeVoiceParams final : public AmbeVoiceParams {};

std::uint32_t RowZeroData(const char frame[4][24]) {
    return AmbeRowValue(frame[0], kAmbeRowBits[0]) >> (kGolayCheckBits + 1);
}

}  // namespace

std::unique_ptr<AmbeVoiceParams> OwnAmbeVoiceDecoder::NewParams() {
    return std::make_unique<OwnAmbeVoiceParams>();
}

void OwnAmbeVoiceDecoder::ResetParams(AmbeVoiceParams&) {}

int OwnAmbeVoiceDecoder::CorrectC0(char frame[4][24]) {
    const Golay24Decoded decoded = Golay24Decode(AmbeRowValue(frame[0], kAmbeRowBits[0]));
    if (decoded.corrected) AmbeSetRow(frame[0], kAmbeRowBits[0], decoded.codeword);
    return decoded.errors;
}

void OwnAmbeVoiceDecoder::Descramble(char frame[4][24]) {
    const std::uint32_t row1 = AmbeRowValue(frame[1], kAmbeRowBits[1]);
    AmbeSetRow(frame[1], kAmbeRowBits[1], row1 ^ AmbeRow1Mask(RowZeroData(frame)));
}

int OwnAmbeVoiceDecoder::CorrectData(char frame[4][24], char params[49]) {
    const Golay23Decoded row1 = Golay23Decode(AmbeRowValue(frame[1], kAmbeRowBits[1]));
    AmbeSetRow(frame[1], kAmbeRowBits[1], row1.codeword);
    int at = AmbePutParamBits(params, 0, kAmbeParamWidths[0], RowZeroData(frame));
    at = AmbePutParamBits(params, at, kAmbeParamWidths[1], row1.data);
    at = AmbePutParamBits(params, at, kAmbeParamWidths[2], AmbeRowValue(frame[2], kAmbeRowBits[2]));
    AmbePutParamBits(params, at, kAmbeParamWidths[3], AmbeRowValue(frame[3], kAmbeRowBits[3]));
    return row1.errors;
}

void OwnAmbeVoiceDecoder::Synthesize(float out[160], int errC0, int errTotal, char errText[64],
                                     const char[49], AmbeVoiceParams&, int) {
    std::fill(out, out + kAmbeFrameSamples, 0.0f);
    AmbeWriteErrorText(errC0, errTotal, errText);
}
