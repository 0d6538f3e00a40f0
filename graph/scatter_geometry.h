// Where the scatter window draws a point, and what its zoom commands do to the axes. Pure
// arithmetic in pixels relative to the plot rectangle's top-left corner.
#pragma once

#include <optional>

namespace NS_GRAPH {

// The plot is the client less this many pixels on every side.
constexpr int kScatterMargin = 5;
// Zoom in only while the x maximum is above this, zoom out only while it is at most this.
constexpr double kScatterZoomInLimit = 2.0;
constexpr double kScatterZoomOutLimit = 16384.0;
// Below this plot width or height no point fits inside the outline.
constexpr int kScatterMinimumPlotSide = 4;

struct ScatterAxes {
    double xMinimum = -1.0;
    double xMaximum = 1.0;
    double yMinimum = -1.0;
    double yMaximum = 1.0;
    bool operator==(const ScatterAxes&) const = default;
};

// The top-left pixel of the 2 x 2 square that shows (x, y) in a plot of the given size, relative
// to the plot's corner; a larger y is drawn lower. Points beyond the axes sit on the plot's edge,
// just inside its 1-pixel outline. Unset for a coordinate that maps to no number (NaN, or an axis
// of no span) and for a plot too small to hold a square inside its outline.
struct ScatterCell {
    int column;
    int row;
};
std::optional<ScatterCell> ScatterCellOf(double x, double y, const ScatterAxes& axes, int plotWidth, int plotHeight);

// "Zoom in" halves both axes, "Zoom Out" doubles them (both ends); unset where the x maximum is
// at its limit and nothing changes.
std::optional<ScatterAxes> ScatterZoomIn(const ScatterAxes& current);
std::optional<ScatterAxes> ScatterZoomOut(const ScatterAxes& current);

}  // namespace NS_GRAPH
