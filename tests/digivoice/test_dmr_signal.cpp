// The DMR decoder on modulated signals from the four-level FSK generator (root-raised-cosine
// pulses, the front end's ring-3 scale or the sound card's): the same stream cut into the decode
// thread's blocks, into the sound-card path's calls or handed over at once gives the same result;
// and calls survive the generator's impairments.
//
// With shaped pulses the symbol recovery (timing from level crossings during the sync search only,
// an averaging window around the symbol centre) leaves a few symbol errors even on a clean signal,
// so voice frames are compared with a bound on their bit errors; the link control, checked by its
// codes, must come out exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decoders/digivoice/fsk_sample_store.h"
#include "tests/digivoice/dmr_decoder_rig.h"

namespace {

using namespace dmrtest;
using Frame = RecordingVoiceDecoder::Frame;

gen::DmrVoiceCall Call(int slot, std::uint32_t source, std::uint32_t destination, int superframes,
                       int flco = gen::kDmrFlcoGroup) {
    gen::DmrVoiceCall call;
    call.slot = slot;
    call.lc.flco = flco;
    call.lc.source = source;
    call.lc.destination = destination;
    call.superframes = superframes;
    return call;
}

int Distance(const Frame& a, const Frame& b) {
    int n = 0;
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 24; ++c) n += a[r][c] != b[r][c] ? 1 : 0;
    return n;
}

// The whole result of a run, for comparing runs.
struct Outcome {
    std::string text;
    std::vector<double> symbols;
    std::vector<Frame> frames;
    std::vector<float> played;
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    std::string syncText, voiceText;
};

Outcome Collect(Rig& rig) {
    Outcome o;
    o.text = rig.out.Text();
    o.symbols = rig.scatter.xs;
    o.frames = rig.voice.frames;
    o.played = rig.played;
    for (const auto& row : rig.Rows()) o.rows.emplace_back(row.record.source, row.record.destination);
    o.syncText = std::string(rig.dec.SyncText());
    o.voiceText = std::string(rig.dec.VoiceText());
    return o;
}

TEST(DmrChunking, BlocksSoundCardCallsAndOneBlockGiveTheSameResult) {
    // Data bursts, a call and idle bursts: short enough for the sample store to take it at once.
    gen::DmrStreamBuilder b;
    b.AddIdle(6);
    for (int type : {3, 6, 7}) {
        gen::DmrDataBurst burst;
        burst.slot = 1;
        burst.dataType = type;
        b.AddDataBurst(burst);
    }
    b.AddVoiceCall(Call(0, 2001, 3001, 2));
    b.AddIdle(4);
    gen::Fsk4Options options;
    options.impairments.timingPhase = 0.3;
    options.impairments.snrDb = 25.0;
    const auto ints = StreamInts(b.Dibits(), options);
    ASSERT_LE(ints.size(), static_cast<std::size_t>(FskSampleStore::kCapacity));

    Rig blocks;
    blocks.Feed(ints, kDecodeBlock);
    Rig soundCard;
    soundCard.FeedSoundCard(ints, kSoundCardBlock);
    Rig whole;
    whole.Feed(ints, ints.size());
    const Outcome reference = Collect(blocks);
    // The run decoded something worth comparing.
    ASSERT_EQ(reference.rows.size(), 1u);
    EXPECT_EQ(reference.rows[0], std::make_pair(2001, 3001));
    EXPECT_EQ(reference.frames.size(), 16u + 18u);
    EXPECT_GT(reference.symbols.size(), 3000u);
    EXPECT_NE(reference.text.find("Sync: no sync\n"), std::string::npos);

    for (Rig* rig : {&soundCard, &whole}) {
        SCOPED_TRACE(rig == &whole ? "one block" : "sound-card calls");
        const Outcome o = Collect(*rig);
        EXPECT_EQ(o.text, reference.text);
        EXPECT_EQ(o.symbols, reference.symbols);
        EXPECT_EQ(o.frames, reference.frames);
        EXPECT_EQ(o.played, reference.played);
        EXPECT_EQ(o.rows, reference.rows);
        EXPECT_EQ(o.syncText, reference.syncText);
        EXPECT_EQ(o.voiceText, reference.voiceText);
    }
}

struct Impaired {
    const char* name;
    gen::Fsk4Impairments impairments;
    bool soundCard = false;
};

gen::Fsk4Impairments With(void (*change)(gen::Fsk4Impairments&)) {
    gen::Fsk4Impairments i;
    change(i);
    return i;
}

TEST(DmrImpairments, AVoiceCallSurvivesTheGeneratorsImpairments) {
    const Impaired cases[] = {
        {"clean", {}},
        {"timing phase 0.25", With([](auto& i) { i.timingPhase = 0.25; })},
        {"timing phase 0.5", With([](auto& i) { i.timingPhase = 0.5; })},
        {"timing phase 0.75", With([](auto& i) { i.timingPhase = 0.75; })},
        {"carrier +500 Hz", With([](auto& i) { i.carrierOffsetHz = 500.0; })},
        {"carrier -500 Hz", With([](auto& i) { i.carrierOffsetHz = -500.0; })},
        {"SNR 20 dB", With([](auto& i) { i.snrDb = 20.0; })},
        {"symbol clock +25 ppm", With([](auto& i) { i.clockErrorPpm = 25.0; })},
        {"symbol clock -25 ppm", With([](auto& i) { i.clockErrorPpm = -25.0; })},
        {"sound card", {}, true},
        {"sound card, phase 0.6, SNR 25 dB", With([](auto& i) {
             i.timingPhase = 0.6;
             i.snrDb = 25.0;
         }), true},
    };
    gen::DmrStreamBuilder b;
    b.AddIdle(10);
    b.AddVoiceCall(Call(1, 7654321, 99, 6, gen::kDmrFlcoUnitToUnit));
    b.AddIdle(16);
    const auto expected = CallFrames(b.Sent(), 0, 2);
    ASSERT_EQ(expected.size(), 106u);
    for (const Impaired& c : cases) {
        SCOPED_TRACE(c.name);
        gen::Fsk4Options options;
        options.impairments = c.impairments;
        options.impairments.seed = 11;
        Rig rig;
        if (c.soundCard) {
            auto ints = gen::Fsk4SoundCardInts(gen::Fsk4SoundCard(b.Dibits(), options));
            ints.insert(ints.end(), kTrailingZeros, 0);
            rig.FeedSoundCard(ints);
        } else {
            rig.Feed(StreamInts(b.Dibits(), options));
        }
        const auto rows = rig.Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].record.source, 7654321);
        EXPECT_EQ(rows[0].record.destination, 99);
        EXPECT_EQ(rows[0].record.callKind, DmrCallKind::Unit);
        ASSERT_EQ(rig.voice.frames.size(), expected.size());
        int exact = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int d = Distance(rig.voice.frames[i], expected[i]);
            EXPECT_LE(d, 4) << "frame " << i;
            exact += d == 0 ? 1 : 0;
        }
        EXPECT_GE(exact, 66) << "of " << expected.size();
        EXPECT_EQ(CountOf(rig.out.Text(), "[SLOT1]  VOICE e:"), 6);
    }
}

TEST(DmrImpairments, DataBurstsKeepTheirSyncAtTwoHundredPpm) {
    // Each data burst is followed by a new search, whose timing correction follows the clock.
    gen::DmrStreamBuilder b;
    b.AddIdle(60);
    for (double ppm : {200.0, -200.0}) {
        SCOPED_TRACE(ppm);
        gen::Fsk4Options options;
        options.impairments.clockErrorPpm = ppm;
        Rig rig;
        rig.Feed(StreamInts(b.Dibits(), options));
        int lines = 0;
        for (const std::string& line : Lines(rig.out.Text()))
            if (line.find("inlvl") != std::string::npos) ++lines;
        // Every burst from the first sync on; only the last lacks the samples behind it.
        EXPECT_GE(lines, 58);
        EXPECT_EQ(CountOf(rig.out.Text(), "Sync: no sync\n"), 1);
    }
}

TEST(DmrImpairments, CallsInBothSlotsAtOnceWithNoise) {
    gen::DmrVoiceCall first = Call(0, 11, 21, 2);
    first.terminator = false;
    gen::DmrVoiceCall second = Call(1, 12, 22, 6, gen::kDmrFlcoUnitToUnit);
    gen::DmrStreamBuilder b;
    b.AddIdle(10);
    b.AddVoiceCalls(first, second);
    b.AddIdle(16);
    gen::Fsk4Options options;
    options.impairments.snrDb = 25.0;
    options.impairments.timingPhase = 0.25;
    Rig rig;
    rig.Feed(StreamInts(b.Dibits(), options));
    const auto rows = rig.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::make_pair(rows[0].record.source, rows[0].record.destination), std::make_pair(11, 21));
    EXPECT_EQ(std::make_pair(rows[1].record.source, rows[1].record.destination), std::make_pair(12, 22));
    EXPECT_EQ(rows[1].record.callKind, DmrCallKind::Unit);
    EXPECT_EQ(rig.voice.frames.size(), (16u + 18u) + (16u + 3u * 18u));
}

}  // namespace
