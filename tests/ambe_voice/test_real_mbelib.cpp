// The voice layer on a real mbelib 1.x, where one is installed (skipped otherwise): row 0 built
// from the frame-bit convention as the extended Golay(24,12) word passes mbelib's check, injected
// errors are counted, synthesis gives 160 finite samples and a bounded text, and the library stays
// inside the storage the adapter gives each parameter set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "decoders/digivoice/voice/ambe_voice.h"
#include "tests/ambe_voice/ambe_test_frames.h"

#ifdef MARVIND_HAVE_MBELIB
#include "decoders/digivoice/voice/mbelib_voice_decoder.h"
#endif

namespace {

#ifndef MARVIND_HAVE_MBELIB
constexpr const char* kNoMbelib = "built without mbelib (MARVIND_WITH_MBELIB found none or was OFF)";
#endif

TEST(RealMbelib, RowZeroOfAConventionFrameIsCorrectedWithItsErrorCount) {
#ifndef MARVIND_HAVE_MBELIB
    GTEST_SKIP() << kNoMbelib;
#else
    IAmbeVoiceDecoder& voice = DefaultAmbeVoiceDecoder();
    std::mt19937 rng(41);
    for (int k = 0; k <= 3; ++k) {
        for (int trial = 0; trial < 20; ++trial) {
            const ambetest::Params params = ambetest::RandomParams(rng);
            const ambetest::Frame clean = ambetest::FrameOf(params);
            ambetest::Frame received = clean;
            // Columns 1 to 23 hold the Golay(23,12) word itself.
            std::vector<int> columns;
            for (int c = 1; c < 24; ++c) columns.push_back(c);
            std::shuffle(columns.begin(), columns.end(), rng);
            for (int i = 0; i < k; ++i) received[0][columns[i]] ^= 1;
            char f[4][24];
            ambetest::ToArray(received, f);
            ASSERT_EQ(voice.CorrectC0(f), k);
            for (int c = 1; c < 24; ++c) ASSERT_EQ(f[0][c], clean[0][c]) << "column " << c;
        }
    }
#endif
}

TEST(RealMbelib, SynthesisGivesFiniteSamplesAndABoundedText) {
#ifndef MARVIND_HAVE_MBELIB
    GTEST_SKIP() << kNoMbelib;
#else
    IAmbeVoiceDecoder& voice = DefaultAmbeVoiceDecoder();
    ASSERT_TRUE(AmbeVoiceSynthesizes());
    auto sets = voice.NewParams();
    std::mt19937 rng(43);
    for (int i = 0; i < 50; ++i) {
        char f[4][24];
        ambetest::ToArray(ambetest::FrameOf(ambetest::RandomParams(rng)), f);
        if (i % 5 == 0) f[0][1 + i % 23] ^= 1;
        float out[160];
        AmbeFrameResult result;
        AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);
        for (float s : out) ASSERT_TRUE(std::isfinite(s));
        const char* nul = std::find(result.errText, result.errText + 64, '\0');
        ASSERT_NE(nul, result.errText + 64);
        const std::string text(result.errText);
        ASSERT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '=')), result.errTotal) << text;
    }
#endif
}

TEST(RealMbelib, ParameterSetsStayInsideTheirStorage) {
#ifndef MARVIND_HAVE_MBELIB
    GTEST_SKIP() << kNoMbelib;
#else
    MbelibVoiceDecoder voice;
    auto sets = voice.NewParams();
    auto& storage = dynamic_cast<MbelibVoiceParams&>(*sets);
    // The upper half of each block is far beyond any mbe_parms; it must stay as we left it.
    constexpr std::size_t kHalf = MbelibVoiceParams::kSetBytes / 2;
    const MbelibVoiceParams::Set all[] = {MbelibVoiceParams::kCurrent, MbelibVoiceParams::kPrevious,
                                          MbelibVoiceParams::kEnhanced};
    for (auto set : all) std::memset(storage.Bytes(set) + kHalf, 0xA5, kHalf);
    voice.ResetParams(*sets);
    std::mt19937 rng(47);
    for (int i = 0; i < 30; ++i) {
        char f[4][24];
        ambetest::ToArray(ambetest::FrameOf(ambetest::RandomParams(rng)), f);
        float out[160];
        AmbeFrameResult result;
        AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);
    }
    for (auto set : all) {
        const unsigned char* upper = storage.Bytes(set) + kHalf;
        ASSERT_TRUE(std::all_of(upper, upper + kHalf, [](unsigned char b) { return b == 0xA5; }));
    }
#endif
}

}  // namespace
