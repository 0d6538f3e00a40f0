// The measure that the program's recordings are judged by: it must tell the tone from another
// tone, from noise and from a broken file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/app/wave_tone.h"

namespace e2e {
namespace {

// One second is 96000 samples, so a 0.05 s block of ToneShare at 1 kHz is 50 periods or 4800
// samples, and a one-second signal splits into 20 blocks with no rest.
constexpr int kRate = 96000;

// Least significant byte first, as RIFF stores numbers: Le(16, 4) gives the bytes 16, 0, 0, 0.
// Keep bytes at 4 or below, since shifting a 32-bit value by 32 or more is undefined.
std::string Le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
    return s;
}

// A WAVE file from the RIFF definition, with an optional extra chunk before the data.
std::string Wave(const std::vector<std::int16_t>& samples, int channels = 1, int bits = 16,
                 const std::string& extraChunk = {}) {
    // The chunk is 8 header bytes and a 16-byte body, so after the 12 bytes of RIFF header the
    // next chunk starts at offset 36. The "no data chunk" case cuts there.
    const std::string fmt = "fmt " + Le(16, 4) + Le(1, 2) + Le(static_cast<std::uint32_t>(channels), 2) +
                            Le(kRate, 4) + Le(static_cast<std::uint32_t>(kRate * channels * bits / 8), 4) +
                            Le(static_cast<std::uint32_t>(channels * bits / 8), 2) + Le(static_cast<std::uint32_t>(bits), 2);
    // The size is two bytes per sample whatever bits says, so the 8-bit file is well formed in
    // length and has to be refused for its format chunk.
    std::string data = "data" + Le(static_cast<std::uint32_t>(samples.size() * 2), 4);
    for (std::int16_t v : samples) data += Le(static_cast<std::uint16_t>(v), 2);
    const std::string body = "WAVE" + fmt + extraChunk + data;
    return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Starts at phase zero and drops a fractional last sample.
std::vector<double> Sine(double f, double seconds, double amplitude) {
    std::vector<double> x(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * std::sin(2.0 * std::numbers::pi * f * static_cast<double>(i) / kRate);
    return x;
}

TEST(WaveReading, SamplesComeBackScaledPastOtherChunks) {
    PcmWave w;
    // The LIST body is 3 bytes long and is followed by a pad byte, because RIFF chunks start at
    // even offsets. A reader that skipped just the stated size would look for the data chunk one
    // byte too early.
    ASSERT_TRUE(ReadPcmWave(Wave({0, 16384, -32768, 32767}, 1, 16, "LIST" + Le(3, 4) + "abc" + std::string(1, '\0')), w));
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.rate, kRate);
    ASSERT_EQ(w.samples.size(), 4u);
    EXPECT_DOUBLE_EQ(w.samples[1], 0.5);
    EXPECT_DOUBLE_EQ(w.samples[2], -1.0);
    EXPECT_DOUBLE_EQ(w.samples[3], 32767.0 / 32768.0);
}

TEST(WaveReading, FilesThatAreNotMono16BitOrAreCutShortAreRefused) {
    // This file has 44 bytes of headers and 8 of samples. Cutting 3 leaves 5 bytes where the data
    // chunk still announces 8.
    const std::string good = Wave({1, 2, 3, 4});
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"stereo", Wave({1, 2, 3, 4}, 2)},
        {"8-bit", Wave({1, 2}, 1, 8)},
        {"data cut short", good.substr(0, good.size() - 3)},
        {"no data chunk", good.substr(0, 36)},
    };
    for (const auto& c : cases) {
        PcmWave w;
        EXPECT_FALSE(ReadPcmWave(c.bytes, w)) << c.name;
    }
}

struct ToneCase {
    const char* name;
    std::vector<double> signal;
    bool holdsTone;  // a 1 kHz tone, within 1 %
};

TEST(ToneMeasure, TellsTheToneFromOtherTonesNoiseAndSilence) {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::normal_distribution<double> normal(0.0, 0.3);
    std::vector<double> noise(kRate);
    for (double& v : noise) v = normal(rng);
    std::vector<double> noisyTone = Sine(1000.0, 1.0, 0.5);
    // Scaling by 0.3 brings the noise deviation to 0.09, a power of about 0.008 against the tone's
    // 0.125, so the tone keeps roughly 94 % of the share. The offset must not count, as the
    // measure works about the mean.
    for (std::size_t i = 0; i < noisyTone.size(); ++i) noisyTone[i] += 0.3 * noise[i] + 0.2;  // and an offset
    std::vector<double> withHarmonic = Sine(1000.0, 1.0, 0.5);
    // The harmonic's power is 0.15² / 2 = 0.011 against 0.125, which leaves the 1 kHz tone about
    // 92 %.
    const std::vector<double> second = Sine(2000.0, 1.0, 0.15);
    for (std::size_t i = 0; i < withHarmonic.size(); ++i) withHarmonic[i] += second[i];

    // The silence is a constant 0.25 rather than zero, so it also proves that a pure offset
    // carries no power.
    const std::vector<ToneCase> cases = {
        {"clean", Sine(1000.0, 1.0, 0.5), true},
        {"quiet", Sine(1000.0, 1.0, 0.001), true},
        {"slightly off", Sine(1004.0, 1.0, 0.5), true},
        {"noise and offset", noisyTone, true},
        {"harmonic", withHarmonic, true},
        {"1.2 kHz", Sine(1200.0, 1.0, 0.5), false},
        {"1.03 kHz", Sine(1030.0, 1.0, 0.5), false},
        {"noise", noise, false},
        {"silence", std::vector<double>(kRate, 0.25), false},
    };
    for (const auto& c : cases) {
        const double share = ToneShare(c.signal, kRate, 1000.0);
        const double peak = PeakFrequency(c.signal, kRate, 500.0, 1500.0);
        // The peak alone proves nothing, since noise too has its strongest frequency somewhere in
        // the band; the tone must also carry more than half of the power. At 1004 Hz the tone
        // drifts a fifth of a period in a 50 ms block and keeps about 87 %, while at 1030 Hz it
        // drifts one and a half and falls below 5 %.
        const bool holds = share > 0.5 && std::abs(peak - 1000.0) <= 10.0;
        EXPECT_EQ(holds, c.holdsTone) << c.name << ": share " << share << ", peak " << peak << " Hz";
    }
    EXPECT_NEAR(PeakFrequency(Sine(1004.0, 1.0, 0.5), kRate, 500.0, 1500.0), 1004.0, 1.0);
    // No whole block fits into an empty signal, so the total stays zero and must not be divided
    // by.
    EXPECT_EQ(ToneShare({}, kRate, 1000.0), 0.0);
}

}  // namespace
}  // namespace e2e
