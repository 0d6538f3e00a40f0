#include "signal/dsp/mixer.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// cos and sin of the phase are computed exactly once per this many samples and carried across the
// group by rotating with the step's own cos and sin: the same values to about 1e-14, at a fraction
// of the cost of a sincos per sample. The phase itself advances and wraps per sample.
constexpr int kExactEvery = 64;
}  // namespace

double NormaliseMixerStep(double step) {
    if (!std::isfinite(step)) return 0.0;
    return std::fmod(step, kTwoPi);
}

void MixPhaseAccumulator(const double* inI, const double* inQ, int n, double step, double& phase, double* outI,
                         double* outQ) {
    const double cs = std::cos(step);
    const double ss = std::sin(step);
    double phi = phase;
    double c = 1.0;
    double s = 0.0;
    for (int k = 0; k < n; ++k) {
        phi += step;
        if (phi >= kTwoPi)
            phi -= kTwoPi;
        else if (phi < 0.0)
            phi += kTwoPi;
        if (k % kExactEvery == 0) {
            c = std::cos(phi);
            s = std::sin(phi);
        } else {
            const double nc = c * cs - s * ss;
            s = s * cs + c * ss;
            c = nc;
        }
        double i = inI[k];
        double q = inQ[k];
        RotateSample(i, q, c, s);
        outI[k] = i;
        outQ[k] = q;
    }
    phase = phi;
}
