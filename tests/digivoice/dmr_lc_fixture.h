#pragma once
// Embedded link control built in the test as a transmitter builds it: the 72 bits of a voice
// channel user LC (PF, R, FLCO, FID, service options, destination, source), the 5-bit checksum
// (the nine octets summed, modulo 31), the 8 x 16 matrix of seven Hamming(16,11,4) rows (computed
// here by long division with x^4 + x + 1) plus the column-parity row, sent column by column as four
// fragments of 16 dibits.

#include <array>
#include <cstdint>
#include <vector>

namespace dmrtest {

struct LcFields {
    int flco = 0;
    int fid = 0;
    int options = 0;
    std::uint32_t destination = 0;
    std::uint32_t source = 0;
};

using Fragment = std::array<std::uint8_t, 16>;  // 16 dibits

inline void PutBits(std::vector<std::uint8_t>& bits, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(static_cast<std::uint8_t>((value >> i) & 1u));
}

inline std::vector<std::uint8_t> LcBits(const LcFields& f) {
    std::vector<std::uint8_t> bits;
    PutBits(bits, 0, 2);  // PF, R
    PutBits(bits, static_cast<std::uint32_t>(f.flco), 6);
    PutBits(bits, static_cast<std::uint32_t>(f.fid), 8);
    PutBits(bits, static_cast<std::uint32_t>(f.options), 8);
    PutBits(bits, f.destination, 24);
    PutBits(bits, f.source, 24);
    return bits;
}

inline int Checksum(const std::vector<std::uint8_t>& lc) {
    int sum = 0;
    for (int octet = 0; octet < 9; ++octet) {
        int v = 0;
        for (int b = 0; b < 8; ++b) v = (v << 1) | lc[static_cast<std::size_t>(octet * 8 + b)];
        sum += v;
    }
    return sum % 31;
}

// The five parity bits of 11 information bits: the remainder of i(x) x^4 modulo x^4 + x + 1, then
// the even parity of the 15 bits.
inline std::array<std::uint8_t, 5> HammingParity(const std::uint8_t* info) {
    unsigned value = 0;
    for (int i = 0; i < 11; ++i) value = (value << 1) | info[i];
    unsigned r = value << 4;
    for (int bit = 14; bit >= 4; --bit)
        if (r & (1u << bit)) r ^= 0x13u << (bit - 4);
    std::array<std::uint8_t, 5> p{};
    int ones = 0;
    for (int i = 0; i < 11; ++i) ones += info[i];
    for (int k = 0; k < 4; ++k) {
        p[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((r >> (3 - k)) & 1u);
        ones += p[static_cast<std::size_t>(k)];
    }
    p[4] = static_cast<std::uint8_t>(ones & 1);
    return p;
}

// The matrix, row by row (row * 16 + column).
inline std::array<std::uint8_t, 128> LcMatrix(const LcFields& f) {
    const std::vector<std::uint8_t> lc = LcBits(f);
    const int cs = Checksum(lc);
    std::array<std::uint8_t, 128> m{};
    std::size_t n = 0;
    for (int row = 0; row < 7; ++row) {
        std::uint8_t* r = m.data() + row * 16;
        const int lcBits = row < 2 ? 11 : 10;
        for (int c = 0; c < lcBits; ++c) r[c] = lc[n++];
        if (row >= 2) r[10] = static_cast<std::uint8_t>((cs >> (6 - row)) & 1);
        const auto p = HammingParity(r);
        for (int k = 0; k < 5; ++k) r[11 + k] = p[static_cast<std::size_t>(k)];
    }
    for (int c = 0; c < 16; ++c) {
        int parity = 0;
        for (int row = 0; row < 7; ++row) parity ^= m[static_cast<std::size_t>(row * 16 + c)];
        m[static_cast<std::size_t>(7 * 16 + c)] = static_cast<std::uint8_t>(parity);
    }
    return m;
}

// The four fragments of a matrix as sent: bit t of the column-by-column read-out is row t mod 8,
// column t div 8; dibit d holds bits 2d (high) and 2d + 1.
inline std::array<Fragment, 4> LcFragments(const std::array<std::uint8_t, 128>& m) {
    std::array<Fragment, 4> out{};
    for (int d = 0; d < 64; ++d) {
        auto bit = [&](int t) { return m[static_cast<std::size_t>((t % 8) * 16 + t / 8)]; };
        out[static_cast<std::size_t>(d / 16)][static_cast<std::size_t>(d % 16)] =
            static_cast<std::uint8_t>((bit(2 * d) << 1) | bit(2 * d + 1));
    }
    return out;
}

inline std::array<Fragment, 4> LcFragments(const LcFields& f) { return LcFragments(LcMatrix(f)); }

}  // namespace dmrtest
