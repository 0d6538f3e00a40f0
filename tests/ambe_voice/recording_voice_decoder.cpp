/*
 * Implements the voice interface with recorders in place of real decoding. A frame passes through
 * CorrectC0, Descramble and CorrectData, which yields the raw bits, and Synthesize then stores
 * what it was given and fills the samples with its running number. Parameter sets carry only an
 * id, which ties each reset or synthesis to the NewParams call that made the set.
 */
#include "tests/ambe_voice/recording_voice_decoder.h"

#include <algorithm>

namespace {

// Appends the bits of row[from], row[from - 1], ..., row[from - count + 1].
int PutColumnsDown(RecordingVoiceDecoder::Params& params, int at, const std::array<char, 24>& row,
                   int from, int count) {
    for (int i = 0; i < count; ++i) params[at + i] = row[from - i] != 0 ? 1 : 0;
    return at + count;
}

int IdOf(AmbeVoiceParams& params) { return dynamic_cast<RecordingVoiceDecoder::Sets&>(params).Id(); }

}  // namespace

// The position returned by each call is where the next field starts: 0, 12, 24, 35. Column 0 of
// row 0, where FrameOf puts the parity bit, and the check bits are skipped. For a frame from
// FrameOf, u1 comes out still under its mask.
RecordingVoiceDecoder::Params RecordingVoiceDecoder::ParamsOf(const Frame& frame) {
    Params params{};
    int at = PutColumnsDown(params, 0, frame[0], 23, 12);
    at = PutColumnsDown(params, at, frame[1], 22, 12);
    at = PutColumnsDown(params, at, frame[2], 10, 11);
    PutColumnsDown(params, at, frame[3], 13, 14);
    return params;
}

RecordingVoiceDecoder::Frame RecordingVoiceDecoder::ToFrame(const char frame[4][24]) {
    Frame copy{};
    for (int r = 0; r < 4; ++r) std::copy(frame[r], frame[r] + 24, copy[r].begin());
    return copy;
}

std::unique_ptr<AmbeVoiceParams> RecordingVoiceDecoder::NewParams() {
    calls.emplace_back("NewParams");
    return std::make_unique<Sets>(++newParamsCount);
}

void RecordingVoiceDecoder::ResetParams(AmbeVoiceParams& params) {
    calls.emplace_back("ResetParams");
    ++resetParamsCount;
    // The name and the count are recorded before the cast can throw, so a refused set leaves those
    // two traces but no id.
    resetIds.push_back(IdOf(params));
}

int RecordingVoiceDecoder::CorrectC0(char frame[4][24]) {
    calls.emplace_back("CorrectC0");
    frames.push_back(ToFrame(frame));
    return e0;
}

void RecordingVoiceDecoder::Descramble(char[4][24]) { calls.emplace_back("Descramble"); }

int RecordingVoiceDecoder::CorrectData(char frame[4][24], char params[49]) {
    calls.emplace_back("CorrectData");
    const Params bits = ParamsOf(ToFrame(frame));
    std::copy(bits.begin(), bits.end(), params);
    return e1;
}

void RecordingVoiceDecoder::Synthesize(float out[160], int errC0, int errTotal, char errText[64],
                                       const char params[49], AmbeVoiceParams& voiceParams, int quality) {
    calls.emplace_back("Synthesize");
    Synthesis s;
    std::copy(params, params + kAmbeParamBits, s.params.begin());
    s.errC0 = errC0;
    s.errTotal = errTotal;
    s.quality = quality;
    s.paramsId = IdOf(voiceParams);
    syntheses.push_back(s);
    // The size is taken after the push, so the first block holds 1.0 and silence cannot be
    // mistaken for a synthesised frame.
    std::fill(out, out + kAmbeFrameSamples, static_cast<float>(syntheses.size()));
    AmbeWriteErrorText(errC0, errTotal, errText);
}
