/*
 * Runs a 4,096-point FFT in place: values are reordered by bit-reversed index, twelve butterfly
 * stages double the span from 2 to 4,096, and a final half swap moves zero frequency to element
 * 2,048. The caller builds the twiddle table beforehand and passes it in; no state is kept between
 * calls.
 */
#include "signal/spectrum/fft4096.h"

#include <cmath>
#include <utility>

namespace spectrum {

std::vector<std::complex<double>> MakeTwiddleTable() {
    std::vector<std::complex<double>> t(kTwiddleCount);
    for (int j = 0; j < kTwiddleCount; ++j) {
        const double theta = j * 6.2831852 / 65536.0;
        t[static_cast<std::size_t>(j)] = {static_cast<double>(static_cast<float>(std::cos(theta))),
                                          static_cast<double>(static_cast<float>(-std::sin(theta)))};
    }
    return t;
}

void Fft4096(std::complex<double>* data, const std::vector<std::complex<double>>& twiddles) {
    // Bit-reversal permutation (12 bits).
    for (int i = 0, j = 0; i < kFftSize; ++i) {
        if (i < j) std::swap(data[i], data[j]);
        int bit = kFftSize >> 1;
        // Adds one to j from the top bit down, giving 0, 2048, 1024, 3072 for i = 0 to 3.
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
    // Stage k has butterfly span a = 2^k; the twiddle of position l is entry l * 2^(16 - k).
    for (int k = 1; k <= 12; ++k) {
        const int a = 1 << k;
        const int half = a >> 1;
        // The largest index is 2,047 * 16 = 32,752, in stage 12, so a half circle of 32,768
        // entries is enough.
        const int step = 1 << (16 - k);
        for (int start = 0; start < kFftSize; start += a) {
            for (int l = 0; l < half; ++l) {
                const std::complex<double> w = twiddles[static_cast<std::size_t>(l * step)];
                std::complex<double>& top = data[start + l];
                std::complex<double>& bottom = data[start + l + half];
                const std::complex<double> t = bottom * w;
                bottom = top - t;
                top = top + t;
            }
        }
    }
    for (int i = 0; i < kFftSize / 2; ++i) std::swap(data[i], data[i + kFftSize / 2]);
}

double HannWeight(int i) { return 0.5 * (1.0 - std::cos(2.0 * M_PI * (i + 1) / 4097.0)); }

}  // namespace spectrum
