// The stream agent: one pass per source, opening and closing, the file checks and preview, tuning
// and the IF recording, with a recording owner and a scripted RTL-SDR device.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>

#include "signal/sources/stream_agent.h"
#include "tests/sources/agent_fakes.h"
#include "tests/sources/wave_fixture.h"

using namespace fixture;

namespace {

// One block is 32768 floats, or 16384 interleaved I/Q pairs, and takes one RTL read of the same
// number of bytes.
constexpr std::size_t kBlock = 32768;

// Builds a scripted read of n equal bytes with result code 0. Failing reads are written out in the
// tests with a negative code.
FakeRtlDevice::Read Fill(std::uint8_t v, std::size_t n = kBlock) { return {std::vector<std::uint8_t>(n, v), 0}; }

// The agent is built from references to owner and rtl, so both must stay declared above it:
// members are constructed in declaration order and destroyed in reverse.
struct AgentRig {
    FakeOwner owner;
    FakeRtlDevice rtl;
    CStreamAgent agent{owner, rtl};
    std::vector<float> block;

    // Changes just what the owner reports as the selected source. It opens nothing, so tests that
    // read the fake device also set rtl.isOpen or call OpenSource.
    void UseSource(SourceType s, bool open = true) {
        owner.source = s;
        owner.open = open;
    }
    std::size_t RingCount() { return static_cast<std::size_t>(owner.ring.Count()); }
};

}  // namespace

TEST(StreamAgentPass, NoSourceFeedsBlocksOfOne) {
    for (const bool open : {false, true}) {
        AgentRig rig;
        // Covers both ways of having nothing to read: an RTL-SDR source that is selected but not
        // open, and an open state with source None.
        rig.UseSource(open ? SourceType::None : SourceType::RtlSdr, open);
        ASSERT_TRUE(rig.agent.ReadSourceBlock());
        ASSERT_TRUE(rig.owner.PopBlock(rig.block));
        for (float v : rig.block) ASSERT_EQ(v, 1.0f);
        ASSERT_EQ(rig.owner.spectrum.Count(), 1u);
        EXPECT_EQ(rig.owner.spectrum.blocks[0], rig.block);
    }
}

TEST(StreamAgentPass, RtlBytesGoThroughTableAndDcBlocker) {
    AgentRig rig;
    rig.UseSource(SourceType::RtlSdr);
    rig.rtl.isOpen = true;
    // Byte 128 converts to 0.0, so the first block leaves the DC means at zero and the decay below
    // starts at n = 1 with the first block of 255.
    rig.rtl.script = {Fill(128), Fill(255), Fill(255)};
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    for (float v : rig.block) ASSERT_EQ(v, 0.0f);
    // Constant 255 (1.0): the n-th pair gives (1 - 1e-5)^n, the means carrying over blocks.
    for (int b = 0; b < 2; ++b) {
        ASSERT_TRUE(rig.agent.ReadSourceBlock());
        ASSERT_TRUE(rig.owner.PopBlock(rig.block));
        for (std::size_t k : {std::size_t{0}, std::size_t{5000}, kBlock / 2 - 1}) {
            // A block holds 16384 pairs, so pair 0 of the second block is n = 16385. Means that
            // restarted with each block would give 0.99999 there instead of about 0.849.
            const double expected = std::pow(1.0 - 1e-5, static_cast<double>(b * kBlock / 2 + k + 1));
            EXPECT_NEAR(rig.block[2 * k], expected, 1e-6);
            EXPECT_NEAR(rig.block[2 * k + 1], expected, 1e-6);
        }
    }
    // Index 0 is the block of zeros, so index 1 is the first block of 255. Its first value shows
    // that the spectrum gets the samples after the DC blocker.
    EXPECT_FLOAT_EQ(rig.owner.spectrum.blocks.at(1)[0], 0.99999f);
}

TEST(StreamAgentPass, AdsbModeKeepsRawByteValues) {
    AgentRig rig;
    rig.UseSource(SourceType::RtlSdr);
    rig.owner.mode = RadioMode::Adsb;
    rig.rtl.isOpen = true;
    FakeRtlDevice::Read r;
    // Because 7 is odd, k * 7 modulo 256 runs through all 256 byte values, so a table lookup or DC
    // removal left active in this mode would change some of them.
    for (std::size_t k = 0; k < kBlock; ++k) r.bytes.push_back(static_cast<std::uint8_t>(k * 7));
    rig.rtl.script = {r};
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    for (std::size_t k = 0; k < kBlock; ++k) ASSERT_EQ(rig.block[k], static_cast<float>(r.bytes[k])) << k;
}

TEST(StreamAgentPass, FailedOrShortRtlReadGivesNoBlock) {
    // The failed read still carries a full buffer, so the pass has to look at the result code and
    // not just at the byte count. The short read is the opposite case: code 0, but one I/Q pair
    // missing.
    const FakeRtlDevice::Read failed{std::vector<std::uint8_t>(kBlock, 1), -5};
    const FakeRtlDevice::Read shortRead = Fill(1, kBlock - 2);
    for (const auto& read : {failed, shortRead}) {
        AgentRig rig;
        rig.UseSource(SourceType::RtlSdr);
        rig.rtl.isOpen = true;
        rig.rtl.script = {read};
        EXPECT_FALSE(rig.agent.ReadSourceBlock());
        EXPECT_EQ(rig.RingCount(), 0u);
        EXPECT_EQ(rig.owner.spectrum.Count(), 0u);
    }
}

// A source that cannot be read (the stick unplugged, no file open) pauses the pass instead of
// letting the agent spin.
TEST(StreamAgentPass, UnreadableSourcePausesThePass) {
    struct Row { SourceType source; bool rtlOpen; };
    // The rows are an open device whose read fails, a device that is not open, and a file source
    // with no file loaded.
    for (const Row r : {Row{SourceType::RtlSdr, true}, Row{SourceType::RtlSdr, false}, Row{SourceType::File, false}}) {
        AgentRig rig;
        rig.UseSource(r.source);
        rig.rtl.isOpen = r.rtlOpen;
        rig.rtl.script = {FakeRtlDevice::Read{std::vector<std::uint8_t>(kBlock, 1), -5}};
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(rig.agent.ReadSourceBlock());
        // Just a lower bound is checked, since the scheduler may lengthen a sleep but a steady
        // clock cannot show it shorter.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CStreamAgent::kFailedReadSleepMs));
        EXPECT_EQ(rig.RingCount(), 0u);
    }
}

TEST(StreamAgentPass, FullRingDropsTheBlockButFeedsTheSpectrum) {
    AgentRig rig;
    rig.UseSource(SourceType::RtlSdr);
    rig.rtl.isOpen = true;
    rig.rtl.script = {Fill(128)};
    // The script holds a single read for 100 passes, so the test relies on the fake going on with
    // full reads after its script ends. The last pass finds the ring full and must still return
    // true.
    for (int i = 0; i < CBlockRing::kSlots; ++i) ASSERT_TRUE(rig.agent.ReadSourceBlock());
    // The ring holds one block fewer than it has slots: 99 of 100. The spectrum count below
    // includes the dropped block.
    EXPECT_EQ(rig.RingCount(), 99u);
    EXPECT_EQ(rig.owner.spectrum.Count(), 100u);
}

TEST(StreamAgentPass, SoundCardBlockFillsTheFirst4096Values) {
    AgentRig rig;
    rig.UseSource(SourceType::SoundCard);
    EXPECT_FALSE(rig.agent.ReadSourceBlock());  // nothing captured
    rig.rtl.isOpen = true;
    rig.rtl.script = {Fill(255)};
    rig.owner.source = SourceType::RtlSdr;
    ASSERT_TRUE(rig.agent.ReadSourceBlock());  // leaves non-zero values in the output block
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    rig.owner.source = SourceType::SoundCard;
    std::vector<float> captured(4096);
    for (std::size_t k = 0; k < captured.size(); ++k) captured[k] = static_cast<float>(k) * 0.001f;
    rig.agent.SoundInput().OnInput(captured.data(), captured.size());
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    // Captured values arrive unscaled and without DC removal, up to 4.095. The remaining 28672
    // values must be cleared, or the RTL samples of the previous pass would be sent again behind
    // the sound block.
    for (std::size_t k = 0; k < kBlock; ++k) ASSERT_EQ(rig.block[k], k < 4096 ? captured[k] : 0.0f) << k;
}

TEST(StreamAgentOpen, RtlDeviceOpensWithRateGainsAndCorrection) {
    AgentRig rig;
    rig.rtl.deviceCount = 2;
    rig.rtl.openable = {false, true};
    rig.owner.rate = 2000000.0;
    rig.agent.SetTunerGain(270);
    rig.agent.SetFreqCorrection(-3);
    EXPECT_TRUE(rig.rtl.calls.empty());  // recorded only: no device yet
    ASSERT_EQ(rig.agent.OpenSource(SourceType::RtlSdr), 1);
    const std::vector<std::string> expected = {"count",    "open 0",        "open 1",      "xtal",
                                               "get rate", "reset",         "rate 2000000", "gains",
                                               "gain mode 1", "gain 270",   "ppm -3"};
    EXPECT_EQ(rig.rtl.calls, expected);
    EXPECT_EQ(rig.owner.gainCount, 5);
    EXPECT_EQ(rig.owner.gainPosition, 3);
    ASSERT_EQ(rig.owner.gainTable.size(), 100u);
    EXPECT_EQ(rig.owner.gainTable[4], 370);
    EXPECT_EQ(rig.owner.gainTable[5], -1);
    rig.agent.SetTunerGain(90);  // now applied at once
    EXPECT_EQ(rig.rtl.calls.back(), "gain 90");
}

// 123 is not among the fake's gains, so the position shown falls back to 0 and opening still
// succeeds.
TEST(StreamAgentOpen, StoredGainNotInTheListSelectsTheFirst) {
    AgentRig rig;
    rig.agent.SetTunerGain(123);
    ASSERT_EQ(rig.agent.OpenSource(SourceType::RtlSdr), 1);
    EXPECT_EQ(rig.owner.gainPosition, 0);
}

TEST(StreamAgentOpen, NoRtlDeviceOrNoneThatOpens) {
    struct Row { int count; std::vector<bool> openable; };
    // In the first row the device would open if asked, so the count of 0 alone must prevent the
    // attempt. In the others each index is tried once before giving up.
    for (const Row& r : {Row{0, {true}}, Row{1, {false}}, Row{3, {false, false, false}}}) {
        AgentRig rig;
        rig.rtl.deviceCount = r.count;
        rig.rtl.openable = r.openable;
        EXPECT_EQ(rig.agent.OpenSource(SourceType::RtlSdr), 0);
        EXPECT_EQ(std::count_if(rig.rtl.calls.begin(), rig.rtl.calls.end(),
                                [](const std::string& c) { return c.rfind("open", 0) == 0; }),
                  r.count);
        EXPECT_FALSE(rig.rtl.isOpen);
    }
}

TEST(StreamAgentOpen, CloseSourceClosesTheDeviceAndFile) {
    TempDir dir;
    AgentRig rig;
    ASSERT_EQ(rig.agent.OpenSource(SourceType::RtlSdr), 1);
    // 70000 values are more than the 65536 of one read, so the file passes the length check and is
    // open along with the device before CloseSource.
    rig.owner.path = dir.Write("f.wav", SimpleWave(1024000, 8, Bytes(70000, 128)));
    ASSERT_EQ(rig.agent.LoadWaveFile(), 1);
    EXPECT_EQ(rig.agent.CloseSource(), 1);
    EXPECT_FALSE(rig.rtl.isOpen);
    EXPECT_EQ(rig.rtl.calls.back(), "close");
    EXPECT_FALSE(rig.agent.Player().IsOpen());
}

TEST(StreamAgentTune, SetFrequencyTruncatesToWholeHertz) {
    struct Row { double mhz; const char* call; };
    // The second row tells truncation from rounding: 100.0000009 MHz is 100000000.9 Hz, which must
    // become 100000000 and not 100000001.
    for (const Row r : {Row{145.5, "freq 145500000"}, Row{100.0000009, "freq 100000000"}, Row{20.0, "freq 20000000"},
                        Row{1800.0, "freq 1800000000"}}) {
        AgentRig rig;
        rig.UseSource(SourceType::RtlSdr);
        rig.rtl.isOpen = true;
        rig.agent.SetFrequency(r.mhz);
        ASSERT_FALSE(rig.rtl.calls.empty());
        EXPECT_EQ(rig.rtl.calls.back(), r.call);
    }
}

TEST(StreamAgentTune, SetFrequencyIgnoresOtherSourcesAndUnrepresentableValues) {
    AgentRig rig;
    // With the device open, it has to be the selected source that keeps the call from reaching the
    // tuner.
    rig.rtl.isOpen = true;
    for (SourceType s : {SourceType::File, SourceType::SoundCard, SourceType::None}) {
        rig.UseSource(s);
        rig.agent.SetFrequency(145.5);
    }
    rig.UseSource(SourceType::RtlSdr);
    // 5000 MHz is 5e9 Hz, above the 32-bit limit of 2147483647. Converting such a value or a NaN
    // to int is undefined in C++, so the range check must come before the cast.
    rig.agent.SetFrequency(5000.0);  // beyond an int of Hz
    rig.agent.SetFrequency(-1.0);
    rig.agent.SetFrequency(std::nan(""));
    EXPECT_TRUE(rig.rtl.calls.empty());
}

// ---- the file source ----

struct LoadRow {
    const char* name;
    Bytes file;
    // 1 when the file was loaded, 0 when it was refused.
    int result;
    // Texts in the order they must be delivered; an empty list means that no message may appear.
    std::vector<std::string> messages;
};

TEST(StreamAgentFile, LoadWaveFileAcceptsOnly1024000HzAt8Or16Bits) {
    const Bytes data16 = Bytes(2 * 70000, 0);
    // A wrong rate does not stop the bit-depth check, so a file wrong in both gives two messages,
    // rate first. The rate is printed as a signed int, which turns 0xFFFFFFFF into -1. The short
    // file has 65535 values, one fewer than a read needs.
    const std::vector<LoadRow> rows = {
        {"16-bit", SimpleWave(1024000, 16, data16), 1, {}},
        {"8-bit", SimpleWave(1024000, 8, Bytes(70000, 128)), 1, {}},
        {"48 kHz", SimpleWave(48000, 16, data16), 0, {"SymbolRate 48000 Not Supported.\r\n(only 1024000 supported)"}},
        {"24-bit", SimpleWave(1024000, 24, Bytes(3 * 70000, 0)), 0, {"only 8 or 16 bits Sample is allowed!)"}},
        {"4-bit", SimpleWave(1024000, 4, Bytes(70000, 0)), 0, {"only 8 or 16 bits Sample is allowed!)"}},
        {"both wrong", SimpleWave(44100, 12, data16), 0,
         {"SymbolRate 44100 Not Supported.\r\n(only 1024000 supported)", "only 8 or 16 bits Sample is allowed!)"}},
        {"rate above an int", SimpleWave(0xFFFFFFFF, 16, data16), 0,
         {"SymbolRate -1 Not Supported.\r\n(only 1024000 supported)"}},
        {"first chunk LIST", Riff({Chunk("LIST", Bytes(4, 0)), Chunk("fmt ", FmtBody(1024000, 16))}), 0,
         {"No File Selected!"}},
        {"shorter than one read", SimpleWave(1024000, 16, Bytes(2 * 65535, 0)), 0,
         {CStreamAgent::kMsgTooShort}},
        {"no data at all", Riff({Chunk("fmt ", FmtBody(1024000, 8))}), 0, {CStreamAgent::kMsgTooShort}},
    };
    TempDir dir;
    for (const LoadRow& r : rows) {
        SCOPED_TRACE(r.name);
        AgentRig rig;
        rig.owner.path = dir.Write("load.wav", r.file);
        EXPECT_EQ(rig.agent.OpenSource(SourceType::File), r.result);
        EXPECT_EQ(rig.owner.messages, r.messages);
        // The loading text is set before any check, so refused files show it too.
        EXPECT_EQ(rig.owner.infoHistory.at(0), "Loading...");
    }
}

TEST(StreamAgentFile, MissingFileSaysNoFileSelected) {
    AgentRig rig;
    rig.owner.path = "/nonexistent/marvind/x.wav";
    EXPECT_EQ(rig.agent.LoadWaveFile(), 0);
    EXPECT_EQ(rig.owner.messages, std::vector<std::string>{"No File Selected!"});
    EXPECT_EQ(rig.owner.info[0], "---");
    // The three info texts go back to dashes when there is no file to describe.
    EXPECT_EQ(rig.owner.info[1], "---");
    EXPECT_EQ(rig.owner.info[2], "---");
}

TEST(StreamAgentFile, FileAboveTheDataCapSaysTooLarge) {
    TempDir dir;
    AgentRig rig;
    rig.owner.path = dir.Write("big.wav", SimpleWave(1024000, 8, Bytes(70000, 128)));
    rig.agent.Player().SetMaxDataBytes(69999);
    EXPECT_EQ(rig.agent.OpenSource(SourceType::File), 0);
    EXPECT_EQ(rig.owner.messages, std::vector<std::string>{CStreamAgent::kMsgTooLarge});
    EXPECT_EQ(rig.owner.info[0], "---");
    EXPECT_FALSE(rig.agent.Player().IsOpen());
}

TEST(StreamAgentFile, OnlyATwoChannelFileOpensAndTheOthersSaySo) {
    for (const std::uint16_t channels : {0, 1, 3, 2}) {
        SCOPED_TRACE(channels);
        TempDir dir;
        AgentRig rig;
        rig.owner.path = dir.Write("iq.wav", Riff({Chunk("fmt ", FmtBody(1024000, 8, 1, channels)),
                                                   Chunk("data", Bytes(70000, 128))}));
        const int opened = rig.agent.OpenSource(SourceType::File);
        if (channels == 2) {
            EXPECT_EQ(opened, 1);
            EXPECT_TRUE(rig.owner.messages.empty());
        } else {
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(rig.owner.messages, std::vector<std::string>{sources::kMsgChannels});
            EXPECT_FALSE(rig.agent.Player().IsOpen());
        }
    }
}

TEST(StreamAgentFile, InfoTextsShowRateBitsAndDuration) {
    TempDir dir;
    AgentRig rig;
    // 10 s at 1,024,000 Hz (20,480,000 values) shows 11.
    rig.owner.path = dir.Write("ten.wav", SimpleWave(1024000, 8, Bytes(20480000, 128)));
    // Starts from another rate so that the check below proves that loading sets the owner's rate
    // to the file's.
    rig.owner.rate = 640000.0;
    ASSERT_EQ(rig.agent.LoadWaveFile(), 1);
    EXPECT_EQ(rig.owner.info[0], "1024000");
    EXPECT_EQ(rig.owner.info[1], "8");
    // 20,480,000 values are 10,240,000 I/Q pairs, exactly 10 s. The shown number is still one
    // higher, so a plain division would not pass.
    EXPECT_EQ(rig.owner.info[2], "11");
    EXPECT_EQ(rig.owner.rate.load(), 1024000.0);
    EXPECT_TRUE(rig.owner.messages.empty());
}

TEST(StreamAgentFile, PreviewTakesEveryDthValueAndShowsThemAll) {
    TempDir dir;
    // smallest and largest refer to the points the preview takes, not to the whole file.
    struct Row { const char* name; Bytes file; std::size_t points; double smallest, largest; };
    // 16-bit: 70,000 values, d = 7, 10,000 points; value k = k / 2 - 30000 (every 7th: k = 0..69993).
    const Bytes s16 = Samples16(70000, [](std::size_t k) { return static_cast<std::uint16_t>(k / 2 - 30000); });
    // 8-bit: 65,536 values, d = 6, 10,923 points; value k = 10 + k % 200.
    const Bytes u8 = Samples8(65536, [](std::size_t k) { return 10 + k % 200; });
    // The step is the value count divided by 10,000, rounded down: 7 for 70,000 and 6 for 65,536.
    // The second gives 10,923 points, so the count can exceed 10,000. Multiples of 6 are even, so
    // k % 200 peaks at 198 and the largest 8-bit point is 208, not 209.
    const std::vector<Row> rows = {
        {"16-bit signed", SimpleWave(1024000, 16, s16), 10000, -30000.0, 34996.0 - 30000.0},
        {"8-bit unsigned", SimpleWave(1024000, 8, u8), 10923, 10.0, 208.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AgentRig rig;
        rig.owner.path = dir.Write("p.wav", r.file);
        ASSERT_EQ(rig.agent.LoadWaveFile(), 1);
        const RecordingTimePreview& g = rig.owner.preview;
        EXPECT_EQ(g.pointCount, static_cast<int>(r.points));
        EXPECT_TRUE(g.pointReset);
        EXPECT_EQ(g.dataFirst, 0);
        ASSERT_EQ(g.points.size(), r.points);
        EXPECT_EQ(*std::min_element(g.points.begin(), g.points.end()), r.smallest);
        EXPECT_EQ(*std::max_element(g.points.begin(), g.points.end()), r.largest);
        // The range holds every point with a 5 % margin on both ends.
        EXPECT_NEAR(g.yLow, r.smallest - 0.05 * std::abs(r.smallest), 1e-9);
        EXPECT_NEAR(g.yHigh, r.largest + 0.05 * std::abs(r.largest), 1e-9);
        // One load must ask for a single redraw, however many fields it fills.
        EXPECT_EQ(g.invalidations, 1);
    }
}

TEST(StreamAgentFile, EachReadGivesTwoBlocksAndThePlayPosition) {
    TempDir dir;
    AgentRig rig;
    // 16-bit I/Q: the first read is 16384 (0.5) throughout, the second -32768 (-1.0).
    const Bytes data = Samples16(2 * 65536, [](std::size_t k) { return k < 65536 ? 16384 : 0x8000; });
    rig.owner.path = dir.Write("iq.wav", SimpleWave(1024000, 16, data));
    ASSERT_EQ(rig.agent.OpenSource(SourceType::File), 1);
    rig.UseSource(SourceType::File);
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    // One read of 65,536 values is split into two ring blocks of 32,768.
    EXPECT_EQ(rig.RingCount(), 2u);
    EXPECT_DOUBLE_EQ(rig.owner.preview.position.load(), 0.5);
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    EXPECT_FLOAT_EQ(rig.block[0], 0.5f - 0.5e-5f);  // 0.5 less the first DC mean update
    EXPECT_FLOAT_EQ(rig.block[1], 0.5f - 0.5e-5f);
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    EXPECT_DOUBLE_EQ(rig.owner.preview.position.load(), 1.0);
    // One of the first read's two blocks is still queued, so it takes three pops to reach the last
    // block of the second read.
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    ASSERT_TRUE(rig.owner.PopBlock(rig.block));
    // The DC means after 32,768 pairs of 0.5 and then 32,768 pairs of -1.0.
    const double decay = std::pow(1.0 - 1e-5, 32768.0);
    const double meanAfterFirst = 0.5 * (1.0 - decay);
    // A mean m moves towards a constant input c as c + (m - c) * decay. Here decay is about
    // 0.7206, the mean after the first read about 0.1397 and at the end about -0.1787, so the last
    // output is near -0.821.
    const double meanAtEnd = -1.0 + (meanAfterFirst + 1.0) * decay;
    EXPECT_NEAR(rig.block.back(), -1.0 - meanAtEnd, 1e-4);
    ASSERT_EQ(rig.owner.spectrum.Count(), 2u);  // the second block of each read
    EXPECT_EQ(rig.owner.spectrum.blocks[1], rig.block);
}

TEST(StreamAgentFile, RejectedFileIsNeverRead) {
    TempDir dir;
    AgentRig rig;
    rig.owner.path = dir.Write("short.wav", SimpleWave(1024000, 16, Bytes(2 * 100, 0)));
    EXPECT_EQ(rig.agent.OpenSource(SourceType::File), 0);
    rig.UseSource(SourceType::File);  // even if the dialog counted it open
    // The owner reports an open file source, so the refusal has to come from the agent's side: a
    // file of 100 values must not stay playable after the failed load.
    EXPECT_FALSE(rig.agent.ReadSourceBlock());
    EXPECT_EQ(rig.RingCount(), 0u);
}

TEST(StreamAgentFile, MessagesWaitUntilTheLockIsReleased) {
    TempDir dir;
    AgentRig rig;
    rig.owner.path = dir.Write("bad.wav", SimpleWave(48000, 16, Bytes(2 * 70000, 0)));
    // Starts as false, so the final check also fails if the message callback does not run at all.
    bool lockFreeAtMessage = false;
    rig.owner.onMessage = [&] {
        // Another thread must be able to take the agent lock while a message is shown.
        auto f = std::async(std::launch::async, [&] {
            rig.agent.Lock();
            rig.agent.Unlock();
        });
        lockFreeAtMessage = f.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    };
    // The dialog's own form: it holds the lock across the load, then delivers.
    rig.agent.Lock();
    // The locked form queues its message for DeliverMessages, which must be called after Unlock.
    EXPECT_EQ(rig.agent.LoadWaveFileLocked(), 0);
    rig.agent.DeliverMessages();  // refused under the lock
    EXPECT_TRUE(rig.owner.messages.empty());
    rig.agent.Unlock();
    rig.agent.DeliverMessages();
    // The refused attempt must neither lose the message nor lead to a second copy.
    EXPECT_EQ(rig.owner.messages.size(), 1u);
    EXPECT_TRUE(lockFreeAtMessage);
}

TEST(StreamAgentFile, RewindAndSeekMoveThePlayer) {
    TempDir dir;
    AgentRig rig;
    rig.owner.path = dir.Write("s.wav", SimpleWave(1024000, 8, Bytes(200000, 128)));
    ASSERT_EQ(rig.agent.LoadWaveFile(), 1);
    rig.agent.SeekFile(0.25);
    EXPECT_EQ(rig.agent.Player().Position(), 50000u);
    rig.agent.RewindFile();
    EXPECT_EQ(rig.agent.Player().Position(), 0u);
}

// ---- the IF recording ----

class IfRecordingTest : public testing::Test {
protected:
    // Recording names start with "../IF DATA/", relative to the working directory. Working from a
    // subfolder makes that path end up inside the temporary directory, and the fixed time zone
    // keeps the time in the names the same on every machine.
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::filesystem::create_directory(dir_.Path() / "work");
        std::filesystem::current_path(dir_.Path() / "work");
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // The working directory belongs to the whole process, so without this later tests would start
    // in this fixture's folder.
    void TearDown() override { std::filesystem::current_path(old_); }
    // SetUp leaves this folder out on purpose: tests that record create it themselves, and
    // NoFolderNoRecording needs it absent.
    std::filesystem::path IfFolder() const { return dir_.Path() / "IF DATA"; }

    TempDir dir_;
    std::filesystem::path old_;
};

TEST_F(IfRecordingTest, FileNameCarriesDateTimeAndRate) {
    // The rate is written in MHz with three decimals, so 640000 becomes 0.640M, and the time parts
    // are separated by semicolons.
    EXPECT_EQ(CIfRecording::MakeFileName(1797469323, 1024000.0), "../IF DATA/2026_12_17__01;02;03_1.024M.iq");
    EXPECT_EQ(CIfRecording::MakeFileName(1797469323, 2000000.0), "../IF DATA/2026_12_17__01;02;03_2.000M.iq");
    EXPECT_EQ(CIfRecording::MakeFileName(1797469323, 640000.0), "../IF DATA/2026_12_17__01;02;03_0.640M.iq");
}

TEST_F(IfRecordingTest, RecordsTheRawRtlBytes) {
    std::filesystem::create_directory(IfFolder());
    AgentRig rig;
    rig.agent.SetRecordingClock([] { return std::time_t{1797469323}; });
    rig.UseSource(SourceType::RtlSdr);
    rig.rtl.isOpen = true;
    FakeRtlDevice::Read a, b;
    // One block counts up and the other down, so swapped, repeated or lost blocks change the file.
    for (std::size_t k = 0; k < kBlock; ++k) {
        a.bytes.push_back(static_cast<std::uint8_t>(k));
        b.bytes.push_back(static_cast<std::uint8_t>(255 - k % 256));
    }
    rig.rtl.script = {a, b};
    ASSERT_TRUE(rig.agent.StartIfRecording());
    EXPECT_TRUE(rig.agent.StartIfRecording());  // already running: stays as it is
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    rig.agent.StopIfRecording();
    // This pass succeeds like the others, but the file must stay at the 65,536 bytes of the first
    // two.
    ASSERT_TRUE(rig.agent.ReadSourceBlock());  // not recorded
    Bytes expected = a.bytes;
    expected.insert(expected.end(), b.bytes.begin(), b.bytes.end());
    // The file holds the device's bytes as read, before the table and the DC blocker.
    EXPECT_EQ(ReadFile(IfFolder() / "2026_12_17__01;02;03_1.024M.iq"), expected);
}

TEST_F(IfRecordingTest, RecordsFileReadsAsWords) {
    std::filesystem::create_directory(IfFolder());
    AgentRig rig;
    rig.agent.SetRecordingClock([] { return std::time_t{1797469323}; });
    rig.owner.path = (dir_.Path() / "in.wav").string();
    const Bytes samples = Samples8(65536, [](std::size_t k) { return k % 256; });
    dir_.Write("in.wav", SimpleWave(1024000, 8, samples));
    ASSERT_EQ(rig.agent.OpenSource(SourceType::File), 1);
    rig.UseSource(SourceType::File);
    ASSERT_TRUE(rig.agent.StartIfRecording());
    ASSERT_TRUE(rig.agent.ReadSourceBlock());
    rig.agent.StopIfRecording();
    const Bytes got = ReadFile(IfFolder() / "2026_12_17__01;02;03_1.024M.iq");
    // An 8-bit source doubles in size: 65,536 one-byte samples are recorded as 65,536 two-byte
    // words.
    ASSERT_EQ(got.size(), 131072u);
    for (std::size_t k : {std::size_t{0}, std::size_t{255}, std::size_t{65535}}) {
        EXPECT_EQ(got[2 * k], k % 256);  // the byte widened to a little-endian word
        EXPECT_EQ(got[2 * k + 1], 0);
    }
}

TEST_F(IfRecordingTest, NoFolderNoRecording) {
    AgentRig rig;
    // Starting must fail without creating the folder, and the agent must not count as recording
    // afterwards.
    EXPECT_FALSE(rig.agent.StartIfRecording());
    EXPECT_FALSE(rig.agent.IsIfRecording());
    EXPECT_FALSE(std::filesystem::exists(IfFolder()));
}

// ---- the run loop ----

TEST(StreamAgentRun, StreamsWhileInState1AndEndsWhenTheRunFlagClears) {
    AgentRig rig;
    ASSERT_TRUE(rig.agent.start());
    // Long enough for about three 20 ms passes, so a loop that streamed in state 0 would have
    // filled the ring by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(rig.RingCount(), 0u);  // state 0: idle
    rig.agent.SetState(1);
    // No source: one block of 1.0 every 20 ms.
    ASSERT_TRUE(rig.owner.PopBlock(rig.block, 1000));
    EXPECT_EQ(rig.block[0], 1.0f);
    // A user-interface call gets the lock between passes: each pass holds it for its 20 ms sleep
    // and takes it again at once, so a lock without hand-over could keep the caller out for good.
    for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        rig.agent.SetFrequency(100.0);
        // The limit is far above one 20 ms pass, so a slow machine still passes while a caller
        // that is kept waiting for many passes does not.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000)) << "call " << i;
    }
    // The flag must be cleared before wait, because the loop keeps running until it sees the
    // change and wait returns when the thread has ended.
    rig.agent.ClearRunFlag();
    rig.agent.wait();
    EXPECT_EQ(rig.agent.status(), platform::CAgent::Status::Done);
}
