// The recording voice layer that the decoders' tests use: it must record what it is handed, in
// order and unchanged, and mark its output so that blocks can be traced back to frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/ambe_voice/ambe_test_frames.h"
#include "tests/ambe_voice/recording_voice_decoder.h"

namespace {

TEST(RecordingVoiceDecoder, RecordsTheChainOfEachFrameInOrder) {
    RecordingVoiceDecoder voice;
    auto sets = voice.NewParams();
    std::mt19937 rng(3);
    std::vector<ambetest::Frame> sent;
    for (int i = 0; i < 3; ++i) {
        ambetest::Frame frame{};
        for (auto& row : frame)
            for (char& bit : row) bit = static_cast<char>(rng() & 1u);
        sent.push_back(frame);
        char f[4][24];
        ambetest::ToArray(frame, f);
        float out[160];
        AmbeFrameResult result;
        AmbeDecodeFrame(voice, *sets, f, 3, out, result);
        EXPECT_EQ(ambetest::FromArray(f), frame) << "the fake must not change the frame";
        EXPECT_TRUE(std::all_of(out, out + 160, [&](float s) { return s == static_cast<float>(i + 1); }));
    }
    const std::vector<std::string> chain = {"CorrectC0", "Descramble", "CorrectData", "Synthesize"};
    std::vector<std::string> expected = {"NewParams"};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), chain.begin(), chain.end());
    EXPECT_EQ(voice.calls, expected);
    ASSERT_EQ(voice.frames.size(), 3u);
    ASSERT_EQ(voice.syntheses.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(voice.frames[i], sent[i]);
        EXPECT_EQ(voice.syntheses[i].params, RecordingVoiceDecoder::ParamsOf(sent[i]));
        EXPECT_EQ(voice.syntheses[i].quality, 3);
        EXPECT_EQ(voice.syntheses[i].paramsId, 1);
    }
    EXPECT_EQ(voice.newParamsCount, 1);
    EXPECT_EQ(voice.resetParamsCount, 0);
}

TEST(RecordingVoiceDecoder, ParamsOfReadsTheConventionPositions) {
    // A clean convention frame's u0 and the plain rows 2 and 3 come back as they were built; u1
    // comes back scrambled because the fake does not descramble.
    std::mt19937 rng(5);
    const ambetest::Params params = ambetest::RandomParams(rng);
    const ambetest::Frame frame = ambetest::FrameOf(params);
    const RecordingVoiceDecoder::Params got = RecordingVoiceDecoder::ParamsOf(frame);
    ambetest::Params asArray{};
    std::copy(got.begin(), got.end(), asArray.begin());
    EXPECT_EQ(ambetest::Field(asArray, 0), ambetest::Field(params, 0));
    EXPECT_EQ(ambetest::Field(asArray, 1),
              (ambetest::Golay23(ambetest::Field(params, 1)) ^ ambetest::Row1Mask(ambetest::Field(params, 0))) >> 11);
    EXPECT_EQ(ambetest::Field(asArray, 2), ambetest::Field(params, 2));
    EXPECT_EQ(ambetest::Field(asArray, 3), ambetest::Field(params, 3));
}

TEST(RecordingVoiceDecoder, ScriptedErrorCountsReachTheResultAndTheText) {
    struct Case {
        int e0, e1;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, ""}, Case{1, 2, "==="}, Case{4, 1, "=====E"}}) {
        RecordingVoiceDecoder voice;
        voice.e0 = c.e0;
        voice.e1 = c.e1;
        auto sets = voice.NewParams();
        char f[4][24] = {};
        float out[160];
        AmbeFrameResult result;
        AmbeDecodeFrame(voice, *sets, f, 3, out, result);
        EXPECT_EQ(result.errC0, c.e0);
        EXPECT_EQ(result.errTotal, c.e0 + c.e1);
        EXPECT_STREQ(result.errText, c.text);
        ASSERT_EQ(voice.syntheses.size(), 1u);
        EXPECT_EQ(voice.syntheses[0].errC0, c.e0);
        EXPECT_EQ(voice.syntheses[0].errTotal, c.e0 + c.e1);
    }
}

TEST(RecordingVoiceDecoder, RecordsSplitCallsResetsAndStoredParams) {
    // The dPMR way: corrections for several frames first, synthesis later from stored bits.
    RecordingVoiceDecoder voice;
    auto first = voice.NewParams();
    auto second = voice.NewParams();
    voice.ResetParams(*second);
    RecordingVoiceDecoder::Params stored{};
    stored[0] = 1;
    stored[48] = 1;
    float out[160];
    char text[64];
    voice.Synthesize(out, 0, 0, text, stored.data(), *second, 2);
    voice.Synthesize(out, 0, 0, text, stored.data(), *first, 3);
    EXPECT_EQ(voice.newParamsCount, 2);
    EXPECT_EQ(voice.resetParamsCount, 1);
    EXPECT_EQ(voice.resetIds, std::vector<int>{2});
    ASSERT_EQ(voice.syntheses.size(), 2u);
    EXPECT_EQ(voice.syntheses[0].params, stored);
    EXPECT_EQ(voice.syntheses[0].paramsId, 2);
    EXPECT_EQ(voice.syntheses[0].quality, 2);
    EXPECT_EQ(voice.syntheses[1].paramsId, 1);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[159], 2.0f);
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"NewParams", "NewParams", "ResetParams", "Synthesize",
                                                     "Synthesize"}));
}

}  // namespace
