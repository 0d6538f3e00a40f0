// The DMR decoder on generated streams (tests/gen, written from TS 102 361-1): voice calls with
// their frames, rows and texts; data bursts of every data type with their lines and log; the
// sync source; broken embedded signalling; both slots; what a frame retried for want of samples
// prints; and the dibit buffer wrapping under the look-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decoders/digivoice/dmr_texts.h"
#include "tests/digivoice/dmr_decoder_rig.h"

namespace {

using namespace dmrtest;

// Idle periods before a call, so that the level estimate has settled (it halves its error at every
// sync) before the frames that count, and after it, so that the loop gets past the terminator.
constexpr int kLeadPeriods = 10;
constexpr int kTailPeriods = 16;
constexpr int kFramesPerSuperframe = 18;
// The first superframe after a new voice sync plays only frame 3 of its first burst.
constexpr int kSkippedFirstFrames = 2;

gen::DmrVoiceCall Call(int slot, std::uint32_t source, std::uint32_t destination, int flco = gen::kDmrFlcoGroup) {
    gen::DmrVoiceCall call;
    call.slot = slot;
    call.colourCode = 5;
    call.lc.flco = flco;
    call.lc.source = source;
    call.lc.destination = destination;
    call.superframes = 6;
    return call;
}

std::vector<std::uint8_t> OneCall(const gen::DmrVoiceCall& call, gen::DmrSent* sent = nullptr) {
    gen::DmrStreamBuilder b;
    b.AddIdle(kLeadPeriods);
    b.AddVoiceCall(call);
    b.AddIdle(kTailPeriods);
    if (sent) *sent = b.Sent();
    return b.Dibits();
}

// Every dibit the frame layer reads through the reader becomes a scatter point (handed on in
// batches of 20): 120 per data burst, 1704 per voice superframe.
std::size_t DibitsRead(const std::string& text) {
    std::size_t dibits = 0;
    for (const std::string& line : Lines(text)) {
        if (line.find("inlvl") == std::string::npos) continue;
        dibits += line.find("  VOICE e:") != std::string::npos ? 1704 : 120;
    }
    return dibits / 20 * 20;
}

// Every played block carries the synthesis number n of the recording layer, x 1/128.
std::vector<float> Numbered(int count) {
    std::vector<float> v;
    for (int n = 1; n <= count; ++n) v.push_back(static_cast<float>(n) / 128.0f);
    return v;
}

TEST(DmrVoice, HeaderSixSuperframesAndTerminatorGiveTheirFramesTheTextsAndOneRow) {
    gen::DmrSent sent;
    const auto dibits = OneCall(Call(0, 1234567, 9), &sent);
    Rig rig;
    rig.Feed(HeldInts(dibits, 0));
    // Until the signal ends the decoder shows sync and voice traffic.
    EXPECT_EQ(rig.table.CopyStatus().sync.View(), "Sync");
    EXPECT_EQ(rig.table.CopyStatus().voice.View(), "V-Traffic");
    EXPECT_EQ(rig.dec.VoiceText(), "V-Traffic");

    const auto expected = CallFrames(sent, 0, kSkippedFirstFrames);
    ASSERT_EQ(expected.size(), 16u + 5u * kFramesPerSuperframe);
    EXPECT_EQ(rig.voice.frames, expected);
    EXPECT_EQ(rig.played, Numbered(static_cast<int>(expected.size())));
    EXPECT_EQ(rig.malformedBlocks, 0);
    for (const auto& s : rig.voice.syntheses) EXPECT_EQ(s.quality, 3);

    const auto rows = rig.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.source, 1234567);
    EXPECT_EQ(rows[0].record.destination, 9);
    EXPECT_EQ(rows[0].record.callKind, DmrCallKind::Group);
    EXPECT_EQ(rows[0].record.reserved, 0);

    const std::string text = rig.out.Text();
    EXPECT_EQ(CountOf(text, "  VOICE e:"), 6) << text;
    EXPECT_EQ(rig.scatter.xs.size(), DibitsRead(text));
    EXPECT_EQ(CountOf(text, "[SLOT0]"), 6);
    EXPECT_EQ(CountOf(text, " VOICE Header \n"), 1);
    EXPECT_EQ(CountOf(text, " TLC          \n"), 1);
    // The link control is shown at the end of each superframe that completed it. The other slot
    // carries idle bursts.
    EXPECT_EQ(CountOf(text, " LC 01234567>G00000009\n"), 6);
    EXPECT_EQ(CountOf(text, "[SLOT0]  slot1   VOICE e:"), 6) << text;
    // No sync right after the frames: searching again shows "No Sync" and "No Voice".
    rig.Feed(std::vector<std::int32_t>(40000, 0));
    EXPECT_EQ(rig.table.CopyStatus().sync.View(), "No Sync");
    EXPECT_EQ(rig.table.CopyStatus().voice.View(), "No Voice");
    EXPECT_EQ(CountOf(rig.out.Text(), "Sync: no sync\n"), 1);
}

TEST(DmrVoice, CallsThroughTheirSignallingVariants) {
    struct Case {
        const char* name;
        gen::DmrVoiceCall call;
        int rows;
        DmrCallKind kind;
    };
    auto with = [](gen::DmrVoiceCall c, auto change) {
        change(c);
        return c;
    };
    auto everySuperframe = [](int burst, int bit) {
        std::vector<gen::DmrBitFlip> flips;
        for (int sf = 0; sf < 6; ++sf) flips.push_back({sf, burst, bit});
        return flips;
    };
    const Case cases[] = {
        {"unit-to-unit call", Call(0, 42, 16777215, gen::kDmrFlcoUnitToUnit), 1, DmrCallKind::Unit},
        {"call in slot 1", Call(1, 3100001, 4000), 1, DmrCallKind::Group},
        {"MS-sourced syncs", with(Call(0, 777, 88), [](auto& c) { c.source = gen::DmrSyncSource::MobileStation; }), 1,
         DmrCallKind::Group},
        {"LCSS 0 everywhere", with(Call(0, 777, 88), [](auto& c) { c.lcssZero = true; }), 0, DmrCallKind::Group},
        {"a corrupted column in every superframe",
         with(Call(0, 777, 88), [&](auto& c) { c.embeddedFlips = everySuperframe(3, 9); }), 0, DmrCallKind::Group},
        {"a corrupted column in the first superframe only",
         with(Call(0, 777, 88), [](auto& c) { c.embeddedFlips = {{0, 2, 30}}; }), 1, DmrCallKind::Group},
        {"two EMB errors among its information bits",
         with(Call(0, 777, 88),
              [&](auto& c) {
                  for (int burst = 1; burst <= 4; ++burst)
                      for (int sf = 0; sf < 6; ++sf) {
                          c.embFlips.push_back({sf, burst, 1});
                          c.embFlips.push_back({sf, burst, 6});
                      }
              }),
         1, DmrCallKind::Group},
        {"an EMB parity error in every burst C",
         with(Call(0, 777, 88), [&](auto& c) { c.embFlips = everySuperframe(2, 12); }), 0, DmrCallKind::Group},
        {"vendor link control (FLCO 4)", Call(0, 777, 88, 4), 0, DmrCallKind::Group},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gen::DmrSent sent;
        const auto dibits = OneCall(c.call, &sent);
        Rig rig;
        rig.Feed(HeldInts(dibits));
        // The voice is played whatever happened to the signalling.
        EXPECT_EQ(rig.voice.frames, CallFrames(sent, 0, kSkippedFirstFrames));
        EXPECT_EQ(rig.played, Numbered(16 + 5 * kFramesPerSuperframe));
        const auto rows = rig.Rows();
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(rows[0].record.source, static_cast<std::int32_t>(c.call.lc.source));
            EXPECT_EQ(rows[0].record.destination, static_cast<std::int32_t>(c.call.lc.destination));
            EXPECT_EQ(rows[0].record.callKind, c.kind);
        }
        const std::string slotMark = c.call.slot == 0 ? "[SLOT0]" : "[SLOT1]";
        EXPECT_EQ(CountOf(rig.out.Text(), slotMark), 6);
    }
}

TEST(DmrVoice, ANewDestinationAddsARowTheSamePairNone) {
    gen::DmrStreamBuilder b;
    b.AddIdle(kLeadPeriods);
    b.AddVoiceCall(Call(0, 500, 9));
    b.AddIdle(4);
    b.AddVoiceCall(Call(0, 500, 9));
    b.AddIdle(4);
    b.AddVoiceCall(Call(1, 500, 10));
    b.AddIdle(kTailPeriods);
    Rig rig;
    rig.Feed(HeldInts(b.Dibits()));
    const auto rows = rig.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record.destination, 9);
    EXPECT_EQ(rows[1].record.destination, 10);
    EXPECT_EQ(rows[1].record.source, 500);
    // Each call starts after a data burst, so each skips its first two frames.
    EXPECT_EQ(rig.voice.frames.size(), 3u * (16u + 5u * kFramesPerSuperframe));
}

TEST(DmrVoice, BothSlotsCarryCallsTheDecoderFollowsOneAndThenTheOther) {
    gen::DmrVoiceCall first = Call(0, 11, 21);
    first.superframes = 2;
    first.terminator = false;
    gen::DmrVoiceCall second = Call(1, 12, 22, gen::kDmrFlcoUnitToUnit);
    gen::DmrStreamBuilder b;
    b.AddIdle(kLeadPeriods);
    b.AddVoiceCalls(first, second);
    b.AddIdle(kTailPeriods);
    const gen::DmrSent sent = b.Sent();
    Rig rig;
    rig.Feed(HeldInts(b.Dibits()));
    const auto rows = rig.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].record.source, 11);
    EXPECT_EQ(rows[0].record.callKind, DmrCallKind::Group);
    EXPECT_EQ(rows[1].record.source, 12);
    EXPECT_EQ(rows[1].record.destination, 22);
    EXPECT_EQ(rows[1].record.callKind, DmrCallKind::Unit);
    // Slot 0's call from its start; then slot 1's call from the superframe after slot 0's last one,
    // again without the first two frames after the new voice sync.
    std::vector<RecordingVoiceDecoder::Frame> expected = CallFrames(sent, 0, kSkippedFirstFrames);
    const auto rest = CallFrames(sent, 1, 2 * kFramesPerSuperframe + kSkippedFirstFrames);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(rig.voice.frames, expected);
    const std::string text = rig.out.Text();
    EXPECT_EQ(CountOf(text, "[SLOT0]  "), 2) << text;
    EXPECT_EQ(CountOf(text, "[SLOT1]  VOICE e:"), 4) << text;
}

TEST(DmrVoice, TheColourCodeInTheOtherSlotsTextLeavesItWhole) {
    // Slot 1's call starts first, so the decoder follows it while slot 0 carries voice bursts whose
    // centres are no sync word: slot 0's text then keeps the colour code written into it.
    gen::DmrVoiceCall zero = Call(0, 61, 71);
    zero.headerBursts = 3;
    zero.colourCode = 12;
    gen::DmrVoiceCall one = Call(1, 62, 72);
    one.colourCode = 12;
    gen::DmrStreamBuilder b;
    b.AddIdle(kLeadPeriods);
    b.AddVoiceCalls(zero, one);
    b.AddIdle(kTailPeriods);
    Rig rig;
    rig.Feed(HeldInts(b.Dibits()));
    const auto rows = rig.Rows();
    ASSERT_GE(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.source, 62);
    int voiceLines = 0, withColourCode = 0;
    for (const std::string& line : Lines(rig.out.Text())) {
        const std::size_t at = line.find("  VOICE e:");
        if (at == std::string::npos) continue;
        ++voiceLines;
        // "inlvl: nn% " then the two seven-character slot texts.
        const std::size_t start = line.find("% ") + 2;
        ASSERT_EQ(at - start, 15u) << line;
        EXPECT_EQ(line.substr(start + 7, 8), " [SLOT1]") << line;
        if (line.substr(start, 4) == " 12 ") ++withColourCode;
    }
    EXPECT_EQ(voiceLines, 6);
    EXPECT_GE(withColourCode, 1) << rig.out.Text();
}

// The text a data-burst line ends with: the type's name, or the unknown type's bits.
std::string DataLineText(int type) {
    if (dmr_data_type_known(type)) return dmr_data_type_text(type);
    char bits[5];
    dmr_data_type_bits(type, bits);
    return std::string(" Unknown burst type: ") + bits;
}

// The data-burst lines' texts of one slot, in order.
std::vector<std::string> SlotDataLines(const std::string& text, int slot) {
    const std::string mark = slot == 0 ? "[slot0]  slot1  " : " slot0  [slot1]  ";
    std::vector<std::string> out;
    for (const std::string& line : Lines(text)) {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos && line.find("VOICE e:") == std::string::npos) out.push_back(line.substr(at + mark.size()));
    }
    return out;
}

TEST(DmrData, EveryDataTypePrintsItsTextAndTheLogFollowsSaveOutput) {
    for (const auto source : {gen::DmrSyncSource::BaseStation, gen::DmrSyncSource::MobileStation}) {
        for (const bool save : {true, false}) {
            SCOPED_TRACE(save ? "Save Output on" : "Save Output off");
            SCOPED_TRACE(source == gen::DmrSyncSource::BaseStation ? "BS syncs" : "MS syncs");
            gen::DmrStreamBuilder b;
            b.AddIdle(kLeadPeriods);
            for (int type = 0; type < 16; ++type) {
                gen::DmrDataBurst burst;
                burst.slot = 0;
                burst.dataType = type;
                burst.source = source;
                b.AddDataBurst(burst);
            }
            b.AddIdle(kTailPeriods);
            Rig rig;
            rig.dec.SetSaveOutput(save);
            rig.Feed(HeldInts(b.Dibits()));
            const std::string text = rig.out.Text();

            // Slot 0 carries the lead's idle bursts, the sixteen types and the tail's idle bursts.
            std::vector<std::string> expected;
            for (int type : b.Sent().DataTypes(0)) expected.push_back(DataLineText(type));
            const auto lines = SlotDataLines(text, 0);
            ASSERT_GE(lines.size(), 16u + kTailPeriods / 2);
            // The bursts of the lead may be read before the levels have settled; from the sixteen
            // types on every line is exact.
            const std::size_t n = 16 + kTailPeriods / 2;
            EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(n), lines.end()),
                      std::vector<std::string>(expected.end() - static_cast<long>(n), expected.end()));
            EXPECT_EQ(CountOf(text, " Unknown burst type: 1100\n"), 1);
            EXPECT_EQ(rig.scatter.xs.size(), DibitsRead(text));
            EXPECT_EQ(CountOf(text, " Rate 1 DATA  \n"), 1);
            EXPECT_EQ(rig.table.CopyStatus().sync.View(), "Sync");
            // The first burst after the search takes its slot type from the search's sign decisions:
            // an idle burst's 10 01 reads as 11 01.
            const auto all = Lines(text);
            ASSERT_FALSE(all.empty());
            EXPECT_NE(all[0].find(" Unknown burst type: 1101"), std::string::npos) << all[0];

            if (!save) {
                EXPECT_FALSE(rig.LogExists());
                continue;
            }
            // One log line per data burst of either slot, in the order printed: the type's text
            // (14 spaces for an unknown type) and CR LF.
            std::string log;
            for (const std::string& line : Lines(text)) {
                if (line.find("VOICE e:") != std::string::npos || line.find("inlvl") == std::string::npos) continue;
                const std::size_t unknown = line.find(" Unknown burst type: ");
                log += (unknown != std::string::npos ? std::string(14, ' ') : line.substr(line.size() - 14)) + "\r\n";
            }
            EXPECT_EQ(rig.Log(), log);
            EXPECT_GE(CountOf(rig.Log(), " Slot idle    \r\n"), 2 * kTailPeriods - 2);
        }
    }
}

TEST(DmrData, SilencePrintsNothingAndKeepsSearching) {
    Rig rig;
    rig.Feed(std::vector<std::int32_t>(200000, 0));
    EXPECT_EQ(rig.out.Text(), "");
    EXPECT_EQ(rig.table.CopyStatus().sync.View(), "No Sync");
    EXPECT_EQ(rig.table.CopyStatus().voice.View(), "No Voice");
    EXPECT_TRUE(rig.voice.frames.empty());
}

TEST(DmrDecoder, WithoutATableRowsAreDroppedAndTheTextsKept) {
    gen::DmrSent sent;
    const auto dibits = OneCall(Call(0, 1, 2), &sent);
    Rig rig(false);
    rig.Feed(HeldInts(dibits, 0));
    EXPECT_EQ(rig.dec.SyncText(), "Sync");
    EXPECT_EQ(rig.dec.VoiceText(), "V-Traffic");
    // The link control is still decoded and shown; only its rows have nowhere to go.
    EXPECT_EQ(CountOf(rig.out.Text(), " LC 00000001>G00000002\n"), 6);
    EXPECT_EQ(rig.table.CopyStatus().sync.View(), "No Sync");
    EXPECT_EQ(rig.voice.frames.size(), 106u);
}

TEST(DmrDecoder, ASuperframeRetriedForWantOfSamplesPrintsItsLevelOnce) {
    // A long unmodulated lead: the first search runs long, and the superframe behind the voice
    // sync it finds lacks samples until the next call.
    gen::DmrVoiceCall call = Call(0, 31, 41);
    call.headerBursts = 0;
    call.superframes = 2;
    gen::DmrStreamBuilder b;
    b.AddVoiceCall(call);
    b.AddIdle(kTailPeriods);
    std::vector<std::int32_t> ints(1500 * kSamplesPerSymbol, 0);
    const auto held = HeldInts(b.Dibits());
    ints.insert(ints.end(), held.begin(), held.end());
    Rig rig;
    rig.FeedSoundCard(ints);
    const std::string text = rig.out.Text();
    int frameLines = 0;
    for (const std::string& line : Lines(text))
        if (line.find("inlvl") != std::string::npos) ++frameLines;
    EXPECT_GE(CountOf(text, "  VOICE e:"), 1);
    EXPECT_EQ(CountOf(text, "inlvl:"), frameLines) << text;
}

TEST(DmrDecoder, TheLookBackReadsTheSameDibitsWhenTheBufferWraps) {
    gen::DmrStreamBuilder b;
    b.AddIdle(kLeadPeriods);
    b.AddVoiceCall(Call(0, 900, 901));
    b.AddIdle(kTailPeriods);
    const auto ints = HeldInts(b.Dibits());
    constexpr std::size_t kBlock = 4096;
    // The wrap is placed a given number of dibits ahead of the write position after this many
    // samples, in the middle of the call.
    const std::size_t relocateAfter = ints.size() / 2 / kBlock * kBlock;

    auto run = [&](int wrapDistance) {
        auto rig = std::make_unique<Rig>();
        for (std::size_t at = 0; at < ints.size(); at += kBlock) {
            const int n = static_cast<int>(std::min(kBlock, ints.size() - at));
            rig->dec.AppendAndProcess(ints.data() + at, n);
            rig->Drain();
            if (wrapDistance > 0 && at + kBlock == relocateAfter) {
                // As if the decoder had run for an hour: the same recent dibits just below the wrap.
                FskDecoderState& s = rig->dec.State();
                EXPECT_EQ(s.carrier, 1);
                const int newPos = FskDecoderState::kDibitWrapAt - wrapDistance;
                std::copy(s.dibits.begin() + (s.dibitPos - FskDecoderState::kDibitStart), s.dibits.begin() + s.dibitPos,
                          s.dibits.begin() + (newPos - FskDecoderState::kDibitStart));
                s.dibitPos = newPos;
            }
        }
        return rig;
    };
    const auto reference = run(0);
    ASSERT_EQ(reference->Rows().size(), 1u);
    ASSERT_EQ(reference->voice.frames.size(), 106u);
    for (int distance : {1, 20, 45, 70, 100, 125, 143, 160, 199, 300}) {
        SCOPED_TRACE(distance);
        const auto wrapped = run(distance);
        EXPECT_EQ(wrapped->voice.frames, reference->voice.frames);
        EXPECT_EQ(wrapped->out.Text(), reference->out.Text());
        EXPECT_EQ(wrapped->scatter.xs, reference->scatter.xs);
        EXPECT_EQ(wrapped->Rows().size(), 1u);
        EXPECT_LT(wrapped->dec.State().dibitPos, FskDecoderState::kDibitWrapAt);
    }
}

}  // namespace
