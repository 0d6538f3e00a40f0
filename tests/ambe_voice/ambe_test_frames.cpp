/*
 * Turns 49 parameter bits into a 4 by 24 voice frame, one bit per char, and back to fields.
 * FrameOf reads the four fields, encodes the first two, scrambles the second with a mask seeded by
 * the first and lays each word into its row. ParamsFromFields is the inverse of Field, so both
 * must walk the same start and width tables.
 */
#include "tests/ambe_voice/ambe_test_frames.h"

namespace ambetest {

namespace {

constexpr int kFieldStart[4] = {0, 12, 24, 35};
constexpr int kFieldWidth[4] = {12, 12, 11, 14};

// Bit j goes to column j, so the most significant bit lands in the highest column; columns from
// the count upwards keep what they held.
void PutRow(std::array<char, 24>& row, int columns, std::uint32_t value) {
    for (int j = 0; j < columns; ++j) row[j] = static_cast<char>((value >> j) & 1u);
}

}  // namespace

std::uint32_t Golay23(std::uint32_t data12) {
    constexpr std::uint32_t kFeedback = 0x475;  // g(x) without its x^11 term
    std::uint32_t reg = 0;
    for (int i = 11; i >= 0; --i) {
        const std::uint32_t in = (data12 >> i) & 1u;
        // For data 1 the register stays zero until the last step, which leaves 0x475; the word is
        // then 0x800 | 0x475 = 0xC75.
        const std::uint32_t feedback = in ^ ((reg >> 10) & 1u);
        reg = (reg << 1) & 0x7FF;
        if (feedback) reg ^= kFeedback;
    }
    return ((data12 & 0xFFF) << 11) | reg;
}

std::uint32_t Golay24(std::uint32_t data12) {
    const std::uint32_t c23 = Golay23(data12);
    std::uint32_t parity = 0;
    for (int i = 0; i < 23; ++i) parity ^= (c23 >> i) & 1u;
    return (c23 << 1) | parity;
}

std::uint32_t Row1Mask(std::uint32_t u0) {
    std::uint32_t mask = 0;
    std::uint32_t p = 16 * u0;
    for (int n = 1; n <= 23; ++n) {
        // p stays below 65536, so the product fits 32 bits. With u0 = 0, p runs 13849, 50430, ...:
        // column 22 stays clear and column 21 is set.
        p = (173 * p + 13849) % 65536;
        if (p >> 15) mask |= 1u << (23 - n);
    }
    return mask;
}

std::uint32_t Field(const Params& params, int k) {
    std::uint32_t value = 0;
    for (int i = 0; i < kFieldWidth[k]; ++i) value = (value << 1) | (params[kFieldStart[k] + i] & 1u);
    return value;
}

Params ParamsFromFields(std::uint32_t u0, std::uint32_t u1, std::uint32_t u2, std::uint32_t u3) {
    const std::uint32_t u[4] = {u0, u1, u2, u3};
    Params params{};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < kFieldWidth[k]; ++i) {
            params[kFieldStart[k] + i] = static_cast<char>((u[k] >> (kFieldWidth[k] - 1 - i)) & 1u);
        }
    }
    return params;
}

Params RandomParams(std::mt19937& rng) {
    Params params{};
    for (char& bit : params) bit = static_cast<char>(rng() & 1u);
    return params;
}

Frame FrameOf(const Params& params) {
    const std::uint32_t u0 = Field(params, 0);
    Frame frame{};
    PutRow(frame[0], 24, Golay24(u0));
    PutRow(frame[1], 23, Golay23(Field(params, 1)) ^ Row1Mask(u0));
    PutRow(frame[2], 11, Field(params, 2));
    PutRow(frame[3], 14, Field(params, 3));
    return frame;
}

void ToArray(const Frame& frame, char out[4][24]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) out[r][c] = frame[r][c];
}

Frame FromArray(const char frame[4][24]) {
    Frame out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) out[r][c] = frame[r][c];
    return out;
}

}  // namespace ambetest
