/*
 * Checks the arithmetic behind a waterfall display in three stages: choosing a colour for a value,
 * filling one row of pixels from a line of bins, and deciding how many rows are due at a given
 * time. ColourIndex picks an entry of the table from BuildColourTable, and BuildWaterfallRow does
 * this for the bins in view, leaving pixels it does not draw as they were. WaterfallRowClock keeps
 * state between calls, so its tests depend on the order of the times passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graph/waterfall_colours.h"
#include "graph/waterfall_line.h"
#include "graph/waterfall_timing.h"

using namespace NS_GRAPH;

TEST(WaterfallColours, TableEntries) {
    const ColourTable table = BuildColourTable();
    struct Case {
        // Several cases sit on both sides of a bend in the colour ramp: green starts to rise at
        // 171, blue to fall after 217, green to fall after 267 and red to fall after 375.
        int index, red, green, blue;
    } cases[] = {{0, 0, 0, 12},        {1, 0, 0, 12},        {170, 0, 0, 143},   {171, 0, 2, 146},
                 {217, 26, 123, 251},  {218, 30, 125, 245},  {266, 246, 251, 5}, {267, 255, 253, 0},
                 {268, 255, 251, 0},   {364, 255, 0, 0},     {370, 255, 0, 0},   {374, 255, 0, 0},
                 {375, 255, 0, 0},     {376, 244, 0, 0},     {399, 10, 0, 0}};
    for (const auto& c : cases) {
        const Rgb& e = table[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(e.red, c.red) << c.index;
        EXPECT_EQ(e.green, c.green) << c.index;
        EXPECT_EQ(e.blue, c.blue) << c.index;
    }
}

TEST(WaterfallColours, IndexOfAValueOnTheScale) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double v, low, high;
        // The finite cases fit 600 x (v - low) / (high - low), cut to a whole number and held to
        // 0..399: -87 gives 600 x 43 / 130 = 198.46, so 198. The table is therefore used up two
        // thirds of the way up the scale, near -43.3 here. The offset is added before the limits
        // apply, so 198 + 10 = 208, while 0 - 5 stays 0. NaN and a scale without width give 0.
        int offset, index;
    } cases[] = {
        {-130.0, -130.0, 0.0, 0, 0},    {-200.0, -130.0, 0.0, 0, 0},  {-40.0, -130.0, 0.0, 0, 399},
        {-43.5, -130.0, 0.0, 0, 399},   {-43.6, -130.0, 0.0, 0, 398}, {-87.0, -130.0, 0.0, 0, 198},
        {-87.0, -130.0, 0.0, 10, 208},  {-130.0, -130.0, 0.0, -5, 0}, {10.0, 0.0, 20.0, 0, 300},
        {kNaN, -130.0, 0.0, 0, 0},      {kInf, -130.0, 0.0, 0, 399},  {-kInf, -130.0, 0.0, 0, 0},
        {5.0, 5.0, 5.0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ColourIndex(c.v, c.low, c.high, c.offset), c.index) << c.v;
}

namespace {
// Rows are filled with this value first, so a pixel that still holds it was not drawn.
constexpr std::uint32_t kUnset = 0x12345678u;
const WaterfallScale kScale{-130.0, 0.0, 0};
// Takes the expected colour through the same index and table as the row builder, so the row tests
// check which bin lands on which pixel and not the colours themselves.
std::uint32_t ColourOf(double v) {
    static const ColourTable table = BuildColourTable();
    return ToArgb(table[static_cast<std::size_t>(ColourIndex(v, kScale.low, kScale.high, kScale.offset))]);
}
}  // namespace

TEST(WaterfallLine, FewerBinsThanPixelsGivesCellsOfTheirWidth) {
    const ColourTable table = BuildColourTable();
    const std::vector<double> v{-120.0, -100.0, -80.0, -60.0};
    std::vector<std::uint32_t> row(10, kUnset);
    BuildWaterfallRow(v.data(), 4, 0, 4, kScale, table, 10, row.data());  // 2.5 pixels per bin
    // Bin edges at 0, 2.5, 5, 7.5 and 10 are cut to 0, 2, 5, 7 and 10, so the cells are 2, 3, 2
    // and 3 pixels wide.
    const std::vector<std::uint32_t> want{ColourOf(-120), ColourOf(-120), ColourOf(-100), ColourOf(-100),
                                          ColourOf(-100), ColourOf(-80),  ColourOf(-80),  ColourOf(-60),
                                          ColourOf(-60),  ColourOf(-60)};
    EXPECT_EQ(row, want);
}

TEST(WaterfallLine, MoreBinsThanPixelsShowsTheLargestBin) {
    const ColourTable table = BuildColourTable();
    std::vector<double> v(400, -120.0);
    v[201] = -50.0;  // one narrow peak
    std::vector<std::uint32_t> row(100, kUnset);
    BuildWaterfallRow(v.data(), 400, 0, 400, kScale, table, 100, row.data());
    int peakPixels = 0;
    for (std::uint32_t c : row) {
        EXPECT_NE(c, kUnset);
        peakPixels += c == ColourOf(-50.0);
    }
    // Four bins share each pixel. The peak must win over its -120 neighbours without spreading
    // into a second pixel.
    EXPECT_EQ(peakPixels, 1);
    EXPECT_EQ(row[51], ColourOf(-50.0));
}

TEST(WaterfallLine, OnlyTheVisibleBinWindowIsDrawn) {
    const ColourTable table = BuildColourTable();
    std::vector<double> v{-120.0, -110.0, -100.0, -90.0, -80.0, -70.0};
    std::vector<std::uint32_t> row(4, kUnset);
    BuildWaterfallRow(v.data(), 6, 2, 4, kScale, table, 4, row.data());
    EXPECT_EQ(row, (std::vector<std::uint32_t>{ColourOf(-100), ColourOf(-100), ColourOf(-90), ColourOf(-90)}));
    // A window reaching past the count is cut to it.
    row.assign(4, kUnset);
    // Only bins 4 and 5 remain, and they are stretched over all four pixels; the cut comes before
    // the cell width is worked out.
    BuildWaterfallRow(v.data(), 6, 4, 99, kScale, table, 4, row.data());
    EXPECT_EQ(row, (std::vector<std::uint32_t>{ColourOf(-80), ColourOf(-80), ColourOf(-70), ColourOf(-70)}));
}

TEST(WaterfallLine, ValuesFarBelowTheScaleAndBrokenValuesStayUndrawn) {
    const ColourTable table = BuildColourTable();
    // step = 130 / 3 = 43 dB: values more than 20 steps (860 dB) below the top are not drawn.
    std::vector<double> v{-861.0, -859.0, std::numeric_limits<double>::quiet_NaN(), 50.0};
    std::vector<std::uint32_t> row(4, kUnset);
    BuildWaterfallRow(v.data(), 4, 0, 4, kScale, table, 4, row.data());
    EXPECT_EQ(row, (std::vector<std::uint32_t>{kUnset, ColourOf(-859.0), kUnset, ColourOf(50.0)}));
}

TEST(WaterfallLine, ScaleWithoutAStepDrawsNothing) {
    const ColourTable table = BuildColourTable();
    std::vector<double> v(8, -50.0);
    // The step is a third of the scale in whole numbers: 2 / 3 gives 0, the reversed scale gives a
    // negative step and equal ends give 0. None of them may draw.
    for (WaterfallScale s : {WaterfallScale{-2.0, 0.0, 0}, WaterfallScale{0.0, -130.0, 0}, WaterfallScale{5.0, 5.0, 0}}) {
        std::vector<std::uint32_t> row(8, kUnset);
        BuildWaterfallRow(v.data(), 8, 0, 8, s, table, 8, row.data());
        EXPECT_EQ(row, std::vector<std::uint32_t>(8, kUnset)) << s.low << ".." << s.high;
    }
}

TEST(WaterfallRowClock, SevenSecondsFillThePlotHeightAtAnyPaintRate) {
    for (int height : {60, 100, 400, 461, 1000}) {
        for (double interval : {1.0, 17.0, 17.5, 40.0, 60.0, 333.0}) {
            WaterfallRowClock clock;
            clock.Restart(5000.0, height);
            int rows = 0;
            double now = 5000.0;
            while (now < 5000.0 + kHistorySeconds * 1000.0) {
                // The last paint is moved to the exact end of the history, so every interval
                // covers the same total time.
                now = std::min(now + interval, 5000.0 + kHistorySeconds * 1000.0);
                rows += clock.RowsDue(now);
            }
            // One row lasts 7000 / height ms, about 117 ms at height 60. Paints 17 ms apart reach
            // the full count only if the time left over is carried from call to call; one row of
            // difference is allowed for the final remainder.
            EXPECT_NEAR(rows, height, 1) << height << " px, paint every " << interval << " ms";
        }
    }
}

TEST(WaterfallRowClock, APaintWithinOneRowTimeAddsNoRow) {
    WaterfallRowClock clock;
    clock.Restart(0.0, 400);  // 17.5 ms per row
    EXPECT_EQ(clock.RowsDue(17.0), 0);
    EXPECT_EQ(clock.RowsDue(17.4), 0);
    // Calls that return 0 do not use up time: 35 ms since the restart are two full rows. The call
    // at 40 leaves 5 ms waiting, which complete a row at 52.5.
    EXPECT_EQ(clock.RowsDue(35.0), 2);
    EXPECT_EQ(clock.RowsDue(40.0), 0);
    EXPECT_EQ(clock.RowsDue(52.5), 1);
}

TEST(WaterfallRowClock, AResizeKeepsSevenSecondsOnTheNewHeight) {
    WaterfallRowClock clock;
    clock.Restart(0.0, 800);
    int rows = 0;
    for (double t = 50.0; t <= 3500.0; t += 50.0) rows += clock.RowsDue(t);
    EXPECT_NEAR(rows, 400, 1);
    // Changes the row time from 8.75 to 17.5 ms without a restart. The first 3500 ms gave half of
    // 800 rows; the next 7000 ms must give all 400.
    clock.SetHeight(400);
    rows = 0;
    for (double t = 3550.0; t <= 3500.0 + 7000.0; t += 50.0) rows += clock.RowsDue(t);
    EXPECT_NEAR(rows, 400, 1);
}

TEST(WaterfallRowClock, AClockThatGoesBackAddsNoRowsAndCarriesOn) {
    WaterfallRowClock clock;
    clock.Restart(1000.0, 700);  // 10 ms per row
    EXPECT_EQ(clock.RowsDue(1100.0), 10);
    // The earlier time adds nothing but becomes the new starting point, so 80 is 30 ms later and
    // three rows are due.
    EXPECT_EQ(clock.RowsDue(50.0), 0);
    EXPECT_EQ(clock.RowsDue(80.0), 3);
    EXPECT_EQ(clock.RowsDue(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(WaterfallRowClock, NoHeightNoRows) {
    WaterfallRowClock clock;
    // With no height there is no row time to divide by, so however much time passes, nothing is
    // due; a negative height is treated alike.
    clock.Restart(0.0, 0);
    EXPECT_EQ(clock.RowsDue(100000.0), 0);
    clock.SetHeight(-5);
    EXPECT_EQ(clock.RowsDue(200000.0), 0);
}
