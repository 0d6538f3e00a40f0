#pragma once
// A reference receiver for the generator's tests, written from the modulation's definition: the
// root-raised-cosine matched filter (roll-off 0.2) on the instantaneous frequency, followed for the
// x / sin(x)-shaped modes by an integrate-and-dump over one symbol, so that the whole chain is a
// raised-cosine (Nyquist) response and the value at a symbol centre is that symbol's level alone.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tests/gen/fsk4_modulator.h"

namespace fsk_test {

// Root raised cosine with unit area, t in symbol periods.
inline double Rrc(double t, double a = 0.2) {
    const double pi = std::numbers::pi;
    if (std::fabs(t) < 1e-9) return 1.0 - a + 4.0 * a / pi;
    if (std::fabs(std::fabs(t) - 1.0 / (4.0 * a)) < 1e-9)
        return a / std::sqrt(2.0) * ((1.0 + 2.0 / pi) * std::sin(pi / (4.0 * a)) + (1.0 - 2.0 / pi) * std::cos(pi / (4.0 * a)));
    return (std::sin(pi * t * (1.0 - a)) + 4.0 * a * t * std::cos(pi * t * (1.0 + a))) /
           (pi * t * (1.0 - (4.0 * a * t) * (4.0 * a * t)));
}

// The matched-filter output at time t (s) of hz sampled at rate, for symbol rate symbolRate:
// integral of f(tau) rrc((t - tau) R) R dtau, as a sum over the samples.
inline double MatchedAt(const std::vector<double>& hz, double rate, double symbolRate, double t, int span = 10) {
    const double centre = t * rate;
    const double reach = span * rate / symbolRate;
    const long long lo = std::max(0LL, static_cast<long long>(std::floor(centre - reach)));
    const long long hi = std::min(static_cast<long long>(hz.size()) - 1, static_cast<long long>(std::ceil(centre + reach)));
    double sum = 0.0;
    for (long long m = lo; m <= hi; ++m)
        sum += hz[static_cast<std::size_t>(m)] * Rrc((t - static_cast<double>(m) / rate) * symbolRate);
    return sum * symbolRate / rate;
}

// Received level (units of the inner deviation) of every symbol: matched filter, plus the
// integrate-and-dump for the x / sin(x) shaping, at the symbol centres the options give.
inline std::vector<double> ReceivedLevels(const std::vector<double>& hz, const gen::Fsk4Options& options, double rate,
                                          std::size_t symbols, double offsetHz = 0.0) {
    const gen::Fsk4ModeInfo& info = gen::Fsk4Info(options.mode);
    const gen::Fsk4Shaping shaping =
        options.shaping == gen::Fsk4Shaping::kModeDefault ? info.shaping : options.shaping;
    const double r = info.symbolRate * (1.0 + options.impairments.clockErrorPpm * 1e-6);
    std::vector<double> out(symbols);
    for (std::size_t k = 0; k < symbols; ++k) {
        const double t = gen::Fsk4SymbolTime(k, options);
        double y = 0.0;
        if (shaping == gen::Fsk4Shaping::kRootRaisedCosineXSinx) {
            constexpr int kPoints = 17;  // trapezoid over one symbol period
            for (int j = 0; j < kPoints; ++j) {
                const double w = (j == 0 || j == kPoints - 1) ? 0.5 : 1.0;
                y += w * MatchedAt(hz, rate, r, t + (static_cast<double>(j) / (kPoints - 1) - 0.5) / r);
            }
            y /= (kPoints - 1);
        } else {
            y = MatchedAt(hz, rate, r, t);
        }
        out[k] = (y - offsetHz) / (info.innerHz * options.deviationScale);
    }
    return out;
}

// Nearest-level decisions: thresholds at 0 and +-2 units.
inline std::vector<std::uint8_t> Slice(const std::vector<double>& levels) {
    std::vector<std::uint8_t> d(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double v = levels[i];
        d[i] = v >= 2.0 ? 1 : v >= 0.0 ? 0 : v > -2.0 ? 2 : 3;
    }
    return d;
}

inline std::vector<std::uint8_t> RandomDibits(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> d(n);
    std::uint32_t x = seed * 2654435761u + 1u;
    for (auto& v : d) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<std::uint8_t>(x >> 30);
    }
    return d;
}

}  // namespace fsk_test
