#include "decoders/digivoice/voice/golay.h"

#include <bit>

namespace {

// Every error pattern of weight 0 to 3 over 23 bits (1 + 23 + 253 + 1771 = 2048 of them) has its
// own syndrome, because the code is perfect; the table is therefore full and built at compile time.
constexpr std::array<std::uint32_t, 1u << kGolayCheckBits> BuildSyndromeTable() {
    std::array<std::uint32_t, 1u << kGolayCheckBits> table{};
    for (int a = 0; a < kGolay23Bits; ++a) {
        const std::uint32_t ea = 1u << a;
        table[Golay23Remainder(ea)] = ea;
        for (int b = a + 1; b < kGolay23Bits; ++b) {
            const std::uint32_t eb = ea | (1u << b);
            table[Golay23Remainder(eb)] = eb;
            for (int c = b + 1; c < kGolay23Bits; ++c) {
                const std::uint32_t ec = eb | (1u << c);
                table[Golay23Remainder(ec)] = ec;
            }
        }
    }
    return table;
}

constexpr std::array<std::uint32_t, 1u << kGolayCheckBits> kSyndromeTable = BuildSyndromeTable();

constexpr std::uint32_t EvenParity(std::uint32_t word) { return std::popcount(word) & 1u; }

}  // namespace

const std::array<std::uint32_t, 1u << kGolayCheckBits>& Golay23SyndromeTable() { return kSyndromeTable; }

Golay23Decoded Golay23Decode(std::uint32_t received23) {
    received23 &= kGolay23Mask;
    const std::uint32_t error = kSyndromeTable[Golay23Remainder(received23)];
    Golay23Decoded out;
    out.codeword = received23 ^ error;
    out.data = out.codeword >> kGolayCheckBits;
    out.errors = std::popcount(error);
    return out;
}

Golay24Decoded Golay24Decode(std::uint32_t received24) {
    received24 &= 0xFFFFFF;
    const Golay23Decoded inner = Golay23Decode(received24 >> 1);
    // The inner decoder always finds a code word; the parity bit tells whether it took one error
    // too few: a mismatch means the parity bit itself is wrong as well.
    const bool parityWrong = EvenParity(inner.codeword) != (received24 & 1u);
    const int errors = inner.errors + (parityWrong ? 1 : 0);
    Golay24Decoded out;
    if (errors > 3) {
        out.codeword = received24;
        out.data = received24 >> (kGolayCheckBits + 1);
        out.errors = 4;
        out.corrected = false;
        return out;
    }
    out.codeword = (inner.codeword << 1) | EvenParity(inner.codeword);
    out.data = inner.data;
    out.errors = errors;
    return out;
}
