#pragma once
// The spectrum thread's own transform: a forward radix-2 decimation-in-time FFT of 4,096 complex
// values, unscaled, over a twiddle table of float-rounded values, with the halves swapped so that
// element 0 is -Fs/2, element 2,048 the centre and element 4,095 the highest frequency.

#include <complex>
#include <vector>

namespace spectrum {

inline constexpr int kFftSize = 4096;
inline constexpr int kTwiddleCount = 32768;

// Entry j = (cos t, -sin t), t = j * 6.2831852 / 65536, each part rounded to float precision.
std::vector<std::complex<double>> MakeTwiddleTable();

// Transforms data (4,096 values) in place and swaps its halves.
void Fft4096(std::complex<double>* data, const std::vector<std::complex<double>>& twiddles);

// The Hann window of the spectrum line: w[i] = 0.5 (1 - cos(2 pi (i + 1) / 4097)).
double HannWeight(int i);

}  // namespace spectrum
