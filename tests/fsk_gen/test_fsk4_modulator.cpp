// The four-level FSK modulator: levels and deviations per mode, pulse shaping (a matched receiver
// sees the sent levels), timing, impairments and the four output forms.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/fsk_gen/fsk_receive.h"
#include "tests/gen/fsk4_modulator.h"

namespace {

// Feeds known dibits to the four-level modulator and checks each output form against values worked
// out here or by the receive helpers. The first tests fix the tables everything rests on: dibit to
// level, mode to deviation, pulse shape and symbol timing. Later tests send runs of one dibit,
// where the output settles at a known frequency, or random dibits, where a receiver or an average
// must recover the levels. Impairments are tested by building the same dibits with and without
// them and comparing sample by sample, so both calls need the same mode and rate. The last tests
// cover block padding and the wave file's bytes.
constexpr double kPi = std::numbers::pi;
const gen::Fsk4Mode kModes[] = {gen::Fsk4Mode::Dmr, gen::Fsk4Mode::Dpmr, gen::Fsk4Mode::Nxdn48, gen::Fsk4Mode::Nxdn96};

TEST(Fsk4Modulator, DibitsMapToTheFourLevels) {
    // The low bit of a dibit selects the outer level and the high bit the negative sign, so 3
    // (binary 11) is -3 and 2 (binary 10) is -1. Other tests build on this when they flip signs
    // with an XOR of 2.
    const int levels[4] = {+1, +3, -1, -3};  // dibits 00, 01, 10, 11
    for (std::uint8_t d = 0; d < 4; ++d) {
        EXPECT_EQ(gen::Fsk4Level(d), levels[d]);
        EXPECT_EQ(gen::Fsk4Dibit(levels[d]), d);
    }
    EXPECT_EQ(gen::Fsk4Levels({1, 0, 2, 3}), (std::vector<int>{3, 1, -1, -3}));
    // The first bit of each pair is the high bit of the dibit: 0,1 gives 1 and 1,0 gives 2.
    // Swapping the order would exchange +3 with -1 and leave 00 and 11 unchanged.
    EXPECT_EQ(gen::BitsToDibits({0, 1, 1, 1, 0, 0, 1, 0}), (std::vector<std::uint8_t>{1, 3, 0, 2}));
    EXPECT_EQ(gen::DibitsToBits({1, 3, 0, 2}), (std::vector<std::uint8_t>{0, 1, 1, 1, 0, 0, 1, 0}));
}

TEST(Fsk4Modulator, ModeTableHoldsRatesAndDeviations) {
    struct Row {
        gen::Fsk4Mode mode;
        double rate, outer, inner;
        gen::Fsk4Shaping shaping;
    };
    const Row rows[] = {
        {gen::Fsk4Mode::Dmr, 4800, 1944, 648, gen::Fsk4Shaping::kRootRaisedCosine},
        {gen::Fsk4Mode::Dpmr, 2400, 1050, 350, gen::Fsk4Shaping::kRootRaisedCosine},
        {gen::Fsk4Mode::Nxdn48, 2400, 1050, 350, gen::Fsk4Shaping::kRootRaisedCosineXSinx},
        {gen::Fsk4Mode::Nxdn96, 4800, 2400, 800, gen::Fsk4Shaping::kRootRaisedCosineXSinx},
    };
    for (const Row& r : rows) {
        const gen::Fsk4ModeInfo& i = gen::Fsk4Info(r.mode);
        EXPECT_EQ(i.symbolRate, r.rate) << i.name;
        EXPECT_EQ(i.outerHz, r.outer) << i.name;
        EXPECT_EQ(i.innerHz, r.inner) << i.name;
        EXPECT_EQ(i.outerHz, 3.0 * i.innerHz) << i.name;
        EXPECT_EQ(i.rollOff, 0.2) << i.name;
        EXPECT_EQ(i.shaping, r.shaping) << i.name;
    }
}

TEST(Fsk4Modulator, PulsesHaveUnitDcGain) {
    for (gen::Fsk4Shaping s : {gen::Fsk4Shaping::kRootRaisedCosine, gen::Fsk4Shaping::kRootRaisedCosineXSinx}) {
        // The sum over a symbol grid approximates the area (spectrum at 0 Hz = 1).
        for (double phase : {0.0, 0.25, 0.5}) {
            double sum = 0.0;
            // With a roll-off of 0.2 the spectrum ends at 0.6 of the symbol rate, so nothing is
            // left at whole multiples of that rate and the sum comes out the same at every phase.
            // The tolerance of 0.01 leaves room for cutting the pulse off at 15 symbols.
            for (int k = -15; k <= 15; ++k) sum += gen::Fsk4Pulse(gen::Fsk4Mode::Dmr, s, k + phase);
            EXPECT_NEAR(sum, 1.0, 0.01) << static_cast<int>(s) << " " << phase;
        }
    }
    // The root-raised-cosine pulse is the closed form.
    for (double t : {0.0, 0.3, 1.0, 1.25, 2.7, 5.0})
        EXPECT_NEAR(gen::Fsk4Pulse(gen::Fsk4Mode::Dmr, gen::Fsk4Shaping::kRootRaisedCosine, t), fsk_test::Rrc(t), 2e-5) << t;
}

TEST(Fsk4Modulator, XSinxPulseHasTheBoostedSpectrum) {
    // The transform of the tabulated pulse at f (symbol-rate units) is RRC(f) x (pi f) / sin(pi f):
    // 1 in the flat band (0.3: 1.1563 once boosted) and 0 beyond (1 + 0.2) / 2.
    auto spectrum = [](double f) {
        double s = 0.0;
        // A step of 1/64 is exact in binary, so t reaches 15.0 without rounding drift and both
        // ends are included. The pulse is even, which is why the cosine part alone gives the
        // transform.
        const double dt = 1.0 / 64.0;
        for (double t = -15.0; t <= 15.0; t += dt)
            s += gen::Fsk4Pulse(gen::Fsk4Mode::Nxdn48, gen::Fsk4Shaping::kModeDefault, t) * std::cos(2.0 * kPi * f * t) * dt;
        return s;
    };
    const double x = kPi * 0.3;
    EXPECT_NEAR(spectrum(0.0), 1.0, 0.01);
    EXPECT_NEAR(spectrum(0.3), x / std::sin(x), 0.02);
    EXPECT_NEAR(spectrum(0.8), 0.0, 0.02);
}

TEST(Fsk4Modulator, SymbolTimesFollowLeadPhaseAndClock) {
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    // The default lead is 8 symbols, and DMR at 48,000 samples/s has 10 samples per symbol, so the
    // first data symbol is centred on sample 80 and not on sample 0.
    EXPECT_DOUBLE_EQ(gen::Fsk4SymbolCentreSample(0, o, 48000.0), 80.0);
    EXPECT_DOUBLE_EQ(gen::Fsk4SymbolCentreSample(5, o, 48000.0), 130.0);
    o.impairments.timingPhase = 0.25;
    o.impairments.clockErrorPpm = 100.0;
    // Lead 8, symbol 100 and phase 0.25 add up to 108.25 symbols. A positive clock error makes the
    // symbols shorter: 1082.5 samples become 1082.5 / 1.0001 = 1082.39.
    EXPECT_NEAR(gen::Fsk4SymbolCentreSample(100, o, 48000.0), 108.25 / (4800.0 * 1.0001) * 48000.0, 1e-9);
    o.mode = gen::Fsk4Mode::Dpmr;
    // The phase and clock error set above have to be cleared, or they would shift the next centre.
    // At 2400 symbols/s a symbol lasts 20 samples, so symbol 1 after a lead of 8 sits at 9 x 20 =
    // 180.
    o.impairments = {};
    EXPECT_DOUBLE_EQ(gen::Fsk4SymbolCentreSample(1, o, 48000.0), 180.0);
    // Lead 8, 100 symbols, tail 8 at 10 samples per symbol.
    o.mode = gen::Fsk4Mode::Dmr;
    // One hundred centres have 99 gaps, hence 990 and not 1000. The final 1 counts the sample at
    // both ends, which makes 1151.
    EXPECT_EQ(gen::Fsk4SampleCount(100, o, 48000.0), 80u + 990u + 80u + 1u);
}

// One receiver condition: the timing phase is a fraction of a symbol and the clock error is in
// parts per million.
struct ReceiveCase {
    gen::Fsk4Mode mode;
    double phase;
    double ppm;
};

TEST(Fsk4Modulator, MatchedReceiverSeesTheSentLevels) {
    const ReceiveCase cases[] = {
        {gen::Fsk4Mode::Dmr, 0.0, 0.0},     {gen::Fsk4Mode::Dmr, 0.37, 0.0},   {gen::Fsk4Mode::Dmr, 0.5, 200.0},
        {gen::Fsk4Mode::Dmr, 0.81, -200.0}, {gen::Fsk4Mode::Dpmr, 0.0, 0.0},  {gen::Fsk4Mode::Dpmr, 0.63, 150.0},
        {gen::Fsk4Mode::Nxdn48, 0.0, 0.0},  {gen::Fsk4Mode::Nxdn48, 0.29, -150.0},
        {gen::Fsk4Mode::Nxdn96, 0.0, 0.0},  {gen::Fsk4Mode::Nxdn96, 0.55, 200.0},
    };
    const std::vector<std::uint8_t> dibits = fsk_test::RandomDibits(600, 3);
    const std::vector<int> sent = gen::Fsk4Levels(dibits);
    for (const ReceiveCase& c : cases) {
        gen::Fsk4Options o;
        o.mode = c.mode;
        o.impairments.timingPhase = c.phase;
        o.impairments.clockErrorPpm = c.ppm;
        o.leadSymbols = 16;
        o.tailSymbols = 16;
        SCOPED_TRACE(std::string(gen::Fsk4Info(c.mode).name) + " phase " + std::to_string(c.phase));
        const std::vector<double> hz = gen::Fsk4Frequency(dibits, o, 48000.0);
        // The receiver gets the same options as the modulator, so it samples at the shifted and
        // stretched symbol centres. At 200 ppm the centres drift by 0.12 symbol over 600 symbols,
        // which a receiver on the nominal clock would miss.
        const std::vector<double> got = fsk_test::ReceivedLevels(hz, o, 48000.0, dibits.size());
        double worst = 0.0;
        // Ten symbols at each end are left out, so symbols 10 to 589 are judged. Writing k + 10 <
        // size() avoids the unsigned wrap that size() - 10 would give for a short list.
        for (std::size_t k = 10; k + 10 < dibits.size(); ++k) worst = std::max(worst, std::fabs(got[k] - sent[k]));
        EXPECT_LT(worst, 0.08);  // in units of the inner deviation; the decision distance is 1
    }
}

TEST(Fsk4Modulator, RawCentreSamplesAverageToTheLevelTimesThePulsePeak) {
    // Without a receive filter the other symbols average out: the mean centre sample per sent level
    // is the level times p(0) / sum p(k).
    double sum = 0.0;
    for (int k = -8; k <= 8; ++k) sum += fsk_test::Rrc(k);
    // The ratio is a little above 1: the closed form peaks at 1 - 0.2 + 0.8 / pi = 1.055 while the
    // sum is close to 1. An outer symbol therefore averages about 3.16 and not 3.
    const double gain = fsk_test::Rrc(0.0) / sum;
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    const std::vector<std::uint8_t> dibits = fsk_test::RandomDibits(8000, 11);
    const std::vector<double> hz = gen::Fsk4Frequency(dibits, o, 48000.0);
    double total[4] = {}, count[4] = {};
    for (std::size_t k = 0; k < dibits.size(); ++k) {
        const double n = gen::Fsk4SymbolCentreSample(k, o, 48000.0);
        // With 10 samples per symbol and no timing impairment each centre falls on a whole sample,
        // 80 + 10k, so the rounding only removes floating-point error and does not move the
        // sampling point.
        total[dibits[k]] += hz[static_cast<std::size_t>(std::lround(n))];
        count[dibits[k]] += 1.0;
    }
    for (std::uint8_t d = 0; d < 4; ++d)
        EXPECT_NEAR(total[d] / count[d] / 648.0, gen::Fsk4Level(d) * gain, 0.04) << int(d);
}

TEST(Fsk4Modulator, LongRunsSettleAtTheDeviationInEveryForm) {
    for (gen::Fsk4Mode mode : kModes) {
        const gen::Fsk4ModeInfo& info = gen::Fsk4Info(mode);
        SCOPED_TRACE(info.name);
        for (std::uint8_t dibit : {std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{2}, std::uint8_t{3}}) {
            // Two hundred equal symbols leave no transitions in the middle, so the frequency there
            // stands at the level times the inner deviation. For DMR and dibit 3 that is -3 x 648
            // = -1944 Hz.
            const std::vector<std::uint8_t> run(200, dibit);
            gen::Fsk4Options o;
            o.mode = mode;
            const double hz = gen::Fsk4Level(dibit) * info.innerHz;
            // Middle of the run, far from both ends.
            const std::size_t from = static_cast<std::size_t>(gen::Fsk4SymbolCentreSample(60, o, 48000.0));
            const std::size_t to = static_cast<std::size_t>(gen::Fsk4SymbolCentreSample(140, o, 48000.0));
            const std::vector<double> ring3 = gen::Fsk4Ring3(run, o);
            const std::vector<float> card = gen::Fsk4SoundCard(run, o);
            double r3 = 0.0, sc = 0.0;
            // The window covers 80 whole symbols, so a ripple that repeats with the symbol cancels
            // in the mean. For DMR it runs from sample 680 up to 1480.
            for (std::size_t n = from; n < to; ++n) {
                r3 += ring3[n];
                sc += card[n];
            }
            r3 /= static_cast<double>(to - from);
            sc /= static_cast<double>(to - from);
            // The ring-3 value is twice the phase step at 1,024,000 samples/s, even though the
            // samples here come at 48,000 per second. A DMR outer symbol gives 4 pi x 1944 /
            // 1,024,000 = 0.02386.
            EXPECT_NEAR(r3, 2.0 * 2.0 * kPi * hz / 1024000.0, 1e-9);
            // The outer deviation maps to 0.75 of full scale in each mode, so an inner symbol
            // gives 0.25.
            EXPECT_NEAR(sc, 0.75 * hz / info.outerHz, 1e-6);

            // Baseband: the mean phase step over the run.
            gen::Fsk4BasebandOptions b;
            b.sampleRate = 96000.0;
            const gen::IqBuffer x = gen::Fsk4Baseband(run, o, b);
            const std::size_t bf = static_cast<std::size_t>(gen::Fsk4SymbolCentreSample(60, o, b.sampleRate));
            const std::size_t bt = static_cast<std::size_t>(gen::Fsk4SymbolCentreSample(140, o, b.sampleRate));
            const double turned = std::arg(x[bt] * std::conj(x[bf]));
            double phase = 0.0;
            // Each step is taken in the range -pi to pi, so the sum is right only while one sample
            // turns less than half a circle. At 96,000 samples/s the largest deviation, 2400 Hz,
            // turns 1/40 of a circle.
            for (std::size_t n = bf + 1; n <= bt; ++n) phase += std::arg(x[n] * std::conj(x[n - 1]));
            // The angle between the two end samples is known only up to whole turns, so the summed
            // phase is compared with it after whole turns are removed.
            EXPECT_NEAR(std::remainder(phase - turned, 2.0 * kPi), 0.0, 1e-6);
            EXPECT_NEAR(phase / (2.0 * kPi) * b.sampleRate / static_cast<double>(bt - bf), hz, 0.01);
        }
    }
}

TEST(Fsk4Modulator, Ring3ScaleMatchesTheDecodersExpectedLevels) {
    // Outer level x ring-3 scale x the decode thread's scale (131,072 or 16,384).
    const double perHz = gen::Fsk4Ring3PerHz();
    EXPECT_NEAR(perHz, 4.0 * kPi / 1024000.0, 1e-15);
    // The products are checked to within 1 because the right-hand sides are whole numbers: 2400 Hz
    // with the scale 16,384 gives 482.5 against 482.
    EXPECT_NEAR(1944.0 * perHz * 131072.0, 3127.0, 1.0);
    EXPECT_NEAR(1050.0 * perHz * 131072.0, 1689.0, 1.0);
    EXPECT_NEAR(2400.0 * perHz * 16384.0, 482.0, 1.0);
    EXPECT_NEAR(1050.0 * perHz * 16384.0, 211.0, 1.0);
    // Twice the input rate halves the phase step per hertz, and the scale with it.
    EXPECT_NEAR(gen::Fsk4Ring3PerHz(2048000.0), perHz / 2.0, 1e-15);
}

TEST(Fsk4Modulator, InversionNegatesAndCarrierOffsetAddsInTheDiscriminatorForms) {
    const std::vector<std::uint8_t> d = fsk_test::RandomDibits(300, 5);
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Nxdn96;
    const std::vector<double> plain = gen::Fsk4Ring3(d, o);
    o.impairments.invert = true;
    const std::vector<double> inverted = gen::Fsk4Ring3(d, o);
    // Inversion is switched off again so that the next signal differs from the plain one by the
    // carrier offset alone.
    o.impairments.invert = false;
    o.impairments.carrierOffsetHz = 400.0;
    const std::vector<double> shifted = gen::Fsk4Ring3(d, o);
    ASSERT_EQ(plain.size(), inverted.size());
    for (std::size_t n = 0; n < plain.size(); ++n) {
        ASSERT_NEAR(inverted[n], -plain[n], 1e-12);
        ASSERT_NEAR(shifted[n] - plain[n], 400.0 * gen::Fsk4Ring3PerHz(), 1e-12);
    }
    // Inverting the dibits is the same as inverting the signal.
    o.impairments.carrierOffsetHz = 0.0;
    // Inverting dibits exchanges 0 with 2 and 1 with 3, which negates each level and leaves its
    // size alone.
    const std::vector<double> flippedDibits = gen::Fsk4Ring3(gen::InvertDibits(d), o);
    for (std::size_t n = 0; n < plain.size(); ++n) ASSERT_NEAR(flippedDibits[n], inverted[n], 1e-12);
}

TEST(Fsk4Modulator, DiscriminatorNoiseHasTheAskedLevelAndIsReproducible) {
    const std::vector<std::uint8_t> d = fsk_test::RandomDibits(2000, 8);
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    const std::vector<double> clean = gen::Fsk4Ring3(d, o);
    o.impairments.snrDb = 20.0;  // rms noise = outer / 10 = 194.4 Hz
    o.impairments.seed = 4;
    const std::vector<double> noisy = gen::Fsk4Ring3(d, o);
    const std::vector<double> again = gen::Fsk4Ring3(d, o);
    o.impairments.seed = 5;
    const std::vector<double> other = gen::Fsk4Ring3(d, o);
    double power = 0.0;
    // Dividing by the ring-3 scale turns the difference back into hertz, the unit in which the
    // noise level is given.
    for (std::size_t n = 0; n < clean.size(); ++n) power += std::pow((noisy[n] - clean[n]) / gen::Fsk4Ring3PerHz(), 2);
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(clean.size())), 194.4, 194.4 * 0.03);
    // The same seed must repeat each sample exactly, so this compares for equality with no
    // tolerance. A new seed must change the result.
    EXPECT_EQ(noisy, again);
    EXPECT_NE(noisy, other);
    // An absolute sigma wins over the SNR.
    o.impairments.noiseSigma = 50.0;
    // The 20 dB setting is still in place and would give 194.4 Hz, so measuring 50 Hz shows which
    // of the two settings counts.
    const std::vector<double> sigma = gen::Fsk4Ring3(d, o);
    power = 0.0;
    for (std::size_t n = 0; n < clean.size(); ++n) power += std::pow((sigma[n] - clean[n]) / gen::Fsk4Ring3PerHz(), 2);
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(clean.size())), 50.0, 1.5);
}

TEST(Fsk4Modulator, BasebandNoiseSigmaGivesTheCarrierToNoiseRatioInTheChannel) {
    // 0.5 x sqrt(1,024,000 / (2 x 12,500 x 10)) for DMR at 10 dB.
    EXPECT_NEAR(gen::Fsk4BasebandNoiseSigma(gen::Fsk4Mode::Dmr, 10.0, 0.5, 1024000.0), 1.011929, 1e-5);
    // The dPMR result is larger by the square root of 2 because the ratio is taken in half the
    // bandwidth: the same noise power in the channel allows twice the density.
    EXPECT_NEAR(gen::Fsk4BasebandNoiseSigma(gen::Fsk4Mode::Dpmr, 10.0, 0.5, 1024000.0), 1.011929 * std::sqrt(2.0), 1e-5);
    const std::vector<std::uint8_t> d = fsk_test::RandomDibits(500, 9);
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    gen::Fsk4BasebandOptions b;
    b.sampleRate = 96000.0;
    const gen::IqBuffer clean = gen::Fsk4Baseband(d, o, b);
    o.impairments.snrDb = 15.0;
    const gen::IqBuffer noisy = gen::Fsk4Baseband(d, o, b);
    double p = 0.0;
    for (std::size_t n = 0; n < clean.size(); ++n) p += std::norm(noisy[n] - clean[n]);
    const double sigma = gen::Fsk4BasebandNoiseSigma(o.mode, 15.0, b.amplitude, b.sampleRate);
    EXPECT_NEAR(std::sqrt(p / static_cast<double>(clean.size()) / 2.0), sigma, sigma * 0.03);
}

TEST(Fsk4Modulator, BasebandDiscriminatorReproducesTheRing3Form) {
    // At a 48,000 samples/s input the front end's discriminator (twice the phase step) gives the
    // ring-3 form for that rate, one sample later (the phase step after sample n is f[n]).
    const std::vector<std::uint8_t> d = fsk_test::RandomDibits(200, 12);
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dpmr;
    o.impairments.carrierOffsetHz = -120.0;
    gen::Fsk4BasebandOptions b;
    b.sampleRate = 48000.0;
    // A start phase other than zero must not show in the phase steps, only in the first sample,
    // which is checked at the end.
    b.startPhase = 1.0;
    const gen::IqBuffer x = gen::Fsk4Baseband(d, o, b);
    const std::vector<double> ring3 = gen::Fsk4Ring3(d, o, 48000.0);
    ASSERT_EQ(x.size(), ring3.size());
    for (std::size_t n = 1; n < x.size(); ++n)
        ASSERT_NEAR(2.0 * std::arg(x[n] * std::conj(x[n - 1])), ring3[n - 1], 1e-9) << n;
    EXPECT_NEAR(std::abs(x[0]), 0.5, 1e-12);
    EXPECT_NEAR(std::arg(x[0]), 1.0, 1e-12);
}

TEST(Fsk4Modulator, BasebandOffsetMovesTheChannel) {
    const std::vector<std::uint8_t> run(300, 3);  // -3 throughout
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    o.impairments.carrierOffsetHz = 250.0;
    gen::Fsk4BasebandOptions b;
    b.offsetHz = 25000.0;
    const gen::IqBuffer x = gen::Fsk4Baseband(run, o, b);
    const std::size_t from = static_cast<std::size_t>(gen::Fsk4SymbolCentreSample(100, o, b.sampleRate));
    const std::size_t to = static_cast<std::size_t>(gen::Fsk4SymbolCentreSample(200, o, b.sampleRate));
    double phase = 0.0;
    for (std::size_t n = from + 1; n <= to; ++n) phase += std::arg(x[n] * std::conj(x[n - 1]));
    // Channel offset, carrier error and deviation add up: 25,000 + 250 - 1944 = 23,306 Hz. That is
    // far below half the sample rate, so the summed steps are unambiguous.
    EXPECT_NEAR(phase / (2.0 * kPi) * b.sampleRate / static_cast<double>(to - from), 25000.0 + 250.0 - 1944.0, 0.05);
}

TEST(Fsk4Modulator, SoundCardFormStaysInRangeAndConvertsAsTheAgentDoes) {
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    const std::vector<float> audio = gen::Fsk4SoundCard(fsk_test::RandomDibits(1000, 2), o);
    float peak = 0.0f;
    for (float v : audio) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.75f);  // the shaped signal overshoots the outer level somewhat
    // Full scale is 4096 and small values go toward zero: 0.0001 x 4096 = 0.41 gives 0, and
    // -0.0003 x 4096 = -1.23 gives -1, where rounding down would give -2.
    EXPECT_EQ(gen::Fsk4SoundCardInts({0.75f, -0.75f, 1.0f, 0.0001f, -0.0003f}),
              (std::vector<std::int32_t>{3072, -3072, 4096, 0, -1}));
    o.deviationScale = 2.0;  // overdriven: clipped
    for (float v : gen::Fsk4SoundCard(std::vector<std::uint8_t>(100, 1), o)) ASSERT_LE(std::fabs(v), 1.0f);
}

TEST(Fsk4Modulator, Ring3BlocksArePaddedToTheBlockSize) {
    std::vector<double> v(40000);
    // Values start at 1, so a zero in a block can only be padding. The third block holds 40,000 -
    // 32,768 = 7232 values and zeros after them.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i + 1);
    const auto blocks = gen::Fsk4Ring3Blocks(v);
    ASSERT_EQ(blocks.size(), 3u);
    for (const auto& b : blocks) EXPECT_EQ(b.size(), 16384u);
    EXPECT_EQ(blocks[1][0], 16385.0);
    EXPECT_EQ(blocks[2][40000 - 32768 - 1], 40000.0);
    EXPECT_EQ(blocks[2][40000 - 32768], 0.0);
}

// Reads four octets, lowest first. Each char passes through unsigned char because a signed 0xFF
// would otherwise widen to all ones and spoil the higher octets. The caller must make sure that at
// + 3 is inside the buffer.
std::uint32_t Le32(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Le16(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

TEST(Fsk4Modulator, WaveFileHasAnIqPcmHeader) {
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fsk4_wave_" + std::to_string(::getpid()) + ".wav");
    const std::vector<std::uint8_t> d = fsk_test::RandomDibits(48, 1);
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dmr;
    gen::Fsk4BasebandOptions b;  // 1,024,000 samples/s, amplitude 0.5, phase 0
    ASSERT_TRUE(gen::WriteFsk4Wave(path.string(), d, o, b, 16));
    std::ifstream f(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The file is removed once its bytes are in memory, so a failing check below leaves nothing
    // behind.
    std::filesystem::remove(path);
    const std::size_t samples = gen::Fsk4SampleCount(d.size(), o, b.sampleRate);
    ASSERT_EQ(bytes.size(), 44 + 4 * samples);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8 leading octets, so it counts 36 of the 44 header octets
    // plus the data.
    EXPECT_EQ(Le32(bytes, 4), 36 + 4 * samples);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(bytes, 16), 16u);
    EXPECT_EQ(Le16(bytes, 20), 1u);  // PCM
    EXPECT_EQ(Le16(bytes, 22), 2u);  // I and Q
    EXPECT_EQ(Le32(bytes, 24), 1024000u);
    EXPECT_EQ(Le32(bytes, 28), 4096000u);
    EXPECT_EQ(Le16(bytes, 32), 4u);
    EXPECT_EQ(Le16(bytes, 34), 16u);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(Le32(bytes, 40), 4 * samples);
    // The first sample is the carrier at phase 0: I = 0.5 full scale, Q = 0.
    EXPECT_EQ(static_cast<std::int16_t>(Le16(bytes, 44)), 16384);
    EXPECT_EQ(static_cast<std::int16_t>(Le16(bytes, 46)), 0);
    EXPECT_FALSE(gen::WriteFsk4Wave("/nonexistent-dir/x.wav", d, o, b, 16));
}

}  // namespace
