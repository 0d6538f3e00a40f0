#include "decoders/paging/pocsag_bch.h"

#include <bit>

namespace pocsag {

namespace {

// The syndrome of b1, x^30 mod g; each later position is one step of the remainder division
// (x^-1 mod g), which is (s XOR (g without x^0, shifted) when s is odd) >> 1.
constexpr std::uint16_t kFirstSyndrome = 0x3B4;
constexpr std::uint16_t kGeneratorLessOne = 0x768;

// Entry layout: count << 12 | first position << 5 | second position.
constexpr int kNoPosition = 31;
constexpr std::uint16_t kOneError = 1u << 12;
constexpr std::uint16_t kTwoErrors = 2u << 12;
constexpr std::uint16_t kNoFirst = kNoPosition << 5;

}  // namespace

void CPocsagBch::Build() {
    std::uint16_t s = kFirstSyndrome;
    for (int k = 0; k < kDataBits; ++k) {
        syndromes_[static_cast<std::size_t>(k)] = s;
        s = static_cast<std::uint16_t>((s ^ ((s & 1u) ? kGeneratorLessOne : 0u)) >> 1);
    }
    table_.fill(0);
    auto set = [this](unsigned syndrome, unsigned entry) {
        table_[syndrome & (kSyndromes - 1)] = static_cast<std::uint16_t>(entry);
    };
    for (int j = 0; j < kDataBits; ++j)
        for (int k = j + 1; k < kDataBits; ++k) set(Syndrome(j) ^ Syndrome(k), kTwoErrors + 32u * j + k);
    for (int k = 0; k < kDataBits; ++k) set(Syndrome(k), kOneError + kNoFirst + k);
    for (int k = 0; k < kDataBits; ++k)
        for (int c = 0; c < kCheckBits; ++c) set(Syndrome(k) ^ (1u << c), kTwoErrors + kNoFirst + k);
    for (int c = 0; c < kCheckBits; ++c) set(1u << c, kOneError + kNoFirst + kNoPosition);
    for (int c = 0; c < kCheckBits; ++c)
        for (int d = c + 1; d < kCheckBits; ++d) set((1u << c) ^ (1u << d), kTwoErrors + kNoFirst + kNoPosition);
}

int CPocsagBch::Correct(std::uint8_t* bits) const {
    unsigned a = 0;
    unsigned p = 0;
    for (int k = 0; k < kDataBits; ++k) {
        if (!bits[k]) continue;
        a ^= Syndrome(k);
        p ^= 1u;
    }
    unsigned h = 0;
    for (int c = 0; c < kCheckBits; ++c) h = (h << 1) | (bits[kDataBits + c] & 1u);

    int errors = 0;
    if (a != h) {
        const unsigned e = Entry(static_cast<int>(a ^ h));
        if (e == 0) {
            errors = kUncorrectable;
        } else {
            for (unsigned position : {(e >> 5) & 31u, e & 31u}) {
                if (position == kNoPosition || position >= static_cast<unsigned>(kDataBits)) continue;
                bits[position] ^= 1u;
                a ^= Syndrome(static_cast<int>(position));
            }
            errors = static_cast<int>(e >> 12);
            if (errors == 1) p ^= 1u;
        }
    }
    const unsigned ones = static_cast<unsigned>(std::popcount(a & (kSyndromes - 1u))) + p;
    const unsigned parityBit = bits[kCodewordBits - 1] & 1u;
    if ((ones & 1u) != parityBit) ++errors;
    return errors < kUncorrectable ? errors : kUncorrectable;
}

}  // namespace pocsag
