// The complex-baseband generators against the definitions they are written from.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tests/gen/baseband.h"
#include "tests/gen/iq_wave.h"

namespace {
constexpr double kFs = gen::kTestSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Takes the angle from sample n to n + 1, which lies in (-pi, pi], and scales it to hertz, so
// frequencies beyond half of fs alias. The amplitude drops out; n + 1 must be inside the buffer.
double InstantFrequency(const gen::IqBuffer& x, std::size_t n, double fs) {
    return std::arg(x[n + 1] * std::conj(x[n])) * fs / kTwoPi;
}
}  // namespace

TEST(BasebandGenerators, FmToneSweepsAroundItsOffsetAndAmToneFollowsItsEnvelope) {
    const gen::IqBuffer fm = gen::FmTone(kFs, 20000, -40000.0, 1000.0, 5000.0, 0.8);
    // One cycle of the 1000 Hz tone is 1024 samples, so 0, 256 and 512 hit the top, centre and
    // bottom of the sweep: -35, -40 and -45 kHz.
    for (std::size_t n : {0u, 256u, 512u, 1000u, 15000u}) {
        const double want = -40000.0 + 5000.0 * std::cos(kTwoPi * 1000.0 * n / kFs);
        // The step from n to n + 1 has to use the frequency at n itself: at n = 256 the sweep
        // falls by about 31 Hz per sample, so a midpoint value would miss by about 15 Hz.
        EXPECT_NEAR(InstantFrequency(fm, n, kFs), want, 1.0) << n;
        EXPECT_NEAR(std::abs(fm[n]), 0.8, 1e-12);
    }
    const gen::IqBuffer am = gen::AmTone(kFs, 20000, 25000.0, 1000.0, 0.5, 0.4);
    for (std::size_t n : {0u, 256u, 512u, 777u}) {
        EXPECT_NEAR(std::abs(am[n]), 0.4 * (1.0 + 0.5 * std::cos(kTwoPi * 1000.0 * n / kFs)), 1e-12) << n;
        // The envelope stays between 0.2 and 0.6 and never crosses zero, so the modulation adds no
        // phase flips to the carrier's step.
        EXPECT_NEAR(InstantFrequency(am, n, kFs), 25000.0, 1e-6);
    }
}

TEST(BasebandGenerators, NrzKeyingHoldsEachSymbolForItsClockedDuration) {
    // 1200 bit/s with a +100 ppm clock: bit k starts at k / 1200.12 s.
    const gen::SymbolClock clock{1200.0, 100.0, 0.0};
    const std::vector<int> bits = {1, 0, 0, 1, 1};
    const std::size_t count = gen::SamplesFor(bits.size(), clock, kFs);
    EXPECT_EQ(count, static_cast<std::size_t>(std::ceil(5.0 / 1200.12 * kFs)));
    const std::vector<double> f = gen::NrzFrequency({1, -1, -1, 1, 1}, clock, 4500.0, kFs, count);
    const double samplesPerBit = kFs / 1200.12;
    for (int k = 0; k < 5; ++k) {
        // The middle of a bit, sample 426 for k = 0, is clear of the edges, where rounding would
        // decide which bit owns a sample.
        const std::size_t mid = static_cast<std::size_t>((k + 0.5) * samplesPerBit);
        EXPECT_EQ(f[mid], (bits[static_cast<std::size_t>(k)] ? 1 : -1) * 4500.0) << k;
    }
    const gen::IqBuffer x = gen::Fsk2(bits, clock, 4500.0, kFs, 10000.0, 1.0);
    EXPECT_NEAR(InstantFrequency(x, static_cast<std::size_t>(1.5 * samplesPerBit), kFs), 10000.0 - 4500.0, 1e-3);
}

TEST(BasebandGenerators, ShapedFrequencyPulsesSettleAtTheSymbolLevel) {
    // A long run of one level: the RRC (unit DC gain) and the Gaussian pulse both settle at
    // level * hzPerUnit; a lone symbol in GMSK with BT 0.4 does not reach full deviation.
    const gen::SymbolClock clock{4800.0, 0.0, 0.0};
    const std::vector<int> run(40, 3);
    const std::size_t count = gen::SamplesFor(run.size(), clock, kFs);
    const std::vector<double> rrc = gen::RrcFrequency(run, clock, 648.0, 0.2, kFs, count);
    EXPECT_NEAR(rrc[count / 2], 1944.0, 1e-9);
    const std::vector<int> ones(40, 1);
    const std::vector<double> g = gen::GaussianFrequency(ones, clock, 2400.0, 0.4, kFs, count);
    EXPECT_NEAR(g[count / 2], 2400.0, 1e-6);
    std::vector<int> lone(41, -1);
    lone[20] = 1;
    const std::vector<double> gl = gen::GaussianFrequency(lone, clock, 2400.0, 0.4, kFs, gen::SamplesFor(41, clock, kFs));
    // Symbol 20 is centred on sample 4373. Its -1 neighbours overlap it through the Gaussian pulse
    // and must pull the peak below 2280 Hz without turning it negative.
    const double centre = gl[static_cast<std::size_t>(20.5 * kFs / 4800.0)];
    EXPECT_GT(centre, 0.0);
    EXPECT_LT(centre, 2400.0 * 0.95);
}

TEST(BasebandGenerators, ToneKeyingIsPhaseContinuous) {
    const gen::SymbolClock clock{1200.0, 0.0, 0.0};
    const std::vector<int> bits = {1, 0, 1, 1, 0, 0, 1};
    const std::size_t count = gen::SamplesFor(bits.size(), clock, kFs);
    const std::vector<double> a = gen::ToneKeyedAudio(bits, clock, 1200.0, 1800.0, kFs, count);
    // No jumps larger than one sample's step of the higher tone.
    const double maxStep = kTwoPi * 1800.0 / kFs * 1.01;
    // A sine of amplitude 1 at 1800 Hz moves by at most about 0.01104 per sample; a phase restart
    // at a bit edge could move it by up to 2.
    for (std::size_t n = 1; n < count; ++n) ASSERT_LE(std::fabs(a[n] - a[n - 1]), maxStep) << n;
}

TEST(BasebandGenerators, NoiseIsSeededAndHasItsLevel) {
    gen::IqBuffer a(200000), b(200000), c(200000);
    gen::AddWhiteNoise(a, 0.1, 42);
    gen::AddWhiteNoise(b, 0.1, 42);
    gen::AddWhiteNoise(c, 0.1, 43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    double power = 0.0;
    for (const auto& v : a) power += std::norm(v);
    EXPECT_NEAR(std::sqrt(power / a.size() / 2.0), 0.1, 0.002);
}

TEST(BasebandGenerators, BlocksAndWaveFilesCarryTheSamples) {
    const gen::IqBuffer x = gen::Carrier(kFs, 20000, 1000.0, 0.5);
    const std::vector<double> block = gen::SplitBlock(x, 16384);
    ASSERT_EQ(block.size(), 32768u);
    EXPECT_EQ(block[0], x[16384].real());
    EXPECT_EQ(block[16384], x[16384].imag());
    EXPECT_EQ(block[20000 - 16384], 0.0);  // past the end
    for (int bits : {8, 16}) {
        const std::vector<std::uint8_t> wave = gen::MakeIqWave(gen::ToComplexFloat(x), static_cast<int>(kFs), bits);
        ASSERT_GE(wave.size(), 44u);
        // Low byte first. The last byte is widened to unsigned before its shift, since its top bit
        // would land in the sign bit of an int.
        const std::uint32_t rate = wave[24] | wave[25] << 8 | wave[26] << 16 | static_cast<std::uint32_t>(wave[27]) << 24;
        EXPECT_EQ(rate, 1024000u);
        EXPECT_EQ(wave.size(), 44u + x.size() * 2u * static_cast<std::size_t>(bits / 8));
    }
}
