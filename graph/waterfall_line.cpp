/*
 * Colours one pixel row from the visible bins. With more bins than pixels, each step fills one
 * column and takes the maximum of a group of bins; otherwise each bin is stretched over its share
 * of columns. Pixels that get no colour keep what the caller put there.
 */
#include "graph/waterfall_line.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_geometry.h"

namespace NS_GRAPH {

namespace {
double BinMaximum(const double* v, int count, int from, int to) {
    double best = v[from];
    const int end = std::min(to, count);
    for (int i = from + 1; i < end; ++i) best = std::max(best, v[i]);
    return best;
}
}  // namespace

void BuildWaterfallRow(const double* values, int count, int first, int last, const WaterfallScale& scale,
                       const ColourTable& table, int width, std::uint32_t* row) {
    if (values == nullptr || row == nullptr || count <= 0 || width <= 0) return;
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    // The threshold works on the integer parts of the scale.
    const int high = TruncToInt(scale.high);
    const int low = TruncToInt(scale.low);
    const int step = (high - low) / kScaleDivisions;
    // An inverted scale, or one too narrow for a whole step per division, draws nothing, which
    // also keeps the division by step below valid.
    if (step <= 0) return;
    const int n = last - first;
    if (n < 1) return;
    const float m = static_cast<float>(width) / static_cast<float>(n);
    const double binsPerPixel = 1.0 / m;

    float x = 0.0f;
    double h = first;
    double v = values[first];
    while (h < last) {
        if (std::isfinite(v)) {
            const double t = v < high ? high - v : high;
            const int level = TruncToInt(t / step);
            if (level >= 0 && level < kDrawnSteps) {
                const int from = std::max(TruncToInt(x), 0);
                // Both ends truncate the same running position, so neighbours meet without gaps: 4
                // bins on 10 pixels cover columns 0-1, 2-4, 5-6 and 7-9.
                const int to = std::min(TruncToInt(x + (m < 1.0f ? 1.0f : m)), width);
                const std::uint32_t colour =
                    ToArgb(table[static_cast<std::size_t>(ColourIndex(v, scale.low, scale.high, scale.offset))]);
                std::fill(row + std::min(from, to), row + to, colour);
            }
        }
        if (m < 1.0f) {
            x += 1.0f;
            // The maximum found here colours the next column. With 800 bins on 400 pixels, column
            // 0 shows bin 0 alone, column 1 bins 0-1 and column 2 bins 2-3.
            v = BinMaximum(values, count, static_cast<int>(h), static_cast<int>(h + binsPerPixel));
            h += binsPerPixel;
        } else {
            h += 1.0;
            x += m;
            // After the final bin h can equal count, where a read would pass the end of the array.
            if (h < count) v = values[static_cast<int>(h)];
        }
    }
}

}  // namespace NS_GRAPH
