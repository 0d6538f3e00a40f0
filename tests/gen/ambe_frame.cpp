/*
 * Converts 49 vocoder parameter bits to a 4 x 24 frame array and on to 36 air dibits, and back
 * again without error correction. Building splits the bits into u0..u3, codes the first two and
 * masks row 1 with a sequence derived from u0. Both dibit directions go through AmbePosition, so
 * the interleaving is defined once. The flip functions damage a finished frame in place, and
 * AmbeBitDistance counts the difference.
 */
#include "tests/gen/ambe_frame.h"

#include <bit>
#include <random>

namespace gen {
namespace {

constexpr std::uint32_t kGolayPoly = 0xC75;  // x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1

// The 72 frame positions in the order v[0..71]: row 0 columns 23..0, row 1 22..0, row 2 10..0,
// row 3 13..0.
AmbeBitPosition VectorPosition(int v) {
    // Walks the rows until v falls inside one: v = 24 is past row 0's 24 bits, so it is row 1,
    // column 22. A v of 72 or more falls through to {0, 0}.
    int start = 0;
    for (int row = 0; row < 4; ++row) {
        if (v < start + kAmbeRowBits[row]) return {row, kAmbeRowBits[row] - 1 - (v - start)};
        start += kAmbeRowBits[row];
    }
    return {0, 0};
}

std::uint32_t FieldFrom(const std::uint8_t* bits, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | (bits[i] & 1u);
    return v;
}

void RowFromWord(char* row, std::uint32_t word, int bits) {
    for (int j = 0; j < bits; ++j) row[j] = static_cast<char>((word >> j) & 1u);
}

// Reads the highest column first, the reverse of RowFromWord; a firstColumn above 0 leaves out the
// check bits in the low columns.
std::uint32_t WordFromRow(const char* row, int bits, int firstColumn = 0) {
    std::uint32_t v = 0;
    for (int j = bits - 1; j >= firstColumn; --j) v = (v << 1) | (static_cast<std::uint32_t>(row[j]) & 1u);
    return v;
}

}  // namespace

bool AmbeFrame::operator==(const AmbeFrame& other) const {
    // Compares whole bytes in all 24 columns, unused ones included. AmbeBitDistance looks at bit 0
    // of the used columns only, so distance 0 does not imply equality.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c)
            if (bits[r][c] != other.bits[r][c]) return false;
    return true;
}

AmbeBitPosition AmbePosition(int dibit, int bit) {
    // Even dibits carry the first two quarters, odd dibits the last two; the high bit takes the
    // earlier quarter of the pair.
    const int k = dibit / 2;
    // Dibit 1, bit 0 gives quarter 2 and k = 0, hence v = 36, which is row 1, column 10.
    const int quarter = (dibit % 2) * 2 + (bit & 1);
    return VectorPosition(quarter * 18 + k);
}

std::uint32_t AmbeGolay23(std::uint32_t data12) {
    data12 &= 0xFFFu;
    // Long division from the top bit down leaves an 11-bit remainder in r. For data 1, 0x800 ^
    // 0xC75 = 0x475, so the codeword is 0xC75; its seven ones make the 24-bit form 0x18EB.
    std::uint32_t r = data12 << 11;
    for (int i = 22; i >= 11; --i)
        if ((r >> i) & 1u) r ^= kGolayPoly << (i - 11);
    return (data12 << 11) | r;
}

std::uint32_t AmbeGolay24(std::uint32_t data12) {
    const std::uint32_t c23 = AmbeGolay23(data12);
    return (c23 << 1) | (static_cast<std::uint32_t>(std::popcount(c23)) & 1u);
}

std::uint32_t AmbeRow1Mask(std::uint32_t u0) {
    std::uint32_t p = (16u * (u0 & 0xFFFu)) & 0xFFFFu;
    std::uint32_t mask = 0;
    for (int n = 1; n <= 23; ++n) {
        // The product stays below 2^24, so 32 bits suffice. With u0 = 0, p(1) = 13849 gives 0 in
        // column 22 and p(2) = 50430 gives 1 in column 21.
        p = (173u * p + 13849u) & 0xFFFFu;
        mask |= (p >> 15) << (23 - n);
    }
    return mask;
}

AmbeFields AmbeSplitParams(const AmbeParams& params) {
    AmbeFields f;
    f.u0 = FieldFrom(params.data(), 12);
    f.u1 = FieldFrom(params.data() + 12, 12);
    f.u2 = FieldFrom(params.data() + 24, 11);
    f.u3 = FieldFrom(params.data() + 35, 14);
    return f;
}

void AmbeFrameFromParams(const std::uint8_t params[kAmbeParamBits], char frame[4][24]) {
    AmbeParams p{};
    for (int i = 0; i < kAmbeParamBits; ++i) p[static_cast<std::size_t>(i)] = params[i] & 1u;
    const AmbeFields f = AmbeSplitParams(p);
    // The caller's array may hold an older frame, and rows 1 to 3 do not fill all 24 columns.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) frame[r][c] = 0;
    RowFromWord(frame[0], AmbeGolay24(f.u0), 24);
    RowFromWord(frame[1], AmbeGolay23(f.u1) ^ AmbeRow1Mask(f.u0), 23);
    RowFromWord(frame[2], f.u2, 11);
    RowFromWord(frame[3], f.u3, 14);
}

AmbeFrame AmbeFrameFromParams(const AmbeParams& params) {
    AmbeFrame frame;
    AmbeFrameFromParams(params.data(), frame.bits);
    return frame;
}

AmbeParams AmbeParamsFromFrame(const AmbeFrame& frame) {
    // u0 must come first because the row 1 mask is computed from it; a wrong data bit here would
    // also spoil u1.
    const std::uint32_t u0 = WordFromRow(frame.bits[0], 24, 12);
    char row1[24] = {};
    const std::uint32_t plain1 = WordFromRow(frame.bits[1], 23) ^ AmbeRow1Mask(u0);
    RowFromWord(row1, plain1, 23);
    const std::uint32_t u1 = WordFromRow(row1, 23, 11);
    const std::uint32_t u2 = WordFromRow(frame.bits[2], 11);
    const std::uint32_t u3 = WordFromRow(frame.bits[3], 14);
    AmbeParams p{};
    auto put = [&p](int start, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            p[static_cast<std::size_t>(start + i)] = static_cast<std::uint8_t>((value >> (count - 1 - i)) & 1u);
    };
    put(0, u0, 12);
    put(12, u1, 12);
    put(24, u2, 11);
    put(35, u3, 14);
    return p;
}

AmbeParams AmbeRandomParams(std::uint64_t seed) {
    // The standard fixes this engine's output sequence, so a seed gives the same bits on every
    // platform; a library distribution would not promise that.
    std::mt19937_64 engine(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL);
    AmbeParams p{};
    for (auto& b : p) b = static_cast<std::uint8_t>(engine() >> 63);
    return p;
}

AmbeDibits AmbeFrameToDibits(const AmbeFrame& frame) {
    AmbeDibits d{};
    for (int i = 0; i < kAmbeFrameDibits; ++i) {
        const AmbeBitPosition hi = AmbePosition(i, 0);
        const AmbeBitPosition lo = AmbePosition(i, 1);
        d[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(((frame.bits[hi.row][hi.column] & 1) << 1) |
                                                                    (frame.bits[lo.row][lo.column] & 1));
    }
    return d;
}

AmbeFrame AmbeFrameFromDibits(const std::uint8_t dibits[kAmbeFrameDibits]) {
    AmbeFrame frame;
    for (int i = 0; i < kAmbeFrameDibits; ++i) {
        const AmbeBitPosition hi = AmbePosition(i, 0);
        const AmbeBitPosition lo = AmbePosition(i, 1);
        frame.bits[hi.row][hi.column] = static_cast<char>((dibits[i] >> 1) & 1);
        frame.bits[lo.row][lo.column] = static_cast<char>(dibits[i] & 1);
    }
    return frame;
}

AmbeFrame AmbeFrameFromDibits(const AmbeDibits& dibits) { return AmbeFrameFromDibits(dibits.data()); }

void AmbeFlipRow0Bits(char frame[4][24], int k, int firstColumn, int stride) {
    for (int i = 0; i < k; ++i) {
        // The second modulo brings a negative column into range: firstColumn -1 becomes 23.
        const int c = ((firstColumn + i * stride) % 24 + 24) % 24;
        frame[0][c] = static_cast<char>(frame[0][c] ^ 1);
    }
}

void AmbeFlipRow0Bits(AmbeFrame& frame, int k, int firstColumn, int stride) {
    AmbeFlipRow0Bits(frame.bits, k, firstColumn, stride);
}

void AmbeFlipRowBits(AmbeFrame& frame, int row, int k, int firstColumn, int stride) {
    if (row < 0 || row > 3) return;
    const int used = kAmbeRowBits[row];
    for (int i = 0; i < k; ++i) {
        // With the default stride 7, row 3 (14 bits) yields columns 0, 7, 0, so a third flip there
        // undoes the first.
        const int c = ((firstColumn + i * stride) % used + used) % used;
        frame.bits[row][c] = static_cast<char>(frame.bits[row][c] ^ 1);
    }
}

int AmbeBitDistance(const AmbeFrame& a, const AmbeFrame& b) {
    int d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < kAmbeRowBits[r]; ++c) d += (a.bits[r][c] & 1) != (b.bits[r][c] & 1);
    return d;
}

}  // namespace gen
