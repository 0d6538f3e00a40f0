// The TETRA speech path: traffic bursts through the channel decoder (libgammerik) and the speech
// decoder (libvostrel) into the audio ring, and which call the voice following plays.
//
// The speech decoder keeps one state for the whole process, so every reference run restarts it and
// runs before or after the path's run, never interleaved with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "decoders/tetra/tetra_decoder.h"
#include "decoders/tetra/tetra_speech_path.h"
#include "signal/core/block_ring.h"
#include "speechlib/vostrel.h"
#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_downlink.h"

namespace {

using Frame = std::vector<std::int16_t>;

constexpr int kRingFloats = static_cast<int>(kAudioSlotBytes / sizeof(float));

// Frame k of the test signal of the call with this usage marker.
Frame SpeechFrame(unsigned marker, unsigned k) {
    Frame f(kTetraSpeechFrameWords);
    gen::TetraTestSpeechFrame(marker, k, f.data());
    return f;
}

// What the speech decoder makes of bursts first .. first + count - 1 of a call, decoded in order
// from a restart, as the audio ring must carry them: PCM x 2^-10, 480 samples per burst.
std::vector<float> ReferenceSamples(unsigned marker, unsigned first, unsigned count) {
    Init_DecoderS();
    std::vector<float> out;
    for (unsigned k = 2 * first; k < 2 * (first + count); ++k) {
        const Frame frame = SpeechFrame(marker, k);
        std::int16_t pcm[kTetraSpeechFramePcm];
        int n = 0;
        DecodeDataS(frame.data(), pcm, n);
        EXPECT_EQ(n, kTetraSpeechFramePcm);
        for (int i = 0; i < kTetraSpeechFramePcm; ++i) out.push_back(static_cast<float>(pcm[i]) / 1024.0f);
    }
    return out;
}

// Every block in the ring, oldest first, as their first 480 samples.
std::vector<std::vector<float>> DrainRing(CBlockRing& ring) {
    std::vector<std::vector<float>> blocks;
    std::vector<float> slot(static_cast<std::size_t>(kRingFloats));
    while (ring.PopBlock(slot.data(), kAudioSlotBytes, 0))
        blocks.emplace_back(slot.begin(), slot.begin() + kTetraSpeechBlockSamples);
    return blocks;
}

// The first sample where two runs differ, or -1; the samples are compared bit for bit.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::size_t NonZero(const std::vector<float>& v) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](float x) { return x != 0.0f; }));
}

// A stand-in for the two libraries: records what it is given and answers with PCM that tells the
// bursts apart (every sample of burst b's frame f is 2b + f + 1).
class FakeCodec : public ITetraSpeechCodec {
public:
    void ResetSpeechDecoder() override { ++resets; }
    void DecodeBurst(const std::int16_t* soft, std::int16_t* frames) override {
        lastSoft.assign(soft, soft + kTetraSpeechBurstBits);
        for (int f = 0; f < kTetraSpeechFramesPerBurst; ++f)
            frames[f * kTetraSpeechFrameWords] = static_cast<std::int16_t>(2 * bursts + f + 1);
        ++bursts;
    }
    void DecodeFrame(const std::int16_t* frame, std::int16_t* pcm, int& count) override {
        std::fill(pcm, pcm + kTetraSpeechFramePcm, frame[0]);
        count = counts.empty() ? kTetraSpeechFramePcm : counts[framesDecoded % counts.size()];
        ++framesDecoded;
    }
    int resets = 0;
    int bursts = 0;
    std::size_t framesDecoded = 0;
    std::vector<int> counts;  // the count each frame reports, in turn; empty: 240
    std::vector<std::int16_t> lastSoft;
};

const std::vector<std::uint8_t> kAnyBurst(kTetraSpeechBurstBits, 0);

// ---- Bursts through the real libraries ----------------------------------------------------------

TEST(TetraSpeechPath, EachBurstBecomesOneRingSlotOfItsFramesAsTheSpeechDecoderDecodesThem) {
    constexpr unsigned kMarker = 9, kBursts = 12;
    const std::vector<float> expected = ReferenceSamples(kMarker, 0, kBursts);
    ASSERT_GT(NonZero(expected), expected.size() / 2) << "the test signal must not be silence";

    // The path's first Init restarts the decoder that the reference run left behind; the second
    // Init, half way through, must not, or the second half would not continue the first.
    CBlockRing ring(kAudioSlotBytes);
    CTetraSpeechPath path;
    path.SetAudioRing(&ring);
    path.Init();
    std::vector<float> played;
    for (unsigned i = 0; i < kBursts; ++i) {
        if (i == kBursts / 2) path.Init();
        path.TrafficBlock(gen::TetraSpeechBurstBits(kMarker, i).data(), kTetraSpeechBurstBits, kMarker);
        ASSERT_EQ(ring.Count(), 1) << "burst " << i;
        const auto blocks = DrainRing(ring);
        played.insert(played.end(), blocks[0].begin(), blocks[0].end());
    }
    EXPECT_EQ(FirstDifference(played, expected), -1);
    EXPECT_TRUE(path.VoiceHeard());
    const auto [lo, hi] = std::minmax_element(played.begin(), played.end());
    EXPECT_GE(*lo, -32.0f);
    EXPECT_LE(*hi, 32.0f);
}

TEST(TetraSpeechPath, TheRingSlotHoldsNothingBeyondTheBurstsSamples) {
    CBlockRing ring(kAudioSlotBytes);
    CTetraSpeechPath path;
    path.SetAudioRing(&ring);
    path.Init();
    path.TrafficBlock(gen::TetraSpeechBurstBits(9, 0).data(), kTetraSpeechBurstBits, 9);
    std::vector<float> slot(static_cast<std::size_t>(kRingFloats), 1.0f);
    ASSERT_TRUE(ring.PopBlock(slot.data(), kAudioSlotBytes, 0));
    EXPECT_TRUE(std::all_of(slot.begin() + kTetraSpeechBlockSamples, slot.end(), [](float x) { return x == 0.0f; }));
}

// ---- The decoder's own speech path on a generated downlink --------------------------------------

// Feeds the stream in pieces of 50 ms of signal (1800 bits at 36 kbit/s), with a voice-follow tick
// after each, as the main window's timer gives them.
void FeedWithTicks(CTetraDecoder& dec, const gen::TetraBits& bits) {
    constexpr std::size_t kBitsPerTick = 1800;
    for (std::size_t i = 0; i < bits.size(); i += kBitsPerTick) {
        dec.BurstSyncIn(bits.data() + i, static_cast<int>(std::min(kBitsPerTick, bits.size() - i)));
        dec.DropCurrentUsage();
    }
}

TEST(TetraSpeechPath, TheDecoderPlaysOneCallOfTwoWithoutChangingCallsAtTheTicks) {
    // Two calls, marker 9 on timeslot 2 and marker 5 on timeslot 3, for two multiframes after the
    // first synchronisation burst (multiframe 1, frame 18). The first traffic block after lock is
    // of call 9 (multiframe 2, frame 1, timeslot 2). With nothing selected 9 is followed, and it
    // stays followed although call 5, lower, is on the air and the ticks come faster than the TDMA
    // frames; with 5 selected only 5 is played.
    struct Case {
        int selected;
        unsigned played;
        int followed;
    };
    for (const Case c : {Case{-1, 9, 9}, Case{5, 5, 0}}) {
        gen::TetraCellConfig cell = gen::TetraRecordingCell({});
        cell.trafficUsage[2] = 9;
        cell.trafficUsage[3] = 5;
        cell.trafficBits = &gen::TetraSpeechTrafficBits;
        constexpr int kSlots = 72 * 3;
        const gen::TetraBits stream = gen::TetraBuildDownlink(cell, {1, 1, 1}, kSlots);
        constexpr unsigned kFirstHeard = 17;  // bursts of a call before multiframe 2
        constexpr unsigned kHeard = 2 * 17;   // multiframes 2 and 3
        const std::vector<float> expected = ReferenceSamples(c.played, kFirstHeard, kHeard);

        CBlockRing ring(kAudioSlotBytes);
        CTetraDecoder dec;
        dec.SetAudioRing(&ring);
        ASSERT_EQ(dec.Init(), 1);  // restarts the speech decoder the reference run left behind
        EXPECT_STREQ(dec.VoiceText(), "No Voice");
        dec.SelectUsage(c.selected);
        FeedWithTicks(dec, stream);

        const auto blocks = DrainRing(ring);
        ASSERT_EQ(blocks.size(), kHeard) << "one slot per burst of the played call, selected " << c.selected;
        std::vector<float> played;
        for (const auto& b : blocks) played.insert(played.end(), b.begin(), b.end());
        EXPECT_EQ(FirstDifference(played, expected), -1) << "selected " << c.selected;
        EXPECT_EQ(dec.SpeechPath().CurrentUsage(), c.followed) << "selected " << c.selected;
        EXPECT_TRUE(dec.SpeechPath().Seen(5));
        EXPECT_STREQ(dec.VoiceText(), "Voice");
    }
}

TEST(TetraSpeechPath, TheVoiceTextGoesBackToNoVoiceWhenTheSignalIsLost) {
    gen::TetraCellConfig cell = gen::TetraRecordingCell({});
    cell.trafficUsage[2] = 9;
    cell.trafficBits = &gen::TetraSpeechTrafficBits;
    CBlockRing ring(kAudioSlotBytes);
    CTetraDecoder dec;
    dec.SetAudioRing(&ring);
    ASSERT_EQ(dec.Init(), 1);
    const gen::TetraBits stream = gen::TetraBuildDownlink(cell, {1, 1, 1}, 72 + 8);
    dec.BurstSyncIn(stream.data(), static_cast<int>(stream.size()));
    ASSERT_STREQ(dec.VoiceText(), "Voice");
    // No training sequence where the next burst should be: the receiver hunts again.
    const std::vector<std::uint8_t> silence(4 * 510, 0);
    dec.BurstSyncIn(silence.data(), static_cast<int>(silence.size()));
    EXPECT_STREQ(dec.SyncText(), "No Sync");
    EXPECT_STREQ(dec.VoiceText(), "No Voice");
}

// ---- The path's arithmetic, on the stand-in codec -----------------------------------------------

TEST(TetraSpeechPath, TheChannelDecoderGetsBitOneAsMinus127AndBitZeroAsPlus127) {
    FakeCodec codec;
    CTetraSpeechPath path(codec);
    path.Init();
    const gen::TetraBits bits = gen::TetraPatternBits(kTetraSpeechBurstBits, 77);
    path.TrafficBlock(bits.data(), kTetraSpeechBurstBits, 9);
    ASSERT_EQ(codec.lastSoft.size(), bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i)
        ASSERT_EQ(codec.lastSoft[i], bits[i] ? -127 : 127) << "bit " << i;
}

TEST(TetraSpeechPath, InitRestartsTheSpeechDecoderOnlyTheFirstTime) {
    FakeCodec codec;
    CTetraSpeechPath path(codec);
    EXPECT_EQ(codec.resets, 0);
    path.Init();
    path.Init();
    EXPECT_EQ(codec.resets, 1);
}

TEST(TetraSpeechPath, InitForgetsTheFollowedCallTheSelectionAndAPartBlock) {
    FakeCodec codec;
    codec.counts = {240, 100};  // the first burst leaves 340 samples waiting
    CBlockRing ring(kAudioSlotBytes);
    CTetraSpeechPath path(codec);
    path.SetAudioRing(&ring);
    path.Init();
    path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, 9);
    path.SelectUsage(9);
    ASSERT_EQ(path.CurrentUsage(), 9);
    path.Init();
    EXPECT_EQ(path.CurrentUsage(), 0);
    EXPECT_EQ(path.SelectedUsage(), -1);
    EXPECT_FALSE(path.Seen(9));
    codec.counts = {240};
    path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, 5);
    const auto blocks = DrainRing(ring);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].front(), 3.0f / 1024.0f) << "the block starts with the new burst's samples";
}

TEST(TetraSpeechPath, ReportedCountsNeverFillMoreThanTheBuffersHold) {
    // The speech decoder always reports 240; other counts are taken only as far as the PCM buffer
    // and the 480-sample block reach, and the rest of a block waits for the next burst.
    struct Case {
        const char* what;
        std::vector<int> counts;  // per frame, in turn
        int bursts;
        std::vector<std::vector<float>> blocks;  // the PCM values (before scaling) of each slot, in runs
    };
    auto run = [](int value, int n) { return std::vector<float>(static_cast<std::size_t>(n), static_cast<float>(value)); };
    auto cat = [](std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"240 per frame", {240}, 2, {cat(run(1, 240), run(2, 240)), cat(run(3, 240), run(4, 240))}},
        {"more than the PCM buffer", {5000}, 1, {cat(run(1, 240), run(2, 240))}},
        {"negative", {-7, 240}, 2, {cat(run(2, 240), run(4, 240))}},
        {"short frames carry over", {200}, 3, {cat(cat(run(1, 200), run(2, 200)), run(3, 80))}},
    };
    for (const Case& c : cases) {
        FakeCodec codec;
        codec.counts = c.counts;
        CBlockRing ring(kAudioSlotBytes);
        CTetraSpeechPath path(codec);
        path.SetAudioRing(&ring);
        path.Init();
        for (int b = 0; b < c.bursts; ++b) path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, 9);
        const auto blocks = DrainRing(ring);
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.what;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            std::vector<float> expected = c.blocks[i];
            for (float& x : expected) x /= 1024.0f;
            EXPECT_EQ(FirstDifference(blocks[i], expected), -1) << c.what << ", slot " << i;
        }
    }
}

TEST(TetraSpeechPath, AFullAudioRingDropsTheBlockAfterItsWait) {
    FakeCodec codec;
    CBlockRing ring(kAudioSlotBytes);
    std::vector<float> marker(static_cast<std::size_t>(kRingFloats), -1.0f);
    for (int i = 0; i < CBlockRing::kSlots - 1; ++i) ASSERT_TRUE(ring.PushBlock(marker.data(), kAudioSlotBytes, 0));
    CTetraSpeechPath path(codec);
    path.SetAudioRing(&ring);
    path.Init();
    path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, 9);  // burst 0: dropped
    EXPECT_EQ(ring.Count(), CBlockRing::kSlots - 1);
    EXPECT_TRUE(path.VoiceHeard());
    std::vector<float> slot(static_cast<std::size_t>(kRingFloats));
    ASSERT_TRUE(ring.PopBlock(slot.data(), kAudioSlotBytes, 0));
    path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, 9);  // burst 1: enters
    const auto blocks = DrainRing(ring);
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(CBlockRing::kSlots - 1));
    EXPECT_EQ(blocks.back().front(), 3.0f / 1024.0f) << "burst 1's first frame, nothing of burst 0";
    EXPECT_EQ(blocks.back().back(), 4.0f / 1024.0f);
    EXPECT_EQ(blocks[blocks.size() - 2].front(), -1.0f);
}

TEST(TetraSpeechPath, BlocksOfNoCallOrOfTooShortALengthAreIgnored) {
    FakeCodec codec;
    CTetraSpeechPath path(codec);
    path.Init();
    for (int marker : {0, -1, 64, 1000}) path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, marker);
    path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits - 1, 9);
    path.TrafficBlock(nullptr, kTetraSpeechBurstBits, 9);
    EXPECT_EQ(codec.bursts, 0);
    EXPECT_EQ(path.CurrentUsage(), 0);
    EXPECT_FALSE(path.Seen(0));
    EXPECT_FALSE(path.Seen(9));
    EXPECT_FALSE(path.VoiceHeard());
}

// ---- Voice following -----------------------------------------------------------------------------

// Events: "b<m>" a traffic block with marker m, "t" a voice-follow tick, "s<m>" the user selects m.
// The result: one character per block, '+' played, '-' not.
std::string Follow(const std::string& events) {
    FakeCodec codec;
    CTetraSpeechPath path(codec);
    path.Init();
    std::istringstream in(events);
    std::string played, token;
    while (in >> token) {
        if (token == "t") {
            path.DropCurrentUsage();
        } else if (token[0] == 's') {
            path.SelectUsage(std::stoi(token.substr(1)));
        } else {
            const int before = codec.bursts;
            path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, std::stoi(token.substr(1)));
            played += codec.bursts > before ? '+' : '-';
        }
    }
    return played;
}

TEST(TetraVoiceFollowing, WhichBlocksArePlayed) {
    struct Case {
        const char* what;
        const char* events;
        const char* played;
    };
    const Case cases[] = {
        {"one call, nothing selected: every block, whatever the ticks", "b9 t b9 t t b9 t b9 t t t b9", "+++++"},
        {"a selected call alone is played; the ticks change nothing", "s9 b5 b9 t b5 b9 t t b5 b9 t t t t t b5 b9",
         "-+-+-+-+"},
        {"a selection overrides the followed call", "b5 b9 s9 b5 b9 b5", "+--+-"},
        {"two calls, nothing selected: the first heard stays followed", "b5 b9 t b5 b9 t b9 b5 t t b5 b9",
         "+-+--++-"},
        {"after a drop the lowest marker heard is followed; the block that picks it is played",
         "b9 b5 t t t t b12 b12 b5", "+-+-+"},
        {"the followed call is kept for 3 quiet ticks", "b5 t t t b9 b5", "+-+"},
        {"and dropped at the 4th, with its flag: the next block picks anew", "b5 t t t t b9 b5 b9", "++-+"},
        {"a stale flag is picked once, plays the block, and is dropped at the next tick",
         "b3 b5 b3 t t t t b9 b9 t b9 b9", "+-++-++"},
        {"a click on a call without a voice id selects 0: nothing is played", "b9 s0 b9 b9 t t t t b9", "+---"},
        {"no call at all: ticks alone do nothing", "t t t t b7", "+"},
    };
    for (const Case& c : cases) EXPECT_EQ(Follow(c.events), c.played) << c.what << ": " << c.events;
}

TEST(TetraVoiceFollowing, TwoCallsOnTheAirAtTheirTdmaTimingStayOnOneCall) {
    // Calls on timeslots 2 and 3 send one block per TDMA frame (56.67 ms) in frames 1..17; the ticks
    // come every 50 ms. Over 10 s nothing selected: every block of the first call heard is played
    // and none of the other, whatever their phase to the ticks. Then the first call ends and, a few
    // ticks later, the other is played without a gap.
    const double kFrameMs = 1020.0 / 18.0;
    for (double tickPhaseMs : {0.0, 7.0, 13.0, 31.0, 49.0}) {
        FakeCodec codec;
        CTetraSpeechPath path(codec);
        path.Init();
        int played5 = 0, played9 = 0, missed5 = 0, played9AfterEnd = 0, missed9AfterEnd = 0;
        double nextTick = tickPhaseMs;
        for (int frame = 0; frame < 18 * 20; ++frame) {
            const double start = frame * kFrameMs;
            const bool trafficFrame = frame % 18 != 17;
            const bool call5On = frame < 18 * 10;
            for (int slot = 0; slot < 4; ++slot) {
                const double at = start + slot * kFrameMs / 4;
                while (nextTick <= at) {
                    path.DropCurrentUsage();
                    nextTick += 50.0;
                }
                if (!trafficFrame) continue;
                int marker = slot == 1 ? 5 : slot == 2 ? 9 : 0;
                if (marker == 5 && !call5On) marker = 0;
                if (marker == 0) continue;
                const int before = codec.bursts;
                path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, marker);
                const bool played = codec.bursts > before;
                if (marker == 5) {
                    played5 += played;
                    missed5 += !played;
                } else if (call5On) {
                    played9 += played;
                } else if (frame >= 18 * 10 + 4) {
                    played9AfterEnd += played;
                    missed9AfterEnd += !played;
                }
            }
        }
        EXPECT_EQ(missed5, 0) << "tick phase " << tickPhaseMs;
        EXPECT_EQ(played5, 17 * 10) << "tick phase " << tickPhaseMs;
        EXPECT_EQ(played9, 0) << "tick phase " << tickPhaseMs;
        EXPECT_EQ(missed9AfterEnd, 0) << "tick phase " << tickPhaseMs;
        EXPECT_GT(played9AfterEnd, 0) << "tick phase " << tickPhaseMs;
    }
}

// ---- Threads ---------------------------------------------------------------------------------------

TEST(TetraVoiceFollowing, TicksAndSelectionsFromAnotherThreadWhileBlocksArrive) {
    // The decode thread hands blocks of two calls, the user-interface thread ticks and selects, the
    // audio thread drains the ring. Every slot is one whole played burst: its two frames, in order,
    // and nothing of another burst; the bursts come in the order they were played (a slot the ring
    // had no room for within its wait may be missing).
    FakeCodec codec;
    CBlockRing ring(kAudioSlotBytes);
    CTetraSpeechPath path(codec);
    path.SetAudioRing(&ring);
    path.Init();
    constexpr int kBlocks = 4000;
    std::atomic<bool> decoding{true};
    std::vector<std::vector<float>> popped;

    std::thread audio([&] {
        std::vector<float> slot(static_cast<std::size_t>(kRingFloats));
        for (;;) {
            const bool more = decoding.load();
            if (ring.PopBlock(slot.data(), kAudioSlotBytes, 1))
                popped.emplace_back(slot.begin(), slot.begin() + kTetraSpeechBlockSamples);
            else if (!more)
                break;
        }
    });
    std::thread ui([&] {
        int n = 0;
        while (decoding.load()) {
            path.DropCurrentUsage();
            if (++n % 50 == 0) path.SelectUsage(n % 150 == 0 ? -1 : 5 + 4 * (n % 2));
            (void)path.CurrentUsage();
            (void)path.SelectedUsage();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < kBlocks; ++i) {
        path.TrafficBlock(kAnyBurst.data(), kTetraSpeechBurstBits, i % 2 ? 9 : 5);
        (void)path.VoiceHeard();
    }
    decoding.store(false);
    ui.join();
    audio.join();

    ASSERT_GT(codec.bursts, 0);
    ASSERT_FALSE(popped.empty());
    ASSERT_LE(popped.size(), static_cast<std::size_t>(codec.bursts));
    long previous = -1;
    for (std::size_t i = 0; i < popped.size(); ++i) {
        const std::vector<float>& slot = popped[i];
        // Frame f of burst b holds 2b + f + 1 throughout.
        const float firstValue = slot.front() * 1024.0f;
        const long burst = std::lround((firstValue - 1.0f) / 2.0f);
        ASSERT_EQ(firstValue, static_cast<float>(2 * burst + 1)) << "slot " << i;
        ASSERT_GT(burst, previous) << "slot " << i;
        ASSERT_LT(burst, codec.bursts) << "slot " << i;
        for (int k = 0; k < kTetraSpeechBlockSamples; ++k)
            ASSERT_EQ(slot[static_cast<std::size_t>(k)] * 1024.0f, static_cast<float>(2 * burst + 1 + k / kTetraSpeechFramePcm))
                << "slot " << i << ", sample " << k;
        previous = burst;
    }
}

}  // namespace
