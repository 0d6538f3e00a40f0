// The codec's quantiser tables: three split LSP dictionaries and the gain table. They are data,
// not code: the decoder reads them through a QuantiserTables record, so that a table file of the
// same shape (table_file.h) or a test's own codebook can stand in for the built-in ones.
#pragma once

#include <cstdint>

namespace vostrel {

inline constexpr int kLsp1Rows = 256, kLsp1Cols = 3;  // LSPs 1..3, row = LSP index 1
inline constexpr int kLsp2Rows = 512, kLsp2Cols = 3;  // LSPs 4..6, row = LSP index 2
inline constexpr int kLsp3Rows = 512, kLsp3Cols = 4;  // LSPs 7..10, row = LSP index 3
inline constexpr int kGainRows = 64, kGainCols = 2;   // (pitch-energy, code-energy) terms, Q8 log

struct QuantiserTables {
    std::int16_t lsp1[kLsp1Rows][kLsp1Cols];  // Q15 cosine domain, each row falling
    std::int16_t lsp2[kLsp2Rows][kLsp2Cols];
    std::int16_t lsp3[kLsp3Rows][kLsp3Cols];
    std::int16_t gain[kGainRows][kGainCols];
};

// The rows of the codec's own tables that are known; the built-in tables hold them at these rows.
inline constexpr std::int16_t kKnownLsp1Rows[2][3] = {{32462, 32182, 31364}, {32396, 32064, 31154}};
inline constexpr std::int16_t kKnownLsp2Row0[3] = {15128, -586, -5086};
inline constexpr std::int16_t kKnownLsp3Row0[4] = {4516, -6054, -28308, -30550};
inline constexpr std::int16_t kKnownGainFirstRows[4][2] = {{12, 48}, {69, 287}, {98, 589}, {103, 865}};
inline constexpr std::int16_t kKnownGainLastRows[4][2] = {{111, 2956}, {89, 2436}, {88, 1938}, {74, 1526}};

// Frequency range (Hz at 8000 samples/s) that the generated rows of each LSP dictionary cover, and
// the least spacing between neighbouring LSPs of one row.
struct LspSplitRange {
    int lowHz;
    int highHz;
};
inline constexpr LspSplitRange kLsp1Range = {100, 1400};
inline constexpr LspSplitRange kLsp2Range = {600, 2800};
inline constexpr LspSplitRange kLsp3Range = {1500, 3900};
inline constexpr int kLspRowSpacingHz = 50;

// Fills tables with the built-in tables (known rows plus generated ones; see quantiser_tables.cpp).
void BuildDefaultTables(QuantiserTables& tables);

// 32768 * cos(pi * hz / 4000), rounded, at most 32767, in integer arithmetic only (so the tables are
// the same whatever the compiler or its options).
std::int16_t LspFromFrequency(int hz);

}  // namespace vostrel
