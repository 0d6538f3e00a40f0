/*
 * Designs linear-phase filters by drawing a magnitude on a frequency grid, giving it a delay
 * phase, transforming it back and windowing the result. CFilterTaps::Design and
 * design_second_stage_lowpass turn hertz into break points; design_fir_frequency_sampling does the
 * rest for both. The phase delay, the window's peak and the tap count all centre on sample 128, so
 * they must change together.
 */
#include "signal/dsp/filter_taps.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "signal/dsp/fftw_plan_lock.h"

namespace {
constexpr int kGridSize = 2048;        // complex design grid
constexpr int kGridPoints = 1025;      // interpolated points, 0 Hz to Nyquist
constexpr double kWindowStep = 0.02454369260617026;   // 2 pi / 256
constexpr double kLinearPhase = -402.1238596594935;   // -128 pi: a delay of 128 samples
constexpr double kPhaseScale = 1.0 / 1024.0;

// Transition widths of the channel filter.
constexpr double kNarrowRateLimitHz = 120000.0;
constexpr double kNarrowTransitionHz = 500.0;
constexpr double kWideTransitionMaxHz = 5000.0;
constexpr double kWideTransitionFraction = 0.2;
// The second stage's break points sit at w/R and (w + 1000)/R: passband w/2, transition 500 Hz.
constexpr double kSecondStageWidthHz = 1000.0;

struct FftwComplexArray {
    explicit FftwComplexArray(int n) : p(fftw_alloc_complex(static_cast<std::size_t>(n))) {}
    ~FftwComplexArray() { fftw_free(p); }
    FftwComplexArray(const FftwComplexArray&) = delete;
    FftwComplexArray& operator=(const FftwComplexArray&) = delete;
    fftw_complex* p;
};
}  // namespace

void blackman_harris_window(double* out) {
    for (int i = 0; i < kFirTaps; ++i) {
        // Index 0 gives 0.00006 and index 128, where x is pi, gives 1.0: the peak sits on the
        // centre tap.
        const double x = kWindowStep * i;
        out[i] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
    }
}

int design_fir_frequency_sampling(const double* freq, const int* gain, int points, double* out) {
    if (freq == nullptr || gain == nullptr || out == nullptr || points < 2) return 0;
    for (int j = 0; j < points; ++j)
        if (!std::isfinite(freq[j])) return 0;

    FftwComplexArray grid(kGridSize);
    FftwComplexArray impulse(kGridSize);
    if (grid.p == nullptr || impulse.p == nullptr) return 0;
    for (int k = 0; k < kGridSize; ++k) grid.p[k][0] = grid.p[k][1] = 0.0;
    // Keeps the 0 Hz gain when the first segment is too short to be drawn.
    grid.p[0][0] = gain[0];

    // Piecewise-linear magnitude on points 1..1025 (point k lives in grid[k - 1]). A break point is
    // clamped to [0, 1] (0 Hz .. Nyquist) so that its grid index never leaves the grid.
    int s = 1;
    for (int j = 1; j < points; ++j) {
        const double f = std::clamp(freq[j], 0.0, 1.0);
        // f = 0.5 gives 512.5, so point 512 in grid[511]; f = 1.0 gives point 1025, the Nyquist
        // bin grid[1024].
        const int e = static_cast<int>(f * kGridPoints);
        // Skipping segments of one point or none also keeps span from being zero. After a break
        // clamped to 1.0, s is 1026 and the later segments are skipped here.
        if (e > s) {
            const double span = e - s;
            for (int k = s; k <= e; ++k) {
                const double t = (k - s) / span;
                grid.p[k - 1][0] = (1.0 - t) * gain[j - 1] + t * gain[j];
            }
        }
        s = e + 1;
    }

    // Linear phase (128-sample delay), then the Hermitian extension for a real impulse response.
    for (int k = 0; k < kGridPoints; ++k) {
        // The phase turns by -pi / 8 per bin; at bin 1024 that makes whole turns, so the Nyquist
        // bin stays real.
        const double angle = k * kLinearPhase * kPhaseScale;
        const double c = std::cos(angle);
        const double sn = std::sin(angle);
        const double re = grid.p[k][0];
        const double im = grid.p[k][1];
        grid.p[k][0] = re * c - im * sn;
        grid.p[k][1] = re * sn + im * c;
    }
    // Bin 1025 becomes the conjugate of bin 1023, down to bin 2047 from bin 1; bins 0 and 1024
    // have no partner.
    for (int j = 0; j < kGridPoints - 2; ++j) {
        grid.p[kGridPoints + j][0] = grid.p[kGridPoints - 2 - j][0];
        grid.p[kGridPoints + j][1] = -grid.p[kGridPoints - 2 - j][1];
    }

    fftw_plan plan = nullptr;
    {
        std::lock_guard<std::mutex> lock(FftwPlannerMutex());
        // FFTW_ESTIMATE leaves the arrays untouched while planning, so the grid may be filled
        // beforehand.
        plan = fftw_plan_dft_1d(kGridSize, grid.p, impulse.p, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (plan == nullptr) return 0;
    fftw_execute(plan);
    {
        std::lock_guard<std::mutex> lock(FftwPlannerMutex());
        fftw_destroy_plan(plan);
    }

    double window[kFirTaps];
    blackman_harris_window(window);
    constexpr double kScale = 1.0 / kGridSize;
    // FFTW's backward transform is unscaled, hence the factor 1/2048.
    for (int n = 0; n < kFirTaps; ++n) out[n] = impulse.p[n][0] * kScale * window[n];
    return 1;
}

int design_second_stage_lowpass(double bandwidthHz, double rateHz, double* out) {
    if (!(rateHz > 0.0) || !std::isfinite(rateHz) || !std::isfinite(bandwidthHz)) return 0;
    // 1.0 stands for rateHz / 2, so 10000 Hz at a rate of 48000 Hz gives 0.208, an edge at 5000
    // Hz, and 0.229, a stop at 5500 Hz.
    const double freq[4] = {0.0, bandwidthHz / rateHz, (bandwidthHz + kSecondStageWidthHz) / rateHz, 1.0};
    const int gain[4] = {1, 1, 0, 0};
    return design_fir_frequency_sampling(freq, gain, 4, out);
}

int CFilterTaps::Design(const DemodParams& params) {
    Release();
    taps = new (std::nothrow) double[kFirTaps];
    if (taps == nullptr) return 0;
    // Set before the checks below, so a return of 0 from there leaves count at 257; go by the
    // return value.
    count = kFirTaps;

    const double o = params.offsetHz;
    const double w = params.bandwidthHz;
    const double fs = params.sampleRate;
    // A channel at or beyond half the sample rate is not in the received band.
    if (!(fs > 0.0) || !std::isfinite(fs) || !std::isfinite(o) || !std::isfinite(w) || std::fabs(o) >= fs / 2.0)
        return 0;
    const double t = fs <= kNarrowRateLimitHz ? kNarrowTransitionHz
                                              : std::min(w * kWideTransitionFraction, kWideTransitionMaxHz);
    const double a = 2.0 * o / fs;
    const double c = 2.0 * w / fs;
    const double e = c / 2.0;
    const double b = 2.0 * t / fs;

    // At 48000 Hz, offset 10000 and bandwidth 12500 put the inner break points at 3250, 3750,
    // 16250 and 16750 Hz.
    if (a - e - b > 0.0) {
        const double freq[6] = {0.0, a - e - b, a - e, a + e, a + e + b, 1.0};
        const int gain[6] = {0, 0, 1, 1, 0, 0};
        return design_fir_frequency_sampling(freq, gain, 6, taps);
    }
    // For an offset from 0 to w / 2 the upper channel edge is at most w, so a passband up to w
    // holds it.
    const double freq[4] = {0.0, c, c + b, 1.0};
    const int gain[4] = {1, 1, 0, 0};
    return design_fir_frequency_sampling(freq, gain, 4, taps);
}

void CFilterTaps::Release() {
    count = 0;
    delete[] taps;
    taps = nullptr;
}
