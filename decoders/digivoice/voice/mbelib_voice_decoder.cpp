#include "decoders/digivoice/voice/mbelib_voice_decoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Guards every call into mbelib, whichever decoder makes it.
std::mutex& MbelibMutex() {
    static std::mutex mutex;
    return mutex;
}

void InitSets(MbelibVoiceParams& sets) {
    const std::lock_guard lock(MbelibMutex());
    mbe_initMbeParms(sets.Get(MbelibVoiceParams::kCurrent), sets.Get(MbelibVoiceParams::kPrevious),
                     sets.Get(MbelibVoiceParams::kEnhanced));
}

}  // namespace

std::unique_ptr<AmbeVoiceParams> MbelibVoiceDecoder::NewParams() {
    auto sets = std::make_unique<MbelibVoiceParams>();
    InitSets(*sets);
    return sets;
}

void MbelibVoiceDecoder::ResetParams(AmbeVoiceParams& params) {
    InitSets(dynamic_cast<MbelibVoiceParams&>(params));
}

int MbelibVoiceDecoder::CorrectC0(char frame[4][24]) {
    const std::lock_guard lock(MbelibMutex());
    return mbe_eccAmbe3600x2450C0(frame);
}

void MbelibVoiceDecoder::Descramble(char frame[4][24]) {
    const std::lock_guard lock(MbelibMutex());
    mbe_demodulateAmbe3600x2450Data(frame);
}

int MbelibVoiceDecoder::CorrectData(char frame[4][24], char params[49]) {
    const std::lock_guard lock(MbelibMutex());
    return mbe_eccAmbe3600x2450Data(frame, params);
}

void MbelibVoiceDecoder::Synthesize(float out[160], int errC0, int errTotal, char errText[64],
                                    const char params[49], AmbeVoiceParams& voiceParams, int quality) {
    MbelibVoiceParams& sets = dynamic_cast<MbelibVoiceParams&>(voiceParams);
    // The library may write to its parameter bits, which are the caller's stored bits here.
    char bits[kAmbeParamBits];
    std::memcpy(bits, params, sizeof bits);
    int errs = std::clamp(errC0, 0, kMaxErrorCount);
    int errs2 = std::clamp(errTotal, 0, kMaxErrorCount);
    char text[kTextScratch] = {};
    {
        const std::lock_guard lock(MbelibMutex());
        mbe_processAmbe2450Dataf(out, &errs, &errs2, text, bits, sets.Get(MbelibVoiceParams::kCurrent),
                                 sets.Get(MbelibVoiceParams::kPrevious),
                                 sets.Get(MbelibVoiceParams::kEnhanced), quality);
    }
    // The last scratch byte stays NUL unless the library overran the whole scratch.
    const char* end = std::find(text, text + sizeof text, '\0');
    const std::size_t length = std::min(static_cast<std::size_t>(end - text), std::size_t{kAmbeErrTextSize - 1});
    std::memcpy(errText, text, length);
    errText[length] = '\0';
}
