#pragma once
// Little-endian byte output for the file formats we write (RIFF WAVE and friends).

#include <cstdint>
#include <vector>

namespace platform {

inline void PutLe16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>((x >> 8) & 0xFF));
}

inline void PutLe32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    PutLe16(v, x & 0xFFFF);
    PutLe16(v, x >> 16);
}

// A four-character chunk id such as "RIFF".
inline void PutFourCc(std::vector<std::uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The 44-byte header of a PCM RIFF WAVE file with one "fmt " and one "data" chunk.
inline void PutPcmWaveHeader(std::vector<std::uint8_t>& v, int channels, int sampleRate, int bitsPerSample,
                             std::uint32_t dataBytes) {
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * (bitsPerSample / 8));
    PutFourCc(v, "RIFF");
    PutLe32(v, 36 + dataBytes);
    PutFourCc(v, "WAVE");
    PutFourCc(v, "fmt ");
    PutLe32(v, 16);
    PutLe16(v, 1);  // PCM
    PutLe16(v, static_cast<std::uint32_t>(channels));
    PutLe32(v, static_cast<std::uint32_t>(sampleRate));
    PutLe32(v, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    PutLe16(v, blockAlign);
    PutLe16(v, static_cast<std::uint32_t>(bitsPerSample));
    PutFourCc(v, "data");
    PutLe32(v, dataBytes);
}

}  // namespace platform
