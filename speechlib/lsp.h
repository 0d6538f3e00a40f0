// Line spectral pairs: dequantisation, per-subframe interpolation and conversion to A(z).
#pragma once

#include <cstdint>

#include "speechlib/decoder_state.h"
#include "speechlib/quantiser_tables.h"

namespace vostrel {

inline constexpr int kLpcCoefficients = kLpcOrder + 1;  // a[0] = 4096 (Q12) plus ten

// LSPs 1..10 from the three dictionary rows, with the spacing corrections between LSPs 3/4 and 6/7
// applied. Index values are reduced to the size of their dictionary.
void LookUpLsp(const QuantiserTables& tables, int index1, int index2, int index3,
               std::int16_t lsp[kLpcOrder]);

// Pushes a neighbouring pair apart when upper - lower is less than distance (Q15 cosine domain).
void SpaceLspPair(std::int16_t& upper, std::int16_t& lower, std::int16_t distance);

// True when every LSP exceeds the next by at least 1 (16-bit saturated difference).
bool LspFallStrictly(const std::int16_t lsp[kLpcOrder]);

// The frame's LSPs: the looked-up set, or the previous set when the looked-up one does not fall.
void DequantiseLsp(const QuantiserTables& tables, const std::int16_t* lspIndexes,
                   const std::int16_t previous[kLpcOrder], std::int16_t current[kLpcOrder]);

// (2 * wOld * previous + 2 * wNew * current) >> 16 per LSP, saturating; weights in Q15.
void InterpolateLsp(const std::int16_t previous[kLpcOrder], const std::int16_t current[kLpcOrder],
                    std::int16_t wOld, std::int16_t wNew, std::int16_t out[kLpcOrder]);

// A(z) in Q12 from LSPs in the cosine domain (Q15).
void LspToLpc(const std::int16_t lsp[kLpcOrder], std::int16_t a[kLpcCoefficients]);

}  // namespace vostrel
