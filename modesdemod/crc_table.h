#pragma once
// The Mode S CRC-24 (generator x^24 + x^23 + ... + x^10 + x^3 + 1) over whole bytes.
//
// The table is a compile-time constant, so no two creators can ever race to build it.

#include <array>
#include <cstdint>

namespace plovenix {

// The generator without its x^24 term.
inline constexpr std::uint32_t kCrcPolynomial = 0xFFF409;
inline constexpr std::uint32_t kCrcMask = 0xFFFFFF;
inline constexpr int kParityBytes = 3;

// Entry i: the register after shifting i << 16 eight times through the CRC (i * x^24 mod G).
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 16;
        for (int step = 0; step < 8; ++step) {
            r = (r & 0x800000u) ? (r << 1) ^ kCrcPolynomial : r << 1;
        }
        table[i] = r & kCrcMask;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// CRC over all bytes but the last three, XOR the last three as a big-endian number: 0 for an
// error-free reply with a plain parity field; the overlaid address for an address/parity field.
// length must be at least 3.
inline std::uint32_t CrcResidue(const std::uint8_t* message, int length) {
    std::uint32_t r = 0;
    const int dataBytes = length - kParityBytes;
    for (int i = 0; i < dataBytes; ++i) {
        r = ((r << 8) ^ kCrcTable[(message[i] ^ (r >> 16)) & 0xFFu]) & kCrcMask;
    }
    const std::uint32_t parity = (static_cast<std::uint32_t>(message[dataBytes]) << 16) |
                                 (static_cast<std::uint32_t>(message[dataBytes + 1]) << 8) |
                                 static_cast<std::uint32_t>(message[dataBytes + 2]);
    return r ^ parity;
}

}  // namespace plovenix
