#include "tests/frontends/front_end_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "signal/core/mode_table.h"
#include "signal/frontends/acars_front_end.h"
#include "signal/frontends/ais_front_end.h"
#include "signal/frontends/am_front_end.h"
#include "signal/frontends/fm_front_end.h"
#include "signal/frontends/fsk_front_end.h"
#include "signal/frontends/mpt_front_end.h"
#include "signal/frontends/pocsag_front_end.h"

namespace fe_test {

std::unique_ptr<CFrontEnd> MakeFrontEnd(RadioMode mode) {
    switch (GetModeInfo(mode).frontEnd) {
        case FrontEndKind::Am: return std::make_unique<CAmFrontEnd>();
        case FrontEndKind::Fm: return std::make_unique<CFmFrontEnd>();
        case FrontEndKind::Mpt: return std::make_unique<CMptFrontEnd>();
        case FrontEndKind::Fsk: return std::make_unique<CFskFrontEnd>();
        case FrontEndKind::Acars: return std::make_unique<CAcarsFrontEnd>();
        case FrontEndKind::Ais: return std::make_unique<CAisFrontEnd>();
        case FrontEndKind::Pocsag: return std::make_unique<CPocsagFrontEnd>();
        default: return nullptr;
    }
}

ReadyFrontEnd::ReadyFrontEnd(RadioMode mode, const DemodSetup& s) : fe(MakeFrontEnd(mode)) {
    Connect(*fe, rings);
    Tune(*fe, s);
    setup = fe->Setup(s.params);
}

Collected Feed(CFrontEnd& fe, Rings& rings, const gen::IqBuffer& x, int decoderDoubles, int audioFloats,
               std::initializer_list<int> counts) {
    Collected c;
    for (int count : counts) {
        if (count <= 0) {
            ADD_FAILURE() << "Feed takes positive counts";
            return c;
        }
    }
    const int* next = counts.begin();
    for (std::size_t start = 0; start < x.size();) {
        const std::size_t n = static_cast<std::size_t>(*next);
        next = next + 1 == counts.end() ? counts.begin() : next + 1;
        const std::vector<double> block = gen::SplitBlock(x, start, n);
        fe.Process(block.data(), block.data() + n, static_cast<int>(n));
        start += n;
        const std::size_t d = c.decoder.size(), a = c.audio.size();
        rings.Drain(c, decoderDoubles, audioFloats);
        c.decoderBlocksPerCall.push_back(decoderDoubles ? static_cast<int>((c.decoder.size() - d) / decoderDoubles) : 0);
        c.audioSlotsPerCall.push_back(audioFloats ? static_cast<int>((c.audio.size() - a) / audioFloats) : 0);
    }
    return c;
}

DemodSetup ModeSetup(RadioMode mode, double offsetHz, double sampleRate) {
    ChannelSelection sel;
    sel.centreMHz = kCentreMHz;
    sel.selectedMHz = kCentreMHz + offsetHz / 1e6;
    sel.lowMHz = kCentreMHz - sampleRate / 2e6;
    sel.highMHz = kCentreMHz + sampleRate / 2e6;
    return MakeDemodParams(mode, sel, sampleRate);
}

// Whole slots are popped but only their leading values kept, so a count of 0 still empties the
// ring. The counts must not exceed a slot's capacity.
void Rings::Drain(Collected& c, int decoderDoubles, int audioFloats) {
    std::vector<double> d(kDemodSlotBytes / sizeof(double));
    while (decoder_.PopBlock(d.data(), kDemodSlotBytes, 0))
        c.decoder.insert(c.decoder.end(), d.begin(), d.begin() + decoderDoubles);
    std::vector<float> a(kAudioSlotBytes / sizeof(float));
    while (audio_.PopBlock(a.data(), kAudioSlotBytes, 0)) c.audio.insert(c.audio.end(), a.begin(), a.begin() + audioFloats);
}

namespace {
std::complex<double> Projection(const std::vector<double>& x, double mean, double rate, double f) {
    std::complex<double> sum = 0.0;
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
    std::complex<double> w = 1.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        sum += (x[n] - mean) * w;
        w *= step;
        // Repeated multiplication lets rounding drift the phasor off the unit circle, so its
        // length is reset every 1024 samples.
        if (n % 1024 == 0) w /= std::abs(w);
    }
    return sum;
}
}  // namespace

ToneFit FitTone(const std::vector<double>& x, double rate, double guessHz) {
    ToneFit fit;
    if (x.empty()) return fit;
    double mean = 0.0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    // Coarse search over +-20 Hz, then a golden-section refinement of the peak.
    double best = guessHz, bestPower = -1.0;
    for (double f = guessHz - 20.0; f <= guessHz + 20.0; f += 0.25) {
        const double p = std::norm(Projection(x, mean, rate, f));
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    // The peak is sought between the neighbours of the best grid point. Each pass keeps 0.618 of
    // the bracket, so 40 passes shrink 0.5 Hz to about 2e-9 Hz.
    double lo = best - 0.25, hi = best + 0.25;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int it = 0; it < 40; ++it) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (std::norm(Projection(x, mean, rate, a)) > std::norm(Projection(x, mean, rate, b)))
            hi = b;
        else
            lo = a;
    }
    fit.frequencyHz = (lo + hi) / 2.0;
    // A sinusoid of amplitude A projects to about A * N / 2, so 2 / N restores A, and the angle of
    // c carries its phase into the model below.
    const std::complex<double> c = Projection(x, mean, rate, fit.frequencyHz) * (2.0 / static_cast<double>(x.size()));
    fit.amplitude = std::abs(c);
    double residual = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double model = (c * std::polar(1.0, 2.0 * std::numbers::pi * fit.frequencyHz * n / rate)).real();
        const double e = x[n] - mean - model;
        residual += e * e;
    }
    // Energy over all samples, to match the summed residual: amplitude 1 over 1000 samples gives
    // 500, and a residual of 0.5 then means 30 dB.
    const double signal = fit.amplitude * fit.amplitude / 2.0 * static_cast<double>(x.size());
    fit.snrDb = 10.0 * std::log10(signal / std::max(residual, 1e-300));
    return fit;
}

LevelFit FitLevel(const std::vector<double>& y, double outRate, const std::vector<double>& reference, double refRate,
                  double maxLagSeconds, std::size_t skipOutput) {
    LevelFit best;
    best.correlation = 0.0;
    const long long maxLag = static_cast<long long>(maxLagSeconds * refRate);
    auto evaluate = [&](long long lag) {
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        std::size_t count = 0;
        for (std::size_t n = skipOutput; n < y.size(); ++n) {
            // Maps an output index to a reference index: with outRate 16000 and refRate 96000, n =
            // 10 and lag 12 give 60 - 12 = 48.
            const long long r = std::llround(static_cast<double>(n) * refRate / outRate) - lag;
            if (r < 0 || r >= static_cast<long long>(reference.size())) continue;
            const double x = reference[static_cast<std::size_t>(r)];
            sx += x;
            sy += y[n];
            sxx += x * x;
            syy += y[n] * y[n];
            sxy += x * y[n];
            ++count;
        }
        LevelFit f;
        if (count < 2) return f;
        const double nn = static_cast<double>(count);
        const double vx = sxx - sx * sx / nn, vy = syy - sy * sy / nn, cxy = sxy - sx * sy / nn;
        // A constant input has no usable slope or correlation; the zero result cannot win the
        // strict comparison in the search.
        if (vx <= 0 || vy <= 0) return f;
        f.slope = cxy / vx;
        f.offset = (sy - f.slope * sx) / nn;
        f.correlation = cxy / std::sqrt(vx * vy);
        f.lagSeconds = static_cast<double>(lag) / refRate;
        return f;
    };
    // Half an output sample, counted in reference samples: 1024000 / 16000 / 2 = 32. The second
    // pass then tries single steps around the winner.
    const long long coarse = std::max<long long>(1, static_cast<long long>(refRate / outRate / 2));
    long long bestLag = 0;
    for (long long lag = 0; lag <= maxLag; lag += coarse) {
        const LevelFit f = evaluate(lag);
        if (std::fabs(f.correlation) > std::fabs(best.correlation)) {
            best = f;
            bestLag = lag;
        }
    }
    for (long long lag = std::max<long long>(0, bestLag - coarse); lag <= bestLag + coarse; ++lag) {
        const LevelFit f = evaluate(lag);
        if (std::fabs(f.correlation) > std::fabs(best.correlation)) best = f;
    }
    return best;
}

std::vector<double> ToDoubles(const std::vector<float>& v) { return std::vector<double>(v.begin(), v.end()); }

// True for an empty vector; NaN and either infinity make it false.
bool AllFinite(const std::vector<double>& v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace fe_test
