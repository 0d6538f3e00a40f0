/*
 * Drives a C2DGraph through its public calls rather than mouse events and checks the state it
 * reports: view, raw trace, display trace, channel band and repaint flag. Data enters through
 * SetData, which keeps the raw values, smooths them against earlier lines and writes the smoothed
 * line back into the caller's buffer. Tests that need points call SetPointCount first, because
 * data, views and flags are all cut to that count. The last two tests follow the repaint flag,
 * which a request clears and a paint sets again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <thread>
#include <vector>

#include "graph/spectrum_graph.h"
#include "tests/support/qt_app.h"

using namespace NS_GRAPH;

namespace {
struct GraphOps : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        g.SetYRange(-70.0, 20.0);
        g.SetXRange(100.0, 101.024);
    }
    C2DGraph g;
};
}  // namespace

// Such a call reports success, yet it keeps the 16 points and the view already set.
TEST_F(GraphOps, PointCountBelowOneChangesNothing) {
    ASSERT_TRUE(g.SetPointCount(16, true));
    EXPECT_TRUE(g.SetPointCount(0, true));
    EXPECT_TRUE(g.SetPointCount(-3, false));
    EXPECT_EQ(g.PointCount(), 16);
    EXPECT_EQ(g.View().last, 16);
}

TEST_F(GraphOps, PointCountResetsTheWindowAndEmptiesTheHistory) {
    ASSERT_TRUE(g.SetPointCount(100, true));
    g.SetView(100.2, 100.4, 20, 40);
    // Without the reset the first point stays at 20, but the last moves from 40 to the new count
    // of 50.
    ASSERT_TRUE(g.SetPointCount(50, false));
    EXPECT_EQ(g.View().first, 20) << "without reset the first point stays";
    EXPECT_EQ(g.View().last, 50);
    std::vector<double> line(50, 3.0);
    g.SetData(line.data(), 0, 50);
    // Needed so that the empty trace checked below is the work of the reset and was not empty all
    // along.
    ASSERT_NE(g.DisplayTrace()[0], TraceSmoother::kEmpty) << "the history holds a line before the reset";
    ASSERT_TRUE(g.SetPointCount(50, true));
    EXPECT_EQ(g.View().first, 0);
    EXPECT_DOUBLE_EQ(g.View().xMinimum, 100.0);
    EXPECT_DOUBLE_EQ(g.View().xMaximum, 101.024);
    ASSERT_EQ(g.DisplayTrace().size(), 50u);
    for (double v : g.DisplayTrace()) ASSERT_EQ(v, TraceSmoother::kEmpty);
}

TEST_F(GraphOps, DataPastTheEndIsCutAndTheRestLeftAlone) {
    ASSERT_TRUE(g.SetPointCount(10, true));
    struct Case {
        int index, n, stored;
    } cases[] = {{8, 5, 2}, {0, 10, 10}, {10, 3, 0}, {-1, 3, 0}, {3, 0, 0}, {3, -4, 0}};
    for (const auto& c : cases) {
        // Resetting for each case wipes the 7.0 values of the case before, which the count below
        // would otherwise pick up.
        ASSERT_TRUE(g.SetPointCount(10, true));
        // Holds 15 values, more than the largest count of 10 in the table, so SetData has enough
        // input in each case.
        std::vector<double> values(5 + 10, 7.0);
        g.SetData(values.data(), c.index, c.n);
        int stored = 0;
        // Reads the raw trace point by point through one-point ranges, whose end is exclusive.
        for (int i = 0; i < 10; ++i) stored += g.PeakOfRawTrace(i, i + 1) == 7.0;
        EXPECT_EQ(stored, c.stored) << c.index << "+" << c.n;
        if (c.stored > 0) { EXPECT_EQ(g.PeakOfRawTrace(c.index, c.index + 1), 7.0); }
    }
}

// Each new value is 0.7 of the previous smoothed one plus 0.3 of the input: -50 followed by -10
// gives -38. With no history yet, the first line passes unchanged.
TEST_F(GraphOps, SmoothingOfSuccessiveLinesReachesTheCaller) {
    ASSERT_TRUE(g.SetPointCount(4, true));
    std::vector<double> line{-50.0, -50.0, -50.0, -50.0};
    g.SetData(line.data(), 0, 4);
    EXPECT_EQ(line[0], -50.0) << "the first line is shown unchanged";
    line.assign(4, -10.0);
    g.SetData(line.data(), 0, 4);
    EXPECT_NEAR(line[2], 0.7 * -50.0 + 0.3 * -10.0, 1e-12);
    EXPECT_NEAR(g.DisplayTrace()[2], line[2], 1e-12);
    EXPECT_EQ(g.PeakOfRawTrace(0, 4), -10.0) << "the raw trace keeps the values as given";
    g.SetSmoothing(false);
    line.assign(4, 3.0);
    g.SetData(line.data(), 0, 4);
    EXPECT_EQ(line[1], 3.0);
    EXPECT_EQ(g.DisplayTrace()[1], 3.0);
}

TEST_F(GraphOps, SmoothMenuCommandTogglesAndRestarts) {
    ASSERT_TRUE(g.SetPointCount(2, true));
    std::vector<double> line{0.0, 0.0};
    g.SetData(line.data(), 0, 2);
    g.OnSmooth();
    EXPECT_FALSE(g.Smoothing());
    g.OnSmooth();
    EXPECT_TRUE(g.Smoothing());
    line = {20.0, 20.0};
    g.SetData(line.data(), 0, 2);
    // Had the old line of zeros survived, the result would be 0.3 * 20 = 6 instead of 20.
    EXPECT_EQ(line[0], 20.0) << "the history restarted with the toggle";
}

TEST_F(GraphOps, ChannelBandAndItsPeak) {
    ASSERT_TRUE(g.SetPointCount(4096, true));
    // With 4000 points per unit the edges fall on 800.04 and 1600.04, so cutting to whole points
    // cannot slip to 799 or 1599.
    g.SetChannelBand(100.20001, 100.40001);
    EXPECT_NEAR(g.GetChannelCentre(), 100.30001, 1e-12);
    const auto [first, last] = g.BandPointRange();
    EXPECT_EQ(first, 800);
    EXPECT_EQ(last, 1600);
    std::vector<double> line(4096, -90.0);
    line[1000] = -35.0;
    line[2000] = -5.0;  // outside the band
    g.SetData(line.data(), 0, 4096);
    EXPECT_EQ(g.PeakOfRawTrace(first, last), -35.0);
    // An empty range gives the marker kNoBandPeak, and one that reaches past both ends is cut to
    // the trace, so it finds the -5 at point 2000.
    EXPECT_EQ(g.PeakOfRawTrace(5, 5), kNoBandPeak);
    EXPECT_EQ(g.PeakOfRawTrace(-10, 100000), -5.0);
}

// A new vertical range leaves the band alone. A new horizontal range moves the centre to its
// middle, 200.5, and sets the band's points to 0 and 0.
TEST_F(GraphOps, RangeSlidersKeepTheChannelButARetuneResetsIt) {
    ASSERT_TRUE(g.SetPointCount(4096, true));
    g.SetChannelBand(100.2, 100.4);
    const auto band = g.BandPointRange();
    g.SetYRange(-95.0, 20.0);
    EXPECT_NEAR(g.GetChannelCentre(), 100.3, 1e-12);
    EXPECT_EQ(g.BandPointRange(), band);
    g.SetXRange(200.0, 201.0);
    EXPECT_NEAR(g.GetChannelCentre(), 200.5, 1e-12);
    EXPECT_EQ(g.BandPointRange(), (std::pair<int, int>{0, 0}));
}

// The point numbers are corrected, while the visible minimum is taken as given.
TEST_F(GraphOps, ViewFromOutsideIsClampedToThePointCount) {
    ASSERT_TRUE(g.SetPointCount(3200, true));
    g.SetView(100.1, 100.9, -1, 4096);
    EXPECT_EQ(g.View().first, 0);
    EXPECT_EQ(g.View().last, 3200);
    EXPECT_DOUBLE_EQ(g.View().xMinimum, 100.1);
}

// A hundred flags for eight points, a null pointer and a negative length must all be accepted
// without changing the count.
TEST_F(GraphOps, PointFlagsBeyondTheCountAreIgnored) {
    ASSERT_TRUE(g.SetPointCount(8, true));
    std::vector<int> flags(100, 1);
    g.SetPointFlags(flags.data(), 100);
    g.SetPointFlags(nullptr, 8);
    g.SetPointFlags(flags.data(), -5);
    EXPECT_EQ(g.PointCount(), 8);
}

TEST_F(GraphOps, RepaintRequestBeforeTheFirstPaintOnlyClearsTheFlag) {
    EXPECT_TRUE(g.RepaintArmed());
    // The widget has not been shown yet, so the request clears the flag but leads to no paint, and
    // the flag stays clear until the first real one.
    g.RequestRepaint();
    EXPECT_FALSE(g.RepaintArmed());
    QCoreApplication::processEvents();
    EXPECT_FALSE(g.RepaintArmed()) << "no paint came of it";
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.RepaintArmed(); }, 2000)) << "the first paint arms it again";
}

TEST_F(GraphOps, WorkerThreadRepaintsThroughTheEventQueue) {
    ASSERT_TRUE(g.SetPointCount(4096, true));
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Waits for the first paint to be done, so that the flag is known to be set before the worker
    // starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.RepaintArmed(); }, 2000));
    std::thread spectrum([&] {
        std::vector<double> line(4096, -40.0);
        for (int i = 0; i < 20; ++i) {
            g.SetData(line.data(), 0, 4096);
            g.RequestRepaint();
        }
    });
    // The join comes before the check because the worker uses g by reference. Meanwhile this
    // thread runs no events, so a queued repaint cannot be painted yet and the flag must still be
    // clear. qWaitFor then runs the event loop, and the paint sets the flag again.
    spectrum.join();
    EXPECT_FALSE(g.RepaintArmed()) << "requested, not yet painted";
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.RepaintArmed(); }, 2000)) << "the queued repaint was painted";
}
