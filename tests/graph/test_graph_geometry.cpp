/*
 * Checks the pure arithmetic behind the graphs, without widgets: mapping between values and
 * pixels, wheel zoom, view clamping, channel bands, grid and readout placement, and the click
 * regions and seek positions of the time graph. Most tests run a table of cases through one
 * function and compare with numbers worked out by hand. Functions with no sensible answer return
 * an empty optional, while the plain mappings fall back to an edge of the plot or view, so both
 * kinds are fed empty ranges and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/graph_geometry.h"

using namespace NS_GRAPH;

namespace {
const PlotRect kPlot{0, 19, 1890, 446};  // a 1890 x 465 window with a 14-pixel title line
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// Fractions are dropped towards zero, NaN becomes 0, and anything too large is held at plus or
// minus kPixelLimit. A bare cast of such values to int would be undefined behaviour.
TEST(GraphGeometry, TruncationIsSafeForEveryDouble) {
    struct Case {
        double in;
        int out;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {0.0, 0}, {kNaN, 0}, {kInf, kPixelLimit}, {-kInf, -kPixelLimit},
                 {1e300, kPixelLimit}, {-1e300, -kPixelLimit}};
    for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}

// With a 14-pixel title line the plot starts at row 14 + 5 = 19 and ends 19 rows above the
// client's bottom, 300 - 19 = 281.
TEST(GraphGeometry, PlotRectanglesOfBothGraphs) {
    const PlotRect client{0, 0, 800, 300};
    const PlotRect spectrum = SpectrumPlotRect(client, 14);
    EXPECT_EQ(spectrum.left, 0);
    EXPECT_EQ(spectrum.right, 800);
    EXPECT_EQ(spectrum.top, 19);
    EXPECT_EQ(spectrum.bottom, 281);
    // The time graph widens or narrows symmetrically by the widest label beyond 65 pixels.
    struct Case {
        // The margin is the widest label minus 65: a label of 80 gives 15 on each side, and one of
        // 60 gives -5, so the plot then reaches beyond the client area.
        int widest, left, right;
    } cases[] = {{60, -5, 805}, {80, 15, 785}, {65, 0, 800}};
    for (const auto& c : cases) {
        const PlotRect t = TimePlotRect(client, 14, c.widest);
        EXPECT_EQ(t.left, c.left) << c.widest;
        EXPECT_EQ(t.right, c.right) << c.widest;
        EXPECT_EQ(t.top, 19);
        EXPECT_EQ(t.bottom, 281);
    }
}

TEST(GraphGeometry, FrequencyToColumnRoundTripsWithinOnePixel) {
    const double lo = 100.0, hi = 101.024;
    for (int width : {100, 777, 1890, 4096}) {
        // A left edge of 3 instead of 0 makes the test fail if either direction forgets the plot's
        // offset.
        const PlotRect plot{3, 10, 3 + width, 200};
        for (int column = plot.left; column <= plot.right; column += 7) {
            const double f = FrequencyOfColumn(column, lo, hi, plot);
            const int back = ColumnOf(f, lo, hi, plot);
            EXPECT_LE(std::abs(back - column), 1) << width << " " << column;
        }
        for (double f = lo; f <= hi; f += 0.0173) {
            const int column = ColumnOf(f, lo, hi, plot);
            // A column can be no finer than one pixel's share of the range, for example 0.01024 at
            // width 100. The 1e-12 allows for floating-point rounding.
            EXPECT_LE(std::abs(FrequencyOfColumn(column, lo, hi, plot) - f), (hi - lo) / width + 1e-12) << width;
        }
    }
}

// A click at x means what the wheel mapping gives for x - 1, so the range minimum lies at left +
// 1, not at left.
TEST(GraphGeometry, ClickFrequencyIsOnePixelLeftOfTheWheelMapping) {
    EXPECT_DOUBLE_EQ(ClickFrequency(kPlot.left + 1, 100.0, 101.0, kPlot), 100.0);
    EXPECT_DOUBLE_EQ(ClickFrequency(501, 100.0, 101.0, kPlot), FrequencyOfColumn(500, 100.0, 101.0, kPlot));
}

// Rows grow downwards, so the lowest value sits on the bottom row and the highest on the top row.
TEST(GraphGeometry, RowMappingEndsAndInverse) {
    EXPECT_EQ(RowOf(-70.0, -70.0, 20.0, kPlot), kPlot.bottom);
    EXPECT_EQ(RowOf(20.0, -70.0, 20.0, kPlot), kPlot.top);
    for (int row = kPlot.top; row <= kPlot.bottom; row += 13)
        EXPECT_LE(std::abs(RowOf(ValueOfRow(row, -70.0, 20.0, kPlot), -70.0, 20.0, kPlot) - row), 1) << row;
}

// With an empty range or a NaN, a column falls back to the left edge and a row to the bottom. An
// infinite value is limited instead, landing kPixelLimit rows above the bottom. In the other
// direction, a plot without width gives the range minimum and one without height the maximum.
TEST(GraphGeometry, EmptyAndBrokenRangesMapWithoutDividingByZero) {
    EXPECT_EQ(ColumnOf(5.0, 3.0, 3.0, kPlot), kPlot.left);
    EXPECT_EQ(ColumnOf(kNaN, 0.0, 1.0, kPlot), kPlot.left);
    EXPECT_EQ(ColumnOf(1.0, kNaN, 1.0, kPlot), kPlot.left);
    EXPECT_EQ(RowOf(5.0, 7.0, 7.0, kPlot), kPlot.bottom);
    EXPECT_EQ(RowOf(kInf, 0.0, 1.0, kPlot), kPlot.bottom - kPixelLimit);
    const PlotRect flat{10, 50, 10, 50};
    EXPECT_DOUBLE_EQ(FrequencyOfColumn(30, 1.0, 2.0, flat), 1.0);
    EXPECT_DOUBLE_EQ(ValueOfRow(80, -10.0, 20.0, flat), 20.0);
}

TEST(GraphGeometry, WheelZoomKeepsTheFrequencyUnderTheMouse) {
    const double lo = 100.0, hi = 101.024;
    const ViewWindow full{lo, hi, 0, 4096};
    for (int column : {0, 300, 945, 1500, 1889}) {
        const double c = FrequencyOfColumn(column, lo, hi, kPlot);
        const auto in = WheelZoom(full, lo, hi, 4096, c, 120);
        ASSERT_TRUE(in) << column;
        EXPECT_NEAR(in->xMaximum - in->xMinimum, 0.8 * (hi - lo), 1e-9);
        EXPECT_NEAR(FrequencyOfColumn(column, in->xMinimum, in->xMaximum, kPlot), c, 1e-9) << column;
        // Point window follows the same fractions of the old one.
        EXPECT_EQ(in->first, static_cast<int>((in->xMinimum - lo) / (hi - lo) * 4096));
        // Zooming out goes by 1.2, not 1 / 0.8, so one notch in and one out leave 0.8 * 1.2 = 0.96
        // of the full span. That still fits inside the full range, so neither end is pinned and
        // the frequency under the mouse holds.
        const auto out = WheelZoom(*in, lo, hi, 4096, c, -120);
        ASSERT_TRUE(out);
        EXPECT_NEAR(FrequencyOfColumn(column, out->xMinimum, out->xMaximum, kPlot), c, 1e-9) << column;
        EXPECT_NEAR(out->xMaximum - out->xMinimum, 0.96 * (hi - lo), 1e-9);
    }
}

// A step is accepted while the span is still at least a tenth of the full one, so the last
// accepted step may end below it. From 10.7 the eleventh step leads to 8.6, and from there
// WheelZoom returns nothing, which ends the loop.
TEST(GraphGeometry, WheelZoomStopsBetweenEightAndTenPercentOfTheFullSpan) {
    ViewWindow v{0.0, 100.0, 0, 4096};
    int zooms = 0;
    while (auto next = WheelZoom(v, 0.0, 100.0, 4096, 50.0, 120)) {
        v = *next;
        // Stops the loop with a failure if the zoom floor should ever stop working.
        ASSERT_LT(++zooms, 100);
    }
    const double span = v.xMaximum - v.xMinimum;
    EXPECT_LT(span, 10.0);
    EXPECT_GE(span, 8.0);
    EXPECT_EQ(zooms, 11);  // 0.8^11 = 0.086
}

TEST(GraphGeometry, ZoomingOutPastAnEndPinsItToTheFullRange) {
    struct Case {
        // In the first case the left side grows from 9.9 to 11.88, which would put the minimum at
        // -1.48, so it is pinned to 0; the maximum becomes 10.4 + 1.2 * 10.1 = 22.52. Points
        // follow the old window's scale: in the second case the first point is 3276 - 2.2 / 20 *
        // 820 = 3185.8, cut to 3185.
        ViewWindow view;
        double c;
        ViewWindow want;
    } cases[] = {
        // Near the left end: the minimum goes below the full range.
        {{0.5, 20.5, 20, 840}, 10.4, {0.0, 22.52, 0, 922}},
        // Near the right end.
        {{80.0, 100.0, 3276, 4096}, 91.0, {77.8, 100.0, 3185, 4096}},
        // Both ends.
        {{1.0, 99.0, 41, 4055}, 50.0, {0.0, 100.0, 0, 4096}},
    };
    for (const auto& c : cases) {
        const auto got = WheelZoom(c.view, 0.0, 100.0, 4096, c.c, -120);
        ASSERT_TRUE(got);
        EXPECT_NEAR(got->xMinimum, c.want.xMinimum, 1e-9);
        EXPECT_NEAR(got->xMaximum, c.want.xMaximum, 1e-9);
        EXPECT_EQ(got->first, c.want.first);
        EXPECT_EQ(got->last, c.want.last);
    }
}

// An empty optional means that the caller keeps its view: one case has a window of zero width, the
// other a NaN as the frequency under the mouse.
TEST(GraphGeometry, WheelZoomRefusesAnEmptyWindowOrAnUnplacedMouse) {
    EXPECT_FALSE(WheelZoom({5.0, 5.0, 0, 10}, 0.0, 10.0, 10, 5.0, 120));
    EXPECT_FALSE(WheelZoom({0.0, 10.0, 0, 10}, 0.0, 10.0, 10, kNaN, -120));
}

// The result keeps 0 <= first <= last <= count. A last point of -1 is therefore raised to the
// first point, giving 100..100, and a window wholly past the end shrinks to count..count.
TEST(GraphGeometry, ViewFromOutsideIsKeptInsideThePointCount) {
    struct Case {
        int first, last, count, wantFirst, wantLast;
    } cases[] = {{0, 4096, 4096, 0, 4096}, {-1, 5000, 4096, 0, 4096}, {100, -1, 4096, 100, 100},
                 {0, 4095, 3200, 0, 3200},  {10, 20, 0, 0, 0},        {5000, 6000, 4096, 4096, 4096}};
    for (const auto& c : cases) {
        const ViewWindow v = ClampView({1.0, 2.0, c.first, c.last}, c.count);
        EXPECT_EQ(v.first, c.wantFirst) << c.first << ".." << c.last << " of " << c.count;
        EXPECT_EQ(v.last, c.wantLast) << c.first << ".." << c.last << " of " << c.count;
    }
}

TEST(GraphGeometry, PointIndexOfAChannelEdge) {
    const ViewWindow v{100.0, 101.024, 0, 4096};
    // 0.30001 / 1.024 * 4096 = 1200.04, cut to 1200. The extra 0.00001 keeps the product clear of
    // the whole number, where rounding could tip it down to 1199.
    EXPECT_EQ(PointIndexOf(100.30001, v, 4096), 1200);
    EXPECT_EQ(PointIndexOf(99.0, v, 4096), 0);
    EXPECT_EQ(PointIndexOf(102.0, v, 4096), 4096);
    EXPECT_EQ(PointIndexOf(kNaN, v, 4096), 0);
    // With an empty window there is no scale to use, so the result is the window's first point, 7.
    EXPECT_EQ(PointIndexOf(100.5, {3.0, 3.0, 7, 9}, 4096), 7);
}

// Columns are relative to the visible window and then limited to the plot. For 20..30 seen through
// 25..75, the start would be column -100 and becomes 0, and the end is 5 / 50 * 1000 = 100.
TEST(GraphGeometry, BandsAreCutAtTheFullRangeAndTheVisibleWindow) {
    const PlotRect plot{0, 10, 1000, 100};
    struct Case {
        double low, high, xMin, xMax;
        int from, to;
    } cases[] = {
        {20.0, 30.0, 0.0, 100.0, 200, 300},   // inside
        {-10.0, 30.0, 0.0, 100.0, 0, 300},    // cut at the full minimum
        {90.0, 120.0, 0.0, 100.0, 900, 1000}, // cut at the full maximum
        {20.0, 30.0, 25.0, 75.0, 0, 100},     // starts left of the visible window
        {70.0, 90.0, 25.0, 75.0, 900, 1000},  // ends right of it
    };
    for (const auto& c : cases) {
        const auto span = BandColumns(c.low, c.high, 0.0, 100.0, c.xMin, c.xMax, plot);
        ASSERT_TRUE(span) << c.low;
        EXPECT_EQ(span->from, c.from) << c.low << ".." << c.high;
        EXPECT_EQ(span->to, c.to) << c.low << ".." << c.high;
    }
    // A band wholly outside the full range has no columns at all, so the result is empty rather
    // than a zero-width span at the edge.
    EXPECT_FALSE(BandColumns(110.0, 120.0, 0.0, 100.0, 0.0, 100.0, plot));
    // A visible span of 0 counts as 0.001.
    const auto zero = BandColumns(50.0, 60.0, 0.0, 100.0, 50.0, 50.0, plot);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->from, 0);
    EXPECT_EQ(zero->to, 1000);
}

// Lines are drawn between the steps, not on the plot's edges: 18 steps over 450 rows are 25 rows
// each, giving 17 lines from 20 + 25 = 45 to 445. A range of a single step therefore has no line.
TEST(GraphGeometry, GridLinesEveryFiveUnitsAndNineColumns) {
    const PlotRect plot{0, 20, 1000, 470};
    const auto rows = GridRows(-70.0, 20.0, plot);  // 18 steps of 5 dB
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows.front(), 45);
    EXPECT_EQ(rows[8], 245);
    EXPECT_EQ(rows.back(), 445);
    const auto columns = GridColumns(plot);
    EXPECT_EQ(columns[0], 100);
    EXPECT_EQ(columns[8], 900);
    EXPECT_TRUE(GridRows(0.0, 5.0, plot).empty());
    EXPECT_TRUE(GridRows(0.0, kNaN, plot).empty());
    // A huge range must not produce a huge list; there is at most one line per pixel row of the
    // plot.
    EXPECT_LE(GridRows(0.0, 1e12, plot).size(), 450u);
}

// The flip row is 60 above the bottom, here 340. Above it the two texts start 20 and 40 rows below
// the mouse, and past it 60 and 40 rows above. Exactly on the flip row, and at or above the plot's
// top, nothing is shown.
TEST(GraphGeometry, ReadoutPlaceAboveAndBelowTheFlipRow) {
    const PlotRect plot{0, 20, 1000, 400};
    struct Case {
        int my;
        bool shown;
        int f, v;
    } cases[] = {{100, true, 120, 140}, {21, true, 41, 61}, {339, true, 359, 379}, {341, true, 281, 301},
                 {420, true, 360, 380}, {340, false, 0, 0}, {20, false, 0, 0},    {5, false, 0, 0}};
    for (const auto& c : cases) {
        const auto place = ReadoutPlace(c.my, plot);
        ASSERT_EQ(place.has_value(), c.shown) << c.my;
        if (!place) continue;
        EXPECT_EQ(place->frequencyTop, c.f) << c.my;
        EXPECT_EQ(place->valueTop, c.v) << c.my;
    }
}

// The cases probe both sides of each border. The strip takes rows 283 to 298 and the plot's
// columns, the side takes columns 1 to 13 and the plot's rows, and the plot takes columns 15 to
// 784 and rows 19 to 280. Row 282, column 14 and the outermost client pixels belong to no region.
TEST(TimeGraphGeometry, ClickRegions) {
    const PlotRect client{0, 0, 800, 300};
    const PlotRect plot{15, 19, 785, 281};  // widest label 80
    struct Case {
        int x, y;
        TimeClickRegion want;
    } cases[] = {
        {15, 283, TimeClickRegion::Strip}, {784, 298, TimeClickRegion::Strip}, {785, 290, TimeClickRegion::None},
        {100, 299, TimeClickRegion::None},  {100, 282, TimeClickRegion::None},  {1, 19, TimeClickRegion::Side},
        {13, 280, TimeClickRegion::Side},   {14, 100, TimeClickRegion::None},   {0, 100, TimeClickRegion::None},
        {1, 281, TimeClickRegion::None},    {15, 19, TimeClickRegion::Plot},    {784, 280, TimeClickRegion::Plot},
        {400, 281, TimeClickRegion::None},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeGraphRegion(c.x, c.y, plot, client), c.want) << c.x << "," << c.y;
    // A plot wider than the client leaves no side strip.
    EXPECT_EQ(TimeGraphRegion(1, 100, {-5, 19, 805, 281}, client), TimeClickRegion::Plot);
}

TEST(TimeGraphGeometry, ClicksAtTenthsOfThePlotSeekToTenthsOfTheFile) {
    // The width of 770 divides evenly by 10, so each x is exact and the tolerance can be as tight
    // as 1e-12.
    const PlotRect plot{15, 19, 785, 281};
    for (int k = 0; k <= 10; ++k) {
        const int x = plot.left + 1 + k * (plot.right - plot.left) / 10;
        const auto f = SeekFraction(x, plot, 0.0, 10000.0, 0.0, 10000.0);
        ASSERT_TRUE(f);
        EXPECT_NEAR(*f, k / 10.0, 1e-12) << k;
    }
    // The left and right edges of the plot land just below the window's start and end.
    const double width = plot.right - plot.left;
    EXPECT_DOUBLE_EQ(*SeekFraction(plot.left, plot, 0.0, 10000.0, 0.0, 10000.0), -1.0 / width);
    EXPECT_DOUBLE_EQ(*SeekFraction(plot.right, plot, 0.0, 10000.0, 0.0, 10000.0), (width - 1) / width);
}

TEST(TimeGraphGeometry, SeekFollowsTheZoomedWindow) {
    const PlotRect plot{0, 19, 1000, 281};
    // Column 501 is halfway across the plot, once the one-pixel click offset is taken off. Half of
    // the window 2500..5000 is 3750, which is 0.375 of the full range.
    const auto f = SeekFraction(501, plot, 2500.0, 5000.0, 0.0, 10000.0);
    ASSERT_TRUE(f);
    EXPECT_NEAR(*f, 0.25 + 0.5 * 0.25, 1e-12);
}

// Each case would otherwise divide by zero or carry a NaN or an infinity into the position: a plot
// without width, an empty full range, a NaN window start and an infinite full end.
TEST(TimeGraphGeometry, SeekIsNeverANonNumber) {
    EXPECT_FALSE(SeekFraction(10, {10, 0, 10, 100}, 0.0, 1.0, 0.0, 1.0));
    EXPECT_FALSE(SeekFraction(10, {0, 0, 100, 100}, 0.0, 1.0, 5.0, 5.0));
    EXPECT_FALSE(SeekFraction(10, {0, 0, 100, 100}, kNaN, 1.0, 0.0, 1.0));
    EXPECT_FALSE(SeekFraction(10, {0, 0, 100, 100}, 0.0, 1.0, 0.0, kInf));
}

// The position is a fraction of the full range, not of the window: 0.3 is point 3000, which lies
// 500 / 2500 = 0.2 into the window 2500..5000 and so at column 200. Both ends of the window still
// show the cursor, but no points, a NaN position or an empty window hide it.
TEST(TimeGraphGeometry, CursorColumnInsideAndOutsideTheWindow) {
    const PlotRect plot{0, 19, 1000, 281};
    struct Case {
        int count;
        double position, xMin, xMax;
        bool shown;
        int column;
    } cases[] = {
        {10000, 0.0, 0.0, 10000.0, true, 0},       {10000, 0.5, 0.0, 10000.0, true, 500},
        {10000, 1.0, 0.0, 10000.0, true, 1000},    {10000, 0.3, 2500.0, 5000.0, true, 200},
        {10000, 0.2, 2500.0, 5000.0, false, 0},    {10000, 0.6, 2500.0, 5000.0, false, 0},
        {0, 0.5, 0.0, 10000.0, false, 0},          {10000, kNaN, 0.0, 10000.0, false, 0},
        {10000, 0.5, 4000.0, 4000.0, false, 0},
    };
    for (const auto& c : cases) {
        const auto column = CursorColumn(c.count, c.position, plot, c.xMin, c.xMax, 0.0, 10000.0);
        ASSERT_EQ(column.has_value(), c.shown) << c.position << " " << c.xMin;
        if (column) {
            EXPECT_EQ(*column, c.column) << c.position;
        }
    }
}
