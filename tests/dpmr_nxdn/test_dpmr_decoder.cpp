// The dPMR decoder on generated transmissions at the level the decode thread delivers (+3 at 211):
// a first call lets the level tracker settle (the first FS2 syncs are sliced against the start
// levels), the call under test follows it. What is checked: each payload frame's printed line
// (colour code, talkgroup and source with their marks, scrambling, voice or data), the status
// texts, the eight voice frames handed to the voice layer as they were sent, the error counts and
// texts through synthesis to the audio ring, and the bridge over bad frames that never replays an
// earlier call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decoders/digivoice/dpmr_decoder.h"
#include "tests/ambe_voice/recording_voice_decoder.h"
#include "tests/dpmr_nxdn/fsk_feed.h"
#include "tests/gen/dpmr_signal.h"

using namespace fsktest;

namespace {

// The value of a seven-character identifier by its place values (the digit '*' is 10).
std::uint32_t IdValue(const std::string& digits) {
    const std::uint32_t places[7] = {1464100, 146410, 14641, 1331, 121, 11, 1};
    std::uint32_t v = 0;
    for (int i = 0; i < 7; ++i) v += places[i] * static_cast<std::uint32_t>(digits[static_cast<std::size_t>(i)] == '*' ? 10 : digits[static_cast<std::size_t>(i)] - '0');
    return v;
}

// The colour-code field of a 12-bit sign pattern: -3 where the pattern has a 1, +3 elsewhere.
gen::DpmrColourCode ColourField(int pattern) {
    gen::DpmrColourCode field{};
    for (int s = 0; s < 12; ++s) field[static_cast<std::size_t>(s)] = ((pattern >> (11 - s)) & 1) ? 3 : 1;
    return field;
}
// Colour code 5 of the table.
constexpr int kColour5 = 0x066;

// Air bits of a control-channel block: bit 6 j + i is bit j of code word i. Bits 0 and 1 of a code
// word (syndrome 14 XOR 7 = 9, which names no bit) defeat its correction and the CRC.
std::vector<gen::DpmrCchFlip> BreakWord(int pair, int cch, int word) {
    return {{pair, cch, 6 * 0 + word}, {pair, cch, 6 * 1 + word}};
}

std::vector<RecordingVoiceDecoder::Frame> AllSent(const gen::DpmrStreamBuilder& b) {
    std::vector<RecordingVoiceDecoder::Frame> frames;
    for (const gen::AmbeFrame& f : b.Sent().frames) frames.push_back(ToRecorded(f));
    return frames;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// +3 -3 +3 ...: no dPMR sync pattern fits into it.
std::vector<std::uint8_t> Alternating(int symbols) {
    std::vector<std::uint8_t> dibits;
    for (int i = 0; i < symbols; ++i) dibits.push_back(i % 2 ? 3 : 1);
    return dibits;
}

// The call that lets the levels settle: talkgroup "0000001", source "0000002".
constexpr int kWarmUpPairs = 10;
gen::DpmrCall WarmUpCall(int mode = gen::kDpmrModeVoice) {
    gen::DpmrCall call;
    call.talkgroup = 1;
    call.source = 2;
    call.mode = mode;
    call.pairs = kWarmUpPairs;
    call.colourCode = ColourField(kColour5);
    return call;
}

gen::DpmrCall TestCall() {
    gen::DpmrCall call;
    call.talkgroup = IdValue("1234567");
    call.source = IdValue("*98*7*6");
    call.colourCode = ColourField(kColour5);
    call.pairs = 4;
    return call;
}

class DpmrDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(decoder.Setup(), 1);
        decoder.SetPrinterOutput(out.File());
        decoder.SetStatus(&status);
    }
    void Run(const gen::DpmrStreamBuilder& builder) { RunDibits(builder.Dibits()); }
    void RunDibits(const std::vector<std::uint8_t>& dibits) {
        Feed(decoder, DecoderSamples(dibits, gen::Fsk4Mode::Dpmr, kScaleDpmr), Chunking::Ring3Blocks,
             [this] { seen.Look(status); });
        text = out.Text();
        lines = LinesWith(text, "VOICE e:");
    }
    // The part of payload line n (counted from the end, 1 = last) from the colour code on.
    std::string Tail(int fromEnd) const {
        if (static_cast<int>(lines.size()) < fromEnd) return "<no line>";
        const std::string& line = lines[lines.size() - static_cast<std::size_t>(fromEnd)];
        const std::size_t at = line.find(" | Color Code=");
        return at == std::string::npos ? line : line.substr(at);
    }
    // The frames the voice layer was handed for the call's pairs first..first+count-1 (0-based
    // within the call), as sent.
    std::vector<RecordingVoiceDecoder::Frame> SentFrames(const gen::DpmrStreamBuilder& b, int call, int first,
                                                         int count) const {
        std::vector<RecordingVoiceDecoder::Frame> frames;
        const gen::DpmrCallRecord& c = b.Sent().calls[static_cast<std::size_t>(call)];
        for (int p = first; p < first + count; ++p) {
            const gen::DpmrPairRecord& pair = b.Sent().pairs[c.firstPair + static_cast<std::size_t>(p)];
            for (int k = 0; k < 8; ++k)
                frames.push_back(ToRecorded(b.Sent().frames[static_cast<std::size_t>(pair.firstFrame + k)]));
        }
        return frames;
    }
    std::vector<RecordingVoiceDecoder::Frame> LastHanded(std::size_t n) const {
        if (voice.frames.size() < n) return voice.frames;
        return {voice.frames.end() - static_cast<std::ptrdiff_t>(n), voice.frames.end()};
    }

    RecordingVoiceDecoder voice;
    CDpmrDecoder decoder{voice};
    StandaloneStatus<SyncVoiceTexts> status;
    MemoryStream out;
    std::string text;
    std::vector<std::string> lines;
    SeenTexts seen;
};

TEST_F(DpmrDecoderTest, IdentifiersOverFrameNumbersZeroToThreeGiveTalkgroupAndSourceMarkedOk) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall());
    b.AddCall(TestCall());
    Run(b);
    ASSERT_GE(lines.size(), 4u) << text;
    // Pair 0 carries frame numbers 0 and 1 (the talkgroup), pair 1 frames 2 and 3 (the source).
    EXPECT_EQ(Tail(4), " | Color Code=05 | TG=1234567 (OK)      | Src=0000002 (OK)      | Voice ");
    EXPECT_EQ(Tail(3), " | Color Code=05 | TG=1234567 (OK)      | Src=*98*7*6 (OK)      | Voice ");
    EXPECT_EQ(Tail(2), " | Color Code=05 | TG=1234567 (OK)      | Src=*98*7*6 (OK)      | Voice ");
    EXPECT_EQ(Tail(1), " | Color Code=05 | TG=1234567 (OK)      | Src=*98*7*6 (OK)      | Voice ");
    // Every payload line starts with the sync line, the FS2 dispatch and the input level.
    const std::string start = std::string("Sync: ") + " +dPMR     " + " mod: GFSK dPMR Frame sync 2 inlvl: ";
    for (const std::string& line : lines) EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    EXPECT_TRUE(seen.sync.count("Sync"));
    EXPECT_TRUE(seen.voice.count("V-Traffic"));
    EXPECT_EQ(decoder.Frames().ColourCode(), 5);
}

TEST_F(DpmrDecoderTest, APairWithBothBlocksBrokenKeepsTheTextsMarkedCrcErrAndPlaysNothing) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall());
    gen::DpmrCall call = TestCall();
    for (int cch : {0, 1})
        for (const gen::DpmrCchFlip& f : BreakWord(2, cch, 0)) call.cchFlips.push_back(f);
    b.AddCall(call);
    Run(b);
    ASSERT_GE(lines.size(), 4u) << text;
    EXPECT_EQ(Tail(2), " | Color Code=05 | TG=1234567 (CRC ERR) | Src=*98*7*6 (CRC ERR) | Voice ");
    // The next pair's blocks are good again (frame numbers 2 and 3: the source).
    EXPECT_EQ(Tail(1), " | Color Code=05 | TG=1234567 (CRC ERR) | Src=*98*7*6 (OK)      | Voice ");
    // The broken pair's frames never reach the voice layer; the pairs around it do.
    std::vector<RecordingVoiceDecoder::Frame> expected = SentFrames(b, 1, 0, 2);
    const std::vector<RecordingVoiceDecoder::Frame> last = SentFrames(b, 1, 3, 1);
    expected.insert(expected.end(), last.begin(), last.end());
    EXPECT_EQ(FrameDiff(LastHanded(expected.size()), expected), "");
}

TEST_F(DpmrDecoderTest, OneBrokenBlockGivesTheIdentifierMarkedCrcErr) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall());
    gen::DpmrCall call = TestCall();
    call.pairs = 1;
    // Code word 1 of the first block carries identifier bits 6 to 11: it fails, its first word
    // still decodes, so the block is used but cannot vouch for the identifier.
    call.cchFlips = BreakWord(0, 0, 1);
    b.AddCall(call);
    Run(b);
    ASSERT_FALSE(lines.empty()) << text;
    EXPECT_NE(Tail(1).find("(CRC ERR) | Src=0000002 (OK)      | Voice "), std::string::npos) << Tail(1);
    EXPECT_EQ(Tail(1).find("TG=1234567"), std::string::npos) << "two wrong identifier bits: " << Tail(1);
    // The other block's CRC is good: the frame is played.
    EXPECT_EQ(FrameDiff(LastHanded(8), SentFrames(b, 1, 0, 1)), "");
}

TEST_F(DpmrDecoderTest, AColourFieldOfNoPatternPrintsQuestionMarks) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall());
    gen::DpmrCall call = TestCall();
    call.pairs = 1;
    call.colourCode = gen::DpmrPlaceholderColourCode();  // +3 -3 +3 ...: none of the 64 patterns
    b.AddCall(call);
    Run(b);
    EXPECT_EQ(Tail(1), " | Color Code=?? | TG=1234567 (OK)      | Src=0000002 (OK)      | Voice ");
    EXPECT_EQ(decoder.Frames().ColourCode(), -1);
}

TEST_F(DpmrDecoderTest, DataInBothBlocksPrintsDataAndPlaysNothing) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall(gen::kDpmrModeData));
    gen::DpmrCall call = TestCall();
    call.mode = gen::kDpmrModeData;
    b.AddCall(call);
    Run(b);
    ASSERT_GE(lines.size(), 4u) << text;
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(EndsWith(Tail(n), "| Data ")) << Tail(n);
    EXPECT_EQ(Tail(1), " | Color Code=05 | TG=1234567 (OK)      | Src=*98*7*6 (OK)      | Data ");
    EXPECT_TRUE(voice.frames.empty());
    EXPECT_TRUE(voice.syntheses.empty());
    EXPECT_TRUE(seen.sync.count("Sync"));
    EXPECT_EQ(seen.voice, std::set<std::string>{"No Voice"});
}

TEST_F(DpmrDecoderTest, VoiceAndAppendedDataAndTheScramblingFlag) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall());
    gen::DpmrCall scrambled = TestCall();
    scrambled.pairs = 1;
    scrambled.format = 3;  // the communications format that sets the scrambling flag
    scrambled.mode = gen::kDpmrModeVoiceAppendedData;
    b.AddCall(scrambled);
    gen::DpmrCall clear = TestCall();
    clear.pairs = 1;
    clear.format = 1;  // neither clears nor sets
    b.AddCall(clear);
    gen::DpmrCall cleared = TestCall();
    cleared.pairs = 1;
    cleared.format = 0;
    b.AddCall(cleared);
    Run(b);
    ASSERT_GE(lines.size(), 3u) << text;
    EXPECT_EQ(Tail(3), " | Color Code=05 | TG=1234567 (OK)      | Src=0000002 (OK)      | Scrambler | Voice+Data ");
    EXPECT_EQ(Tail(2), " | Color Code=05 | TG=1234567 (OK)      | Src=0000002 (OK)      | Scrambler | Voice ");
    EXPECT_EQ(Tail(1), " | Color Code=05 | TG=1234567 (OK)      | Src=0000002 (OK)      | Voice ");
}

TEST_F(DpmrDecoderTest, TheEightFramesGoThroughTheVoiceLayerToTheRingWithBothErrorCounts) {
    CBlockRing ring(kAudioSlotBytes);
    decoder.SetAudioRing(&ring);
    voice.e0 = 1;
    voice.e1 = 2;
    gen::DpmrStreamBuilder b;
    gen::DpmrCall warm = WarmUpCall();
    warm.pairs = 9;  // 72 blocks: the ring keeps 99
    b.AddCall(warm);
    gen::DpmrCall call = TestCall();
    call.pairs = 2;
    b.AddCall(call);
    Run(b);
    const std::vector<RecordingVoiceDecoder::Frame> sent = SentFrames(b, 1, 0, 2);
    ASSERT_EQ(FrameDiff(LastHanded(sent.size()), sent), "");
    // The split steps: the corrections for all eight frames of a payload frame, then synthesis.
    ASSERT_GE(voice.calls.size(), 32u);
    const std::vector<std::string> steps(voice.calls.end() - 32, voice.calls.end());
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(steps[static_cast<std::size_t>(3 * k)], "CorrectC0");
        EXPECT_EQ(steps[static_cast<std::size_t>(3 * k + 1)], "Descramble");
        EXPECT_EQ(steps[static_cast<std::size_t>(3 * k + 2)], "CorrectData");
        EXPECT_EQ(steps[static_cast<std::size_t>(24 + k)], "Synthesize");
    }
    // Each synthesis gets its frame's parameter bits, E0 and E0 + E1, the quality and the sets.
    ASSERT_GE(voice.syntheses.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        const RecordingVoiceDecoder::Synthesis& s = voice.syntheses[voice.syntheses.size() - 16 + i];
        EXPECT_EQ(s.params, RecordingVoiceDecoder::ParamsOf(sent[i])) << i;
        EXPECT_EQ(s.errC0, 1);
        EXPECT_EQ(s.errTotal, 3);
        EXPECT_EQ(s.quality, 3);
        EXPECT_EQ(s.paramsId, 1);
    }
    // The error texts ("===" per frame) are printed after the line's voice mark.
    EXPECT_EQ(Tail(1), " | Color Code=05 | TG=1234567 (OK)      | Src=*98*7*6 (OK)      | Voice " +
                           std::string(24, '='));
    // Every synthesis went to the ring in order, scaled by 1/128.
    const std::vector<float> blocks = DrainFirstSamples(ring);
    ASSERT_EQ(blocks.size(), voice.syntheses.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_FLOAT_EQ(blocks[i], static_cast<float>(i + 1) / 128.0f);
    EXPECT_EQ(decoder.Frames().BlocksPlayed(), static_cast<std::int64_t>(blocks.size()));
}

// Bad control channels with a readable first code word in both blocks: the frame may be bridged.
gen::DpmrCall WithBadPairs(gen::DpmrCall call, std::initializer_list<int> pairs) {
    for (int p : pairs)
        for (int cch : {0, 1})
            for (const gen::DpmrCchFlip& f : BreakWord(p, cch, 1)) call.cchFlips.push_back(f);
    return call;
}

TEST_F(DpmrDecoderTest, BadFramesInsideATransmissionAreBridgedForTwoFramesOnly) {
    gen::DpmrStreamBuilder b;
    b.AddCall(WarmUpCall());
    gen::DpmrCall call = TestCall();
    call.pairs = 5;
    b.AddCall(WithBadPairs(call, {1, 2, 3}));
    Run(b);
    // Pair 0 is good; pairs 1 and 2 replay its parameters, pair 3 is too far from it, pair 4 is
    // good again.
    const std::vector<RecordingVoiceDecoder::Frame> sent = SentFrames(b, 1, 0, 5);
    ASSERT_GE(voice.syntheses.size(), 32u);
    const std::size_t base = voice.syntheses.size() - 32;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto p0 = RecordingVoiceDecoder::ParamsOf(sent[i]);
        EXPECT_EQ(voice.syntheses[base + i].params, p0) << i;
        EXPECT_EQ(voice.syntheses[base + 8 + i].params, p0) << "pair 1 replays pair 0, frame " << i;
        EXPECT_EQ(voice.syntheses[base + 16 + i].params, p0) << "pair 2 replays pair 0, frame " << i;
        EXPECT_EQ(voice.syntheses[base + 24 + i].params, RecordingVoiceDecoder::ParamsOf(sent[32 + i])) << i;
    }
    EXPECT_EQ(decoder.Frames().FramesReplayed(), 2);
}

TEST_F(DpmrDecoderTest, ALoneFs2AfterACallNeverReplaysIt) {
    gen::DpmrStreamBuilder first;
    first.AddCall(WarmUpCall());
    gen::DpmrCall call = TestCall();
    call.pairs = 2;
    first.AddCall(call);
    // Shortly after the call (too soon for a loss of sync): a lone payload frame whose blocks
    // fail their CRC but decode their first code words, as a false FS2 match on noise may look.
    gen::DpmrStreamBuilder later;
    gen::DpmrCall lone = WithBadPairs(TestCall(), {0});
    lone.pairs = 1;
    lone.header = false;
    lone.end = false;
    lone.preambleSymbols = 0;
    later.AddCall(lone);
    // A new call whose second frame has both first code words broken: not usable, not bridged.
    gen::DpmrCall next = TestCall();
    next.pairs = 2;
    for (int cch : {0, 1})
        for (const gen::DpmrCchFlip& f : BreakWord(1, cch, 0)) next.cchFlips.push_back(f);
    later.AddCall(next);
    std::vector<std::uint8_t> dibits = first.Dibits();
    const std::vector<std::uint8_t> gap = Alternating(1000);
    dibits.insert(dibits.end(), gap.begin(), gap.end());
    dibits.insert(dibits.end(), later.Dibits().begin(), later.Dibits().end());
    RunDibits(dibits);
    ASSERT_GE(lines.size(), 4u) << text;
    // The lone frame was handled as voice but played nothing, nor did the broken frame.
    EXPECT_TRUE(EndsWith(Tail(3), "| Voice ")) << Tail(3);
    EXPECT_TRUE(EndsWith(Tail(1), "| Voice ")) << Tail(1);
    EXPECT_EQ(decoder.Frames().FramesReplayed(), 0);
    std::vector<RecordingVoiceDecoder::Frame> expected = SentFrames(first, 1, 0, 2);
    const std::vector<RecordingVoiceDecoder::Frame> next0 = SentFrames(later, 1, 0, 1);
    expected.insert(expected.end(), next0.begin(), next0.end());
    EXPECT_EQ(FrameDiff(LastHanded(expected.size()), expected), "");
    EXPECT_EQ(voice.syntheses.size(), voice.frames.size());
}

TEST_F(DpmrDecoderTest, AFrameRetriedForWantOfSamplesPrintsItsSyncOnce) {
    // A search that finds FS2 near the end of what is buffered: the frame waits for the next block.
    std::vector<std::uint8_t> dibits = Alternating(1700);
    gen::DpmrStreamBuilder b;
    gen::DpmrCall lone = TestCall();
    lone.pairs = 1;
    lone.header = false;
    lone.end = false;
    lone.preambleSymbols = 0;
    b.AddCall(lone);
    dibits.insert(dibits.end(), b.Dibits().begin(), b.Dibits().end());
    const std::vector<std::int32_t> samples = DecoderSamples(dibits, gen::Fsk4Mode::Dpmr, kScaleDpmr);
    // Exactly what the search may take: it ends on FS2 with fewer than 372 symbols left.
    const int first = decoder.SearchSamplesNeeded();
    decoder.AppendAndProcess(samples.data(), first);
    EXPECT_EQ(decoder.FrameAttempt(), 1) << out.Text();
    EXPECT_EQ(Count(out.Text(), "VOICE e:"), 0);
    decoder.AppendAndProcess(samples.data() + first, static_cast<int>(samples.size()) - first);
    text = out.Text();
    EXPECT_EQ(Count(text, "dPMR Frame sync 2 "), 1) << text;
    EXPECT_EQ(Count(text, "inlvl: "), 1) << text;
    EXPECT_EQ(Count(text, "VOICE e:"), 1) << text;
}

TEST_F(DpmrDecoderTest, TheOtherFrameSyncsOnlyPrintAndReadNothing) {
    const struct {
        int type;
        const char* printed;
    } cases[] = {
        {kDpmrSyncFs1, "\n"},
        {kDpmrSyncFs3, "dPMR Frame sync 3 \n"},
        {kDpmrSyncFs4, "dPMR Frame sync 4 "},
    };
    const std::vector<std::int32_t> samples(20 * kDpmrPayloadSymbols, 0);
    decoder.Append(samples.data(), static_cast<int>(samples.size()));
    const std::size_t voiceCalls = voice.calls.size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::size_t before = out.Text().size();
        decoder.State().syncType = c.type;
        EXPECT_TRUE(decoder.Frames().ProcessFrame(decoder.Reader(), decoder.Options(), decoder.State()));
        EXPECT_EQ(out.Text().substr(before), c.printed);
        EXPECT_EQ(decoder.Store().Consumed(), 0);
    }
    EXPECT_EQ(voice.calls.size(), voiceCalls);
}

class DpmrChunking : public ::testing::TestWithParam<Chunking> {};

TEST_P(DpmrChunking, GivesTheSameLinesAndFramesAsRing3Blocks) {
    // A loud signal (+3 near 10,000) settles within a few syncs, so a short stream that fits the
    // sample store in one block still carries decoded frames.
    gen::DpmrStreamBuilder b;
    gen::DpmrCall call = TestCall();
    call.pairs = 3;
    b.AddCall(call);
    const std::vector<std::int32_t> samples = DecoderSamples(b.Dibits(), gen::Fsk4Mode::Dpmr, kScaleDpmr * 48, {}, 40000);
    ASSERT_LE(samples.size(), static_cast<std::size_t>(FskSampleStore::kCapacity));
    auto run = [&](Chunking c, std::string& printed, std::vector<RecordingVoiceDecoder::Frame>& frames) {
        RecordingVoiceDecoder v;
        CDpmrDecoder d(v);
        ASSERT_EQ(d.Setup(), 1);
        MemoryStream o;
        d.SetPrinterOutput(o.File());
        Feed(d, samples, c);
        printed = o.Text();
        frames = v.frames;
    };
    std::string reference, printed;
    std::vector<RecordingVoiceDecoder::Frame> referenceFrames, frames;
    run(Chunking::Ring3Blocks, reference, referenceFrames);
    run(GetParam(), printed, frames);
    EXPECT_EQ(printed, reference);
    EXPECT_EQ(FrameDiff(frames, referenceFrames), "");
    // Not vacuous: every pair was handled and, once the levels have settled (a few syncs), its
    // frames are those sent.
    EXPECT_EQ(Count(reference, "VOICE e:"), 3) << reference;
    const std::vector<RecordingVoiceDecoder::Frame> sent = AllSent(b);
    ASSERT_EQ(referenceFrames.size(), sent.size());
    EXPECT_EQ(FrameDiff({referenceFrames.end() - 8, referenceFrames.end()}, {sent.end() - 8, sent.end()}), "");
}

INSTANTIATE_TEST_SUITE_P(Feeds, DpmrChunking, ::testing::Values(Chunking::SoundCardCalls, Chunking::OneBlock),
                         [](const auto& info) { return std::string(info.param == Chunking::OneBlock ? "OneBlock" : "SoundCardCalls"); });

}  // namespace
