#pragma once
// The voice layer over an installed mbelib 1.x.
//
// mbelib keeps function-static state in its Golay check and its synthesis calls rand(), so every
// call into it, from any decoder's thread, is made under one process-wide mutex. Error counts are
// handed on as mbelib's synthesis expects them: errs = E0 and errs2 = E0 + E1. mbelib's error text
// is written into scratch space of our own first and copied out cut to 63 characters plus a NUL,
// so the caller's 64 bytes hold whatever the library writes.

#include <cstddef>

#include "decoders/digivoice/voice/ambe_voice.h"
#include "decoders/digivoice/voice/mbelib_api.h"

// The three mbe_parms sets of one decoder. Without the library's header our code cannot know the
// structure's size, so each set gets a fixed block far larger than it can need: the set holds the
// model's scalars and a few per-harmonic arrays of at most 57 entries (the model has at most 56
// harmonics), a few kilobytes at most even with 8-byte entries, well under kSetBytes. Each block is
// aligned for any plain C structure (max_align_t).
class MbelibVoiceParams final : public AmbeVoiceParams {
public:
    static constexpr std::size_t kSetBytes = 16384;
    enum Set { kCurrent = 0, kPrevious = 1, kEnhanced = 2 };

    mbe_parms* Get(Set set) { return reinterpret_cast<mbe_parms*>(sets_[set].bytes); }
    // The raw block of a set, for checks of the size bound.
    unsigned char* Bytes(Set set) { return sets_[set].bytes; }

private:
    struct alignas(std::max_align_t) Block {
        unsigned char bytes[kSetBytes] = {};
    };
    Block sets_[3];
};

class MbelibVoiceDecoder final : public IAmbeVoiceDecoder {
public:
    // mbelib's text is '=' per errs2, a letter and a NUL; passing counts beyond any real frame's
    // (E0 + E1 is at most 7) would only lengthen it, so both counts are clamped to this before the
    // call, which bounds what the library writes well inside kTextScratch.
    static constexpr int kMaxErrorCount = 64;
    static constexpr std::size_t kTextScratch = 1024;

    // A set object from another layer makes ResetParams and Synthesize throw std::bad_cast.
    std::unique_ptr<AmbeVoiceParams> NewParams() override;
    void ResetParams(AmbeVoiceParams& params) override;
    int CorrectC0(char frame[4][24]) override;
    void Descramble(char frame[4][24]) override;
    int CorrectData(char frame[4][24], char params[49]) override;
    void Synthesize(float out[160], int errC0, int errTotal, char errText[64], const char params[49],
                    AmbeVoiceParams& voiceParams, int quality) override;
};
