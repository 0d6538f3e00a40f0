/*
 * Turns the shaping values of a parameter block into FIR taps centred on the middle of the filter.
 * The design function checks the values, then evaluates one of two closed-form pulses at each tap
 * time. Both pulse helpers switch to the analytic limit where the denominator of their general
 * formula vanishes.
 */
#include "signal/tetra/rrc_design.h"

#include <cmath>
#include <new>

namespace {

// The design uses these truncated values of pi; its taps depend on them.
constexpr double kPiShort = 3.1415926;
constexpr double kTwoPiShort = 6.2831852;
constexpr double kTolerance = 1.4901e-8;
constexpr int kMaxOrder = 1024;

double RootRaisedCosine(double t, double kappa, double beta, double s) {
    const double u = 2.0 * kappa * t;
    const double root2k = std::sqrt(2.0 * kappa);
    if (t == 0.0) return root2k / (s * kPiShort) * (kPiShort * (1.0 - beta) + 4.0 * beta);
    // The factor x * x - 1 below vanishes when |4 * beta * u| is 1, so taps this close take the
    // limit value; with beta 0.25 and kappa 0.5 that is t = 1 or -1.
    if (std::fabs(std::fabs(4.0 * beta * u) - 1.0) < kTolerance) {
        const double a = kPiShort * (1.0 + beta) / (4.0 * beta);
        const double b = kPiShort * (beta - 1.0) / (4.0 * beta);
        return root2k / (kTwoPiShort * s) *
               (kPiShort * (1.0 + beta) * std::sin(a) - 4.0 * beta * std::sin(b) + kPiShort * (beta - 1.0) * std::cos(b));
    }
    const double x = 4.0 * beta * u;
    return -(4.0 * beta / s) * (std::cos(kPiShort * (1.0 + beta) * u) + std::sin(kPiShort * (1.0 - beta) * u) / x) /
           (kPiShort * std::sqrt(1.0 / (2.0 * kappa)) * (x * x - 1.0));
}

double RaisedCosine(double t, double kappa, double beta, double s) {
    const double u = 2.0 * kappa * t;
    if (std::fabs(std::fabs(2.0 * beta * u) - 1.0) <= kTolerance) return std::sin(kPiShort / (2.0 * beta)) * beta / (2.0 * s);
    const double sinc = u == 0.0 ? 1.0 : std::sin(kPiShort * u) / (kPiShort * u);
    return std::cos(kPiShort * beta * u) * sinc / (s * (1.0 - (2.0 * beta * u) * (2.0 * beta * u)));
}

}  // namespace

int rrc_design(const DemodParams& params, CFilterTaps& taps) {
    taps.Release();
    const double orderValue = params.filterOrder;
    const double s = params.samplesPerSymbol;
    const double beta = params.rollOff;
    const double kappa = params.shapingScale;
    // Written as negated comparisons so that NaN is rejected too.
    if (!(orderValue >= 0.0 && orderValue <= kMaxOrder) || !(s > 0.0) || !(beta > 0.0) || !(kappa > 0.0)) return 0;
    const int order = static_cast<int>(orderValue);
    taps.taps = new (std::nothrow) double[static_cast<std::size_t>(order) + 1];
    if (!taps.taps) return 0;
    taps.count = order + 1;
    const bool root = params.rootRaisedCosine != 0.0;
    for (int i = 0; i <= order; ++i) {
        // Dividing by 2.0 puts the centre between two taps for an odd order; order 48 at 6 samples
        // per symbol spans t = -4 to 4, with exactly 0 at i = 24.
        const double t = (i - order / 2.0) / s;
        taps.taps[i] = root ? RootRaisedCosine(t, kappa, beta, s) * std::sqrt(2.0 * kappa) : RaisedCosine(t, kappa, beta, s);
    }
    return 1;
}
