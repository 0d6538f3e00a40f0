/*
 * Computes the 24-bit parity by shifting message bits through a remainder register.
 * ModeSWithParity appends that parity XORed with an overlay, and ModeSResidue recomputes it to
 * recover the overlay from a frame.
 */
#include "tests/gen/crc24.h"

namespace gen {

std::uint32_t ModeSCrcRemainder(const std::uint8_t* bytes, std::size_t bitCount) {
    constexpr int kDegree = 24;
    std::uint32_t remainder = 0;  // at most 25 bits before each reduction
    const std::size_t total = bitCount + kDegree;  // the dividend ends in 24 zero bits
    for (std::size_t i = 0; i < total; ++i) {
        // Bit 9 is byte 1 shifted right by 6. Past bitCount zeros are fed in and bytes is not
        // read.
        const std::uint32_t bit = i < bitCount ? (bytes[i / 8] >> (7 - i % 8)) & 1u : 0u;
        remainder = (remainder << 1) | bit;
        // The generator has bit 24 set, so the XOR clears it and the remainder fits 24 bits again.
        if (remainder & (1u << kDegree)) remainder ^= kModeSCrcGenerator;
    }
    return remainder;
}

std::uint32_t ModeSResidue(const std::vector<std::uint8_t>& frame) {
    // Too short for a parity field; the 0 returned equals the residue of a matching plain parity.
    if (frame.size() < 3) return 0;
    const std::size_t dataBytes = frame.size() - 3;
    const std::uint32_t parity = (std::uint32_t{frame[dataBytes]} << 16) | (std::uint32_t{frame[dataBytes + 1]} << 8) |
                                 std::uint32_t{frame[dataBytes + 2]};
    return ModeSCrcRemainder(frame.data(), dataBytes * 8) ^ parity;
}

std::vector<std::uint8_t> ModeSWithParity(std::vector<std::uint8_t> data, std::uint32_t overlay) {
    const std::uint32_t parity = (ModeSCrcRemainder(data.data(), data.size() * 8) ^ overlay) & 0xFFFFFFu;
    data.push_back(static_cast<std::uint8_t>(parity >> 16));
    data.push_back(static_cast<std::uint8_t>(parity >> 8));
    data.push_back(static_cast<std::uint8_t>(parity));
    return data;
}

}  // namespace gen
