#pragma once
// RIFF WAVE files built byte by byte from the RIFF definition (little-endian sizes, a 12-byte
// "RIFF" <size> "WAVE" header, then chunks of a four-character id, a 32-bit body size, the body and
// a pad byte after an odd body), and a temporary folder for them.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

inline void Le16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void Le32(Bytes& b, std::uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}
inline void Tag(Bytes& b, const char* id) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(id[k]));
}
inline void Append(Bytes& b, const Bytes& more) {
    for (std::uint8_t v : more) b.push_back(v);
}

// The 16-byte PCM format body (plus `extra` zero bytes, as in an 18-byte format chunk).
inline Bytes FmtBody(std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1, std::uint16_t channels = 2,
                     std::size_t extra = 0) {
    Bytes b;
    const std::uint32_t align = channels * ((bits + 7u) / 8u);
    Le16(b, tag);
    Le16(b, channels);
    Le32(b, rate);
    Le32(b, rate * align);
    Le16(b, align);
    Le16(b, bits);
    for (std::size_t k = 0; k < extra; ++k) b.push_back(0);
    return b;
}

// One chunk: id, size (the body's unless `declared` is given), body, and the pad byte of an odd body.
inline Bytes Chunk(const char* id, const Bytes& body, long long declared = -1, bool pad = true) {
    Bytes b;
    Tag(b, id);
    Le32(b, declared < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(declared));
    Append(b, body);
    if (pad && (body.size() & 1u)) b.push_back(0);
    return b;
}

// "RIFF", size (what follows it unless `declared` is given), "WAVE", then the chunks.
inline Bytes Riff(const std::vector<Bytes>& chunks, long long declared = -1) {
    Bytes body;
    for (const Bytes& c : chunks) Append(body, c);
    Bytes b;
    Tag(b, "RIFF");
    Le32(b, declared < 0 ? static_cast<std::uint32_t>(body.size() + 4) : static_cast<std::uint32_t>(declared));
    Tag(b, "WAVE");
    Append(b, body);
    return b;
}

// n 16-bit values, value k = f(k).
template <typename F>
Bytes Samples16(std::size_t n, F f) {
    Bytes b;
    b.reserve(2 * n);
    for (std::size_t k = 0; k < n; ++k) Le16(b, static_cast<std::uint16_t>(f(k)));
    return b;
}
template <typename F>
Bytes Samples8(std::size_t n, F f) {
    Bytes b(n);
    for (std::size_t k = 0; k < n; ++k) b[k] = static_cast<std::uint8_t>(f(k));
    return b;
}

// A plain file of one format chunk and one data chunk.
inline Bytes SimpleWave(std::uint32_t rate, std::uint16_t bits, const Bytes& data) {
    return Riff({Chunk("fmt ", FmtBody(rate, bits)), Chunk("data", data)});
}

inline Bytes ReadFile(const std::filesystem::path& p) {
    Bytes b;
    if (std::FILE* f = std::fopen(p.string().c_str(), "rb")) {
        std::uint8_t buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    return b;
}

}  // namespace fixture
