// Geometry of the graph windows as pure functions: plot rectangles, the mapping between values and
// pixels, the wheel zoom, band columns, grid positions, the readout's place and the time graph's
// seek fraction and cursor. No toolkit types, so every rule can be checked from a table.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace NS_GRAPH {

// A rectangle in window pixels with exclusive right and bottom for fills (the drawing rules of the
// trace treat right and bottom as the last usable column and row).
struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The visible part of the x axis and the matching point window (last exclusive).
struct ViewWindow {
    double xMinimum = 0.0;
    double xMaximum = 0.0;
    int first = 0;
    int last = 0;
};

// Truncation toward zero that outside values can reach safely: NaN gives 0, and results are
// clamped to +-kPixelLimit so that later pixel arithmetic in int never overflows.
constexpr int kPixelLimit = 1 << 24;
int TruncToInt(double v);

// Gap between the title line and the plot, above and below it.
constexpr int kPlotMargin = 5;
// The time graph widens its plot by the widest y label beyond this width.
constexpr int kTimeGraphLabelAllowance = 65;

PlotRect SpectrumPlotRect(const PlotRect& client, int titleHeight);
PlotRect TimePlotRect(const PlotRect& client, int titleHeight, int widestLabel);

// Column of an x value within the visible window; row of a y value within the y window.
// A zero or non-finite span maps to the left column / bottom row.
int ColumnOf(double x, double xMinimum, double xMaximum, const PlotRect& plot);
int RowOf(double y, double yMinimum, double yMaximum, const PlotRect& plot);
// Column back to x for the wheel and the readout, and the click's variant one pixel to the left.
double FrequencyOfColumn(int column, double xMinimum, double xMaximum, const PlotRect& plot);
double ClickFrequency(int column, double xMinimum, double xMaximum, const PlotRect& plot);
double ValueOfRow(int row, double yMinimum, double yMaximum, const PlotRect& plot);

// Point index of frequency f in the point window, clamped to 0..count.
int PointIndexOf(double f, const ViewWindow& view, int count);

// The wheel zoom about frequency c (delta > 0: zoom in by 0.8; otherwise out by 1.2). Returns
// nothing when zooming in below a tenth of the full span, or when the window cannot be zoomed.
// The result is pinned to the full range and to 0..count at either end.
constexpr double kZoomInFactor = 0.8;
constexpr double kZoomOutFactor = 1.2;
constexpr double kZoomFloor = 0.1;  // narrowest span, as a fraction of the full span
std::optional<ViewWindow> WheelZoom(const ViewWindow& view, double fullMinimum, double fullMaximum, int count, double c,
                                    int delta);

// A view window as it may arrive from outside, made safe for drawing: point indices in 0..count
// and first <= last.
ViewWindow ClampView(const ViewWindow& view, int count);

// Columns from and to of one band rectangle, or nothing when the band is empty after the cut to
// the full range.
struct ColumnSpan {
    int from = 0;
    int to = 0;
};
std::optional<ColumnSpan> BandColumns(double low, double high, double fullMinimum, double fullMaximum,
                                      double xMinimum, double xMaximum, const PlotRect& plot);

// Rows of the dotted horizontal grid lines (one every 5 units of the full y range) and columns of
// the nine vertical lines.
constexpr double kGridStep = 5.0;
std::vector<int> GridRows(double yFullMinimum, double yFullMaximum, const PlotRect& plot);
std::array<int, 9> GridColumns(const PlotRect& plot);

// Top edges of the two readout lines (frequency, value) for mouse row my, or nothing.
struct ReadoutRows {
    int frequencyTop = 0;
    int valueTop = 0;
};
constexpr int kReadoutFlipDistance = 60;
std::optional<ReadoutRows> ReadoutPlace(int my, const PlotRect& plot);

// Pointer regions of the time graph.
enum class TimeClickRegion { None, Strip, Side, Plot };
TimeClickRegion TimeGraphRegion(int x, int y, const PlotRect& plot, const PlotRect& client);

// The time graph's seek fraction for release column x; nothing when the plot or a range is empty
// or the result is not a finite number.
std::optional<double> SeekFraction(int x, const PlotRect& plot, double xMinimum, double xMaximum, double fullMinimum,
                                   double fullMaximum);

// Column of the playback cursor, or nothing when it lies outside the plot or cannot be placed.
std::optional<int> CursorColumn(int count, double position, const PlotRect& plot, double xMinimum, double xMaximum,
                                double fullMinimum, double fullMaximum);

}  // namespace NS_GRAPH
