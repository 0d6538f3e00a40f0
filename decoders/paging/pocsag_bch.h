#pragma once
// The error correction of a POCSAG codeword: a BCH(31,21) code with generator
// x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1 (0x769) and an even parity bit over all 32 bits.
//
// A codeword is handled as 32 bytes, one bit each (0 or 1), bit 1 of the codeword first: b1 is the
// flag (0 address, 1 message), b2..b21 the data, b22..b31 the ten check bits (b22 most significant)
// and b32 the even parity.

#include <array>
#include <cstdint>

namespace pocsag {

inline constexpr int kCodewordBits = 32;
inline constexpr int kDataBits = 21;   // b1..b21, flag included
inline constexpr int kCheckBits = 10;  // b22..b31
inline constexpr int kSyndromes = 1 << kCheckBits;

// The codeword's error count: 0 clean; 1 or 2 corrected (see CPocsagBch::Correct); 3 not corrected.
inline constexpr int kUncorrectable = 3;

class CPocsagBch {
public:
    CPocsagBch() { Build(); }

    // Builds the check-bit syndromes of the data positions and the correction table.
    void Build();

    // Corrects the codeword in place and returns its error count, 0 to 3. A single wrong data bit
    // counts 1, a wrong parity bit alone 1, a single wrong check bit 2 (its table entry toggles the
    // data parity although no data bit is flipped), two wrong data bits or two wrong check bits 2,
    // a wrong data bit together with a wrong check bit 3 (the data bit is still corrected), anything
    // the table does not name 3.
    int Correct(std::uint8_t* bits) const;

    // The check-bit syndrome (10 bits) of data position k, 0 for b1 to 20 for b21.
    std::uint16_t Syndrome(int k) const { return syndromes_[static_cast<std::size_t>(k)]; }
    // The correction entry of a syndrome: two 5-bit data positions (31 = none) in bits 5-9 and 0-4,
    // the entry's error count in bits 12 and up; 0 = no correction known.
    std::uint16_t Entry(int syndrome) const { return table_[static_cast<std::size_t>(syndrome)]; }

private:
    std::array<std::uint16_t, kDataBits> syndromes_{};
    std::array<std::uint16_t, kSyndromes> table_{};
};

}  // namespace pocsag
