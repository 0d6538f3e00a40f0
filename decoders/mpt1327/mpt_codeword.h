#pragma once
// The MPT-1327 codeword check and its syndrome table. A codeword is 64 bits held in four 16-bit
// words, w0 the first received: bit 1 is the most significant bit of w0 and bit 64 the least
// significant bit of w3. Bits 1-48 carry information, bits 49-63 a 15-bit cyclic check (generator
// x^15 + x^14 + x^13 + x^11 + x^4 + x^2 + 1, bit 63 sent inverted) and bit 64 even parity over all
// 64 bits.

#include <cstdint>
#include <memory>

inline constexpr int kMptCodewordBits = 64;
inline constexpr std::uint16_t kMptCrcGenerator = 0x6815;  // the generator without its x^15 term
inline constexpr std::uint16_t kMptSyndromeParity = 0x8000;

// The syndrome: parity of all 64 bits << 15 | the 15-bit check register over bits 1-63 (bit 63
// taken inverted). 0 for a valid codeword.
std::uint16_t MptSyndrome(const std::uint16_t w[4]);

// Flips bit (1 to 64) of the codeword; other positions are ignored.
void MptFlipBit(std::uint16_t w[4], int bit);

// For every 16-bit syndrome, the first of the codeword bits whose error it shows: p for a single
// error at p (1 to 64, parity bit of the syndrome set) and for two adjacent errors at p and p + 1
// (1 to 63, parity bit clear); 0 for every other syndrome. 127 entries are not 0. Built once, by
// computing the syndrome of each such error pattern.
class CMptSyndromeTable {
public:
    static constexpr int kSize = 65536;
    static constexpr int kCorrectable = 64 + 63;

    CMptSyndromeTable();
    int operator[](std::uint16_t syndrome) const { return entries_[syndrome]; }
    // Error patterns that shared a syndrome while the table was built (none for this code).
    int Collisions() const { return collisions_; }

private:
    std::unique_ptr<std::uint16_t[]> entries_;
    int collisions_ = 0;
};
