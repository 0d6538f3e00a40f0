// The FFSK demodulation: steady tones give steady bits at the nominal clock, the clock's symmetry
// rule, and whole control channels decoded from generated audio (random start phase, a few
// samples of offset, 1 % tone error, noise) and from generated baseband through the MPT-1327
// front end at 1,024,000 samples/s.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "signal/frontends/mpt_front_end.h"
#include "tests/frontends/front_end_harness.h"
#include "tests/gen/mpt_ffsk.h"
#include "tests/mpt1327/mpt_test_support.h"

namespace {

using namespace mpt_test;

void Feed(CMptDecoder& dec, const std::vector<double>& audio) {
    for (std::size_t at = 0; at < audio.size(); at += CMptDecoder::kBlockSamples) {
        const std::size_t n = std::min<std::size_t>(CMptDecoder::kBlockSamples, audio.size() - at);
        dec.ProcessSamples(audio.data() + at, static_cast<int>(n));
    }
}

std::vector<double> Tone(double hz, int samples, double phase = 0.3) {
    std::vector<double> x(static_cast<std::size_t>(samples));
    for (int n = 0; n < samples; ++n) x[static_cast<std::size_t>(n)] = std::cos(phase + 2.0 * std::numbers::pi * hz * n / 12000.0);
    return x;
}

TEST_F(DecoderTest, SteadyTonesGiveSteadyBitsAtTheNominalClock) {
    struct Case {
        double hz;
        std::uint16_t word;
    };
    for (const Case& c : {Case{1200.0, 0xFFFF}, Case{1800.0, 0x0000}}) {
        SCOPED_TRACE(c.hz);
        const std::size_t before = scatter.xs.size();
        // 200 bit periods: ten batches of scatter points.
        Feed(dec, Tone(c.hz, 2000));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dec.Words()[i], c.word);
        // One scatter point per bit instant: every 10 samples.
        EXPECT_EQ(scatter.xs.size() - before, 200u);
    }
    // Handed over in batches of 20, heights (10 - r mod 20) x 500.
    for (int n : scatter.counts) EXPECT_EQ(n, 20);
    for (double y : scatter.ys) {
        EXPECT_GE(y, -4500.0);
        EXPECT_LE(y, 5000.0);
        EXPECT_EQ(std::fmod(y, 500.0), 0.0);
    }
    const double first = scatter.ys.front();
    EXPECT_GT(std::count_if(scatter.ys.begin(), scatter.ys.end(), [first](double y) { return y != first; }), 0);
}

TEST_F(DecoderTest, ClockFollowsTheFirstAsymmetricPairAfterAOneBit) {
    struct Case {
        std::uint16_t history;
        int ones;
        int next;
    };
    const Case cases[] = {
        {0x03FF, 10, 10},  // symmetric: nominal
        {0x03DF, 9, 13},   // bit 5 clear, bit 3 set: the newer side is longer, wait longer
        {0x03F7, 9, 7},    // bit 3 clear: earlier
        {0x03BF, 9, 12},   // 5 and 3 set, bit 6 clear, bit 2 set
        {0x03FB, 9, 8},    // bit 2 clear, bit 6 set
        {0x037F, 9, 11},   // 7 clear, 1 set
        {0x03FD, 9, 9},    // 1 clear, 7 set
        {0x001F, 5, 13},   // only the newest five: bit 5 clear, bit 3 set
        {0x03E0, 5, 7},    // only the oldest five: bit 3 clear
        {0x03FF, 4, 10},   // never for a 0 bit (4 ones are a 0)
        {0x0000, 0, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(dec.ClockBit(c.history, c.ones, 10), c.next) << std::hex << c.history;
}

// The assignments of the test channels, covering the whole width of each field.
struct SentCall {
    int prefix, to, channel, from;
    bool data;
};
const std::vector<SentCall> kCalls = {{0x55, 1001, 0x1ff, 2002, false}, {0x7f, 8191, 0x3ff, 1, true},
                                      {0x01, 1, 1, 8191, false},        {0x2a, 4660, 0x155, 3333, false},
                                      {0x40, 77, 0x2aa, 88, true},      {0x12, 2345, 0x100, 4444, false},
                                      {0x00, 5555, 0x0ab, 6666, true},  {0x33, 7777, 0x3fe, 12, false}};

// An ALOHA first (it may be lost while the clock settles), then rounds of every assignment and a
// CLEAR, as a control channel repeats its messages.
std::vector<std::uint64_t> TestSlots(int rounds) {
    std::vector<std::uint64_t> slots = {gen::MptAloha(0, 0, 0)};
    for (int r = 0; r < rounds; ++r) {
        for (const SentCall& c : kCalls) slots.push_back(gen::MptGtc(c.prefix, c.to, c.channel, c.from, c.data));
        slots.push_back(gen::MptClear(0x12, 0x34));
    }
    return slots;
}

bool Matches(const MptCallRecord& r, const SentCall& c) {
    return r.channel == c.channel && r.from == c.from && r.to == c.to && r.prefix == c.prefix &&
           r.callType == (c.data ? MptCallType::Data : MptCallType::Voice);
}

struct Tally {
    int callsSeen = 0;  // of kCalls, each counted once
    int right = 0;      // entries equal to a sent assignment
    int wrong = 0;      // entries that were never sent (a mis-corrected codeword)
};

Tally Count(const std::vector<MptCallTable::Row>& rows) {
    Tally t;
    std::vector<bool> seen(kCalls.size(), false);
    for (const auto& row : rows) {
        bool found = false;
        for (std::size_t i = 0; i < kCalls.size(); ++i) {
            if (!Matches(row.record, kCalls[i])) continue;
            found = true;
            seen[i] = true;
        }
        ++(found ? t.right : t.wrong);
    }
    for (bool s : seen) t.callsSeen += s ? 1 : 0;
    return t;
}

struct ChannelCase {
    const char* name;
    double startPhase;
    int lead;
    double toneScale;
    double noiseRms;
    double clockErrorPpm;
};

gen::MptFfskOptions Options(const ChannelCase& c, std::uint64_t seed) {
    gen::MptFfskOptions o;
    o.startPhase = c.startPhase;
    o.leadSamples = c.lead;
    o.tailSamples = 200;
    o.toneScale = c.toneScale;
    o.noiseRms = c.noiseRms;
    o.clockErrorPpm = c.clockErrorPpm;
    o.noiseSeed = seed;
    return o;
}

class FfskChannelTest : public DecoderTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(FfskChannelTest, DecodesEveryAssignmentOfTheChannel) {
    const ChannelCase& c = GetParam();
    Feed(dec, gen::MptFfskAudio(gen::MptControlChannel(0x1234, TestSlots(3), 32), Options(c, 17)));
    const Tally t = Count(Changed());
    EXPECT_EQ(t.callsSeen, static_cast<int>(kCalls.size()));
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GE(t.right, 16);  // of 24 sent
    ASSERT_FALSE(notify.netIds.empty());
    EXPECT_EQ(notify.netIds.front(), 0x1234);
    ASSERT_FALSE(notify.channelInfo.empty());
    EXPECT_EQ(notify.channelInfo.front(), std::make_pair(0x12, 0x34));
    const std::string first = "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [\r\n";
    EXPECT_NE(Voice().find(first), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, FfskChannelTest,
    ::testing::Values(ChannelCase{"Clean", 0.0, 0, 1.0, 0.0, 0.0}, ChannelCase{"Phase1Lead3", 1.1, 3, 1.0, 0.0, 0.0},
                      ChannelCase{"Phase2Lead4", 2.2, 4, 1.0, 0.0, 0.0},
                      ChannelCase{"Phase3Lead5", 2.7, 5, 1.0, 0.0, 0.0},
                      ChannelCase{"Phase4Lead6", 4.4, 6, 1.0, 0.0, 0.0},
                      ChannelCase{"Phase5Lead7", 5.3, 7, 1.0, 0.0, 0.0},
                      ChannelCase{"TonesOnePercentHigh", 0.6, 4, 1.01, 0.0, 0.0},
                      ChannelCase{"TonesOnePercentLow", 5.9, 6, 0.99, 0.0, 0.0},
                      ChannelCase{"Noise", 3.3, 3, 1.0, 0.1, 0.0},
                      ChannelCase{"NoiseTonesHighClockFast", 1.9, 7, 1.01, 0.1, 100.0},
                      ChannelCase{"NoiseTonesLowClockSlow", 4.0, 5, 0.99, 0.1, -100.0}),
    [](const ::testing::TestParamInfo<ChannelCase>& info) { return std::string(info.param.name); });

// Every start phase against every offset of 3 to 7 samples, with 1 % tone error, noise and a
// crystal's clock error: the repeats of a control channel bring every assignment through.
TEST(MptFfskGrid, EveryPhaseAndOffsetDecodesEveryAssignment) {
    const std::vector<int> bits = gen::MptControlChannel(0x1234, TestSlots(4), 32);
    int right = 0, wrong = 0;
    for (int lead = 3; lead <= 7; ++lead) {
        for (int p = 0; p < 12; ++p) {
            const double tone = p % 2 ? 1.01 : 0.99;
            const double ppm = p % 3 ? 200.0 : -200.0;
            const ChannelCase c{"grid", 0.1 + p * 0.52, lead, tone, 0.1, ppm};
            MptCallTable table;
            CMptDecoder dec;
            dec.SetCallTable(&table);
            dec.SetOutputFiles(MptOutputFiles{"", ""});
            ASSERT_EQ(dec.Init(), 1);
            Feed(dec, gen::MptFfskAudio(bits, Options(c, static_cast<std::uint64_t>(lead * 100 + p))));
            std::vector<MptCallTable::Row> rows;
            table.CopyChanged(rows);
            const Tally t = Count(rows);
            EXPECT_EQ(t.callsSeen, static_cast<int>(kCalls.size())) << "lead " << lead << " phase step " << p;
            right += t.right;
            wrong += t.wrong;
        }
    }
    // A mis-corrected codeword now and then is the price of accepting corrections unchecked; it
    // stays rare.
    EXPECT_LT(wrong * 50, right);
}

TEST_F(DecoderTest, DecodesGeneratedBasebandThroughTheFrontEnd) {
    constexpr double kRate = 1024000.0;
    constexpr double kOffsetHz = 25000.0;  // the channel beside the tuned centre
    const gen::IqBuffer x = gen::MptFfskBaseband(gen::MptControlChannel(0x0abc, TestSlots(2), 32), kRate, 1500.0,
                                                 kOffsetHz, 0.5, 0.1);
    const DemodSetup setup = fe_test::ModeSetup(RadioMode::Mpt1327, kOffsetHz, kRate);
    ASSERT_TRUE(setup.valid);
    fe_test::ReadyFrontEnd ready(RadioMode::Mpt1327, setup);
    ASSERT_EQ(ready.setup, 1);
    fe_test::Collected out = fe_test::Feed(*ready.fe, ready.rings, x, CMptFrontEnd::kBlockSize, 0);
    ready.fe->Release();
    // What the decode step does with each block: the first 4096 values, scaled by 1/256.
    for (double& v : out.decoder) v /= 256.0;
    for (std::size_t at = 0; at + CMptFrontEnd::kBlockSize <= out.decoder.size(); at += CMptFrontEnd::kBlockSize)
        dec.ProcessSamples(out.decoder.data() + at, CMptFrontEnd::kBlockSize);
    const Tally t = Count(Changed());
    EXPECT_EQ(t.callsSeen, static_cast<int>(kCalls.size()));
    EXPECT_EQ(t.wrong, 0);
    EXPECT_EQ(notify.netIds, std::vector<int>{0x0abc});
}

}  // namespace
