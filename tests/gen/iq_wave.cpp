/*
 * Scales complex float samples to interleaved I/Q integers, either behind a WAVE header or as bare
 * 8-bit bytes. WriteIqWave builds the whole image in memory through MakeIqWave before writing it
 * out.
 */
#include "tests/gen/iq_wave.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/le_bytes.h"

namespace gen {
namespace {
float Clip(float x) { return std::clamp(x, -1.0f, 1.0f); }
// Maps -1, 0 and 1 to 1, 128 and 255, so byte 0 is not produced.
std::uint8_t To8(float x) { return static_cast<std::uint8_t>(std::lround(Clip(x) * 127.0f) + 128); }
std::int16_t To16(float x) { return static_cast<std::int16_t>(std::lround(Clip(x) * 32767.0f)); }
}  // namespace

std::vector<std::uint8_t> MakeIqWave(const std::vector<std::complex<float>>& iq, int sampleRate, int bitsPerSample) {
    // Any width but 8 takes the two-byte path while the header gets the value as passed, so pass 8
    // or 16.
    const std::uint32_t bytesPerSample = bitsPerSample == 8 ? 1 : 2;
    const std::uint32_t blockAlign = 2 * bytesPerSample;
    // The size must fit 32 bits, which means fewer than 2^30 pairs at 16 bits.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(iq.size()) * blockAlign;
    std::vector<std::uint8_t> v;
    v.reserve(44 + dataBytes);
    platform::PutPcmWaveHeader(v, 2, sampleRate, bitsPerSample, dataBytes);
    for (const auto& s : iq) {
        if (bytesPerSample == 1) {
            v.push_back(To8(s.real()));
            v.push_back(To8(s.imag()));
        } else {
            platform::PutLe16(v, static_cast<std::uint16_t>(To16(s.real())));
            platform::PutLe16(v, static_cast<std::uint16_t>(To16(s.imag())));
        }
    }
    return v;
}

bool WriteIqWave(const std::string& path, const std::vector<std::complex<float>>& iq, int sampleRate,
                 int bitsPerSample) {
    const std::vector<std::uint8_t> bytes = MakeIqWave(iq, sampleRate, bitsPerSample);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so the write does nothing and false is
    // returned.
    return static_cast<bool>(f);
}

std::vector<std::uint8_t> ToRtlBytes(const std::vector<std::complex<float>>& iq) {
    std::vector<std::uint8_t> v;
    v.reserve(iq.size() * 2);
    for (const auto& s : iq) {
        v.push_back(To8(s.real()));
        v.push_back(To8(s.imag()));
    }
    return v;
}

}  // namespace gen
