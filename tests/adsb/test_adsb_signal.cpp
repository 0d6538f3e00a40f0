// The ADS-B decoder on generated replies as raw RTL-SDR bytes at 2,000,000 samples/s: preamble
// search and slicing at any sample phase, replies across a block boundary and back to back, the
// signal test, and blocks that must give nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "decoders/adsb/adsb_decoder.h"
#include "tests/adsb/adsb_fixture.h"
#include "tests/support/temp_cwd.h"

using namespace adsbtest;

namespace {

const char* const kKlmHex = "8D4840D6202CC371C32CE0576098";
const std::string kKlmRaw = "*8d4840d6202cc371c32ce0576098;\n";

gen::ModeSReply Reply(const std::vector<std::uint8_t>& bytes, double start, double amplitude = 60.0) {
    gen::ModeSReply r;
    r.bytes = bytes;
    r.start = start;
    r.amplitude = amplitude;
    return r;
}

class AdsbSignal : public ::testing::Test {
protected:
    AdsbSignal() : dec(table, &clock, &console) { dec.Setup(); }

    ScopedTempCwd cwd;
    FakeClock clock;
    KeptConsole console;
    AdsbAircraftTable table;
    CAdsbDecoder dec;
};

TEST_F(AdsbSignal, OneReplyGivesOneDescriptionAndOneConsoleWrite) {
    const std::vector<std::string> texts = FeedBytes(dec, Signal({Reply(gen::HexBytes(kKlmHex), 1000.0)}, 2));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Count(texts[0], kKlmRaw), 1);
    EXPECT_NE(texts[0].find("    Identification : KLM1023 \n\r\n"), std::string::npos);
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(console.flushes, 1);
    EXPECT_EQ(Count(console.flushed, kKlmRaw), 1);
    EXPECT_EQ(console.pending, "");
    EXPECT_EQ(table.Count(), 1);
}

TEST_F(AdsbSignal, RepliesAtAnySamplePhaseAreFound) {
    // A reply whose pulses straddle two samples leaves energy in the next half bit; the
    // phase-corrected second slicing takes it back out.
    const double phases[] = {0.0, 0.1, 0.2, 0.25, 0.3, 0.4, 0.6, 0.7, 0.75, 0.8, 0.9};
    for (double phase : phases) {
        SCOPED_TRACE(phase);
        dec.Setup();
        const std::string text =
            Joined(FeedBytes(dec, Signal({Reply(gen::HexBytes(kKlmHex), 3000.0 + phase, 50.0)}, 1, 1.5)));
        EXPECT_EQ(Count(text, kKlmRaw), 1);
        EXPECT_EQ(Count(text, "Single bit error"), 0);
    }
}

TEST_F(AdsbSignal, PhaseCheckReadsThePulsesAroundTheStart) {
    struct Case {
        std::uint16_t m[12];  // m[-1] first
        int expected;
    } cases[] = {
        {{0, 900, 0, 900, 0, 0, 0, 0, 900, 0, 900, 0}, 0},      // clean: every pulse in one sample
        {{0, 900, 0, 900, 400, 0, 0, 0, 900, 0, 900, 0}, 1},    // m[3] above m[2] / 3
        {{0, 900, 0, 900, 0, 0, 0, 0, 900, 0, 900, 400}, 1},    // m[10] above m[9] / 3
        {{0, 900, 0, 900, 0, 0, 0, 400, 900, 0, 900, 0}, -1},   // m[6] above m[7] / 3
        {{400, 900, 0, 900, 0, 0, 0, 0, 900, 0, 900, 0}, -1},   // m[-1] above m[1] / 3
    };
    for (const Case& c : cases) EXPECT_EQ(CAdsbDecoder::CheckPhase(c.m + 1), c.expected);
}

TEST_F(AdsbSignal, ReplyAcrossTheBlockBoundaryIsFoundOnce) {
    // Block 0 holds samples 0 to 16383; a reply spans 240 samples.
    for (double start : {16000.0, 16143.0, 16144.0, 16300.0, 16381.0, 16382.0, 16383.0, 16384.0, 16385.0, 16620.0}) {
        SCOPED_TRACE(start);
        dec.Setup();
        const std::string text = Joined(FeedBytes(dec, Signal({Reply(gen::HexBytes(kKlmHex), start)}, 3)));
        EXPECT_EQ(Count(text, kKlmRaw), 1);
    }
}

TEST_F(AdsbSignal, BackToBackRepliesAreAllFound) {
    const std::vector<std::uint8_t> klm = gen::HexBytes(kKlmHex);
    const std::vector<std::uint8_t> allCall = gen::ModeSAllCall(0x3C6586);
    const std::vector<std::uint8_t> ident = gen::ModeSIdentification(0x3C6586, 4, "DLH9AB");
    // 112-bit replies take 240 samples, 56-bit ones 128: each starts where the one before ended.
    const std::vector<gen::ModeSReply> replies = {Reply(klm, 2000.0), Reply(klm, 2240.0), Reply(allCall, 2480.0),
                                                  Reply(ident, 2608.0)};
    const std::string text = Joined(FeedBytes(dec, Signal(replies)));
    EXPECT_EQ(Count(text, kKlmRaw), 2);
    EXPECT_EQ(Count(text, "DF 11: All Call Reply.\n"), 1);
    EXPECT_EQ(Count(text, "    Identification : DLH9AB  \n"), 1);
    // In the order sent.
    EXPECT_LT(text.find("DF 11"), text.find("DLH9AB"));
}

TEST_F(AdsbSignal, SignalTestRejectsRepliesBelowItsThreshold) {
    // On I alone, one step above the centre gives magnitudes of 360: a mean difference of 720 per
    // bit period against the threshold of 765; two steps pass.
    struct Case {
        double amplitude;
        int found;
    } cases[] = {{1.0, 0}, {2.0, 1}, {3.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        dec.Setup();
        const std::string text =
            Joined(FeedBytes(dec, Signal({Reply(gen::HexBytes(kKlmHex), 500.0, c.amplitude)}, 1, 0.0, 0.0)));
        EXPECT_EQ(Count(text, kKlmRaw), c.found);
    }
}

TEST_F(AdsbSignal, SeveralAircraftAreTrackedFromTheAir) {
    std::vector<gen::ModeSReply> replies;
    const std::uint32_t addresses[] = {0x4840D6, 0x3C6586, 0xA0B1C2};
    double at = 100.0;
    for (std::uint32_t a : addresses) {
        replies.push_back(Reply(gen::ModeSAllCall(a), at));
        at += 700.0;
        replies.push_back(Reply(gen::ModeSSurveillance(4, a, 0, 0, 0, gen::ModeSAltitudeField(21000)), at));
        at += 700.0;
    }
    FeedBytes(dec, Signal(replies, 1, 1.0));
    std::vector<AdsbAircraftTable::Row> rows;
    table.CopyChanged(rows);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(static_cast<std::uint32_t>(rows[k].record.address), addresses[k]);
        EXPECT_EQ(rows[k].record.messageCount, 2);
        EXPECT_EQ(rows[k].record.altitude, 21000);
        EXPECT_EQ(rows[k].record.lastDf, 4);
    }
}

TEST_F(AdsbSignal, NoiseAloneGivesNothing) {
    const std::vector<std::string> texts = FeedBytes(dec, Signal({}, 4, 3.0));
    for (const std::string& t : texts) EXPECT_EQ(t, "");
    EXPECT_EQ(console.flushes, 0);
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(AdsbSignal, NothingHappensWithoutSetup) {
    dec.Release();
    EXPECT_FALSE(dec.IsSetUp());
    const std::vector<std::string> texts = FeedBytes(dec, Signal({Reply(gen::HexBytes(kKlmHex), 1000.0)}));
    EXPECT_EQ(texts.at(0), "");
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(AdsbSignal, ValuesOfAnotherSourceAreHarmless) {
    // The file and network sources deliver floats of -1 to 1 (and a broken one anything at all).
    std::vector<double> i(kBlockPairs), q(kBlockPairs);
    for (int k = 0; k < kBlockPairs; ++k) {
        i[static_cast<std::size_t>(k)] = std::sin(k * 0.1);
        q[static_cast<std::size_t>(k)] = std::cos(k * 0.1);
    }
    i[5] = std::numeric_limits<double>::quiet_NaN();
    q[6] = 1e300;
    i[7] = -1e300;
    q[8] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(dec.ProcessBlock(i.data(), q.data(), kBlockPairs), "");
    EXPECT_EQ(dec.ProcessBlock(i.data(), q.data(), 0), "");
    EXPECT_EQ(dec.ProcessBlock(nullptr, nullptr, kBlockPairs), "");
}

}  // namespace
