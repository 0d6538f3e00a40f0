#include "decoders/digivoice/dmr_codes.h"

namespace {

// The remainder of value * x^degree divided by the generator (given without its x^degree term);
// value has infoBits bits, its first bit the highest power.
unsigned Remainder(unsigned value, int infoBits, int degree, unsigned generator) {
    const unsigned top = 1u << (degree - 1);
    const unsigned mask = (1u << degree) - 1u;
    unsigned reg = 0;
    for (int i = infoBits - 1; i >= 0; --i) {
        const unsigned in = (value >> i) & 1u;
        const unsigned feedback = ((reg & top) != 0 ? 1u : 0u) ^ in;
        reg = (reg << 1) & mask;
        if (feedback) reg ^= generator;
    }
    return reg;
}

unsigned Weight(unsigned v) {
    unsigned n = 0;
    for (; v != 0; v &= v - 1) ++n;
    return n;
}

// The first count bits as a number, the first bit most significant.
unsigned Pack(const std::uint8_t* bits, int count) {
    unsigned v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | (bits[i] & 1u);
    return v;
}

}  // namespace

unsigned dmr_qr_parity(unsigned info7) {
    info7 &= (1u << kDmrEmbInfoBits) - 1u;
    const unsigned rem = Remainder(info7, kDmrEmbInfoBits, kDmrEmbParityBits - 1, kDmrQrGenerator);
    const unsigned even = (Weight(info7) + Weight(rem)) & 1u;
    return (rem << 1) | even;
}

std::uint16_t dmr_qr_encode(unsigned info7) {
    info7 &= (1u << kDmrEmbInfoBits) - 1u;
    return static_cast<std::uint16_t>((info7 << kDmrEmbParityBits) | dmr_qr_parity(info7));
}

unsigned dmr_qr_syndrome(const std::uint8_t bits[kDmrEmbBits]) {
    const unsigned info = Pack(bits, kDmrEmbInfoBits);
    const unsigned parity = Pack(bits + kDmrEmbInfoBits, kDmrEmbParityBits);
    return dmr_qr_parity(info) ^ parity;
}

unsigned dmr_hamming_parity(unsigned info11) {
    info11 &= (1u << kDmrHammingInfoBits) - 1u;
    const unsigned rem = Remainder(info11, kDmrHammingInfoBits, kDmrHammingParityBits - 1, kDmrHammingGenerator);
    const unsigned even = (Weight(info11) + Weight(rem)) & 1u;
    return (rem << 1) | even;
}

unsigned dmr_hamming_syndrome(const std::uint8_t bits[kDmrHammingBits]) {
    const unsigned info = Pack(bits, kDmrHammingInfoBits);
    const unsigned parity = Pack(bits + kDmrHammingInfoBits, kDmrHammingParityBits);
    return dmr_hamming_parity(info) ^ parity;
}

DmrQrSyndromeTable::DmrQrSyndromeTable() {
    for (Entry& e : entries_) e = {kDmrNoBit, kDmrNoBit};
    // The code is linear: an error pattern's syndrome is the syndrome of the pattern on its own,
    // which for information bits only is the parity of the pattern.
    auto enter = [&](unsigned pattern, std::uint8_t first, std::uint8_t second) {
        const unsigned s = dmr_qr_parity(pattern);
        if (s == 0 || entries_[s][0] != kDmrNoBit) {
            ++collisions_;
            return;
        }
        entries_[s] = {first, second};
    };
    auto bit = [](int position) { return 1u << (kDmrEmbInfoBits - 1 - position); };
    for (int i = 0; i < kDmrEmbInfoBits; ++i) {
        enter(bit(i), static_cast<std::uint8_t>(i), kDmrNoBit);
        for (int j = i + 1; j < kDmrEmbInfoBits; ++j)
            enter(bit(i) | bit(j), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j));
    }
}

DmrHammingSyndromeTable::DmrHammingSyndromeTable() {
    entries_.fill(kDmrNoBit);
    for (int i = 0; i < kDmrHammingInfoBits; ++i) {
        const unsigned s = dmr_hamming_parity(1u << (kDmrHammingInfoBits - 1 - i));
        if (s == 0 || entries_[s] != kDmrNoBit) {
            ++collisions_;
            continue;
        }
        entries_[s] = static_cast<std::uint8_t>(i);
    }
}

bool dmr_qr_correct(const DmrQrSyndromeTable& table, std::uint8_t bits[kDmrEmbBits]) {
    const unsigned s = dmr_qr_syndrome(bits);
    if (s == 0) return true;
    const DmrQrSyndromeTable::Entry& e = table[s];
    if (e[0] == kDmrNoBit) return false;
    for (std::uint8_t position : e)
        if (position != kDmrNoBit) bits[position] ^= 1u;
    return true;
}

bool dmr_hamming_correct(const DmrHammingSyndromeTable& table, std::uint8_t bits[kDmrHammingBits]) {
    const unsigned s = dmr_hamming_syndrome(bits);
    if (s == 0) return true;
    const std::uint8_t position = table[s];
    if (position == kDmrNoBit) return false;
    bits[position] ^= 1u;
    return true;
}
