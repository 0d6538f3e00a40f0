// The mbelib adapter against the link-seam fake: the four calls of a frame in mbelib's order on
// the same frame array, E0 and E0 + E1 where mbelib expects them, the caller's parameter bits
// untouched, the text cut to 63 characters whatever the library writes, the three parameter sets
// handed through and initialised, and every call serialised.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "decoders/digivoice/voice/mbelib_voice_decoder.h"
#include "decoders/digivoice/voice/own_ambe_voice_decoder.h"
#include "tests/ambe_voice/fake_mbelib.h"

namespace {

using fakembe::Fake;

// The voice member is built before SetUp runs, so each test starts with empty records and default
// scripting, whatever the constructor did. Tests script the fake through Fake() and then drive the
// adapter.
class MbelibAdapter : public ::testing::Test {
protected:
    void SetUp() override { fakembe::ResetFake(); }
    void TearDown() override { fakembe::ResetFake(); }

    MbelibVoiceDecoder voice;
};

// Row r has ones at the columns c with c % 5 == r, so no two rows are alike and a swapped row
// would show. With the default flip columns, row 0 column 5 goes from 1 to 0 and row 1 column 7
// from 0 to 1, which covers both directions.
fakembe::Frame SampleFrame() {
    fakembe::Frame frame{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) frame[r][c] = static_cast<char>((r * 7 + c * 3) % 5 == 0);
    return frame;
}

TEST_F(MbelibAdapter, NewParamsInitialisesThreeSeparateAlignedSets) {
    auto sets = voice.NewParams();
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(Fake().calls, std::vector<std::string>{"init"});
    const fakembe::SetPointers p = Fake().initSets.at(0);
    for (mbe_parms* set : p) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(set) % alignof(std::max_align_t), 0u);
    }
    // Far enough apart that no set can run into the next.
    std::vector<std::uintptr_t> at;
    for (mbe_parms* set : p) at.push_back(reinterpret_cast<std::uintptr_t>(set));
    // Sorting makes the gap check independent of the order in which the sets lie in memory, and
    // keeps the unsigned differences from wrapping.
    std::sort(at.begin(), at.end());
    EXPECT_GE(at[1] - at[0], MbelibVoiceParams::kSetBytes);
    EXPECT_GE(at[2] - at[1], MbelibVoiceParams::kSetBytes);
    // The sets are the object's own storage, in the order current, previous, enhanced.
    auto& own = dynamic_cast<MbelibVoiceParams&>(*sets);
    EXPECT_EQ(p[0], own.Get(MbelibVoiceParams::kCurrent));
    EXPECT_EQ(p[1], own.Get(MbelibVoiceParams::kPrevious));
    EXPECT_EQ(p[2], own.Get(MbelibVoiceParams::kEnhanced));

    // The first object is still alive here, so its storage cannot have been reused and a different
    // address really means separate storage.
    auto other = voice.NewParams();
    ASSERT_EQ(Fake().initSets.size(), 2u);
    EXPECT_NE(Fake().initSets[1][0], p[0]);
}

TEST_F(MbelibAdapter, ResetParamsReinitialisesTheSameSets) {
    auto sets = voice.NewParams();
    voice.ResetParams(*sets);
    voice.ResetParams(*sets);
    ASSERT_EQ(Fake().calls, (std::vector<std::string>{"init", "init", "init"}));
    // These compare the pointers, not the contents: a reset has to work in place on the storage
    // that NewParams initialised.
    EXPECT_EQ(Fake().initSets[1], Fake().initSets[0]);
    EXPECT_EQ(Fake().initSets[2], Fake().initSets[0]);
}

TEST_F(MbelibAdapter, AFrameRunsTheFourCallsInOrderOnTheSameArray) {
    auto sets = voice.NewParams();
    // Two different non-zero counts keep the roles apart: 2 must arrive as the first count and 2 +
    // 3 = 5 as the total, so swapping them or passing 3 alone would fail.
    Fake().c0Errors = 2;
    Fake().dataErrors = 3;
    for (int i = 0; i < 49; ++i) Fake().dataBits[i] = static_cast<char>(i % 3 == 0);
    const fakembe::Frame sent = SampleFrame();
    char f[4][24];
    for (int r = 0; r < 4; ++r) std::copy(sent[r].begin(), sent[r].end(), f[r]);
    float out[160];
    // No scripted sample is -1, so a sample that synthesis left unwritten fails the all_of check
    // below.
    std::fill(out, out + 160, -1.0f);
    AmbeFrameResult result;
    AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);

    EXPECT_EQ(Fake().calls, (std::vector<std::string>{"init", "C0", "demodulate", "data", "process"}));
    // Each step finds the previous step's change, and the caller's array keeps both.
    fakembe::Frame afterC0 = sent;
    // The expected frames are built by repeating the fake's flips one after the other. A step that
    // was given a fresh copy of the frame would lack the earlier flip.
    afterC0[0][Fake().c0FlipColumn] ^= 1;
    fakembe::Frame afterDemodulate = afterC0;
    afterDemodulate[1][Fake().demodulateFlipColumn] ^= 1;
    EXPECT_EQ(Fake().c0Frames.at(0), sent);
    EXPECT_EQ(Fake().demodulateFrames.at(0), afterC0);
    EXPECT_EQ(Fake().dataFrames.at(0), afterDemodulate);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) EXPECT_EQ(f[r][c], afterDemodulate[r][c]) << r << "," << c;

    EXPECT_EQ(result.errC0, 2);
    EXPECT_EQ(result.errTotal, 5);
    EXPECT_EQ(Fake().errs.at(0), 2);
    EXPECT_EQ(Fake().errs2.at(0), 5);
    EXPECT_EQ(Fake().qualities.at(0), kAmbeVoiceQuality);
    EXPECT_EQ(Fake().processBits.at(0), Fake().dataBits);
    // Synthesis must receive the same three pointers in the same order as the initialisation;
    // exchanging current and previous would already fail here.
    EXPECT_EQ(Fake().processSets.at(0), Fake().initSets.at(0));
    EXPECT_TRUE(std::all_of(out, out + 160, [](float s) { return s == 0.25f; }));
    EXPECT_STREQ(result.errText, "==E");
}

TEST_F(MbelibAdapter, SynthesisGetsE0AndE0PlusE1) {
    struct Case {
        int errC0, errTotal;  // what the decoder hands in
        int errs, errs2;      // what mbelib gets
    };
    // The decoder is handed the total, not E1, so {1, 3} has to reach the library as 1 and 3, not
    // as 1 and 4. The last row shows that negative counts become 0 and that large ones stop at
    // kMaxErrorCount, each count on its own.
    const std::vector<Case> cases = {
        {0, 0, 0, 0}, {1, 3, 1, 3}, {3, 6, 3, 6}, {4, 7, 4, 7},
        // Counts no frame can have are clamped, which bounds the library's text.
        {-2, -1, 0, 0}, {1000, 2000, MbelibVoiceDecoder::kMaxErrorCount, MbelibVoiceDecoder::kMaxErrorCount},
    };
    auto sets = voice.NewParams();
    const char bits[49] = {};
    for (const Case& c : cases) {
        float out[160];
        char text[64];
        voice.Synthesize(out, c.errC0, c.errTotal, text, bits, *sets, kAmbeVoiceQuality);
        // Records pile up over the loop, so back() is the call just made.
        EXPECT_EQ(Fake().errs.back(), c.errs) << c.errC0;
        EXPECT_EQ(Fake().errs2.back(), c.errs2) << c.errTotal;
    }
}

// The fake overwrites the bits it is given with 9 after recording them. If the adapter passed the
// caller's array through, the final compare would fail and the second synthesis would record
// nines.
TEST_F(MbelibAdapter, CallersParameterBitsAreCopiedNotHandedToTheLibrary) {
    auto sets = voice.NewParams();
    char stored[49];
    for (int i = 0; i < 49; ++i) stored[i] = static_cast<char>((i * 5) % 2);
    char before[49];
    std::memcpy(before, stored, 49);
    float out[160];
    char text[64];
    voice.Synthesize(out, 0, 0, text, stored, *sets, kAmbeVoiceQuality);
    voice.Synthesize(out, 0, 0, text, stored, *sets, kAmbeVoiceQuality);  // re-synthesis of stored bits
    EXPECT_EQ(std::memcmp(stored, before, 49), 0);
    ASSERT_EQ(Fake().processBits.size(), 2u);
    for (const fakembe::Bits& seen : Fake().processBits) {
        EXPECT_EQ(std::memcmp(seen.data(), before, 49), 0);
    }
}

TEST_F(MbelibAdapter, TextIsCutTo63CharactersWhateverTheLibraryWrites) {
    struct Case {
        std::string written;
        bool nul;
        std::string expected;
    };
    // The lengths sit around the limit: 63 characters fit exactly with their NUL, 64 lose one, and
    // 100 without a NUL show that the end of the text is set by the adapter and not found by
    // searching.
    const std::vector<Case> cases = {
        {"", true, ""},
        {"=R", true, "=R"},
        {std::string(63, '='), true, std::string(63, '=')},
        {std::string(64, '='), true, std::string(63, '=')},
        {std::string(100, 'x'), false, std::string(63, 'x')},  // no NUL at all
    };
    auto sets = voice.NewParams();
    const char bits[49] = {};
    for (const Case& c : cases) {
        Fake().text = c.written;
        Fake().textNul = c.nul;
        // The guard directly follows the text, so a write beyond 64 bytes lands in it. The '#'
        // fill also means that a terminator the adapter failed to write is not there by chance.
        struct {
            char text[64];
            char guard[64];
        } buffer;
        std::memset(&buffer, '#', sizeof buffer);
        float out[160];
        voice.Synthesize(out, 0, 0, buffer.text, bits, *sets, kAmbeVoiceQuality);
        EXPECT_EQ(std::string(buffer.text), c.expected);
        for (char g : buffer.guard) ASSERT_EQ(g, '#') << "wrote past the caller's 64 bytes";
    }
}

// Empty records at the end prove that the type check comes before the library call; a check made
// afterwards would still throw, but would leave an "init" or "process" behind.
TEST_F(MbelibAdapter, SetsOfAnotherLayerAreRefusedBeforeTheLibrarySeesThem) {
    OwnAmbeVoiceDecoder own;
    auto foreign = own.NewParams();
    float out[160];
    char text[64];
    const char bits[49] = {};
    EXPECT_THROW(voice.ResetParams(*foreign), std::bad_cast);
    EXPECT_THROW(voice.Synthesize(out, 0, 0, text, bits, *foreign, 3), std::bad_cast);
    EXPECT_TRUE(Fake().calls.empty());
}

TEST_F(MbelibAdapter, CallsFromSeveralThreadsNeverOverlapInTheLibrary) {
    // Set before the threads start, because the calls read it without a lock. The yields give
    // other threads a chance to enter while a call is running.
    Fake().yieldsPerCall = 20;
    constexpr int kThreads = 4;
    constexpr int kFrames = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // All threads share one adapter but each has its own sets, so what is tested is the
        // serialising of the library calls and not the sharing of parameter sets.
        threads.emplace_back([this] {
            auto sets = voice.NewParams();
            for (int i = 0; i < kFrames; ++i) {
                char f[4][24] = {};
                float out[160];
                AmbeFrameResult result;
                AmbeDecodeFrame(voice, *sets, f, kAmbeVoiceQuality, out, result);
                if (i % 50 == 0) voice.ResetParams(*sets);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // Reading the records without a lock is fine once all threads are joined. Exactly 1 also shows
    // that calls were counted at all.
    EXPECT_EQ(Fake().maxInFlight.load(), 1);
    // Per thread: one init from NewParams, 300 * 4 frame calls and 6 resets (i = 0, 50, ..., 250),
    // which makes 1207, or 4828 for the four threads. A lost or doubled call changes the sum.
    EXPECT_EQ(Fake().calls.size(), static_cast<std::size_t>(kThreads * (1 + kFrames * 4 + kFrames / 50)));
}

}  // namespace
