#pragma once
// The Mode S parity check as a plain polynomial long division, one bit at a time: the reference
// against which faster table-driven CRCs are checked.
//
// Parity of a reply: the first K - 24 bits, taken as a polynomial (first bit = highest power),
// times x^24, divided by G(x) = x^24 + x^23 + ... + x^10 + x^3 + 1; the 24-bit remainder is the
// parity field, sent as is (PI and DF 17/18 formats) or XORed with the aircraft address (the
// address/parity field AP).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

// G(x) with its x^24 term: 25 bits.
inline constexpr std::uint32_t kModeSCrcGenerator = 0x1FFF409;

// Remainder of (the first bitCount bits of bytes, most significant bit of byte 0 first) * x^24
// divided by G(x).
std::uint32_t ModeSCrcRemainder(const std::uint8_t* bytes, std::size_t bitCount);

// Residue of a received frame (7 or 14 bytes): the remainder of all bits but the last 24, XOR
// the last 24 bits. 0 for an error-free PI frame; the address for an error-free AP frame.
std::uint32_t ModeSResidue(const std::vector<std::uint8_t>& frame);

// data (4 or 11 bytes) followed by its 24-bit parity field, remainder XOR overlay (0 for a plain
// parity field, the 24-bit aircraft address for an AP field).
std::vector<std::uint8_t> ModeSWithParity(std::vector<std::uint8_t> data, std::uint32_t overlay = 0);

}  // namespace gen
