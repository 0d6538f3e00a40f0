// The block check sequence: CRC-16 with the CCITT polynomial x^16 + x^12 + x^5 + 1, run least
// significant bit first (the order the bits are sent in), so the register shifts right and the
// polynomial appears reflected as 0x8408. Running a block and its two check bytes (low byte first)
// through it from 0 gives 0; anything else is the syndrome of the errors.

#include <array>

#include "decoders/acars/acars_channel.h"

namespace {

constexpr std::uint16_t kReflectedCcitt = 0x8408;

// Entry i: the register after shifting byte i through it from 0.
constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
    std::array<std::uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        for (int b = 0; b < 8; ++b) crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ kReflectedCcitt : crc >> 1);
        t[static_cast<std::size_t>(i)] = crc;
    }
    return t;
}
constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

constexpr std::uint16_t Update(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(byte ^ crc) & 0xFF]);
}

// Row m, column b: S(m, b), the register after the byte (1 << b) and then m zero bytes.
using SyndromeTable = std::array<std::array<std::uint16_t, 8>, kAcarsSyndromeRows>;
constexpr SyndromeTable MakeSyndromes() {
    SyndromeTable s{};
    for (int b = 0; b < 8; ++b) {
        std::uint16_t crc = Update(0, static_cast<std::uint8_t>(1u << b));
        for (int m = 0; m < kAcarsSyndromeRows; ++m) {
            s[static_cast<std::size_t>(m)][static_cast<std::size_t>(b)] = crc;
            crc = Update(crc, 0);
        }
    }
    return s;
}
constexpr SyndromeTable kSyndromes = MakeSyndromes();

}  // namespace

std::uint16_t acars_crc_table(int index) { return kCrcTable[static_cast<std::size_t>(index & 0xFF)]; }

std::uint16_t acars_crc_update(std::uint16_t crc, std::uint8_t byte) { return Update(crc, byte); }

std::uint16_t acars_bit_syndrome(int m, int bit) {
    if (m < 0 || m >= kAcarsSyndromeRows || bit < 0 || bit > 7) return 0;
    return kSyndromes[static_cast<std::size_t>(m)][static_cast<std::size_t>(bit)];
}
