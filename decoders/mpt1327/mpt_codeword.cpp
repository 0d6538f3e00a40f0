#include "decoders/mpt1327/mpt_codeword.h"

namespace {

int BitOf(const std::uint16_t w[4], int bit) {
    const int i = bit - 1;
    return (w[i >> 4] >> (15 - (i & 15))) & 1;
}

}  // namespace

std::uint16_t MptSyndrome(const std::uint16_t w[4]) {
    unsigned reg = 0;
    unsigned parity = 0;
    for (int b = 1; b <= kMptCodewordBits; ++b) {
        const unsigned bit = static_cast<unsigned>(BitOf(w, b));
        parity ^= bit;
        if (b == kMptCodewordBits) break;  // the parity bit does not enter the check
        const unsigned data = b == kMptCodewordBits - 1 ? bit ^ 1u : bit;
        reg = (reg << 1) & 0xffffu;
        if (((reg >> 15) & 1u) != data) reg ^= kMptCrcGenerator;
    }
    return static_cast<std::uint16_t>((parity << 15) | (reg & 0x7fffu));
}

void MptFlipBit(std::uint16_t w[4], int bit) {
    if (bit < 1 || bit > kMptCodewordBits) return;
    const int i = bit - 1;
    w[i >> 4] = static_cast<std::uint16_t>(w[i >> 4] ^ (1u << (15 - (i & 15))));
}

CMptSyndromeTable::CMptSyndromeTable() : entries_(std::make_unique<std::uint16_t[]>(kSize)) {
    // The check is affine (bit 63 is inverted), so an error pattern's syndrome is the syndrome of the
    // pattern on its own with the syndrome of the all-zero register taken away.
    const std::uint16_t zero[4] = {0, 0, 0, 0};
    const std::uint16_t base = MptSyndrome(zero);
    auto enter = [&](int first, int count) {
        std::uint16_t e[4] = {0, 0, 0, 0};
        for (int k = 0; k < count; ++k) MptFlipBit(e, first + k);
        const std::uint16_t s = static_cast<std::uint16_t>(MptSyndrome(e) ^ base);
        if (s == 0 || entries_[s] != 0) {
            ++collisions_;
            return;
        }
        entries_[s] = static_cast<std::uint16_t>(first);
    };
    for (int p = 1; p <= kMptCodewordBits; ++p) enter(p, 1);
    for (int p = 1; p < kMptCodewordBits; ++p) enter(p, 2);
}
