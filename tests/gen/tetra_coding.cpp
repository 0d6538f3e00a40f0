#include "tests/gen/tetra_coding.h"

#include <array>
#include <utility>

namespace gen {

TetraBits TetraMotherEncode(const TetraBits& type2) {
    // Generator taps on D^0..D^4.
    constexpr std::array<std::array<int, 5>, 4> kTaps{{
        {1, 1, 0, 0, 1},  // G1 = 1 + D + D^4
        {1, 0, 1, 1, 1},  // G2 = 1 + D^2 + D^3 + D^4
        {1, 1, 1, 0, 1},  // G3 = 1 + D + D^2 + D^4
        {1, 1, 0, 1, 1},  // G4 = 1 + D + D^3 + D^4
    }};
    std::array<int, 5> d{};  // d[i] = input i steps ago
    TetraBits out;
    out.reserve(type2.size() * 4);
    for (std::uint8_t bit : type2) {
        for (int i = 4; i > 0; --i) d[i] = d[i - 1];
        d[0] = bit & 1;
        for (const auto& g : kTaps) {
            int v = 0;
            for (int i = 0; i < 5; ++i) v ^= g[i] & d[i];
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return out;
}

TetraBits TetraPuncture23(const TetraBits& mother, std::size_t count) {
    constexpr std::array<std::size_t, 3> kKept{1, 2, 5};  // P(1..3), period 8, t = 3
    TetraBits out(count, 0);
    for (std::size_t j = 1; j <= count; ++j) {
        const std::size_t q = (j - 1) / 3;
        const std::size_t k = 8 * q + kKept[j - 3 * q - 1];
        out[j - 1] = k - 1 < mother.size() ? mother[k - 1] : 0;
    }
    return out;
}

TetraBits TetraInterleave(const TetraBits& type3, unsigned a) {
    const std::size_t n = type3.size();
    TetraBits out(n, 0);
    for (std::size_t i = 1; i <= n; ++i) out[(a * i) % n] = type3[i - 1];
    return out;
}

TetraBits TetraScramblingSequence(const TetraCellId& cell, std::size_t count) {
    constexpr std::array<int, 14> kExponents{1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 22, 23, 26, 32};
    // p holds p(k) at index k + 31, k = -31 .. count.
    std::vector<std::uint8_t> p(count + 32, 0);
    TetraBitWriter e;
    e.Put(cell.mcc, 10);
    e.Put(cell.mnc, 14);
    e.Put(cell.colourCode, 6);
    for (int k = -29; k <= 0; ++k) p[static_cast<std::size_t>(k + 31)] = e.Bits()[static_cast<std::size_t>(-k)];
    p[0] = 1;  // p(-31)
    p[1] = 1;  // p(-30)
    for (std::size_t k = 1; k <= count; ++k) {
        std::uint8_t v = 0;
        for (int x : kExponents) v ^= p[k + 31 - static_cast<std::size_t>(x)];
        p[k + 31] = v;
    }
    return TetraBits(p.begin() + 32, p.end());
}

TetraBits TetraScramble(const TetraBits& bits, const TetraCellId& cell) {
    const TetraBits seq = TetraScramblingSequence(cell, bits.size());
    TetraBits out(bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) out[i] = static_cast<std::uint8_t>((bits[i] ^ seq[i]) & 1u);
    return out;
}

namespace {

// Systematic generator rows of the shortened RM(2,5): row r (r < 14) gives the 30-bit codeword of
// information bit r, built once.
std::array<std::array<std::uint8_t, 30>, 14> MakeRm3014Rows() {
    // RM(2,5): the evaluations over the 32 points of GF(2)^5 of 1, x_i and x_i x_j (16 rows).
    std::vector<std::array<std::uint8_t, 32>> g;
    auto coord = [](int point, int i) { return static_cast<std::uint8_t>((point >> i) & 1); };
    std::array<std::uint8_t, 32> one{};
    one.fill(1);
    g.push_back(one);
    for (int i = 0; i < 5; ++i) {
        std::array<std::uint8_t, 32> row{};
        for (int v = 0; v < 32; ++v) row[static_cast<std::size_t>(v)] = coord(v, i);
        g.push_back(row);
    }
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            std::array<std::uint8_t, 32> row{};
            for (int v = 0; v < 32; ++v) row[static_cast<std::size_t>(v)] = coord(v, i) & coord(v, j);
            g.push_back(row);
        }
    // Reduced row-echelon form; the pivot columns form an information set.
    std::vector<int> pivots;
    std::size_t rank = 0;
    for (int col = 0; col < 32 && rank < g.size(); ++col) {
        std::size_t sel = rank;
        while (sel < g.size() && !g[sel][static_cast<std::size_t>(col)]) ++sel;
        if (sel == g.size()) continue;
        std::swap(g[rank], g[sel]);
        for (std::size_t r = 0; r < g.size(); ++r)
            if (r != rank && g[r][static_cast<std::size_t>(col)])
                for (std::size_t c = 0; c < 32; ++c) g[r][c] ^= g[rank][c];
        pivots.push_back(col);
        ++rank;
    }
    // Column order: the 16 pivot columns, then the 16 others. Shortening keeps the codewords whose
    // last two information bits are zero and drops those two positions.
    std::vector<int> order(pivots.begin(), pivots.end());
    for (int col = 0; col < 32; ++col) {
        bool isPivot = false;
        for (int p : pivots) isPivot = isPivot || p == col;
        if (!isPivot) order.push_back(col);
    }
    std::array<std::array<std::uint8_t, 30>, 14> rows{};
    for (std::size_t r = 0; r < 14; ++r) {
        std::size_t out = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k == 14 || k == 15) continue;  // the two shortened information positions
            rows[r][out++] = g[r][static_cast<std::size_t>(order[k])];
        }
    }
    return rows;
}

}  // namespace

TetraBits TetraRm3014Encode(const TetraBits& info14) {
    static const auto kRows = MakeRm3014Rows();
    TetraBits out(30, 0);
    for (std::size_t r = 0; r < 14 && r < info14.size(); ++r)
        if (info14[r] & 1u)
            for (std::size_t c = 0; c < 30; ++c) out[c] ^= kRows[r][c];
    return out;
}

TetraChannelShape TetraShapeOf(TetraChannel channel) {
    switch (channel) {
        case TetraChannel::Bsch: return {60, 120, 11};
        case TetraChannel::HalfSlot: return {124, 216, 101};
        case TetraChannel::FullSlot: return {268, 432, 103};
        case TetraChannel::Aach: return {14, 30, 0};
    }
    return {0, 0, 0};
}

TetraBits TetraEncodeChannel(TetraChannel channel, TetraBits type1, const TetraCellId& cell) {
    const TetraChannelShape shape = TetraShapeOf(channel);
    type1.resize(static_cast<std::size_t>(shape.type1), 0);
    const TetraCellId key = channel == TetraChannel::Bsch ? TetraCellId{} : cell;
    if (channel == TetraChannel::Aach) return TetraScramble(TetraRm3014Encode(type1), key);
    const TetraBits type2 = TetraAddCrcAndTail(type1);
    const TetraBits type3 = TetraPuncture23(TetraMotherEncode(type2), static_cast<std::size_t>(shape.type5));
    return TetraScramble(TetraInterleave(type3, shape.interleave), key);
}

}  // namespace gen
