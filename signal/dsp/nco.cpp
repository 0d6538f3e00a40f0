#include "signal/dsp/nco.h"

#include <cmath>
#include <numbers>

#include "signal/dsp/mixer.h"

namespace {
// 1.95 as a single-precision constant widened to double: the magnitude correction's target, which
// settles |phasor|^2 at 0.95.
constexpr double kMagnitudeTarget = static_cast<double>(1.95f);
}  // namespace

void CNco::SetFrequency(double f, double fs) {
    frequency = f;
    sampleRate = fs;
    if (phasorRe == 0.0 && phasorIm == 0.0) phasorRe = 1.0;
    if (fs != 0.0) {
        const double theta = 2.0 * std::numbers::pi * f / fs;
        // Rounded through a float object: g++ 12 at -O2 drops a plain (double)(float) round trip
        // of a sin/cos pair it has merged into one sincos call.
        volatile float c = static_cast<float>(std::cos(theta));
        volatile float s = static_cast<float>(std::sin(theta));
        stepRe = c;
        stepIm = s;
    }
}

void CNco::MixBlock(const double* inI, const double* inQ, int count, double* outI, double* outQ) {
    double pr = phasorRe;
    double pi = phasorIm;
    const double sr = stepRe;
    const double si = stepIm;
    for (int k = 0; k < count; ++k) {
        const double wr = pr * sr - pi * si;
        const double wi = pr * si + pi * sr;
        const double g = kMagnitudeTarget - (wr * wr + wi * wi);
        pr = g * wr;
        pi = g * wi;
        double a = inI[k];
        double b = inQ[k];
        RotateSample(a, b, pr, pi);
        outI[k] = a;
        outQ[k] = b;
    }
    phasorRe = pr;
    phasorIm = pi;
}
