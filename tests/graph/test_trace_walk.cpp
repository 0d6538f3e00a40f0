/*
 * Checks how a trace of values becomes line segments and fill strokes in pixel coordinates. A
 * Trace holds the values and flags, its Input method describes them to WalkLine and WalkFill, and
 * the tests compare the resulting segments with rows and columns worked out by hand or by RowOf
 * and PointStep. The cases cover cutting at the plot edges, the choice of pen, and the two ways of
 * handling several points in one column: their maximum, or the full span of their strokes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graph/trace_walk.h"

using namespace NS_GRAPH;

namespace {
// y 0..10 on rows 110 (bottom) .. 10 (top): row = 110 - 10 v.
const PlotRect kSmallPlot{0, 10, 200, 110};

// Input hands out pointers into these vectors, so the Trace has to outlive the TraceInput and its
// vectors must not be resized in between.
struct Trace {
    std::vector<double> raw, display;
    std::vector<int> flags;
    TraceInput Input(const PlotRect& plot, double yMin, double yMax, bool maximumPerColumn = true) const {
        TraceInput in;
        in.raw = raw.data();
        in.display = display.data();
        // Without flags the pointer is null, and the whole trace goes to the normal pen.
        in.flags = flags.empty() ? nullptr : flags.data();
        in.count = static_cast<int>(raw.size());
        in.first = 0;
        // The window is half open: last is one past the final point.
        in.last = in.count;
        in.yMinimum = yMin;
        in.yMaximum = yMax;
        in.plot = plot;
        in.maximumPerColumn = maximumPerColumn;
        return in;
    }
};

bool SameSegment(const Segment& a, const Segment& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
}  // namespace

TEST(TraceWalk, PointStepIsColumnsPerVisiblePoint) {
    // Both edge columns count, so columns 0 to 1890 are 1891 columns. Likewise 201 / 3 = 67 in the
    // next case, and an empty window gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(PointStep({0, 0, 1890, 10}, 0, 4096), 1891.0f / 4096.0f);
    EXPECT_FLOAT_EQ(PointStep({0, 0, 200, 10}, 0, 3), 67.0f);
    EXPECT_FLOAT_EQ(PointStep({0, 0, 200, 10}, 5, 5), 0.0f);
}

TEST(TraceWalk, ColumnMaximumTakesItsOwnPointsOnly) {
    const double v[] = {1, 5, 2, 9, 3};
    // The end index is left out: points 0 to 2 give 5, and the 9 at index 3 belongs to the next
    // column.
    EXPECT_EQ(ColumnMaximum(v, 5, 0, 3), 5);
    EXPECT_EQ(ColumnMaximum(v, 5, 3, 4), 9);
    EXPECT_EQ(ColumnMaximum(v, 5, 4, 4), 3);  // at least the first point
    EXPECT_EQ(ColumnMaximum(v, 5, 2, 99), 9); // never beyond the count
}

TEST(TraceWalk, NarrowPeakReachesItsRowAtAnyWidth) {
    constexpr int kCount = 4096;
    const double peak = 10.0, floor = -60.0;
    for (int peakIndex : {1000, 2047, 3333}) {
        Trace t;
        t.raw.assign(kCount, floor);
        t.raw[peakIndex] = peak;
        t.display = t.raw;
        // These widths run from about 41 points per column to more columns than points, so the
        // peak is tested both when it shares a column and when it has its own.
        for (int width : {100, 333, 1000, 1890, 2048, 4095, 4096, 6000}) {
            const PlotRect plot{0, 20, width, 460};
            const int peakRow = RowOf(peak, -70.0, 20.0, plot);
            std::vector<Segment> normal, highlighted;
            WalkLine(t.Input(plot, -70.0, 20.0), normal, highlighted);
            ASSERT_FALSE(normal.empty());
            // For example, at width 100 the step is 101 / 4096 = 0.0247, which puts point 2047
            // near column 50.5.
            const double expectedColumn = static_cast<double>(peakIndex) * PointStep(plot, 0, kCount);
            bool found = false;
            for (const Segment& s : normal)
                if (s.y2 == peakRow) {
                    found = true;
                    EXPECT_NEAR(s.x2, expectedColumn, 2.0) << width;
                }
            EXPECT_TRUE(found) << "peak " << peakIndex << " lost at width " << width;
            std::vector<Segment> fill;
            WalkFill(t.Input(plot, -70.0, 20.0), fill);
            EXPECT_TRUE(std::any_of(fill.begin(), fill.end(), [&](const Segment& s) { return s.y2 == peakRow; }))
                << width;
        }
    }
}

TEST(TraceWalk, TraceGoingOutIsCutAtTheEdgeAndOutsideToOutsideIsNotDrawn) {
    // In at 5, above the plot at 20, below it at -10.
    Trace t{{5.0, 20.0, -10.0}, {5.0, 20.0, -10.0}, {}};
    std::vector<Segment> normal, highlighted;
    WalkLine(t.Input(kSmallPlot, 0.0, 10.0), normal, highlighted);
    // (0,60) to (67,-90) meets the top row 10 at x = 50 x 67 / 150 = 22.3; the segment from
    // above to below the plot is dropped although the straight line crosses it.
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_TRUE(SameSegment(normal[0], {0, 60, 22, 10}));
    std::vector<Segment> fill;
    WalkFill(t.Input(kSmallPlot, 0.0, 10.0), fill);
    ASSERT_EQ(fill.size(), 2u);
    // Fill strokes stand on the bottom row, 110: one under the first point and one under the place
    // where the trace leaves the plot.
    EXPECT_TRUE(SameSegment(fill[0], {0, 110, 0, 60}));
    EXPECT_TRUE(SameSegment(fill[1], {22, 110, 22, 10}));
}

TEST(TraceWalk, TraceComingInStartsAtTheEdge) {
    // Below the plot at -10, in at 5: (0,210) to (67,60) meets the bottom row 110 at x = 44.7.
    Trace t{{-10.0, 5.0}, {-10.0, 5.0}, {}};
    TraceInput in = t.Input({0, 10, 133, 110}, 0.0, 10.0);  // m = 134 / 2 = 67
    std::vector<Segment> normal, highlighted;
    WalkLine(in, normal, highlighted);
    ASSERT_EQ(normal.size(), 1u);
    // The crossing at 44.7 becomes column 44, so the fraction is cut off, not rounded.
    EXPECT_TRUE(SameSegment(normal[0], {44, 110, 67, 60}));
    std::vector<Segment> fill;
    WalkFill(in, fill);
    EXPECT_TRUE(fill.empty()) << "no stroke while the previous point is outside";
}

TEST(TraceWalk, FirstPointComesFromTheRawTrace) {
    // The two traces differ only at the first point, so the starting row tells which one was read:
    // raw 2 gives 110 - 20 = 90, display 8 would give 30.
    Trace t{{2.0, 4.0, 4.0}, {8.0, 4.0, 4.0}, {}};
    std::vector<Segment> normal, highlighted;
    WalkLine(t.Input(kSmallPlot, 0.0, 10.0), normal, highlighted);
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal[0].y1, 90);  // raw 2, not display 8
    EXPECT_EQ(normal[0].y2, 70);
}

TEST(TraceWalk, HighlightedPointsGoToTheHighlightPen) {
    Trace t{{5, 5, 6, 6}, {5, 5, 6, 6}, {0, 0, 1, 0}};
    std::vector<Segment> normal, highlighted;
    WalkLine(t.Input({0, 10, 199, 110}, 0.0, 10.0), normal, highlighted);  // m = 50
    ASSERT_EQ(highlighted.size(), 1u);
    // The flag of a segment's end point picks the pen. Point 2 is flagged, so the segment arriving
    // at it is highlighted and the one leaving it for point 3 is normal.
    EXPECT_TRUE(SameSegment(highlighted[0], {50, 60, 100, 50}));
    ASSERT_EQ(normal.size(), 2u);
    EXPECT_TRUE(SameSegment(normal[0], {0, 60, 50, 60}));
    EXPECT_TRUE(SameSegment(normal[1], {100, 50, 150, 50}));
}

TEST(TraceWalk, NothingReachesPastTheRightEdge) {
    constexpr int kCount = 4096;
    Trace t;
    t.raw.assign(kCount, 0.0);
    // The values stay between -3 and 3 on a scale of -5 to 5, so nothing is cut at the top or
    // bottom and only the columns are put to the test.
    for (int i = 0; i < kCount; ++i) t.raw[i] = (i % 7) - 3.0;
    t.display = t.raw;
    for (int width : {50, 777, 1890, 5000}) {
        const PlotRect plot{3, 20, 3 + width, 400};
        std::vector<Segment> normal, highlighted, fill;
        WalkLine(t.Input(plot, -5.0, 5.0), normal, highlighted);
        WalkFill(t.Input(plot, -5.0, 5.0), fill);
        int widest = 0;
        for (const auto* list : {&normal, &fill})
            for (const Segment& s : *list) {
                EXPECT_GE(std::min(s.x1, s.x2), plot.left);
                widest = std::max({widest, s.x1, s.x2});
                EXPECT_GE(std::min(s.y1, s.y2), plot.top);
                EXPECT_LE(std::max(s.y1, s.y2), plot.bottom);
            }
        EXPECT_LE(widest, plot.right) << width;
        // The trace must also come within two columns of the right edge, so stopping early fails
        // just as overshooting does.
        EXPECT_GE(widest, plot.right - 2) << width;
    }
}

TEST(TraceWalk, TimeGraphStepsEveryPointEvenWhenSeveralShareAColumn) {
    constexpr int kCount = 15000;
    Trace t;
    t.raw.assign(kCount, 0.0);
    for (int i = 0; i < kCount; ++i) t.raw[i] = (i % 2) ? 1.0 : -1.0;  // alternating samples
    t.display = t.raw;
    // 15000 points on 1001 columns make about 15 per column, so practically every column holds
    // both a high and a low sample.
    const PlotRect plot{0, 20, 1000, 420};
    const int high = RowOf(1.0, -2.0, 2.0, plot), low = RowOf(-1.0, -2.0, 2.0, plot);
    auto columnsSpanningBoth = [&](bool maximumPerColumn) {
        std::vector<Segment> normal, highlighted;
        WalkLine(t.Input(plot, -2.0, 2.0, maximumPerColumn), normal, highlighted);
        std::vector<bool> spanned(plot.right + 1, false);
        // A span's larger row is one past its last drawn row, hence the strict comparison with
        // low.
        for (const Segment& s : normal)
            if (s.x1 == s.x2 && std::min(s.y1, s.y2) <= high && std::max(s.y1, s.y2) > low) spanned[s.x1] = true;
        return static_cast<int>(std::count(spanned.begin(), spanned.end(), true));
    };
    // Every point is drawn: each column shows the full swing of its samples.
    EXPECT_GE(columnsSpanningBoth(false), 990);
    // The spectrum's walk shows one value per column instead.
    EXPECT_EQ(columnsSpanningBoth(true), 0);
}

TEST(TraceWalk, PointsInOneColumnAreDrawnAsTheSpanTheirStrokesCover) {
    // m = 11 / 44 = 0.25: the first four points share column 0, rows 110, 60, 90, 30.
    Trace t;
    t.raw.assign(44, 5.0);
    t.raw[0] = 0.0;
    t.raw[1] = 5.0;
    t.raw[2] = 2.0;
    t.raw[3] = 8.0;
    t.display = t.raw;
    std::vector<Segment> normal, highlighted;
    WalkLine(t.Input({0, 10, 10, 110}, 0.0, 10.0, false), normal, highlighted);
    ASSERT_GE(normal.size(), 2u);
    // Strokes 110->60, 60->90 and 90->30 (end rows left out) cover rows 31..110.
    EXPECT_TRUE(SameSegment(normal[0], {0, 31, 0, 111}));
    EXPECT_TRUE(SameSegment(normal[1], {0, 30, 1, 60}));
}

TEST(TraceWalk, EmptyOrBrokenInputDrawsNothing) {
    Trace t{{1.0, 2.0}, {1.0, 2.0}, {}};
    std::vector<Segment> normal, highlighted, fill;
    TraceInput in = t.Input(kSmallPlot, 0.0, 10.0);
    // An empty window, a window starting past the two points and a null raw trace must each return
    // without adding a segment.
    in.first = 1;
    in.last = 1;
    WalkLine(in, normal, highlighted);
    in.first = 5;  // outside the count
    in.last = 9;
    WalkLine(in, normal, highlighted);
    WalkFill(in, fill);
    in = t.Input(kSmallPlot, 0.0, 10.0);
    in.raw = nullptr;
    WalkLine(in, normal, highlighted);
    EXPECT_TRUE(normal.empty());
    EXPECT_TRUE(highlighted.empty());
    EXPECT_TRUE(fill.empty());
}
