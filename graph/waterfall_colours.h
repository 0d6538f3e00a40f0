// The waterfall's 400-entry colour scale, from dark blue through blue-green and yellow to dark
// red, and the mapping of a dB value onto it.
#pragma once

#include <array>
#include <cstdint>

namespace NS_GRAPH {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

constexpr int kColourCount = 400;
// The index runs over 1.5 times the table across the scale, so the top third of the scale
// saturates at the last entry.
constexpr double kColourScaleStretch = 1.5;

using ColourTable = std::array<Rgb, kColourCount>;

// BuildColourTable: every component truncated toward zero.
ColourTable BuildColourTable();

// Table index of value v on the scale low..high plus offset, clamped to 0..399 (ColourOf picks
// that entry). Non-finite inputs land on an end of the table, never outside it.
int ColourIndex(double v, double low, double high, int offset);

// 0xAARRGGBB with full alpha, the pixel layout of a 32-bit RGB image.
constexpr std::uint32_t ToArgb(const Rgb& c) {
    return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue};
}

}  // namespace NS_GRAPH
