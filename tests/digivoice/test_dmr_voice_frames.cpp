// An AMBE frame from its 36 air dibits to the audio ring: the deinterleaving tables place the 72
// bits exactly where the vocoder's order (built in the generator from the frame convention) sent
// them, and one frame through the voice layer becomes one ring block of 160 scaled samples, with
// its error marks printed after the superframe's "VOICE e:".
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "decoders/digivoice/dmr_frame_decoder.h"
#include "decoders/digivoice/dmr_voice_play.h"
#include "tests/digivoice/dmr_decoder_rig.h"
#include "tests/gen/ambe_frame.h"

namespace {

using namespace dmrtest;

TEST(DmrAmbeFrames, TheTablesPlaceEveryAirBitAtItsFramePosition) {
    std::set<std::pair<int, int>> positions;
    for (int i = 0; i < kDmrAmbeFrameDibits; ++i) {
        const auto k = static_cast<std::size_t>(i);
        positions.insert({kDmrAmbeInterleave.w[k], kDmrAmbeInterleave.x[k]});
        positions.insert({kDmrAmbeInterleave.y[k], kDmrAmbeInterleave.z[k]});
    }
    // A one-to-one map onto the 24 + 23 + 11 + 14 bits the rows use.
    ASSERT_EQ(positions.size(), 72u);
    for (const auto& [row, column] : positions) EXPECT_LT(column, gen::kAmbeRowBits[row]) << row;

    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        const gen::AmbeFrame sent = gen::AmbeFrameFromParams(gen::AmbeRandomParams(seed));
        const gen::AmbeDibits air = gen::AmbeFrameToDibits(sent);
        int dibits[kDmrAmbeFrameDibits];
        for (int i = 0; i < kDmrAmbeFrameDibits; ++i) dibits[i] = air[static_cast<std::size_t>(i)];
        gen::AmbeFrame placed;
        // In two pieces, as frame 2 arrives around a burst's centre.
        dmr_ambe_place(placed.bits, dibits, 0, 18);
        dmr_ambe_place(placed.bits, dibits + 18, 18, kDmrAmbeFrameDibits);
        EXPECT_EQ(placed, sent) << seed;
    }
}

TEST(DmrAmbeFrames, OneFrameBecomesOneScaledRingBlock) {
    RecordingVoiceDecoder voice;
    voice.e0 = 1;
    voice.e1 = 2;
    auto params = voice.NewParams();
    CBlockRing ring(kAudioSlotBytes);
    char frame[4][24] = {};
    frame[0][5] = 1;
    float out[kAmbeFrameSamples];
    AmbeFrameResult result;
    ASSERT_TRUE(fsk_play_ambe_frame(voice, *params, frame, kAmbeVoiceQuality, out, result, &ring, kDmrAudioWaitMs));
    EXPECT_EQ(result.errC0, 1);
    EXPECT_EQ(result.errTotal, 3);
    EXPECT_STREQ(result.errText, "===");
    EXPECT_EQ(out[0], 1.0f);
    std::vector<float> block(kFskVoiceBlockFloats, -1.0f);
    ASSERT_TRUE(ring.PopBlock(block.data(), kAudioSlotBytes, 0));
    for (int i = 0; i < kFskVoiceBlockFloats; ++i)
        ASSERT_EQ(block[static_cast<std::size_t>(i)], i < kAmbeFrameSamples ? 1.0f / 128.0f : 0.0f) << i;
    ASSERT_EQ(voice.frames.size(), 1u);
    EXPECT_EQ(voice.frames[0][0][5], 1);
    EXPECT_EQ(voice.calls, (std::vector<std::string>{"NewParams", "CorrectC0", "Descramble", "CorrectData", "Synthesize"}));
    EXPECT_EQ(voice.syntheses[0].quality, kAmbeVoiceQuality);

    // Without a ring the frame is still decoded; a full ring drops the block after its wait.
    EXPECT_FALSE(fsk_play_ambe_frame(voice, *params, frame, kAmbeVoiceQuality, out, result, nullptr, kDmrAudioWaitMs));
    EXPECT_EQ(voice.syntheses.size(), 2u);
    for (int i = 0; i < CBlockRing::kSlots - 1; ++i) ASSERT_TRUE(ring.PushBlock(out, sizeof out, 0));
    EXPECT_FALSE(fsk_play_ambe_frame(voice, *params, frame, kAmbeVoiceQuality, out, result, &ring, kDmrAudioWaitMs));
    EXPECT_EQ(ring.Count(), CBlockRing::kSlots - 1);
}

TEST(DmrAmbeFrames, TheErrorMarksFollowTheVoiceLineAndStayInTheState) {
    gen::DmrVoiceCall call;
    call.lc.source = 1;
    call.lc.destination = 2;
    call.superframes = 2;
    gen::DmrStreamBuilder b;
    b.AddIdle(10);
    b.AddVoiceCall(call);
    b.AddIdle(16);
    Rig rig;
    rig.voice.e0 = 2;
    rig.voice.e1 = 0;
    // No trailing silence: a loss of sync would clear the marks and counts.
    rig.Feed(HeldInts(b.Dibits(), 0));
    const std::string text = rig.out.Text();
    // The first superframe plays 16 frames, the second 18; each prints its "==".
    EXPECT_NE(text.find("  VOICE e:" + std::string(2 * 16, '=') + " LC"), std::string::npos) << text;
    EXPECT_NE(text.find("  VOICE e:" + std::string(2 * 18, '=') + " LC"), std::string::npos) << text;
    EXPECT_EQ(rig.dec.State().errorsFirstWord, 2);
    EXPECT_EQ(rig.dec.State().errorsTotal, 2);
    EXPECT_STREQ(rig.dec.State().errorText.data(), "==");
    EXPECT_EQ(rig.dec.State().voiceOutput[0], 34.0f);  // the last of 34 syntheses
}

}  // namespace
