#pragma once
// A voice layer for the decoders' tests: it records what the decoders hand it and synthesises a
// pattern that tells which frame a block of samples came from.
//
// - Every frame handed to CorrectC0 is copied as received, in order (frames).
// - Every call is recorded by name, in order (calls): "NewParams", "ResetParams", "CorrectC0",
//   "Descramble", "CorrectData", "Synthesize".
// - CorrectC0 returns e0 and CorrectData returns e1 (both 0 unless a test sets them). Neither
//   changes the frame; CorrectData gives the frame's bits at the parameter positions as they
//   stand, without any correction or descrambling (ParamsOf).
// - Synthesize n (1-based, counted over the fake's life) writes the value n into all 160 samples,
//   so a test can match the blocks on the audio ring to the frames, and writes the error text of
//   AmbeWriteErrorText. It records the 49 bits, the error counts, the quality and the parameter
//   sets it received.
// Parameter sets made by another layer make ResetParams and Synthesize throw std::bad_cast. The
// fake is used from one thread at a time.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "decoders/digivoice/voice/ambe_voice.h"

class RecordingVoiceDecoder final : public IAmbeVoiceDecoder {
public:
    using Frame = std::array<std::array<char, 24>, 4>;
    using Params = std::array<char, 49>;

    struct Synthesis {
        Params params{};
        int errC0 = 0;
        int errTotal = 0;
        int quality = 0;
        int paramsId = 0;  // which NewParams object (1-based) was handed over
    };

    // The parameter sets made by this fake carry their creation number.
    class Sets final : public AmbeVoiceParams {
    public:
        explicit Sets(int id) : id_(id) {}
        int Id() const { return id_; }

    private:
        int id_;
    };

    // The 49 bits that CorrectData gives for a frame: u0 from row 0 columns 23..12, u1 from row 1
    // columns 22..11, u2 from row 2 columns 10..0, u3 from row 3 columns 13..0 (each most
    // significant first), a non-zero byte giving 1.
    static Params ParamsOf(const Frame& frame);
    static Frame ToFrame(const char frame[4][24]);

    std::unique_ptr<AmbeVoiceParams> NewParams() override;
    void ResetParams(AmbeVoiceParams& params) override;
    int CorrectC0(char frame[4][24]) override;
    void Descramble(char frame[4][24]) override;
    int CorrectData(char frame[4][24], char params[49]) override;
    void Synthesize(float out[160], int errC0, int errTotal, char errText[64], const char params[49],
                    AmbeVoiceParams& voiceParams, int quality) override;

    int e0 = 0;  // returned by CorrectC0
    int e1 = 0;  // returned by CorrectData

    std::vector<Frame> frames;             // as handed to CorrectC0, before any change
    std::vector<std::string> calls;        // every call by name, in order
    std::vector<Synthesis> syntheses;      // one per Synthesize call, in order
    std::vector<int> resetIds;             // the set handed to each ResetParams call
    int newParamsCount = 0;
    int resetParamsCount = 0;
};
