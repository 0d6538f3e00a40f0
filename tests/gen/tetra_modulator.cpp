/*
 * Turns bits into complex baseband samples. The constructor maps the bits to unit-circle symbols
 * and tabulates the pulse; each Next call then sums the pulses that overlap each sample, applies
 * the carrier rotation and adds noise. Sample position, carrier phasor and random generator
 * persist between calls, so a signal can be drawn in pieces, strictly forwards. TetraModulate
 * draws it all in one call.
 */
#include "tests/gen/tetra_modulator.h"

#include <cmath>
#include <numbers>

#include "tests/gen/iq_wave.h"

namespace gen {

std::vector<std::complex<double>> TetraPi4Symbols(const TetraBits& bits) {
    constexpr double kPi = std::numbers::pi;
    std::vector<std::complex<double>> s;
    s.reserve(bits.size() / 2 + 1);
    double phase = 0.0;
    s.emplace_back(1.0, 0.0);
    for (std::size_t i = 0; i + 1 < bits.size(); i += 2) {
        const int dibit = ((bits[i] & 1) << 1) | (bits[i + 1] & 1);
        static constexpr double kStep[4] = {kPi / 4, 3 * kPi / 4, -kPi / 4, -3 * kPi / 4};
        // The phase accumulates over the symbols, and remainder keeps it within -pi..pi so
        // precision does not fall on long inputs. From phase 0, the bits 0, 1 form dibit 1 and
        // give 3pi/4.
        phase = std::remainder(phase + kStep[dibit], 2 * kPi);
        s.push_back(std::polar(1.0, phase));
    }
    return s;
}

double TetraRrcPulse(double t, double beta) {
    constexpr double kPi = std::numbers::pi;
    // The general formula divides by t, so its limit is returned here: about 1.096 for beta =
    // 0.35.
    if (std::abs(t) < 1e-12) return 1.0 - beta + 4.0 * beta / kPi;
    const double x = 4.0 * beta * t;
    // At |t| = 1 / (4 beta), about 0.714 for beta = 0.35, the factor 1 - x * x is zero, so the
    // limit value is used instead.
    if (std::abs(std::abs(x) - 1.0) < 1e-9) {
        return beta / std::sqrt(2.0) *
               ((1 + 2 / kPi) * std::sin(kPi / (4 * beta)) + (1 - 2 / kPi) * std::cos(kPi / (4 * beta)));
    }
    return (std::sin(kPi * t * (1 - beta)) + x * std::cos(kPi * t * (1 + beta))) / (kPi * t * (1 - x * x));
}

namespace {
// The pulse tabulated finely; linear interpolation between table points keeps the shaping error far
// below any noise level a test uses.
constexpr int kTablePerSymbol = 4096;
}  // namespace

TetraModulator::TetraModulator(const TetraBits& bits, const TetraModulatorConfig& config)
    : config_(config), symbols_(TetraPi4Symbols(bits)), rng_(config.seed) {
    rate_ = config.symbolRate * (1.0 + config.clockErrorPpm * 1e-6);
    const double duration = config.leadSeconds + static_cast<double>(symbols_.size() - 1) / rate_ + config.tailSeconds;
    total_ = static_cast<std::size_t>(std::ceil(duration * config.sampleRate)) + 1;
    const int span = config.spanSymbols;
    // A span of 8 gives 2 * 8 * 4096 + 2 = 65538 entries. Entry i holds the pulse at i / 4096 -
    // span, and the extra point lets interpolation read a right-hand neighbour at +span.
    table_.resize(static_cast<std::size_t>(2 * span * kTablePerSymbol + 2));
    for (std::size_t i = 0; i < table_.size(); ++i)
        table_[i] = TetraRrcPulse(static_cast<double>(i) / kTablePerSymbol - span, config.rollOff);
    shift_ = 2.0 * std::numbers::pi * (config.channelOffsetHz + config.carrierOffsetHz) / config.sampleRate;
    // A linear frequency drift of a Hz/s adds the phase pi * a * t^2, which is drift_ * n^2 at
    // sample n. The step between samples therefore grows by 2 * drift_ each time.
    drift_ = std::numbers::pi * config.carrierDriftHzPerSecond / (config.sampleRate * config.sampleRate);
    stepStep_ = std::polar(1.0, 2.0 * drift_);
}

std::vector<std::complex<double>> TetraModulator::Next(std::size_t count) {
    const std::size_t n = std::min(count, total_ - next_);
    std::vector<std::complex<double>> out(n);
    const double fs = config_.sampleRate;
    const int span = config_.spanSymbols;
    for (std::size_t i = 0; i < n; ++i, ++next_) {
        const double tSym = (static_cast<double>(next_) / fs - config_.leadSeconds) * rate_;  // symbol periods
        // Only symbols centred within span periods contribute. For tSym = 10.3 and span 8 that is
        // symbols 3 to 18. During the lead silence first can exceed last, and the sample stays
        // zero before noise.
        const long first = std::max(static_cast<long>(std::ceil(tSym - span)), 0L);
        const long last = std::min(static_cast<long>(std::floor(tSym + span)), static_cast<long>(symbols_.size()) - 1);
        std::complex<double> v{};
        if (first <= last) {
            // The table is kTablePerSymbol points per symbol, so every term shares one fraction.
            const double u = (tSym - static_cast<double>(first) + span) * kTablePerSymbol;
            // Continuing that example, u = (10.3 - 3 + 8) * 4096 = 62668.8, so top is 62668 and
            // frac is 0.8. Each later symbol reads 4096 entries lower with the same fraction.
            const long top = static_cast<long>(u);
            const double frac = u - static_cast<double>(top);
            double re = 0.0, im = 0.0;
            for (long k = first; k <= last; ++k) {
                const long at = top - (k - first) * kTablePerSymbol;
                if (at < 0 || at + 1 >= static_cast<long>(table_.size())) continue;
                const double g = table_[static_cast<std::size_t>(at)] +
                                 (table_[static_cast<std::size_t>(at) + 1] - table_[static_cast<std::size_t>(at)]) * frac;
                re += symbols_[static_cast<std::size_t>(k)].real() * g;
                im += symbols_[static_cast<std::size_t>(k)].imag() * g;
            }
            v = {re, im};
        }
        // The carrier phasor advances by multiplication and is recomputed exactly every 1024 samples.
        if (next_ % 1024 == 0 || i == 0) {
            // The first sample of each call also takes this path. Recomputing limits the rounding
            // error that repeated multiplication builds up, and step_ must be set for the move
            // from n to n + 1, hence 2n + 1.
            const double n2 = static_cast<double>(next_);
            rotation_ = std::polar(1.0, std::fmod(shift_ * n2 + drift_ * n2 * n2, 2.0 * std::numbers::pi));
            step_ = std::polar(1.0, std::fmod(shift_ + drift_ * (2.0 * n2 + 1.0), 2.0 * std::numbers::pi));
        } else {
            rotation_ *= step_;
            step_ *= stepStep_;
        }
        v *= config_.amplitude * rotation_;
        if (config_.noiseRms > 0.0) {
            const double ni = noise_(rng_);
            const double nq = noise_(rng_);
            v += std::complex<double>(ni, nq) * config_.noiseRms;
        }
        out[i] = v;
    }
    return out;
}

std::vector<std::complex<double>> TetraModulate(const TetraBits& bits, const TetraModulatorConfig& config) {
    TetraModulator m(bits, config);
    return m.Next(m.TotalSamples());
}

// Each symbol carries two bits, hence the 2 in eb. Amplitude 0.5 at 10 dB, 1,024,000 samples/s and
// 18,000 symbols/s gives eb of about 6.94e-6, n0 of about 6.94e-7 and a result of about 0.596.
double TetraNoiseRmsForEbN0(double amplitude, double ebN0Db, double sampleRate, double symbolRate) {
    const double ebN0 = std::pow(10.0, ebN0Db / 10.0);
    const double eb = amplitude * amplitude / (2.0 * symbolRate);
    const double n0 = eb / ebN0;
    return std::sqrt(n0 * sampleRate / 2.0);
}

bool TetraWriteIqWave(const std::string& path, const std::vector<std::complex<double>>& iq, int sampleRate,
                      int bitsPerSample) {
    std::vector<std::complex<float>> f(iq.size());
    for (std::size_t i = 0; i < iq.size(); ++i)
        f[i] = {static_cast<float>(iq[i].real()), static_cast<float>(iq[i].imag())};
    return WriteIqWave(path, f, sampleRate, bitsPerSample);
}

}  // namespace gen
