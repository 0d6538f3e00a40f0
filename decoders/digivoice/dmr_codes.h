#pragma once
// The two block codes of DMR embedded signalling, with the syndrome tables the frame decoder
// corrects through. Bits are held one per byte (0 or 1), first transmitted bit first.
//
// QR(16,7,6), the EMB of a voice burst: b0-b6 carry the colour code (b0-b3, b0 most significant),
// the PI flag (b4) and the LCSS (b5-b6); b7-b14 are the remainder of b0..b6 * x^8 divided by
// g(x) = x^8 + x^5 + x^4 + x^3 + 1 (the (17,9,5) quadratic-residue code shortened to 15 bits, b7
// the x^7 coefficient) and b15 makes the word's weight even, which lifts the distance to 6.
//
// Hamming(16,11,4), each row of the embedded link-control matrix: i0-i10 information, p0-p3 the
// remainder of i0..i10 * x^4 divided by g(x) = x^4 + x + 1 (the cyclic Hamming(15,11,3) code, p0
// the x^3 coefficient) and p4 the even parity of the other fifteen bits.
//
// Both syndromes are the received parity bits XOR the parity bits recomputed from the received
// information bits; the first parity bit is the syndrome's most significant bit.

#include <array>
#include <cstdint>

inline constexpr int kDmrEmbBits = 16;
inline constexpr int kDmrEmbInfoBits = 7;
inline constexpr int kDmrEmbParityBits = 9;
inline constexpr unsigned kDmrQrGenerator = 0x39;  // x^5 + x^4 + x^3 + 1: g(x) without its x^8 term

inline constexpr int kDmrHammingBits = 16;
inline constexpr int kDmrHammingInfoBits = 11;
inline constexpr int kDmrHammingParityBits = 5;
inline constexpr unsigned kDmrHammingGenerator = 0x3;  // x + 1: g(x) without its x^4 term

// A table entry that names no bit.
inline constexpr std::uint8_t kDmrNoBit = 255;

// The 9 QR parity bits of 7 information bits (b0 in bit 6), b7 in bit 8 of the result.
unsigned dmr_qr_parity(unsigned info7);
// The whole EMB word of 7 information bits, b0 in bit 15.
std::uint16_t dmr_qr_encode(unsigned info7);
// The 9-bit syndrome of a received EMB word.
unsigned dmr_qr_syndrome(const std::uint8_t bits[kDmrEmbBits]);

// The 5 Hamming parity bits of 11 information bits (i0 in bit 10), p0 in bit 4 of the result.
unsigned dmr_hamming_parity(unsigned info11);
// The 5-bit syndrome of a received row.
unsigned dmr_hamming_syndrome(const std::uint8_t bits[kDmrHammingBits]);

// For each 9-bit syndrome, the one or two information bits (0 to 6) whose errors give it: every
// single error and every pair of errors among b0-b6, kDmrNoBit where the syndrome names none (so a
// non-zero syndrome outside the table rejects the word). Built by computing each pattern's syndrome.
class DmrQrSyndromeTable {
public:
    static constexpr int kSize = 512;
    using Entry = std::array<std::uint8_t, 2>;

    DmrQrSyndromeTable();
    const Entry& operator[](unsigned syndrome) const { return entries_[syndrome & (kSize - 1)]; }
    // Patterns that met an entry already taken while the table was built (none for this code).
    int Collisions() const { return collisions_; }

private:
    std::array<Entry, kSize> entries_{};
    int collisions_ = 0;
};

// For each 5-bit syndrome, the information bit (0 to 10) whose single error gives it, kDmrNoBit
// for the others: a parity-bit error or more than one error is not corrected.
class DmrHammingSyndromeTable {
public:
    static constexpr int kSize = 32;

    DmrHammingSyndromeTable();
    std::uint8_t operator[](unsigned syndrome) const { return entries_[syndrome & (kSize - 1)]; }
    int Collisions() const { return collisions_; }

private:
    std::array<std::uint8_t, kSize> entries_{};
    int collisions_ = 0;
};

// Corrects a received EMB word in place through the table: true when its syndrome is 0 or names
// the information bits that are then flipped; false, the word unchanged, for any other syndrome.
bool dmr_qr_correct(const DmrQrSyndromeTable& table, std::uint8_t bits[kDmrEmbBits]);
// Corrects one row likewise: true when clean or an information bit was flipped.
bool dmr_hamming_correct(const DmrHammingSyndromeTable& table, std::uint8_t bits[kDmrHammingBits]);
