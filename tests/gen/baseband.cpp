/*
 * Generates complex-baseband test signals in stages. Symbols first become a per-sample trajectory,
 * either instantaneous frequency in Hz or keyed audio. FmModulate or AmModulate turns that into a
 * signal at 0 Hz, and FrequencyShift then moves it to the carrier offset. The keyed signals take
 * their buffer length from SamplesFor and pass the same SymbolClock to the trajectory, so length
 * and symbol timing agree. No state survives between calls, and random data and noise depend on
 * the seed passed in.
 */
#include "tests/gen/baseband.h"

#include <cmath>
#include <numbers>
#include <random>

namespace gen {
namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A positive error makes symbols shorter: 1200 symbols/s at +100 ppm runs at 1200.12. Buffer
// sizing and symbol timing both go through here, so a clock error cannot make them disagree.
double EffectiveRate(const SymbolClock& clock) { return clock.symbolRate * (1.0 + clock.clockErrorPpm * 1e-6); }

// Root-raised-cosine impulse response with unit area, t in symbol periods.
double Rrc(double t, double alpha) {
    const double pi = std::numbers::pi;
    // The general formula is 0/0 at t = 0, so the limit is returned instead, about 1.055 for alpha
    // 0.2.
    if (std::fabs(t) < 1e-12) return 1.0 - alpha + 4.0 * alpha / pi;
    // The denominator also vanishes where 4 alpha |t| = 1, for example at t = +-1.25 for alpha
    // 0.2. Testing alpha > 0 first avoids dividing by zero; with alpha 0 the pulse is a plain sinc
    // and has no such point.
    if (alpha > 0.0 && std::fabs(std::fabs(t) - 1.0 / (4.0 * alpha)) < 1e-9) {
        return alpha / std::sqrt(2.0) *
               ((1.0 + 2.0 / pi) * std::sin(pi / (4.0 * alpha)) + (1.0 - 2.0 / pi) * std::cos(pi / (4.0 * alpha)));
    }
    const double num = std::sin(pi * t * (1.0 - alpha)) + 4.0 * alpha * t * std::cos(pi * t * (1.0 + alpha));
    const double den = pi * t * (1.0 - (4.0 * alpha * t) * (4.0 * alpha * t));
    return num / den;
}
}  // namespace

IqBuffer FmModulate(const std::vector<double>& freqHz, double sampleRate, double amplitude, double phase0) {
    IqBuffer x(freqHz.size());
    double phase = phase0;
    for (std::size_t n = 0; n < freqHz.size(); ++n) {
        // The sample is written before the phase advances, so x[0] has phase0 and freqHz[n] sets
        // the step from sample n to n + 1. At 1024000 samples/s, 4500 Hz is a step of about 0.0276
        // rad.
        x[n] = std::polar(amplitude, phase);
        phase += kTwoPi * freqHz[n] / sampleRate;
        // One turn at most is removed per sample. That keeps the phase within +-pi if phase0
        // starts there and |freqHz| does not exceed sampleRate.
        if (phase > std::numbers::pi) phase -= kTwoPi;
        if (phase < -std::numbers::pi) phase += kTwoPi;
    }
    return x;
}

IqBuffer AmModulate(const std::vector<double>& audio, double depth, double amplitude) {
    IqBuffer x(audio.size());
    // The result is real, with Q zero. With audio in [-1, 1] and depth up to 1 the factor never
    // goes negative; beyond that the carrier would flip phase.
    for (std::size_t n = 0; n < audio.size(); ++n) x[n] = amplitude * (1.0 + depth * audio[n]);
    return x;
}

void FrequencyShift(IqBuffer& x, double offsetHz, double sampleRate) {
    for (std::size_t n = 0; n < x.size(); ++n) {
        // The phase is formed per sample from n (reduced exactly in whole cycles) so it does not drift.
        const double cycles = std::fmod(offsetHz * static_cast<double>(n) / sampleRate, 1.0);
        // A shift of 256000 Hz at 1024000 samples/s gives 1.25 cycles at n = 5, reduced to 0.25, a
        // quarter turn. Since n starts at 0 on each call, shifting a signal piece by piece would
        // restart the phase at every piece.
        x[n] *= std::polar(1.0, kTwoPi * cycles);
    }
}

void AddWhiteNoise(IqBuffer& x, double rmsPerComponent, std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> normal(0.0, rmsPerComponent);
    for (auto& v : x) v += std::complex<double>(normal(engine), normal(engine));
}

std::vector<int> RandomBits(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    std::vector<int> bits(count);
    // The top bit of the raw 64-bit draw is 0 or 1 with equal chance. Using the engine output
    // directly keeps the sequence the same across standard libraries, which a library distribution
    // does not promise.
    for (auto& b : bits) b = static_cast<int>(engine() >> 63);
    return bits;
}

std::vector<int> RandomQuaternary(std::size_t count, std::uint64_t seed) {
    static constexpr int kLevels[4] = {-3, -1, 1, 3};
    std::mt19937_64 engine(seed);
    std::vector<int> symbols(count);
    // The top two bits give an index 0..3, so the four levels are equally likely.
    for (auto& s : symbols) s = kLevels[engine() >> 62];
    return symbols;
}

std::size_t SamplesFor(std::size_t symbols, const SymbolClock& clock, double sampleRate, double tailSeconds) {
    // The total must not be negative, as it ends in an unsigned type. 100 symbols at 1200/s and
    // 1024000 samples/s need 85333.3 samples, rounded up to 85334 so that the last symbol is not
    // cut short.
    const double seconds = clock.startDelaySeconds + static_cast<double>(symbols) / EffectiveRate(clock) + tailSeconds;
    return static_cast<std::size_t>(std::ceil(seconds * sampleRate));
}

std::vector<double> NrzFrequency(const std::vector<int>& levels, const SymbolClock& clock, double hzPerUnit,
                                 double sampleRate, std::size_t count) {
    std::vector<double> f(count, 0.0);
    const double rate = EffectiveRate(clock);
    for (std::size_t n = 0; n < count; ++n) {
        // floor sends times before the start to -1 or lower, where a cast would truncate them to
        // symbol 0. At 1200 symbols/s and 1024000 samples/s, sample 853 is still in symbol 0 and
        // 854 is in symbol 1.
        const double k = std::floor((static_cast<double>(n) / sampleRate - clock.startDelaySeconds) * rate);
        // The range is checked in double, before the cast, because converting a negative value to
        // size_t is undefined. Samples outside the symbols keep 0 Hz.
        if (k >= 0.0 && k < static_cast<double>(levels.size())) f[n] = levels[static_cast<std::size_t>(k)] * hzPerUnit;
    }
    return f;
}

std::vector<double> RrcFrequency(const std::vector<int>& levels, const SymbolClock& clock, double hzPerUnit,
                                 double rollOff, double sampleRate, std::size_t count, int spanSymbols) {
    std::vector<double> f(count, 0.0);
    const double rate = EffectiveRate(clock);
    // Signed, so that k can run below zero; empty input gives -1 and every symbol is then skipped.
    const long long last = static_cast<long long>(levels.size()) - 1;
    for (std::size_t n = 0; n < count; ++n) {
        // Symbol k is centred at (k + 0.5) symbol periods after the start.
        const double t = (static_cast<double>(n) / sampleRate - clock.startDelaySeconds) * rate - 0.5;
        const long long centre = static_cast<long long>(std::floor(t));
        // The truncated pulse train is normalised by its own sum at this instant, so that a run of
        // one level gives exactly that level (unit DC gain despite the cut tails).
        double sum = 0.0, norm = 0.0;
        // Since centre <= t < centre + 1, the extra pulse on the right balances the window around
        // t: 18 pulses for a span of 8.
        for (long long k = centre - spanSymbols; k <= centre + spanSymbols + 1; ++k) {
            const double p = Rrc(t - static_cast<double>(k), rollOff);
            // Counted before the range check, so positions without a symbol act as level 0. The
            // frequency therefore ramps in and out at the ends of the message instead of being
            // scaled up to full level there.
            norm += p;
            if (k < 0 || k > last) continue;
            sum += levels[static_cast<std::size_t>(k)] * p;
        }
        f[n] = sum / norm * hzPerUnit;
    }
    return f;
}

std::vector<double> GaussianFrequency(const std::vector<int>& levels, const SymbolClock& clock, double hzPerUnit,
                                      double bt, double sampleRate, std::size_t count) {
    // Frequency pulse: a one-symbol rectangle through a Gaussian filter of bandwidth B,
    // g(t) = (erf(c (t + 1/2)) - erf(c (t - 1/2))) / 2 with c = pi BT sqrt(2 / ln 2), t in symbols.
    const double c = std::numbers::pi * bt * std::sqrt(2.0 / std::log(2.0));
    // Pulses left out are at least 4 symbols from t. At BT 0.4 their value is below 1e-20, but a
    // much smaller bt spreads the pulse and would need a wider span.
    constexpr int kSpan = 3;
    std::vector<double> f(count, 0.0);
    const double rate = EffectiveRate(clock);
    const long long last = static_cast<long long>(levels.size()) - 1;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = (static_cast<double>(n) / sampleRate - clock.startDelaySeconds) * rate - 0.5;
        const long long centre = static_cast<long long>(std::floor(t));
        double sum = 0.0;
        for (long long k = centre - kSpan; k <= centre + kSpan + 1; ++k) {
            if (k < 0 || k > last) continue;
            const double u = t - static_cast<double>(k);
            // Neighbouring pulses share erf terms that cancel in the sum, so a run of one level
            // adds up to almost exactly that level without the normalisation RrcFrequency needs.
            // At BT 0.4 a symbol contributes about 0.87 of its level at its own centre.
            sum += levels[static_cast<std::size_t>(k)] * 0.5 * (std::erf(c * (u + 0.5)) - std::erf(c * (u - 0.5)));
        }
        f[n] = sum * hzPerUnit;
    }
    return f;
}

std::vector<double> ToneKeyedAudio(const std::vector<int>& bits, const SymbolClock& clock, double markHz,
                                   double spaceHz, double sampleRate, std::size_t count) {
    std::vector<double> a(count, 0.0);
    const double rate = EffectiveRate(clock);
    double phase = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        const double k = std::floor((static_cast<double>(n) / sampleRate - clock.startDelaySeconds) * rate);
        // Outside the bits the audio is silent and the phase stands still, so the first keyed
        // sample is cos(0) = 1 whatever the start delay.
        if (k < 0.0 || k >= static_cast<double>(bits.size())) continue;
        a[n] = std::cos(phase);
        const double tone = bits[static_cast<std::size_t>(k)] ? markHz : spaceHz;
        // The phase carries over from bit to bit, so a tone change alters the slope but causes no
        // jump. At 1200 bit/s, 1200 Hz advances one cycle per bit and 1800 Hz one and a half.
        phase = std::fmod(phase + kTwoPi * tone / sampleRate, kTwoPi);
    }
    return a;
}

IqBuffer AmTone(double sampleRate, std::size_t count, double offsetHz, double toneHz, double depth, double amplitude) {
    std::vector<double> audio(count);
    for (std::size_t n = 0; n < count; ++n)
        audio[n] = std::cos(kTwoPi * std::fmod(toneHz * static_cast<double>(n) / sampleRate, 1.0));
    IqBuffer x = AmModulate(audio, depth, amplitude);
    // Shifting only rotates the samples, so the AM envelope is unchanged.
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer FmTone(double sampleRate, std::size_t count, double offsetHz, double toneHz, double deviationHz,
                double amplitude) {
    std::vector<double> f(count);
    for (std::size_t n = 0; n < count; ++n)
        f[n] = deviationHz * std::cos(kTwoPi * std::fmod(toneHz * static_cast<double>(n) / sampleRate, 1.0));
    IqBuffer x = FmModulate(f, sampleRate, amplitude);
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer Carrier(double sampleRate, std::size_t count, double offsetHz, double amplitude) {
    IqBuffer x(count, std::complex<double>(amplitude, 0.0));
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer Fsk2(const std::vector<int>& bits, const SymbolClock& clock, double deviationHz, double sampleRate,
              double offsetHz, double amplitude, double tailSeconds) {
    std::vector<int> levels(bits.size());
    // Any nonzero bit counts as 1. Unit levels let the deviation serve directly as hzPerUnit.
    for (std::size_t k = 0; k < bits.size(); ++k) levels[k] = bits[k] ? 1 : -1;
    const std::size_t count = SamplesFor(bits.size(), clock, sampleRate, tailSeconds);
    IqBuffer x = FmModulate(NrzFrequency(levels, clock, deviationHz, sampleRate, count), sampleRate, amplitude);
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer Fsk4(const std::vector<int>& symbols, const SymbolClock& clock, double hzPerUnit, double rollOff,
              double sampleRate, double offsetHz, double amplitude, double tailSeconds) {
    const std::size_t count = SamplesFor(symbols.size(), clock, sampleRate, tailSeconds);
    // Pulses reach past the first and last symbols, so a start delay and tail are needed to keep
    // those ramps in the buffer.
    IqBuffer x = FmModulate(RrcFrequency(symbols, clock, hzPerUnit, rollOff, sampleRate, count), sampleRate, amplitude);
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer FfskFm(const std::vector<int>& bits, const SymbolClock& clock, double markHz, double spaceHz,
                double deviationHz, double sampleRate, double offsetHz, double amplitude, double tailSeconds) {
    const std::size_t count = SamplesFor(bits.size(), clock, sampleRate, tailSeconds);
    std::vector<double> f = ToneKeyedAudio(bits, clock, markHz, spaceHz, sampleRate, count);
    // The audio lies within +-1, so this makes deviationHz the peak deviation; silent samples
    // become plain carrier.
    for (auto& v : f) v *= deviationHz;
    IqBuffer x = FmModulate(f, sampleRate, amplitude);
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer MskAm(const std::vector<int>& bits, const SymbolClock& clock, double markHz, double spaceHz, double depth,
               double sampleRate, double offsetHz, double amplitude, double tailSeconds) {
    const std::size_t count = SamplesFor(bits.size(), clock, sampleRate, tailSeconds);
    IqBuffer x = AmModulate(ToneKeyedAudio(bits, clock, markHz, spaceHz, sampleRate, count), depth, amplitude);
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

IqBuffer Gmsk(const std::vector<int>& bits, const SymbolClock& clock, double bt, double sampleRate, double offsetHz,
              double amplitude, double tailSeconds) {
    // Modulation index 0.5: the peak deviation is a quarter of the bit rate.
    const double deviation = 0.25 * clock.symbolRate;
    std::vector<int> levels(bits.size());
    for (std::size_t k = 0; k < bits.size(); ++k) levels[k] = bits[k] ? 1 : -1;
    const std::size_t count = SamplesFor(bits.size(), clock, sampleRate, tailSeconds);
    // The deviation comes from the nominal symbol rate, so a clock error changes only the timing.
    // A steady run of one bit value turns the phase a quarter cycle per bit.
    IqBuffer x = FmModulate(GaussianFrequency(levels, clock, deviation, bt, sampleRate, count), sampleRate, amplitude);
    FrequencyShift(x, offsetHz, sampleRate);
    return x;
}

std::vector<double> SplitBlock(const IqBuffer& x, std::size_t start, std::size_t count) {
    std::vector<double> block(2 * count, 0.0);
    for (std::size_t k = 0; k < count && start + k < x.size(); ++k) {
        block[k] = x[start + k].real();
        block[count + k] = x[start + k].imag();
    }
    return block;
}

std::vector<std::complex<float>> ToComplexFloat(const IqBuffer& x) {
    // Values are only narrowed to float here; clipping happens when MakeIqWave or ToRtlBytes
    // scales them.
    std::vector<std::complex<float>> out(x.size());
    for (std::size_t n = 0; n < x.size(); ++n)
        out[n] = {static_cast<float>(x[n].real()), static_cast<float>(x[n].imag())};
    return out;
}

}  // namespace gen
