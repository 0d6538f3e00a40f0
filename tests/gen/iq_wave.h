#pragma once
// I/Q RIFF WAVE files as the file source reads them: PCM, two channels (I then Q), 8-bit unsigned
// (128 = 0) or 16-bit signed little-endian samples, written from the RIFF/WAVE definition.

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// Full-scale is 1.0: values are clipped to [-1, 1] and scaled to the sample format
// (8 bit: round(x * 127) + 128; 16 bit: round(x * 32767)).
std::vector<std::uint8_t> MakeIqWave(const std::vector<std::complex<float>>& iq, int sampleRate, int bitsPerSample);
bool WriteIqWave(const std::string& path, const std::vector<std::complex<float>>& iq, int sampleRate,
                 int bitsPerSample);

// Unsigned 8-bit interleaved I/Q as an RTL-SDR delivers it (round(x * 127) + 128, clipped).
std::vector<std::uint8_t> ToRtlBytes(const std::vector<std::complex<float>>& iq);

}  // namespace gen
