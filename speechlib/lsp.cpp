#include "speechlib/lsp.h"

#include "speechlib/basic_ops.h"
#include "speechlib/operator_readings.h"

namespace vostrel {
namespace {

using namespace basop;

// Least distances (Q15 cosine) kept across the seams of the split dictionaries.
constexpr Word16 kSeam34Distance = 917;
constexpr Word16 kSeam67Distance = 1245;

// One of the two fifth-order LSP polynomials in Q24, from the LSPs at even (or odd) positions:
// the product over the five LSPs q of (1 - 2 q z^-1 + z^-2), each factor folded in with
// f[j] += f[j-2] - 2 q f[j-1] for j = i down to 2 (f[i] first copied from f[i-2], which the
// palindromic symmetry of the product gives) and f[1] -= 2 q.
void LspPolynomial(const Word16* lsp, Word32 f[6]) {
    constexpr Word32 kOneQ24 = 1 << 24;
    f[0] = kOneQ24;
    f[1] = L_msu(0, lsp[0], 512);  // -2 * lsp in Q24 (Q15 * 512 * 2)
    for (int i = 2; i <= 5; ++i) {
        const Word16 q = lsp[2 * (i - 1)];
        f[i] = f[i - 2];
        for (int j = i; j >= 2; --j) {
            f[j] = L_add(f[j], f[j - 2]);
            f[j] = L_sub(f[j], reading::TwiceLspTimesCoefficient(f[j - 1], q));
        }
        f[1] = L_msu(f[1], q, 512);
    }
}

}  // namespace

void SpaceLspPair(std::int16_t& upper, std::int16_t& lower, std::int16_t distance) {
    // When the difference is so negative that distance - difference saturates at 32767, the step
    // below is 16383 each way.
    Word16 d = sub(distance, sub(upper, lower));
    if (d > 0) {
        d = shr(d, 1);
        upper = add(upper, d);
        lower = sub(lower, d);
    }
}

void LookUpLsp(const QuantiserTables& tables, int index1, int index2, int index3,
               std::int16_t lsp[kLpcOrder]) {
    const std::int16_t* r1 = tables.lsp1[static_cast<unsigned>(index1) % kLsp1Rows];
    const std::int16_t* r2 = tables.lsp2[static_cast<unsigned>(index2) % kLsp2Rows];
    const std::int16_t* r3 = tables.lsp3[static_cast<unsigned>(index3) % kLsp3Rows];
    for (int k = 0; k < 3; ++k) {
        lsp[k] = r1[k];
        lsp[3 + k] = r2[k];
    }
    for (int k = 0; k < 4; ++k) {
        lsp[6 + k] = r3[k];
    }
    SpaceLspPair(lsp[2], lsp[3], kSeam34Distance);
    SpaceLspPair(lsp[5], lsp[6], kSeam67Distance);
}

bool LspFallStrictly(const std::int16_t lsp[kLpcOrder]) {
    for (int k = 0; k + 1 < kLpcOrder; ++k) {
        if (sub(lsp[k], lsp[k + 1]) < 1) {
            return false;
        }
    }
    return true;
}

void DequantiseLsp(const QuantiserTables& tables, const std::int16_t* lspIndexes,
                   const std::int16_t previous[kLpcOrder], std::int16_t current[kLpcOrder]) {
    LookUpLsp(tables, lspIndexes[0], lspIndexes[1], lspIndexes[2], current);
    if (!LspFallStrictly(current)) {
        for (int k = 0; k < kLpcOrder; ++k) {
            current[k] = previous[k];
        }
    }
}

void InterpolateLsp(const std::int16_t previous[kLpcOrder], const std::int16_t current[kLpcOrder],
                    std::int16_t wOld, std::int16_t wNew, std::int16_t out[kLpcOrder]) {
    for (int k = 0; k < kLpcOrder; ++k) {
        out[k] = extract_h(L_mac(L_mult(wOld, previous[k]), wNew, current[k]));
    }
}

void LspToLpc(const std::int16_t lsp[kLpcOrder], std::int16_t a[kLpcCoefficients]) {
    Word32 f1[6], f2[6];
    LspPolynomial(&lsp[0], f1);
    LspPolynomial(&lsp[1], f2);
    // F1 * (1 + z^-1) and F2 * (1 - z^-1).
    for (int i = 5; i >= 1; --i) {
        f1[i] = L_add(f1[i], f1[i - 1]);
        f2[i] = L_sub(f2[i], f2[i - 1]);
    }
    a[0] = 4096;
    for (int i = 1; i <= 5; ++i) {
        a[i] = extract_l(L_shr_r(L_add(f1[i], f2[i]), 13));       // Q24 -> Q12, rounded
        a[kLpcCoefficients - i] = extract_l(L_shr_r(L_sub(f1[i], f2[i]), 13));
    }
}

}  // namespace vostrel
