// The TETRA downlink generator against the public definitions it is written from: the CRC
// catalogue, the PDU layouts, the code constructions, the burst layout and the modulation.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <set>

#include "tests/gen/tetra_burst.h"
#include "tests/gen/tetra_coding.h"
#include "tests/gen/tetra_modulator.h"
#include "tests/gen/tetra_pdu.h"
#include "tests/support/temp_dir.h"

namespace {

using gen::TetraBits;

// Expands the text to bits, eight per character and highest bit first, stopping at the terminating
// zero: "1" (0x31) becomes 0,0,1,1,0,0,0,1. The cast to unsigned char keeps a character above 127
// from being sign-extended before it is written.
TetraBits BitsOfText(const char* text) {
    gen::TetraBitWriter w;
    for (const char* c = text; *c; ++c) w.Put(static_cast<unsigned char>(*c), 8);
    return w.Bits();
}

TEST(TetraGenCrc, CatalogueCheckValuesOf123456789) {
    const char* check = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(check);
    struct Row {
        const char* name;
        gen::Crc16Params params;
        std::uint16_t expected;
    };
    const Row rows[] = {{"CRC-16/GENIBUS", gen::kCrc16Genibus, 0xD64E}, {"CRC-16/X-25", gen::kCrc16X25, 0x906E}};
    // The length 9 leaves the string's terminating zero out of the CRC.
    for (const Row& r : rows) EXPECT_EQ(gen::Crc16OfBytes(r.params, bytes, 9), r.expected) << r.name;
}

TEST(TetraGenCrc, PolynomialDefinitionIsGenibusNotX25) {
    // The CRC by the x^16 F(x) + x^K L(x) definition over the MSB-first bits of "123456789".
    EXPECT_EQ(gen::TetraCrc16(BitsOfText("123456789")), 0xD64E);
    // 0x906E is the X-25 result from the table above. X-25 shares the GENIBUS polynomial but
    // reflects the bit order, so this is the value that mixing up the two would give.
    EXPECT_NE(gen::TetraCrc16(BitsOfText("123456789")), 0x906E);
}

TEST(TetraGenCrc, TypeTwoBitsAreInformationCrcAndFourZeroTailBits) {
    const TetraBits info = gen::TetraPatternBits(60, 7);
    const TetraBits t2 = gen::TetraAddCrcAndTail(info);
    // 60 information bits + 16 CRC bits + 4 tail bits = 80, so the CRC starts at bit 60 and the
    // tail at bit 76.
    ASSERT_EQ(t2.size(), 80u);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), t2.begin()));
    EXPECT_EQ(gen::TetraField(t2, 60, 16), gen::TetraCrc16(info));
    EXPECT_EQ(gen::TetraField(t2, 76, 4), 0u);
}

TEST(TetraGenPdu, SyncPduFieldLayout) {
    gen::TetraSyncPdu pdu;
    pdu.systemCode = 0xA;
    // The PDU order differs from the order here: the third value goes out first, at bit 4, while
    // 262 and 1001 follow from bit 31 on.
    pdu.cell = {262, 1001, 0x2B};
    pdu.time = {3, 17, 42};
    pdu.lateEntry = 1;
    const TetraBits b = gen::BuildSyncPdu(pdu);
    ASSERT_EQ(b.size(), 60u);
    struct Row {
        int at, width;
        unsigned value;
    };
    // Offsets count from zero. The timeslot is sent minus one to fit two bits, whereas frame 17
    // and multiframe 42 go out unchanged.
    const Row rows[] = {{0, 4, 0xA}, {4, 6, 0x2B}, {10, 2, 2 /* timeslot 3 coded as 10 */}, {12, 5, 17}, {17, 6, 42},
                        {31, 10, 262}, {41, 14, 1001}, {59, 1, 1}};
    for (const Row& r : rows) EXPECT_EQ(gen::TetraField(b, static_cast<std::size_t>(r.at), r.width), r.value) << r.at;
}

TEST(TetraGenPdu, SysinfoPduIsBroadcastTypeZeroWithLocationAreaInTheTmSdu) {
    gen::TetraSysinfoPdu pdu;
    pdu.mainCarrier = 0xABC;
    pdu.frequencyBand = 4;
    pdu.locationArea = 0x1234;
    pdu.bsServiceDetails = 0xFFF;
    const TetraBits b = gen::BuildSysinfoPdu(pdu);
    ASSERT_EQ(b.size(), 124u);
    // Two fields in one check: the leading 10 marks a broadcast PDU and the following 00 selects
    // SYSINFO.
    EXPECT_EQ(gen::TetraField(b, 0, 4), 0b1000u);
    EXPECT_EQ(gen::TetraField(b, 4, 12), 0xABCu);
    EXPECT_EQ(gen::TetraField(b, 16, 4), 4u);
    // The TM-SDU is the last 42 bits, 82 to 123. It opens with the 14-bit location area and closes
    // with the 12-bit service details, 112 + 12 = 124.
    EXPECT_EQ(gen::TetraField(b, 82, 14), 0x1234u);
    EXPECT_EQ(gen::TetraField(b, 112, 12), 0xFFFu);
}

TEST(TetraGenCoding, PuncturingKeepsPositionsOneTwoAndFiveOfEveryEight) {
    TetraBits kept(64, 0);
    // Ones stand only at the surviving positions, which are 0, 1 and 4 of each group when counted
    // from zero. Eight groups of three give the 24 output bits.
    for (std::size_t i = 0; i < 64; ++i) kept[i] = (i % 8 == 0 || i % 8 == 1 || i % 8 == 4) ? 1 : 0;
    TetraBits dropped(64);
    // The complement must come out as all zeros, so a puncturer that ignored its input could not
    // pass both checks.
    for (std::size_t i = 0; i < 64; ++i) dropped[i] = kept[i] ^ 1u;
    EXPECT_EQ(gen::TetraPuncture23(kept, 24), TetraBits(24, 1));
    EXPECT_EQ(gen::TetraPuncture23(dropped, 24), TetraBits(24, 0));
}

TEST(TetraGenCoding, InterleaverSendsBitITo1PlusAiModK) {
    for (gen::TetraChannel ch : {gen::TetraChannel::Bsch, gen::TetraChannel::HalfSlot, gen::TetraChannel::FullSlot}) {
        const auto shape = gen::TetraShapeOf(ch);
        const std::size_t k = static_cast<std::size_t>(shape.type5);
        std::set<std::size_t> targets;
        for (std::size_t i = 1; i <= k; ++i) {
            TetraBits in(k, 0);
            // A single one travels through the interleaver, so its place in the output shows where
            // input bit i went.
            in[i - 1] = 1;
            const TetraBits out = gen::TetraInterleave(in, shape.interleave);
            const std::size_t at = static_cast<std::size_t>(std::find(out.begin(), out.end(), 1) - out.begin());
            // The rule 1 + (a i mod K) counts from one; here the 1 drops out because the index
            // counts from zero. Bit i = K lands on index 0. If no one is found, the index is K,
            // which no remainder can equal, so the check fails.
            ASSERT_EQ(at, (shape.interleave * i) % k) << "K " << k << " i " << i;
            targets.insert(at);
        }
        EXPECT_EQ(targets.size(), k) << "not a permutation for K " << k;
    }
}

TEST(TetraGenCoding, ScramblingSequenceStartsFromTheRecursion) {
    // With e = 0 only p(-31) = p(-30) = 1: p(1) = p(-31) = 1; p(2) = p(1) + p(-30) = 0;
    // p(3) = p(2) + p(1) + p(-29) = 1; p(4) = p(3) + p(2) + p(-28) = 1.
    EXPECT_EQ(gen::TetraScramblingSequence({}, 4), (TetraBits{1, 0, 1, 1}));
    // Different identities give different sequences; scrambling twice restores the bits.
    const TetraBits bits = gen::TetraPatternBits(432, 3);
    // Only the third identity value differs, so this shows that it too takes part in seeding the
    // sequence.
    EXPECT_NE(gen::TetraScramblingSequence({262, 1, 1}, 64), gen::TetraScramblingSequence({262, 1, 2}, 64));
    // Scrambling is an XOR with the sequence, hence its own inverse as long as both passes use the
    // same identity.
    EXPECT_EQ(gen::TetraScramble(gen::TetraScramble(bits, {262, 1, 1}), {262, 1, 1}), bits);
}

TEST(TetraGenCoding, Rm3014IsSystematicWithMinimumDistanceEight) {
    // One more than the largest possible weight of a 30-bit word, so the first codeword replaces
    // it.
    int minWeight = 31;
    // In a linear code the minimum distance equals the smallest weight of a nonzero codeword, so
    // trying all 16383 nonzero messages is enough and no pairs need comparing. Message 0 is left
    // out because its weight of 0 would hide the result.
    for (unsigned v = 1; v < (1u << 14); ++v) {
        gen::TetraBitWriter w;
        w.Put(v, 14);
        const TetraBits cw = gen::TetraRm3014Encode(w.Bits());
        // The same 300-bit pattern goes to each channel, so the output size must come from the
        // channel's shape and not from the input length.
        ASSERT_EQ(cw.size(), 30u);
        ASSERT_TRUE(std::equal(w.Bits().begin(), w.Bits().end(), cw.begin())) << v;
        int weight = 0;
        for (auto b : cw) weight += b;
        minWeight = std::min(minWeight, weight);
    }
    EXPECT_EQ(minWeight, 8);
}

TEST(TetraGenCoding, CodedBlockSizes) {
    struct Row {
        gen::TetraChannel ch;
        std::size_t type5;
    };
    for (const Row& r : {Row{gen::TetraChannel::Bsch, 120}, Row{gen::TetraChannel::HalfSlot, 216},
                         Row{gen::TetraChannel::FullSlot, 432}, Row{gen::TetraChannel::Aach, 30}})
        EXPECT_EQ(gen::TetraEncodeChannel(r.ch, gen::TetraPatternBits(300, 1), {262, 1, 1}).size(), r.type5);
}

TEST(TetraGenBurst, TrainingSequencesAndFieldsSitAtTheirPositions) {
    const TetraBits n1 = gen::TetraBitsFromText(gen::kTetraNormalTraining1);
    const TetraBits n2 = gen::TetraBitsFromText(gen::kTetraNormalTraining2);
    const TetraBits y = gen::TetraBitsFromText(gen::kTetraSyncTraining);
    const TetraBits q = gen::TetraBitsFromText(gen::kTetraExtendedTraining);
    const TetraBits bb = gen::TetraPatternBits(30, 9);
    const TetraBits full = gen::TetraFullSlotBurst(gen::TetraPatternBits(432, 1), bb);
    const TetraBits split = gen::TetraNormalBurst(TetraBits(216, 1), bb, TetraBits(216, 0), true);
    const TetraBits sync = gen::TetraSyncBurst(gen::TetraPatternBits(120, 2), bb, TetraBits(216, 1));
    for (const TetraBits* b : {&full, &split, &sync}) {
        ASSERT_EQ(b->size(), 510u);
        // The extended training sequence straddles the burst boundary: its first 10 bits close a
        // burst at 500 and the rest open one at 0. Two bursts sent back to back therefore contain
        // it whole.
        EXPECT_TRUE(std::equal(q.begin() + 10, q.end(), b->begin()));
        EXPECT_TRUE(std::equal(q.begin(), q.begin() + 10, b->begin() + 500));
    }
    EXPECT_TRUE(std::equal(n1.begin(), n1.end(), full.begin() + 244));
    EXPECT_TRUE(std::equal(n2.begin(), n2.end(), split.begin() + 244));
    // The 30 broadcast bits are split 14 + 16 around the training sequence: 230 + 14 = 244, and
    // the second part resumes at 266.
    EXPECT_TRUE(std::equal(bb.begin(), bb.begin() + 14, split.begin() + 230));
    EXPECT_TRUE(std::equal(bb.begin() + 14, bb.end(), split.begin() + 266));
    EXPECT_TRUE(std::equal(y.begin(), y.end(), sync.begin() + 214));
    EXPECT_TRUE(std::equal(bb.begin(), bb.end(), sync.begin() + 252));
    // Bits 14 to 93 hold 8 ones, 64 zeros and 8 ones. A run of 00 dibits turns the phase by +pi/4
    // per symbol, so at 18000 symbols/s the zeros form a steady tone of 18000 / 8 = 2250 Hz.
    for (int i = 0; i < 80; ++i) EXPECT_EQ(sync[static_cast<std::size_t>(14 + i)], (i < 8 || i >= 72) ? 1 : 0) << i;
}

TEST(TetraGenSchedule, FrameEighteenSyncTimeslotOneSplitTrafficWhereConfigured) {
    gen::TetraCellConfig cell;
    // The index is the timeslot number itself, counted from one: the rows expect usage 9 in
    // timeslot 3.
    cell.trafficUsage[3] = 9;
    struct Row {
        gen::TetraTime t;
        gen::TetraSlotPlan::Kind kind;
        unsigned usage;
    };
    using K = gen::TetraSlotPlan::Kind;
    // The second row shows the precedence: in frame 18 timeslot 3 carries a synchronisation burst
    // with usage 2, although it is configured for traffic.
    const Row rows[] = {{{1, 18, 5}, K::Sync, 2}, {{3, 18, 5}, K::Sync, 2}, {{1, 3, 5}, K::Split, 2},
                        {{2, 3, 5}, K::FullSlot, 2}, {{3, 3, 5}, K::Traffic, 9}, {{4, 17, 60}, K::FullSlot, 2}};
    for (const Row& r : rows) {
        const auto plan = gen::TetraScheduleSlot(cell, r.t);
        EXPECT_EQ(plan.kind, r.kind) << r.t.tn << "/" << r.t.fn;
        EXPECT_EQ(gen::TetraField(plan.aach, 2, 6), r.usage) << r.t.tn << "/" << r.t.fn;
    }
    const auto sync = gen::TetraScheduleSlot(cell, {3, 18, 5});
    EXPECT_EQ(gen::TetraField(sync.sync, 10, 2), 2u);
    EXPECT_EQ(gen::TetraField(sync.sync, 12, 5), 18u);
    EXPECT_EQ(gen::TetraField(sync.sync, 17, 6), 5u);
}

TEST(TetraGenTime, NextWrapsTimeslotFrameAndMultiframe) {
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ((gen::TetraTime{4, 18, 60}.Next()), (gen::TetraTime{1, 1, 1}));
    EXPECT_EQ((gen::TetraTime{4, 17, 3}.Next()), (gen::TetraTime{1, 18, 3}));
    EXPECT_EQ((gen::TetraTime{2, 5, 3}.Next()), (gen::TetraTime{3, 5, 3}));
}

// ---- Modulation ----

TEST(TetraGenModulation, DibitsTurnThePhaseByTheirPi4Steps) {
    constexpr double kPi = std::numbers::pi;
    // Five dibits, 00 01 10 11 00, give six symbols because the differential coding needs a
    // starting symbol as its reference.
    const TetraBits bits{0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    const auto s = gen::TetraPi4Symbols(bits);
    ASSERT_EQ(s.size(), 6u);
    const double steps[] = {kPi / 4, 3 * kPi / 4, -kPi / 4, -3 * kPi / 4, kPi / 4};
    for (std::size_t k = 1; k < s.size(); ++k) {
        // Dividing neighbours leaves only the phase change. The largest step is 3 pi/4, below pi,
        // so arg returns it without wrapping.
        EXPECT_NEAR(std::arg(s[k] / s[k - 1]), steps[k - 1], 1e-12) << k;
        EXPECT_NEAR(std::abs(s[k]), 1.0, 1e-12);
    }
}

// Matched filter of the received baseband (after removing freqHz) at symbol centre k, normalised so
// that the noise-free result is amplitude * S(k).
std::complex<double> MatchedSample(const std::vector<std::complex<double>>& x, double fs, double rate, double k,
                                   double freqHz, double driftHzPerSecond = 0.0) {
    const double samplesPerSymbol = fs / rate;
    const double centre = k * samplesPerSymbol;
    std::complex<double> acc{};
    // The sum covers 8 symbols on either side and is cut at the ends of the signal. A centre near
    // an end therefore loses part of its pulse and gives an inexact symbol.
    const long lo = std::max(0L, static_cast<long>(centre - 8 * samplesPerSymbol));
    const long hi = std::min(static_cast<long>(x.size()) - 1, static_cast<long>(centre + 8 * samplesPerSymbol));
    for (long n = lo; n <= hi; ++n) {
        const double t = (static_cast<double>(n) - centre) / samplesPerSymbol;
        const double sec = static_cast<double>(n) / fs;
        // The phase is the integral of the frequency f + d t, hence f t + d t^2 / 2, with time
        // counted from the first sample.
        const std::complex<double> mix =
            std::polar(1.0, -2 * std::numbers::pi * (freqHz * sec + 0.5 * driftHzPerSecond * sec * sec));
        acc += x[static_cast<std::size_t>(n)] * mix * gen::TetraRrcPulse(t, 0.35);
    }
    // The squared unit-energy pulse sums to about the number of samples per symbol, so this
    // division brings the gain to one.
    return acc / samplesPerSymbol;
}

TEST(TetraGenModulation, MatchedFilterRecoversTheSymbolsAtEveryImpairmentWithoutNoise) {
    const TetraBits bits = gen::TetraPatternBits(300, 11);
    const auto symbols = gen::TetraPi4Symbols(bits);
    struct Row {
        const char* name;
        double channelHz, carrierHz, ppm, drift;
    };
    const Row rows[] = {{"clean", 0, 0, 0, 0},         {"channel offset", 100000, 0, 0, 0},
                        {"carrier offset", 0, 1000, 0, 0}, {"both offsets", -250000, -1000, 0, 0},
                        {"clock error", 0, 0, 50, 0},   {"carrier drift", 0, 200, 0, 5000}};
    for (const Row& r : rows) {
        gen::TetraModulatorConfig cfg;
        cfg.channelOffsetHz = r.channelHz;
        cfg.carrierOffsetHz = r.carrierHz;
        cfg.clockErrorPpm = r.ppm;
        cfg.carrierDriftHzPerSecond = r.drift;
        const auto x = gen::TetraModulate(bits, cfg);
        // The receiver must follow the altered clock: 50 ppm turns 18000 symbols/s into 18000.9.
        const double rate = cfg.symbolRate * (1 + r.ppm * 1e-6);
        double worst = 0;
        // 300 bits give 151 symbols, so k runs from 10 to 140 and the 8-symbol window stays inside
        // the signal. Writing k + 10 on the left avoids an unsigned subtraction.
        for (std::size_t k = 10; k + 10 < symbols.size(); ++k) {
            const auto y = MatchedSample(x, cfg.sampleRate, rate, static_cast<double>(k), r.channelHz + r.carrierHz, r.drift);
            // The complex difference catches phase errors as well as amplitude errors.
            worst = std::max(worst, std::abs(y / cfg.amplitude - symbols[k]));
        }
        EXPECT_LT(worst, 0.05) << r.name;
    }
}

TEST(TetraGenModulation, SignalPowerIsAmplitudeSquaredAndNoiseHasItsRms) {
    gen::TetraModulatorConfig cfg;
    cfg.amplitude = 0.3;
    const auto x = gen::TetraModulate(gen::TetraPatternBits(4000, 5), cfg);
    double p = 0;
    // Skips the pulse build-up and decay, where the power is lower; 2000 symbols make about 113800
    // samples, so plenty remain.
    const std::size_t lo = 20000, hi = x.size() - 20000;
    for (std::size_t n = lo; n < hi; ++n) p += std::norm(x[n]);
    EXPECT_NEAR(p / static_cast<double>(hi - lo), 0.09, 0.09 * 0.05);

    // With no signal left, the samples are noise alone. Real and imaginary parts must each reach
    // 0.2, so noiseRms is a per-component value and the total noise power is 0.08.
    cfg.amplitude = 0.0;
    cfg.noiseRms = 0.2;
    const auto noise = gen::TetraModulate(gen::TetraPatternBits(4000, 5), cfg);
    double vi = 0, vq = 0;
    for (const auto& v : noise) {
        vi += v.real() * v.real();
        vq += v.imag() * v.imag();
    }
    EXPECT_NEAR(std::sqrt(vi / static_cast<double>(noise.size())), 0.2, 0.004);
    EXPECT_NEAR(std::sqrt(vq / static_cast<double>(noise.size())), 0.2, 0.004);
}

TEST(TetraGenModulation, NoiseForEbN0FollowsTheDefinition) {
    // Eb = A^2 / (2 Rs) = 1/36000; N0 = Eb / 10; sigma = sqrt(N0 fs / 2).
    EXPECT_NEAR(gen::TetraNoiseRmsForEbN0(1.0, 10.0, 1024000.0, 18000.0), std::sqrt(1024000.0 / 720000.0), 1e-12);
}

TEST(TetraGenModulation, SampleCountFollowsTheSymbolClockAndTheWaveFileHoldsEverySample) {
    gen::TetraModulatorConfig cfg;
    // 3600 bits are 1800 symbols, which last 0.1 s and fill 102400 samples.
    const TetraBits bits = gen::TetraPatternBits(18000 * 2 / 10, 3);  // 0.1 s of symbols
    const auto x = gen::TetraModulate(bits, cfg);
    EXPECT_NEAR(static_cast<double>(x.size()), 102400.0, 2.0);
    TempDir dir;
    const std::string path = dir.File("tetra.wav");
    ASSERT_TRUE(gen::TetraWriteIqWave(path, x, 1024000, 16));
    // A 44-byte header, then 4 bytes per complex sample: two channels of 16 bits.
    EXPECT_EQ(ReadBytes(path).size(), 44u + 4u * x.size());
}

}  // namespace
