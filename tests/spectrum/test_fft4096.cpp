/*
 * Checks the 4096-point transform against two independent references and against energy
 * conservation. Random complex input is copied, transformed in place with a table from
 * MakeTwiddleTable, and compared with FFTW and a directly summed DFT. Both references move bin 0
 * to the middle, because the transform under test delivers its output in that order.
 */
#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "signal/spectrum/fft4096.h"

using cd = std::complex<double>;
using spectrum::kFftSize;

namespace {
// Real and imaginary parts are independent normal values, and the same seed gives the same input
// again within one build.
std::vector<cd> RandomInput(unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<cd> v(kFftSize);
    for (auto& x : v) x = {g(rng), g(rng)};
    return v;
}
// The reference: a plain DFT, halves swapped like the line.
std::vector<cd> DirectDft(const std::vector<cd>& in) {
    std::vector<cd> out(kFftSize);
    for (int k = 0; k < kFftSize; ++k) {
        cd acc = 0;
        for (int n = 0; n < kFftSize; ++n) acc += in[static_cast<std::size_t>(n)] * std::polar(1.0, -2.0 * M_PI * k * n / kFftSize);
        // Bin 0 lands at index kFftSize / 2, and bin kFftSize / 2 wraps round to index 0.
        out[static_cast<std::size_t>((k + kFftSize / 2) % kFftSize)] = acc;
    }
    return out;
}
std::vector<cd> Fftw(const std::vector<cd>& in) {
    std::vector<cd> src(in), dst(kFftSize);
    // FFTW_ESTIMATE plans without touching the arrays, so src may be filled beforehand; a
    // measuring plan would overwrite it.
    fftw_plan p = fftw_plan_dft_1d(kFftSize, reinterpret_cast<fftw_complex*>(src.data()),
                                   reinterpret_cast<fftw_complex*>(dst.data()), FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    std::vector<cd> out(kFftSize);
    for (int k = 0; k < kFftSize; ++k) out[static_cast<std::size_t>((k + kFftSize / 2) % kFftSize)] = dst[static_cast<std::size_t>(k)];
    return out;
}
// Root of the error energy over the energy of b, so b must be the reference, not all zero and at
// least as long as a.
double RelativeError(const std::vector<cd>& a, const std::vector<cd>& b) {
    double num = 0, den = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        num += std::norm(a[i] - b[i]);
        den += std::norm(b[i]);
    }
    return std::sqrt(num / den);
}
}  // namespace

TEST(Fft4096, MatchesFftwAndADirectDft) {
    const auto twiddles = spectrum::MakeTwiddleTable();
    for (unsigned seed : {1u, 2u}) {
        const std::vector<cd> in = RandomInput(seed);
        std::vector<cd> ours(in);
        spectrum::Fft4096(ours.data(), twiddles);
        EXPECT_LT(RelativeError(ours, Fftw(in)), 1e-6) << seed;
        if (seed == 1) {
            // The direct sum takes kFftSize squared steps, so it runs for one seed only.
            EXPECT_LT(RelativeError(ours, DirectDft(in)), 1e-6);
        }
    }
}

TEST(Fft4096, TwiddleTableIsFloatRounded) {
    const auto t = spectrum::MakeTwiddleTable();
    ASSERT_EQ(t.size(), 32768u);
    EXPECT_EQ(t[0], cd(1.0, -0.0));
    // Entry 16384 is a quarter turn, about 1.5707963, so its cosine is near 0 and its negated sine
    // near -1.
    const double theta = 16384 * 6.2831852 / 65536;
    EXPECT_EQ(t[16384].real(), static_cast<double>(static_cast<float>(std::cos(theta))));
    EXPECT_EQ(t[16384].imag(), static_cast<double>(static_cast<float>(-std::sin(theta))));
    EXPECT_NEAR(t[16384].imag(), -1.0, 1e-7);
}

TEST(Fft4096, ParsevalHolds) {
    const auto twiddles = spectrum::MakeTwiddleTable();
    std::vector<cd> v = RandomInput(3);
    double timeEnergy = 0;
    for (const auto& x : v) timeEnergy += std::norm(x);
    spectrum::Fft4096(v.data(), twiddles);
    double freqEnergy = 0;
    for (const auto& x : v) freqEnergy += std::norm(x);
    // The transform is unscaled, so its output energy is kFftSize times the input energy; swapping
    // the halves does not change the sum.
    EXPECT_NEAR(freqEnergy / kFftSize / timeEnergy, 1.0, 1e-6);
}
