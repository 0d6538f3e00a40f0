/*
 * Converts between axis values, point indices and window pixels, and works out where bands, grid
 * lines, the readout and the playback cursor go. The plot rectangle comes first, made from the
 * client size and text metrics; the mapping functions then take it together with the visible
 * range. Painting goes from values to columns and rows, while the mouse goes back from columns to
 * values or a seek fraction. No function keeps state, so results depend on the arguments alone.
 * Floating-point results become int only through TruncToInt, which bounds them.
 */
#include "graph/graph_geometry.h"

#include <algorithm>
#include <cmath>

namespace NS_GRAPH {

namespace {
bool UsableSpan(double span) { return std::isfinite(span) && span != 0.0; }
}  // namespace

// NaN is tested first because it fails both comparisons and would reach the cast, which is
// undefined for values that int cannot hold. Infinities end at the limits.
int TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= kPixelLimit) return kPixelLimit;
    if (v <= -kPixelLimit) return -kPixelLimit;
    return static_cast<int>(v);
}

PlotRect SpectrumPlotRect(const PlotRect& client, int titleHeight) {
    return {client.left, client.top + titleHeight + kPlotMargin, client.right, client.bottom - titleHeight - kPlotMargin};
}

// A widest label of 80 moves the left and right sides in by 80 - 65 = 15 pixels each; top and
// bottom stay as in the spectrum layout.
PlotRect TimePlotRect(const PlotRect& client, int titleHeight, int widestLabel) {
    PlotRect plot = SpectrumPlotRect(client, titleHeight);
    plot.left = client.left + widestLabel - kTimeGraphLabelAllowance;
    plot.right = client.right - widestLabel + kTimeGraphLabelAllowance;
    return plot;
}

int ColumnOf(double x, double xMinimum, double xMaximum, const PlotRect& plot) {
    const double span = xMaximum - xMinimum;
    if (!UsableSpan(span)) return plot.left;
    return TruncToInt((x - xMinimum) / span * (plot.right - plot.left) + plot.left);
}

// The distance from the bottom is truncated, not the finished row, so fractions round toward the
// bottom edge. With y = 10 in -20..40 and a plot from row 25 to 375, 30 / 60 * 350 = 175 gives row
// 200.
int RowOf(double y, double yMinimum, double yMaximum, const PlotRect& plot) {
    const double span = yMaximum - yMinimum;
    if (!UsableSpan(span)) return plot.bottom;
    return plot.bottom - TruncToInt((y - yMinimum) / span * std::abs(plot.bottom - plot.top));
}

// Columns outside the plot are extrapolated, not clamped, so the result can lie beyond the visible
// range.
double FrequencyOfColumn(int column, double xMinimum, double xMaximum, const PlotRect& plot) {
    const int width = plot.right - plot.left;
    if (width == 0) return xMinimum;
    return xMinimum + static_cast<double>(column - plot.left) / width * (xMaximum - xMinimum);
}

double ClickFrequency(int column, double xMinimum, double xMaximum, const PlotRect& plot) {
    return FrequencyOfColumn(column - 1, xMinimum, xMaximum, plot);
}

double ValueOfRow(int row, double yMinimum, double yMaximum, const PlotRect& plot) {
    const int height = plot.bottom - plot.top;
    if (height == 0) return yMaximum;
    return yMaximum - static_cast<double>(row - plot.top) / height * (yMaximum - yMinimum);
}

int PointIndexOf(double f, const ViewWindow& view, int count) {
    const double span = view.xMaximum - view.xMinimum;
    int index = view.first;
    if (UsableSpan(span)) index = TruncToInt(view.first + (f - view.xMinimum) / span * (view.last - view.first));
    // The result may equal count, one past the last point, so check it before using it as an
    // index. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    return std::clamp(index, 0, std::max(count, 0));
}

std::optional<ViewWindow> WheelZoom(const ViewWindow& view, double fullMinimum, double fullMaximum, int count, double c,
                                    int delta) {
    const double span = view.xMaximum - view.xMinimum;
    if (!UsableSpan(span) || !std::isfinite(c)) return std::nullopt;
    double factor = kZoomOutFactor;
    if (delta > 0) {
        // The test uses the span before the zoom. With a full span of 100, a span of 11 may still
        // shrink to 8.8; the next zoom in is then refused because 10 > 8.8.
        if (kZoomFloor * (fullMaximum - fullMinimum) > span) return std::nullopt;
        factor = kZoomInFactor;
    }
    ViewWindow next;
    // The value c keeps its relative place in the window. Zooming 0..100 in about c = 50 gives 0 *
    // 0.8 + 0.2 * 50 = 10 and 100 * 0.8 + 10 = 90.
    next.xMinimum = view.xMinimum * factor + (1.0 - factor) * c;
    next.xMaximum = view.xMaximum * factor + (1.0 - factor) * c;
    const double points = view.last - view.first;
    next.first = TruncToInt(view.first + (next.xMinimum - view.xMinimum) / span * points);
    next.last = TruncToInt(view.first + (next.xMaximum - view.xMinimum) / span * points);
    // Range and index are pinned together when either passes its end, so the x axis and the point
    // window keep naming the same edge.
    if (next.xMinimum < fullMinimum || next.first < 0) {
        next.xMinimum = fullMinimum;
        next.first = 0;
    }
    if (next.xMaximum > fullMaximum || next.last > count) {
        next.xMaximum = fullMaximum;
        next.last = count;
    }
    return next;
}

ViewWindow ClampView(const ViewWindow& view, int count) {
    ViewWindow out = view;
    const int n = std::max(count, 0);
    out.first = std::clamp(view.first, 0, n);
    // The clamped first is the lower bound here, so a reversed window becomes an empty one.
    out.last = std::clamp(view.last, out.first, n);
    return out;
}

std::optional<ColumnSpan> BandColumns(double low, double high, double fullMinimum, double fullMaximum,
                                      double xMinimum, double xMaximum, const PlotRect& plot) {
    low = std::max(low, fullMinimum);
    high = std::min(high, fullMaximum);
    // Written as a negated comparison so that a NaN edge is rejected too.
    if (!(low <= high)) return std::nullopt;
    double span = xMaximum - xMinimum;
    if (span == 0.0) span = 0.001;
    if (!std::isfinite(span)) return std::nullopt;
    const double a = std::max(low - xMinimum, 0.0);
    // Only the upper edge is cut to the span. A band right of the window therefore gives from >
    // to, and one left of it gives from == to; callers must skip both. For a window 100..200 and a
    // band 90..150, a = 0 and b = 50, which is the left half of the plot.
    const double b = std::min(std::max(high - xMinimum, 0.0), span);
    const double width = std::abs(plot.right - plot.left);
    return ColumnSpan{TruncToInt(width * a / span + plot.left), TruncToInt(width * b / span + plot.left)};
}

std::vector<int> GridRows(double yFullMinimum, double yFullMaximum, const PlotRect& plot) {
    std::vector<int> rows;
    const float n = static_cast<float>((yFullMaximum - yFullMinimum) / kGridStep);
    // Below two steps there is no inner line, and a negative n would turn into a huge size in
    // reserve. A range of -20..40 gives n = 12 and so 11 lines, counted down from the top.
    if (!std::isfinite(n) || n < 2.0f) return rows;
    // More lines than rows would only repaint the same rows; outside ranges cannot make it huge.
    const int lines = std::min(TruncToInt(n) - 1, std::max(plot.bottom - plot.top, 0));
    rows.reserve(static_cast<std::size_t>(lines));
    for (int k = 1; k <= lines; ++k)
        rows.push_back(TruncToInt(plot.top + static_cast<float>(k) * static_cast<float>(plot.bottom - plot.top) / n));
    return rows;
}

std::array<int, 9> GridColumns(const PlotRect& plot) {
    std::array<int, 9> columns{};
    for (int k = 1; k <= 9; ++k)
        columns[static_cast<std::size_t>(k - 1)] =
            TruncToInt(plot.left + static_cast<float>(k) * static_cast<float>(plot.right - plot.left) / 10.0f);
    return columns;
}

std::optional<ReadoutRows> ReadoutPlace(int my, const PlotRect& plot) {
    if (plot.top < my && my < plot.bottom - kReadoutFlipDistance) return ReadoutRows{my + 20, my + 40};
    if (my > plot.bottom - kReadoutFlipDistance && my > plot.top) return ReadoutRows{my - 60, my - 40};
    return std::nullopt;
}

// The three regions do not overlap, so the order of the tests does not matter. The narrow gaps
// between them belong to None.
TimeClickRegion TimeGraphRegion(int x, int y, const PlotRect& plot, const PlotRect& client) {
    if (x >= plot.left && x < plot.right && y >= plot.bottom + 2 && y < client.bottom - 1) return TimeClickRegion::Strip;
    if (x >= client.left + 1 && x < plot.left - 1 && y >= plot.top && y < plot.bottom) return TimeClickRegion::Side;
    if (x >= plot.left && x < plot.right && y >= plot.top && y < plot.bottom) return TimeClickRegion::Plot;
    return TimeClickRegion::None;
}

std::optional<double> SeekFraction(int x, const PlotRect& plot, double xMinimum, double xMaximum, double fullMinimum,
                                   double fullMaximum) {
    const int width = plot.right - plot.left;
    const double full = fullMaximum - fullMinimum;
    if (width == 0 || !UsableSpan(full)) return std::nullopt;
    // The first term is the offset inside the visible window as a share of the full range, the
    // second is where the window starts. With full 0..100, visible 20..60, width 400 and x = left
    // + 201, this is 0.5 * 0.4 + 0.2 = 0.4. The result is not limited to 0..1.
    const double f = static_cast<double>(x - plot.left - 1) / width * (xMaximum - xMinimum) / full +
                     (xMinimum - fullMinimum) / full;
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::optional<int> CursorColumn(int count, double position, const PlotRect& plot, double xMinimum, double xMaximum,
                                double fullMinimum, double fullMaximum) {
    const double full = fullMaximum - fullMinimum;
    if (count <= 0 || !std::isfinite(position) || !UsableSpan(full)) return std::nullopt;
    const double n = count;
    // The placement is done in points: i is the cursor's point, a the point at the left edge and s
    // the number of visible points. With 1000 points, full 0..100, visible 20..60 and position
    // 0.4, i = 400, a = 200 and s = 400, so the cursor stands at half the plot width.
    const int i = TruncToInt(n * position);
    const double a = n * (xMinimum - fullMinimum) / full;
    const double s = n * (xMaximum - xMinimum) / full;
    if (!UsableSpan(s)) return std::nullopt;
    const int c = TruncToInt((i - a) / s * (plot.right - plot.left) + plot.left);
    if (c < plot.left || c > plot.right) return std::nullopt;
    return c;
}

}  // namespace NS_GRAPH
