#include "decoders/tetra/lower_mac_coding.h"

#include <array>
#include <cstring>

namespace {

// Output word of the mother code for register contents s (last four inputs, newest in bit 0) and
// input b, from the generator polynomials (taps on D^0..D^4).
constexpr std::uint8_t ConvOutput(int s, int b) {
    constexpr int kTaps[4] = {0b10011, 0b11101, 0b10111, 0b11011};  // bit i = tap on D^i
    const int reg = (s << 1) | b;  // bit 0 = D^0 (the input), bit i = the input i steps ago
    int word = 0;
    for (int g = 0; g < 4; ++g) word = (word << 1) | (__builtin_popcount(static_cast<unsigned>(reg & kTaps[g])) & 1);
    return static_cast<std::uint8_t>(word);
}

constexpr std::array<std::array<std::uint8_t, 2>, 16> MakeOutputs() {
    std::array<std::array<std::uint8_t, 2>, 16> t{};
    for (int s = 0; s < 16; ++s)
        for (int b = 0; b < 2; ++b) t[static_cast<std::size_t>(s)][static_cast<std::size_t>(b)] = ConvOutput(s, b);
    return t;
}
constexpr auto kOutputs = MakeOutputs();

}  // namespace

#define TETRA_CONV_ROW(s) {kOutputs[s][0], kOutputs[s][1]}
const std::uint8_t kTetraConvNextOutput[16][2] = {
    TETRA_CONV_ROW(0),  TETRA_CONV_ROW(1),  TETRA_CONV_ROW(2),  TETRA_CONV_ROW(3),
    TETRA_CONV_ROW(4),  TETRA_CONV_ROW(5),  TETRA_CONV_ROW(6),  TETRA_CONV_ROW(7),
    TETRA_CONV_ROW(8),  TETRA_CONV_ROW(9),  TETRA_CONV_ROW(10), TETRA_CONV_ROW(11),
    TETRA_CONV_ROW(12), TETRA_CONV_ROW(13), TETRA_CONV_ROW(14), TETRA_CONV_ROW(15)};
#undef TETRA_CONV_ROW

#define TETRA_STATE_ROW(s) {((s) << 1) & 15, (((s) << 1) | 1) & 15}
const std::uint8_t kTetraConvNextState[16][2] = {
    TETRA_STATE_ROW(0),  TETRA_STATE_ROW(1),  TETRA_STATE_ROW(2),  TETRA_STATE_ROW(3),
    TETRA_STATE_ROW(4),  TETRA_STATE_ROW(5),  TETRA_STATE_ROW(6),  TETRA_STATE_ROW(7),
    TETRA_STATE_ROW(8),  TETRA_STATE_ROW(9),  TETRA_STATE_ROW(10), TETRA_STATE_ROW(11),
    TETRA_STATE_ROW(12), TETRA_STATE_ROW(13), TETRA_STATE_ROW(14), TETRA_STATE_ROW(15)};
#undef TETRA_STATE_ROW

std::uint32_t tetra_scrambling_code(std::uint32_t mcc, std::uint32_t mnc, std::uint32_t colourCode) {
    return ((mcc & 0x3FFu) << 22) | ((mnc & 0x3FFFu) << 8) | ((colourCode & 0x3Fu) << 2) | 3u;
}

void tetra_descramble(std::uint8_t* bits, int count, std::uint32_t code) {
    // Feedback taps of the register: 32 minus the exponents of the connection polynomial.
    constexpr std::uint32_t kTaps = (1u << 0) | (1u << 6) | (1u << 9) | (1u << 10) | (1u << 16) | (1u << 20) |
                                    (1u << 21) | (1u << 22) | (1u << 24) | (1u << 25) | (1u << 27) | (1u << 28) |
                                    (1u << 30) | (1u << 31);
    std::uint32_t r = code;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t f = static_cast<std::uint32_t>(__builtin_popcount(r & kTaps) & 1);
        bits[i] = static_cast<std::uint8_t>(bits[i] ^ f);
        r = (f << 31) | (r >> 1);
    }
}

void tetra_deinterleave(const std::uint8_t* in, std::uint8_t* out, int count, int a) {
    for (int i = 1; i <= count; ++i)
        out[i - 1] = in[static_cast<int>((static_cast<long long>(a) * i) % count)];
}

void tetra_depuncture_soft(const std::uint8_t* type3, int count, std::int8_t* mother, int motherCount) {
    constexpr int kKept[3] = {1, 2, 5};
    std::memset(mother, 0, static_cast<std::size_t>(motherCount));
    for (int j = 1; j <= count; ++j) {
        const int q = (j - 1) / 3;
        const int k = 8 * q + kKept[j - 3 * q - 1];
        if (k - 1 < motherCount) mother[k - 1] = type3[j - 1] ? -127 : 127;
    }
}

std::uint16_t tetra_crc16_register(const std::uint8_t* bits, int count) {
    std::uint16_t c = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        const unsigned top = (c >> 15) & 1u;
        c = static_cast<std::uint16_t>(c << 1);
        if ((bits[i] & 1u) != top) c = static_cast<std::uint16_t>(c ^ 0x1021);
    }
    return c;
}
