// Built-in quantiser tables. Only a few rows of the codec's own tables are known; the others are
// generated here by fixed rules:
//  - LSP dictionaries: row r of a dictionary of m LSPs takes m points of the additive
//    quasi-random (Kronecker) sequence u_j(r) = frac(1/2 + r * alpha_j), with alpha_j = phi^-j and
//    phi the positive root of x^(m+1) = x + 1 (the R_m sequence, which spreads points evenly in m
//    dimensions). The points are sorted and mapped onto the dictionary's frequency range with at
//    least kLspRowSpacingHz between neighbours, then converted to the cosine domain, so every row
//    falls strictly and the rows fill the range of their split.
//  - Gain table: the rows between the known first four and last four rows interpolate linearly
//    (rounded) from row 3 to row 60, so both terms are monotone over the whole middle of the table.
// The known rows then overwrite the generated ones at their own positions.
#include "speechlib/quantiser_tables.h"

#include <algorithm>
#include <cstring>

namespace vostrel {
namespace {

constexpr std::int64_t kOneQ30 = std::int64_t{1} << 30;
constexpr std::int64_t kPiQ30 = 3373259426;  // pi * 2^30, rounded
constexpr int kNyquistHz = 4000;

// cos(t) in Q30 for t in Q30, 0 <= t <= pi: a Taylor series to the x^18 term on [0, pi/2] (error
// below 1e-12), with cos(pi - t) = -cos(t) for the upper half. All products stay below 2^63.
std::int64_t CosQ30(std::int64_t t) {
    bool negative = false;
    if (t > kPiQ30 / 2) {
        t = kPiQ30 - t;
        negative = true;
    }
    const std::int64_t x2 = (t * t) >> 30;
    std::int64_t c = kOneQ30;
    for (std::int64_t k = 9; k >= 1; --k) {
        c = kOneQ30 - ((x2 * c) >> 30) / ((2 * k - 1) * (2 * k));
    }
    return negative ? -c : c;
}

// alpha_j = phi^-j mod 1 in Q32 for the three- and four-dimensional R sequences.
constexpr std::uint32_t kAlpha3[3] = {3518319155u, 2882110345u, 2360945575u};
constexpr std::uint32_t kAlpha4[4] = {3679390609u, 3152041523u, 2700274806u, 2313257605u};

template <int Cols>
void GenerateLspRows(std::int16_t (*rows)[Cols], int rowCount, const std::uint32_t (&alpha)[Cols],
                     LspSplitRange range) {
    const std::int64_t span = range.highHz - range.lowHz - (Cols - 1) * kLspRowSpacingHz;
    for (int r = 0; r < rowCount; ++r) {
        std::uint32_t u[Cols];
        for (int j = 0; j < Cols; ++j) {
            u[j] = 0x80000000u + static_cast<std::uint32_t>(r) * alpha[j];  // wraps mod 2^32
        }
        std::sort(u, u + Cols);
        for (int j = 0; j < Cols; ++j) {
            const int hz = range.lowHz + static_cast<int>((span * u[j]) >> 32) + j * kLspRowSpacingHz;
            rows[r][j] = LspFromFrequency(hz);
        }
    }
}

void GenerateGainRows(std::int16_t (*gain)[kGainCols]) {
    constexpr int first = 3;               // last known row of the start
    constexpr int last = kGainRows - 4;    // first known row of the end
    for (int c = 0; c < kGainCols; ++c) {
        const int from = kKnownGainFirstRows[first][c];
        const int to = kKnownGainLastRows[0][c];
        for (int r = first + 1; r < last; ++r) {
            const int steps = last - first;
            gain[r][c] = static_cast<std::int16_t>(from + ((to - from) * (r - first) + steps / 2) / steps);
        }
    }
}

}  // namespace

std::int16_t LspFromFrequency(int hz) {
    hz = std::clamp(hz, 0, kNyquistHz);
    const std::int64_t c = CosQ30(std::int64_t{hz} * kPiQ30 / kNyquistHz);
    const std::int64_t q15 = (c + (1 << 14)) >> 15;
    return static_cast<std::int16_t>(std::min<std::int64_t>(q15, 32767));
}

void BuildDefaultTables(QuantiserTables& tables) {
    GenerateLspRows<kLsp1Cols>(tables.lsp1, kLsp1Rows, kAlpha3, kLsp1Range);
    GenerateLspRows<kLsp2Cols>(tables.lsp2, kLsp2Rows, kAlpha3, kLsp2Range);
    GenerateLspRows<kLsp3Cols>(tables.lsp3, kLsp3Rows, kAlpha4, kLsp3Range);
    GenerateGainRows(tables.gain);

    std::memcpy(tables.lsp1, kKnownLsp1Rows, sizeof kKnownLsp1Rows);
    std::memcpy(tables.lsp2[0], kKnownLsp2Row0, sizeof kKnownLsp2Row0);
    std::memcpy(tables.lsp3[0], kKnownLsp3Row0, sizeof kKnownLsp3Row0);
    std::memcpy(tables.gain[0], kKnownGainFirstRows, sizeof kKnownGainFirstRows);
    std::memcpy(tables.gain[kGainRows - 4], kKnownGainLastRows, sizeof kKnownGainLastRows);
}

}  // namespace vostrel
