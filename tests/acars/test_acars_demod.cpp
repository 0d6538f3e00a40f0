// MSK demodulation of generated ACARS audio: either polarity (a received inverted SYN turns every
// later bit the right way up), any start phase, a bit clock off by some parts per million, noise,
// and the whole receive path from AM I/Q at 1,024,000 samples/s through the ACARS front end with the
// carrier off the tuned channel. Scatter points leave in batches of 256.

#include <cmath>
#include <numbers>
#include <random>

#include "signal/frontends/acars_front_end.h"
#include "tests/acars/acars_fixture.h"
#include "tests/frontends/front_end_harness.h"

using namespace acars_test;

namespace {

gen::AcarsFrame Downlink() { return gen::AcarsFrame{}; }

gen::AcarsFrame Uplink() {
    gen::AcarsFrame f;
    f.mode = '2';
    f.address = ".G-ABCD";
    f.acknowledge = 0x15;
    f.label = "Q1";
    f.blockId = 'A';
    f.downlink = false;
    f.text = "EGLL1201121512471305....KJFK";
    return f;
}

void ExpectDownlinkRecord(const AcarsMessageRecord& r) {
    EXPECT_EQ(r.mode.View(), "2");
    EXPECT_EQ(r.label.View(), "H1");
    EXPECT_EQ(r.messageId.View(), "1");
    EXPECT_EQ(r.registration.View(), "N12345");
    EXPECT_EQ(r.flightId.View(), "AB1234");
    EXPECT_EQ(r.messageNumber.View(), "M01A");
    EXPECT_EQ(r.text.View(), "HELLO");
}

class AcarsDemodTest : public AcarsTest {};

struct AudioCase {
    const char* name;
    bool invert;
    double startPhase;
    double clockErrorPpm;
    double amplitude;
};

TEST_F(AcarsDemodTest, DecodesEitherPolarityAtAnyStartPhase) {
    const AudioCase cases[] = {
        {"upright", false, 0.0, 0.0, 1.0},
        {"inverted", true, 0.0, 0.0, 1.0},
        {"quarter turn", false, std::numbers::pi / 2, 0.0, 1.0},
        {"quarter turn inverted", true, std::numbers::pi / 2, 0.0, 1.0},
        {"odd phase", false, 1.1, 0.0, 0.3},
        {"odd phase inverted", true, 2.7, 0.0, 0.05},
        {"fast clock", false, 0.4, 200.0, 1.0},
        {"slow clock inverted", true, 0.4, -200.0, 1.0},
    };
    for (const AudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        AcarsMessageTable t;
        AcarsChannel one;
        acars_init_channel(one, &t);
        gen::AcarsAudioOptions o;
        o.invert = c.invert;
        o.startPhase = c.startPhase;
        o.clockErrorPpm = c.clockErrorPpm;
        o.amplitude = c.amplitude;
        const std::vector<double> audio = gen::AcarsAudioOf({Downlink(), Uplink(), Downlink()}, o);
        FeedChunks(one, audio);
        std::vector<AcarsMessageTable::Row> rows;
        ASSERT_EQ(t.CopyChanged(rows), 3);
        ExpectDownlinkRecord(rows[0].record);
        EXPECT_EQ(rows[1].record.label.View(), "Q1");
        EXPECT_EQ(rows[1].record.text.View(), "EGLL1201121512471305....KJFK");
        ExpectDownlinkRecord(rows[2].record);
        EXPECT_EQ(t.CopyStatus().sync.View(), "Sync Data");
    }
}

// The two polarities of the same signal drive the loop identically (its error does not change when
// the signal turns by pi), so the two runs read the same bits, inverted: exactly one of them must
// have taken a SYN as inverted, which leaves its bit phase two steps from the other's.
TEST_F(AcarsDemodTest, AnInvertedSynTurnsTheLaterBits) {
    for (const double phase : {0.0, 0.8, 2.0}) {
        SCOPED_TRACE(phase);
        gen::AcarsAudioOptions o;
        o.startPhase = phase;
        AcarsMessageTable ta, tb;
        AcarsChannel a, b;
        acars_init_channel(a, &ta);
        acars_init_channel(b, &tb);
        const std::vector<double> upright = gen::AcarsAudioOf({Downlink()}, o);
        o.invert = true;
        const std::vector<double> inverted = gen::AcarsAudioOf({Downlink()}, o);
        ASSERT_EQ(upright.size(), inverted.size());
        a.DemodulateBlock(upright.data(), static_cast<int>(upright.size()));
        b.DemodulateBlock(inverted.data(), static_cast<int>(inverted.size()));
        EXPECT_EQ(ta.Count(), 1);
        EXPECT_EQ(tb.Count(), 1);
        EXPECT_EQ((a.bitPhase ^ b.bitPhase) & 3, 2);
    }
}

// White noise on the audio: at a signal-to-noise ratio of 10 dB in the 16 kHz band every block of a
// run still decodes (the CRC repair takes what parity errors the noise makes).
TEST_F(AcarsDemodTest, DecodesThroughNoise) {
    std::vector<gen::AcarsFrame> frames;
    for (int i = 0; i < 10; ++i) {
        gen::AcarsFrame f = Downlink();
        f.number = "M0" + std::to_string(i) + "A";
        frames.push_back(f);
    }
    gen::AcarsAudioOptions o;
    o.startPhase = 0.3;
    std::vector<double> audio = gen::AcarsAudioOf(frames, o);
    std::mt19937_64 engine(7);
    // Tone power 0.5; noise power 0.05.
    std::normal_distribution<double> noise(0.0, std::sqrt(0.05));
    for (double& v : audio) v += noise(engine);
    FeedAudio(audio);
    const std::vector<AcarsMessageRecord> records = Records();
    ASSERT_EQ(records.size(), frames.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].messageNumber.View(), frames[i].number);
}

// Noise alone never makes a message, and the status says so once enough false starts have passed.
TEST_F(AcarsDemodTest, NoiseAloneMakesNoMessage) {
    std::vector<double> audio(16000 * 5);
    std::mt19937_64 engine(11);
    std::normal_distribution<double> noise(0.0, 0.5);
    for (double& v : audio) v = noise(engine);
    FeedAudio(audio);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(Status(), "No Sync");
    EXPECT_TRUE(Log().empty());
}

TEST_F(AcarsDemodTest, ScatterPointsLeaveInBatchesOf256) {
    ScatterRecorder sink;
    ch.scatter = &sink;
    // 0.5 s of tone: 1200 bits.
    gen::AcarsAudioOptions o;
    o.silenceBefore = o.silenceAfter = 0.0;
    const std::vector<double> audio = gen::AcarsMskAudio(std::vector<int>(1200, 1), o);
    FeedAudio(audio);
    ASSERT_GE(sink.batches.size(), 4u);
    EXPECT_LE(sink.batches.size(), 5u);
    for (int n : sink.batches) EXPECT_EQ(n, kAcarsScatterBatch);
    // Locked on a steady tone, the points sit on the axes at a steady distance from the centre.
    double largest = 0.0;
    for (std::size_t i = 0; i < sink.lastX.size(); ++i)
        largest = std::max(largest, std::hypot(sink.lastX[i], sink.lastY[i]));
    EXPECT_GT(largest, 1000.0);
    // A channel without a sink works through the same points and drops them.
    AcarsMessageTable t;
    AcarsChannel quiet;
    acars_init_channel(quiet, &t);
    FeedChunks(quiet, audio);
    EXPECT_EQ(quiet.scatterFill, ch.scatterFill);
    EXPECT_GT(quiet.scatterFill, 0);
}

// The whole receive path: AM I/Q at 1,024,000 samples/s, the carrier 500 Hz off the tuned channel,
// with noise, through the ACARS front end; its ring-3 blocks go to the channel as the decode step
// hands them over (times 4, in chunks of 1024).
TEST_F(AcarsDemodTest, DecodesAmThroughTheFrontEnd) {
    constexpr double kFs = 1024000.0;
    constexpr double kChannelOffset = 150000.0;
    constexpr double kCarrierError = 500.0;
    std::vector<gen::AcarsFrame> frames = {Downlink(), Uplink()};
    frames[1].label = "2Z";
    frames[1].text = "KJFK";
    gen::AcarsFrame etb = Downlink();
    etb.etb = true;
    etb.text = "FIRST PART";
    frames.push_back(etb);
    gen::AcarsAudioOptions o;
    o.sampleRate = kFs;
    o.silenceBefore = 0.05;
    o.silenceAfter = 0.05;
    o.startPhase = 1.3;
    const std::vector<double> audio = gen::AcarsAudioOf(frames, o);
    const gen::IqBuffer x = gen::AcarsAm(audio, 0.5, 0.4, kChannelOffset + kCarrierError, kFs, 0.02, 3);

    // The channel as the agent would set it up, then the decode step: 32 chunks of 1024 from each
    // block, scaled by 4.
    const DemodSetup setup = fe_test::ModeSetup(RadioMode::Acars, kChannelOffset, kFs);
    ASSERT_TRUE(setup.valid);
    fe_test::ReadyFrontEnd ready(RadioMode::Acars, setup);
    ASSERT_EQ(ready.setup, 1);
    auto decode = [&](fe_test::Collected out) {
        for (double& v : out.decoder) v *= 4.0;
        for (std::size_t i = 0; i + kAcarsChunk <= out.decoder.size(); i += kAcarsChunk)
            ch.DemodulateBlock(out.decoder.data() + i, kAcarsChunk);
    };
    decode(fe_test::Feed(*ready.fe, ready.rings, x, CAcarsFrontEnd::kBlockSize, 0));
    // Silence flushes the last block out of the filters.
    const gen::IqBuffer silence(16384);
    for (std::size_t fed = 0; fed < 4u * CAcarsFrontEnd::kBlockSize * 64 && table.Count() < static_cast<int>(frames.size());
         fed += silence.size())
        decode(fe_test::Feed(*ready.fe, ready.rings, silence, CAcarsFrontEnd::kBlockSize, 0));
    const std::vector<AcarsMessageRecord> records = Records();
    ASSERT_EQ(records.size(), frames.size());
    ExpectDownlinkRecord(records[0]);
    EXPECT_EQ(records[1].label.View(), "2Z");
    EXPECT_EQ(records[1].registration.View(), "G-ABCD");
    EXPECT_EQ(records[1].flightId.View(), "");
    EXPECT_EQ(records[2].text.View(), "FIRST PART");
    const std::string log = Log();
    EXPECT_NE(log.find("Destination Airport : KJFK\r\n"), std::string::npos);
    EXPECT_NE(log.find("FIRST PART\r\nETB\r\n"), std::string::npos);
}

}  // namespace
