// Operator forms for the synthesis steps where more than one fixed-point form is plausible. Each
// is fixed here, once, in the form the ITU-T/ETSI basic-operator conventions use, and the
// synthesis calls these helpers instead of writing the operators out itself.
#pragma once

#include "speechlib/basic_ops.h"

namespace vostrel::reading {

using basop::Word16;
using basop::Word32;

// LSP polynomial expansion, "2 * lsp * f": f is Q24 and lsp Q15. The 32x16 multiply is the
// library's split multiply (Mpy_32_16 on the high word and the 15-bit low word), which yields
// f * lsp in Q24; the factor 2 is a saturating left shift of that product.
constexpr Word32 TwiceLspTimesCoefficient(Word32 f, Word16 lsp) {
    return basop::L_shl(basop::Mpy_32_16(f, lsp), 1);
}

// Adaptive-codebook interpolation: each product is doubled as it is accumulated (L_mac, the
// convention of every basic-operator FIR), so both the doubling and the accumulation saturate
// term by term.
constexpr Word32 AccumulateDoubled(Word32 acc, Word16 a, Word16 b) { return basop::L_mac(acc, a, b); }

// Energies (sums of squares) are accumulated with L_mac, i.e. 2 * x^2 per term, saturating; the
// product of two normalised 16-bit energies is L_mult (doubled). The log-domain offsets that
// follow are applied to these doubled quantities.
constexpr Word32 AccumulateEnergy(Word32 acc, Word16 x) { return basop::L_mac(acc, x, x); }
constexpr Word32 EnergyProduct(Word16 a, Word16 b) { return basop::L_mult(a, b); }

// Excitation: gain * vector. The pitch gain is Q12 and the code gain a 32-bit integer scale; the
// product is the exact (64-bit) product clamped to 32 bits, undoubled, which is what the ">> 12"
// that follows assumes.
constexpr Word32 GainTimesSample(Word32 gain, Word16 x) {
    return basop::saturate32(std::int64_t{gain} * x);
}

// Synthesis filter tap: a[k] * y[n - k] is an undoubled 32-bit product (Q12 * Q0 fits exactly),
// subtracted with saturation from the Q12 accumulator that starts at x << 12.
constexpr Word32 SubtractFilterTap(Word32 acc, Word16 a, Word16 y) {
    return basop::L_sub(acc, Word32{a} * y);
}

}  // namespace vostrel::reading
