// Our own voice layer: frames built from the frame-bit convention come back as the parameter bits
// they were built from; bit errors in rows 0 and 1 are counted and corrected; row 0 beyond
// correction marks the frame erased; the output is silence and the error text keeps its bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "decoders/digivoice/voice/ambe_voice.h"
#include "decoders/digivoice/voice/own_ambe_voice_decoder.h"
#include "tests/ambe_voice/ambe_test_frames.h"

namespace {

using ambetest::Frame;
using ambetest::Params;

struct Decoded {
    Params params{};
    Frame frameAfter{};
    AmbeFrameResult result;
    std::vector<float> out;
};

// Runs the four steps on a copy of the frame, the parameter bits taken from CorrectData.
Decoded DecodeWithOwnLayer(const Frame& frame) {
    OwnAmbeVoiceDecoder voice;
    auto sets = voice.NewParams();
    char f[4][24];
    ambetest::ToArray(frame, f);
    Decoded d;
    d.result.errC0 = voice.CorrectC0(f);
    voice.Descramble(f);
    char bits[49];
    std::fill(bits, bits + 49, 7);
    const int e1 = voice.CorrectData(f, bits);
    d.result.errTotal = d.result.errC0 + e1;
    std::copy(bits, bits + 49, d.params.begin());
    d.out.assign(160, 1.0f);
    voice.Synthesize(d.out.data(), d.result.errC0, d.result.errTotal, d.result.errText, bits, *sets,
                     kAmbeVoiceQuality);
    d.frameAfter = ambetest::FromArray(f);
    return d;
}

// k distinct columns of a row, drawn at random from the row's used columns.
std::vector<int> DistinctColumns(std::mt19937& rng, int columns, int k) {
    std::vector<int> all(columns);
    for (int i = 0; i < columns; ++i) all[i] = i;
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(k);
    return all;
}

TEST(OwnVoiceLayer, ConventionFramesRoundTripWithoutErrors) {
    std::mt19937 rng(2450);
    std::vector<Params> cases = {ambetest::ParamsFromFields(0, 0, 0, 0),
                                 ambetest::ParamsFromFields(0xFFF, 0xFFF, 0x7FF, 0x3FFF),
                                 ambetest::ParamsFromFields(0x800, 0x001, 0x400, 0x0001)};
    for (int i = 0; i < 500; ++i) cases.push_back(ambetest::RandomParams(rng));
    OwnAmbeVoiceDecoder voice;
    auto sets = voice.NewParams();
    for (const Params& params : cases) {
        char f[4][24];
        ambetest::ToArray(ambetest::FrameOf(params), f);
        float out[160];
        std::fill(out, out + 160, 1.0f);
        AmbeFrameResult result;
        result.errText[0] = 'x';
        AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);
        EXPECT_EQ(result.errC0, 0);
        EXPECT_EQ(result.errTotal, 0);
        EXPECT_STREQ(result.errText, "");
        // The chain leaves row 1 descrambled: the plain Golay word of u1.
        std::uint32_t row1 = 0;
        for (int j = 0; j < 23; ++j) row1 |= static_cast<std::uint32_t>(f[1][j]) << j;
        EXPECT_EQ(row1, ambetest::Golay23(ambetest::Field(params, 1)));
        const Decoded d = DecodeWithOwnLayer(ambetest::FrameOf(params));
        ASSERT_EQ(d.params, params) << "u0 " << ambetest::Field(params, 0);
    }
}

TEST(OwnVoiceLayer, RowZeroErrorsAreCountedAndCorrected) {
    std::mt19937 rng(7);
    for (int k = 1; k <= 3; ++k) {
        for (int trial = 0; trial < 200; ++trial) {
            const Params params = ambetest::RandomParams(rng);
            const Frame clean = ambetest::FrameOf(params);
            Frame received = clean;
            for (int column : DistinctColumns(rng, 24, k)) received[0][column] ^= 1;
            const Decoded d = DecodeWithOwnLayer(received);
            ASSERT_EQ(d.result.errC0, k);
            ASSERT_EQ(d.result.errTotal, k);  // row 1 descrambled from the corrected data
            ASSERT_EQ(d.params, params);
            ASSERT_EQ(d.frameAfter[0], clean[0]);  // corrected in place
            ASSERT_EQ(std::string(d.result.errText), std::string(k, '='));
        }
    }
}

TEST(OwnVoiceLayer, RowOneErrorsAreCountedAndCorrected) {
    std::mt19937 rng(11);
    for (int k = 1; k <= 3; ++k) {
        for (int trial = 0; trial < 200; ++trial) {
            const Params params = ambetest::RandomParams(rng);
            Frame received = ambetest::FrameOf(params);
            for (int column : DistinctColumns(rng, 23, k)) received[1][column] ^= 1;
            const Decoded d = DecodeWithOwnLayer(received);
            ASSERT_EQ(d.result.errC0, 0);
            ASSERT_EQ(d.result.errTotal, k);
            ASSERT_EQ(d.params, params);
            ASSERT_EQ(std::string(d.result.errText), std::string(k, '='));
        }
    }
}

TEST(OwnVoiceLayer, ErrorsInBothCodeWordsAddUp) {
    std::mt19937 rng(13);
    for (int k0 = 0; k0 <= 3; ++k0) {
        for (int k1 = 0; k1 <= 3; ++k1) {
            const Params params = ambetest::RandomParams(rng);
            Frame received = ambetest::FrameOf(params);
            for (int column : DistinctColumns(rng, 24, k0)) received[0][column] ^= 1;
            for (int column : DistinctColumns(rng, 23, k1)) received[1][column] ^= 1;
            const Decoded d = DecodeWithOwnLayer(received);
            EXPECT_EQ(d.result.errC0, k0);
            EXPECT_EQ(d.result.errTotal, k0 + k1);
            EXPECT_EQ(d.params, params);
        }
    }
}

TEST(OwnVoiceLayer, UnusedColumnsAndRowsTwoAndThreeCarryNoCorrection) {
    std::mt19937 rng(17);
    const Params params = ambetest::RandomParams(rng);
    Frame received = ambetest::FrameOf(params);
    received[1][23] = 1;  // outside row 1's code word
    received[2][15] = 1;  // outside row 2's 11 bits
    received[3][20] = 1;  // outside row 3's 14 bits
    const Decoded d = DecodeWithOwnLayer(received);
    EXPECT_EQ(d.result.errTotal, 0);
    EXPECT_EQ(d.params, params);
    // An error in an unprotected bit goes through as it is, uncounted.
    Frame flipped = ambetest::FrameOf(params);
    flipped[2][0] ^= 1;
    const Decoded e = DecodeWithOwnLayer(flipped);
    Params expected = params;
    expected[34] ^= 1;  // u2's least significant bit
    EXPECT_EQ(e.result.errTotal, 0);
    EXPECT_EQ(e.params, expected);
}

TEST(OwnVoiceLayer, RowZeroBeyondCorrectionCountsFourAndIsErased) {
    std::mt19937 rng(19);
    for (int k = 4; k <= 5; ++k) {
        for (int trial = 0; trial < 100; ++trial) {
            const Params params = ambetest::RandomParams(rng);
            Frame received = ambetest::FrameOf(params);
            for (int column : DistinctColumns(rng, 24, k)) received[0][column] ^= 1;
            const Decoded d = DecodeWithOwnLayer(received);
            if (k == 4) {
                // Four errors are always detected: the row stays as received and its received
                // data bits become u0.
                ASSERT_EQ(d.result.errC0, kAmbeC0Uncorrectable);
                ASSERT_EQ(d.frameAfter[0], received[0]);
                std::uint32_t receivedData = 0;
                for (int j = 12; j < 24; ++j) receivedData |= static_cast<std::uint32_t>(received[0][j]) << (j - 12);
                ASSERT_EQ(ambetest::Field(d.params, 0), receivedData);
            }
            if (d.result.errC0 == kAmbeC0Uncorrectable) {
                ASSERT_GE(d.result.errTotal, 4);
                ASSERT_LE(d.result.errTotal, 7);
                ASSERT_EQ(std::string(d.result.errText), std::string(d.result.errTotal, '=') + "E");
            }
        }
    }
}

TEST(OwnVoiceLayer, OutputIsSilence) {
    OwnAmbeVoiceDecoder voice;
    auto sets = voice.NewParams();
    std::mt19937 rng(23);
    for (int errC0 : {0, 2, 4}) {
        const Params params = ambetest::RandomParams(rng);
        float out[170];
        std::fill(out, out + 170, 123.0f);
        char text[64];
        voice.Synthesize(out, errC0, errC0 + 1, text, params.data(), *sets, kAmbeVoiceQuality);
        for (int i = 0; i < 160; ++i) ASSERT_EQ(out[i], 0.0f) << i;
        for (int i = 160; i < 170; ++i) ASSERT_EQ(out[i], 123.0f) << "wrote past 160 samples at " << i;
    }
    voice.ResetParams(*sets);  // nothing to reset, and no harm in it
}

struct TextCase {
    int errC0;
    int errTotal;
    std::string text;
};

TEST(OwnVoiceLayer, ErrorTextIsOneMarkPerErrorThenEForAnErasure) {
    const std::vector<TextCase> cases = {
        {0, 0, ""},
        {0, 1, "="},
        {2, 5, "====="},
        {3, 3, "==="},
        {4, 4, "====E"},
        {4, 7, "=======E"},
        {0, -3, ""},                                 // nothing for a negative count
        {0, 200, std::string(62, '=')},              // cut, the NUL within 64
        {4, 200, std::string(62, '=') + "E"},        // the letter still fits
        {4, 63, std::string(62, '=') + "E"},
    };
    OwnAmbeVoiceDecoder voice;
    auto sets = voice.NewParams();
    const Params params{};
    for (const TextCase& c : cases) {
        char buffer[96];
        std::fill(buffer, buffer + 96, '#');
        float out[160];
        voice.Synthesize(out, c.errC0, c.errTotal, buffer, params.data(), *sets, kAmbeVoiceQuality);
        const char* nul = std::find(buffer, buffer + 64, '\0');
        ASSERT_NE(nul, buffer + 64) << "no NUL within 64 for " << c.errC0 << "/" << c.errTotal;
        EXPECT_EQ(std::string(buffer), c.text) << c.errC0 << "/" << c.errTotal;
        for (int i = 64; i < 96; ++i) ASSERT_EQ(buffer[i], '#') << "wrote past 64 bytes";
    }
}

TEST(OwnVoiceLayer, ChainResultCarriesTheCountsAndTheText) {
    std::mt19937 rng(29);
    const Params params = ambetest::RandomParams(rng);
    Frame received = ambetest::FrameOf(params);
    received[0][3] ^= 1;
    received[1][5] ^= 1;
    received[1][17] ^= 1;
    char f[4][24];
    ambetest::ToArray(received, f);
    OwnAmbeVoiceDecoder voice;
    auto sets = voice.NewParams();
    float out[160];
    std::fill(out, out + 160, 5.0f);
    AmbeFrameResult result;
    AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);
    EXPECT_EQ(result.errC0, 1);
    EXPECT_EQ(result.errTotal, 3);
    EXPECT_STREQ(result.errText, "===");
    EXPECT_TRUE(std::all_of(out, out + 160, [](float s) { return s == 0.0f; }));
    EXPECT_EQ(ambetest::FromArray(f)[0], ambetest::FrameOf(params)[0]);
}

TEST(DefaultVoiceLayer, IsTheBuildsLayerAndTheSameObjectEveryTime) {
    IAmbeVoiceDecoder& voice = DefaultAmbeVoiceDecoder();
    EXPECT_EQ(&voice, &DefaultAmbeVoiceDecoder());
#ifdef MARVIND_HAVE_MBELIB
    EXPECT_TRUE(AmbeVoiceSynthesizes());
    EXPECT_EQ(dynamic_cast<OwnAmbeVoiceDecoder*>(&voice), nullptr);
#else
    EXPECT_FALSE(AmbeVoiceSynthesizes());
    EXPECT_NE(dynamic_cast<OwnAmbeVoiceDecoder*>(&voice), nullptr);
    // Without mbelib the default layer decodes a convention frame exactly.
    std::mt19937 rng(31);
    const Params params = ambetest::RandomParams(rng);
    Frame received = ambetest::FrameOf(params);
    received[0][9] ^= 1;
    char f[4][24];
    ambetest::ToArray(received, f);
    auto sets = voice.NewParams();
    float out[160];
    AmbeFrameResult result;
    AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);
    EXPECT_EQ(result.errC0, 1);
    EXPECT_EQ(result.errTotal, 1);
#endif
}

}  // namespace
