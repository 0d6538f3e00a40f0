#pragma once
// TETRA downlink channel coding, written from ETSI EN 300 392-2: the rate-1/4 mother code
// (K = 5), rate-2/3 puncturing, block interleaving, the cell's scrambling sequence and the
// (30,14) Reed-Muller code of the AACH, and the whole chain for each logical channel of a burst.
// Bits are one per byte, in transmission order.

#include <cstdint>

#include "tests/gen/tetra_pdu.h"

namespace gen {

// Mother code outputs, four per input bit in the order G1..G4:
// G1 = 1 + D + D^4, G2 = 1 + D^2 + D^3 + D^4, G3 = 1 + D + D^2 + D^4, G4 = 1 + D + D^3 + D^4.
// The register starts at zero; the caller's type-2 bits end in 4 zeros, which flush it.
TetraBits TetraMotherEncode(const TetraBits& type2);
// Rate 2/3 from the mother code: of every 8 mother bits, positions 1, 2 and 5 (1-based) are kept.
// Returns the first `count` kept bits (the type-3 bits).
TetraBits TetraPuncture23(const TetraBits& mother, std::size_t count);
// Block interleaving (K, a): type-3 bit i (1-based) goes to type-4 position 1 + (a * i mod K).
TetraBits TetraInterleave(const TetraBits& type3, unsigned a);

// The scrambling sequence of a cell (length count): the 32-stage recursion with connection
// polynomial 1 + x + x^2 + x^4 + x^5 + x^7 + x^8 + x^10 + x^11 + x^12 + x^16 + x^22 + x^23 + x^26 +
// x^32, preset from the 30-bit extended colour code e(1..30) = MCC, MNC, colour code (p(k) =
// e(1 - k) for k = -29..0, p(-31) = p(-30) = 1); the sequence is p(1), p(2), ...
// The BSCH uses e = 0 (all-zero cell identity).
TetraBits TetraScramblingSequence(const TetraCellId& cell, std::size_t count);
TetraBits TetraScramble(const TetraBits& bits, const TetraCellId& cell);

// The AACH's (30,14) block code: the second-order Reed-Muller code RM(2,5) in systematic form,
// shortened by two information positions, so the 14 information bits come first and 16 parity
// bits follow. Minimum distance 8.
TetraBits TetraRm3014Encode(const TetraBits& info14);

// Logical channels of the downlink bursts and their coded sizes.
enum class TetraChannel {
    Bsch,      // synchronisation block: 60 type-1 bits -> 120 type-5 bits, a = 11
    HalfSlot,  // SCH/HD or BNCH: 124 -> 216, a = 101
    FullSlot,  // SCH/F: 268 -> 432, a = 103
    Aach,      // broadcast block: 14 -> 30, RM(30,14), no CRC
};
struct TetraChannelShape {
    int type1;
    int type5;
    unsigned interleave;
};
TetraChannelShape TetraShapeOf(TetraChannel channel);

// Type-1 bits -> type-5 bits: CRC and tail, mother code, puncturing, interleaving, scrambling (the
// AACH: RM(30,14) and scrambling). The BSCH is scrambled with the all-zero identity whatever cell
// is given. Wrong-sized input is padded with zeros or cut.
TetraBits TetraEncodeChannel(TetraChannel channel, TetraBits type1, const TetraCellId& cell);

}  // namespace gen
