#include "graph/scatter_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NS_GRAPH {

namespace {

// A double in single precision; values beyond its range saturate (NaN stays NaN).
float ToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

// Position along one axis, in single precision: (value - low) / (high - low) x extent, limited to
// 2 .. extent - 2 so that the square (position - 1 .. position + 1) stays inside the outline,
// whose pixels are 0 and extent - 1.
std::optional<float> AxisPosition(double value, double low, double high, int extent) {
    const float p = (ToFloat(value) - ToFloat(low)) / (ToFloat(high) - ToFloat(low)) * static_cast<float>(extent);
    if (std::isnan(p)) return std::nullopt;
    return std::max(std::min(p, static_cast<float>(extent - 2)), 2.0f);
}

ScatterAxes Scaled(const ScatterAxes& a, double factor) {
    return {a.xMinimum * factor, a.xMaximum * factor, a.yMinimum * factor, a.yMaximum * factor};
}

}  // namespace

std::optional<ScatterCell> ScatterCellOf(double x, double y, const ScatterAxes& axes, int plotWidth, int plotHeight) {
    if (plotWidth < kScatterMinimumPlotSide || plotHeight < kScatterMinimumPlotSide) return std::nullopt;
    const auto u = AxisPosition(x, axes.xMinimum, axes.xMaximum, plotWidth);
    const auto v = AxisPosition(y, axes.yMinimum, axes.yMaximum, plotHeight);
    if (!u || !v) return std::nullopt;
    // Both are at least 2, so the truncation is a floor and the result at least 1.
    return ScatterCell{static_cast<int>(*u - 1.0f), static_cast<int>(*v - 1.0f)};
}

std::optional<ScatterAxes> ScatterZoomIn(const ScatterAxes& current) {
    if (!(current.xMaximum > kScatterZoomInLimit)) return std::nullopt;
    return Scaled(current, 0.5);
}

std::optional<ScatterAxes> ScatterZoomOut(const ScatterAxes& current) {
    if (!(current.xMaximum <= kScatterZoomOutLimit)) return std::nullopt;
    return Scaled(current, 2.0);
}

}  // namespace NS_GRAPH
