#include "tests/gen/iq_wave.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace gen {
namespace {
void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>((x >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
void PutTag(std::vector<std::uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(tag[i]));
}
float Clip(float x) { return std::clamp(x, -1.0f, 1.0f); }
std::uint8_t To8(float x) { return static_cast<std::uint8_t>(std::lround(Clip(x) * 127.0f) + 128); }
std::int16_t To16(float x) { return static_cast<std::int16_t>(std::lround(Clip(x) * 32767.0f)); }
}  // namespace

std::vector<std::uint8_t> MakeIqWave(const std::vector<std::complex<float>>& iq, int sampleRate, int bitsPerSample) {
    const std::uint32_t bytesPerSample = bitsPerSample == 8 ? 1 : 2;
    const std::uint32_t blockAlign = 2 * bytesPerSample;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(iq.size()) * blockAlign;
    std::vector<std::uint8_t> v;
    v.reserve(44 + dataBytes);
    PutTag(v, "RIFF");
    Put32(v, 36 + dataBytes);
    PutTag(v, "WAVE");
    PutTag(v, "fmt ");
    Put32(v, 16);
    Put16(v, 1);  // PCM
    Put16(v, 2);  // I and Q
    Put32(v, static_cast<std::uint32_t>(sampleRate));
    Put32(v, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    Put16(v, blockAlign);
    Put16(v, static_cast<std::uint32_t>(bitsPerSample));
    PutTag(v, "data");
    Put32(v, dataBytes);
    for (const auto& s : iq) {
        if (bytesPerSample == 1) {
            v.push_back(To8(s.real()));
            v.push_back(To8(s.imag()));
        } else {
            Put16(v, static_cast<std::uint16_t>(To16(s.real())));
            Put16(v, static_cast<std::uint16_t>(To16(s.imag())));
        }
    }
    return v;
}

bool WriteIqWave(const std::string& path, const std::vector<std::complex<float>>& iq, int sampleRate,
                 int bitsPerSample) {
    const std::vector<std::uint8_t> bytes = MakeIqWave(iq, sampleRate, bitsPerSample);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
