/*
 * Turns a list of bits into FFSK, either as audio samples from a running phase or as I/Q samples
 * by way of FfskFm. MptFfskAudio builds its own waveform and can add clock error, tone error,
 * silence and noise. WriteMptWave takes its samples from MptFfskBaseband, so none of those options
 * affect the file.
 */
#include "tests/gen/mpt_ffsk.h"

#include <cmath>
#include <numbers>
#include <random>

#include "tests/gen/iq_wave.h"

namespace gen {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

std::vector<double> MptFfskAudio(const std::vector<int>& bits, const MptFfskOptions& o) {
    const double bitRate = kMptBitRate * (1.0 + o.clockErrorPpm * 1e-6);
    const double samplesPerBit = o.sampleRate / bitRate;
    // Rounded up so that a fractional last bit keeps its final sample; at the defaults a bit is
    // 12000 / 1200 = 10 samples.
    const std::size_t keyed = static_cast<std::size_t>(std::ceil(static_cast<double>(bits.size()) * samplesPerBit));
    const std::size_t lead = static_cast<std::size_t>(o.leadSamples > 0 ? o.leadSamples : 0);
    const std::size_t tail = static_cast<std::size_t>(o.tailSamples > 0 ? o.tailSamples : 0);
    std::vector<double> a(lead + keyed + tail, 0.0);
    double phase = o.startPhase;
    for (std::size_t n = 0; n < keyed; ++n) {
        const std::size_t k = static_cast<std::size_t>(std::floor(static_cast<double>(n) / samplesPerBit));
        // Rounding in the division can yield k == bits.size() at the very end, which must not be
        // read.
        if (k >= bits.size()) break;
        a[lead + n] = o.amplitude * std::cos(phase);
        const double tone = (bits[k] ? kMptMarkHz : kMptSpaceHz) * o.toneScale;
        // Advancing after the sample is stored leaves startPhase to the first one; the wrap keeps
        // the phase small and so precise.
        phase = std::fmod(phase + kTwoPi * tone / o.sampleRate, kTwoPi);
    }
    if (o.noiseRms > 0.0) {
        std::mt19937_64 rng(o.noiseSeed);
        std::normal_distribution<double> noise(0.0, o.noiseRms);
        for (double& v : a) v += noise(rng);
    }
    return a;
}

IqBuffer MptFfskBaseband(const std::vector<int>& bits, double sampleRate, double deviationHz, double offsetHz,
                         double amplitude, double tailSeconds) {
    const SymbolClock clock{kMptBitRate, 0.0, 0.0};
    return FfskFm(bits, clock, kMptMarkHz, kMptSpaceHz, deviationHz, sampleRate, offsetHz, amplitude, tailSeconds);
}

bool WriteMptWave(const std::string& path, const std::vector<int>& bits, double deviationHz, double offsetHz,
                  double amplitude, double tailSeconds) {
    const IqBuffer x = MptFfskBaseband(bits, kTestSampleRate, deviationHz, offsetHz, amplitude, tailSeconds);
    return WriteIqWave(path, ToComplexFloat(x), static_cast<int>(kTestSampleRate), 16);
}

}  // namespace gen
