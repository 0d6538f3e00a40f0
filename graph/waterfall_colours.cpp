/*
 * Computes the colour table from straight ramps per component and maps levels to its entries. Each
 * ramp is written to start about where the one before it ends, which keeps the scale free of
 * visible steps.
 */
#include "graph/waterfall_colours.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_geometry.h"

namespace NS_GRAPH {

namespace {
// Breakpoints of the ramps: the first blue ramp ends at 170, the second ramp at 217, the green
// ramp peaks at 267; the red ramp falls from 375 to the last entry.
constexpr int kBlueRampEnd = 170;
constexpr int kSecondRampEnd = 217;
constexpr int kGreenPeak = 267;
constexpr int kRedFallStart = 375;
constexpr double kGreenSlope = 2.6185567;

std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v), 0, 255)); }
}  // namespace

ColourTable BuildColourTable() {
    ColourTable table{};
    for (int i = 0; i < kColourCount; ++i) {
        double red = 0.0, green = 0.0, blue = 0.0;
        if (i <= kBlueRampEnd) {
            blue = i / 1.28788 + 12.0;
        } else if (i <= kSecondRampEnd) {
            blue = (i - kBlueRampEnd) * 2.29787 + 144.0;
            red = (i - kBlueRampEnd) / 1.8;
        } else if (i < kGreenPeak) {
            blue = (kGreenPeak - i) * 5.0;
            // 47 / 1.8 is the red reached at entry 217, so the steeper ramp carries on from there.
            red = (i - kSecondRampEnd) * 4.5 + 47.0 / 1.8;
        } else if (i < kRedFallStart) {
            red = 255.0;
        } else {
            red = 255.0 - (i - kRedFallStart) * 10.2;
        }
        if (i > kBlueRampEnd) {
            // Rises to about 254 at entry 267 and falls at the same slope; from entry 365 on the
            // formula is negative and is held at 0.
            green = i <= kGreenPeak ? (i - kBlueRampEnd) * kGreenSlope : 254.0 - (i - kGreenPeak) * kGreenSlope;
            green = std::max(green, 0.0);
        }
        table[static_cast<std::size_t>(i)] = Rgb{Byte(red), Byte(green), Byte(blue)};
    }
    return table;
}

int ColourIndex(double v, double low, double high, int offset) {
    const double span = high - low;
    if (!std::isfinite(span) || span == 0.0) return 0;
    // On a scale of -130..0 with offset 0, -65 gives 0.5 * 400 * 1.5 = 300, while -39 gives 420
    // and is cut to 399.
    const double scaled = (v - low) / span * kColourCount * kColourScaleStretch + offset;
    return std::clamp(TruncToInt(scaled), 0, kColourCount - 1);
}

}  // namespace NS_GRAPH
