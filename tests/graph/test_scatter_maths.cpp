// The scatter window's point queue (lifetime, pruning, copies) and its geometry (where a point is
// drawn, the zoom limits), on an injected tick counter.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "graph/scatter_geometry.h"
#include "graph/scatter_queue.h"

using namespace NS_GRAPH;

namespace {

struct QueueFixture : ::testing::Test {
    std::uint32_t now = 1000;
    ScatterQueue queue{[this] { return now; }};

    std::vector<std::pair<double, double>> Live() {
        std::vector<std::pair<double, double>> points;
        queue.ForEachLivePoint([&](double x, double y) { points.emplace_back(x, y); });
        return points;
    }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(QueueFixture, ASetLivesForLessThanTheLifetime) {
    const struct {
        std::uint32_t ageMs;
        bool drawn;
    } cases[] = {{0, true}, {1, true}, {99, true}, {100, false}, {101, false}, {60000, false}};
    for (const auto& c : cases) {
        ScatterQueue q([&] { return now; });
        const double x = 1.5, y = -2.5;
        now = 5000;
        ASSERT_TRUE(q.Add(&x, &y, 1));
        now = 5000 + c.ageMs;
        int seen = 0;
        q.ForEachLivePoint([&](double px, double py) {
            ++seen;
            EXPECT_EQ(px, 1.5);
            EXPECT_EQ(py, -2.5);
        });
        EXPECT_EQ(seen, c.drawn ? 1 : 0) << "age " << c.ageMs;
        EXPECT_EQ(q.SetCount(), c.drawn ? 1u : 0u) << "age " << c.ageMs;
    }
}

TEST_F(QueueFixture, OlderSetsGoFirstAndYoungerOnesStay) {
    const double a[] = {1.0, 2.0}, b[] = {3.0};
    ASSERT_TRUE(queue.Add(a, a, 2));
    now += 60;
    ASSERT_TRUE(queue.Add(b, b, 1));
    now += 50;  // the first set is 110 ms old, the second 50 ms
    const auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].first, 3.0);
    EXPECT_EQ(queue.PointCount(), 1u);
}

TEST_F(QueueFixture, AgesAreRightAcrossTheTickCountersWrap) {
    now = 0xFFFFFFF0u;
    const double x = 4.0;
    ASSERT_TRUE(queue.Add(&x, nullptr, 1));
    now += 60;  // wraps past 0
    EXPECT_EQ(Live().size(), 1u);
    now += 40;
    EXPECT_TRUE(Live().empty());
}

TEST_F(QueueFixture, ANullYGivesZerosAndTheCallersArraysAreNotKept) {
    std::vector<double> x = {-7.0, 0.0, 7.0};
    ASSERT_TRUE(queue.Add(x.data(), nullptr, 3));
    x.assign(3, 99.0);
    const auto live = Live();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0], std::make_pair(-7.0, 0.0));
    EXPECT_EQ(live[1], std::make_pair(0.0, 0.0));
    EXPECT_EQ(live[2], std::make_pair(7.0, 0.0));
}

TEST_F(QueueFixture, NothingToCopyQueuesNothing) {
    const double x = 1.0;
    EXPECT_FALSE(queue.Add(&x, &x, 0));
    EXPECT_FALSE(queue.Add(&x, &x, -5));
    EXPECT_FALSE(queue.Add(nullptr, &x, 1));
    EXPECT_EQ(queue.SetCount(), 0u);
    EXPECT_EQ(queue.PointCount(), 0u);
}

TEST_F(QueueFixture, MemoryStaysFlatUnderTheStanagLoadWithNoPaint) {
    // 4096 points every 10 ms for 60 s of simulated time, and never a paint: adding alone prunes.
    std::vector<double> x(4096), y(4096);
    for (int i = 0; i < 4096; ++i) x[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] = 8192 - i;
    std::size_t mostSets = 0, mostPoints = 0;
    for (int step = 0; step < 6000; ++step) {
        ASSERT_TRUE(queue.Add(x.data(), y.data(), 4096));
        mostSets = std::max(mostSets, queue.SetCount());
        mostPoints = std::max(mostPoints, queue.PointCount());
        now += 10;
    }
    // Sets stamped 0, 10, ..., 90 ms before the newest one are younger than 100 ms.
    EXPECT_EQ(mostSets, 10u);
    EXPECT_EQ(mostPoints, 10u * 4096u);
    EXPECT_EQ(queue.SetCount(), 10u);
}

TEST(ScatterQueueThreads, AWriterAndAPainterShareTheQueue) {
    std::atomic<std::uint32_t> now{0};
    ScatterQueue queue([&] { return now.load(); });
    const std::vector<double> x(20, 1.0);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            queue.Add(x.data(), nullptr, 20);
            now.fetch_add(1);
        }
    });
    std::size_t most = 0;
    for (int i = 0; i < 2000; ++i) {
        std::size_t n = 0;
        queue.ForEachLivePoint([&](double px, double py) {
            if (px == 1.0 && py == 0.0) ++n;
        });
        most = std::max(most, n);
    }
    writer.join();
    // At most 101 sets of 20 are stamped within any 100 ms window of one-ms steps.
    EXPECT_LE(most, 101u * 20u);
    EXPECT_LE(queue.PointCount(), 101u * 20u);
}

// ---- geometry ----

TEST(ScatterGeometry, ThePlotCentreAndItsEdges) {
    const ScatterAxes axes{-7.0, 7.0, -7.0, 7.0};
    const int w = 90, h = 90;  // a 100 x 100 window
    const struct {
        double x, y;
        int column, row;
    } cases[] = {
        {0.0, 0.0, 44, 44},          // u = v = 45: the square covers 44..45, the centre
        {100.0, 0.0, 87, 44},        // beyond the right: the last columns inside the outline
        {-100.0, 0.0, 1, 44},        // beyond the left: the first columns inside the outline
        {0.0, 100.0, 44, 87},        // a larger y is drawn lower
        {0.0, -100.0, 44, 1},
        {7.0, 7.0, 87, 87},          // the range edge at the plot edge
        {3.5, -3.5, 66, 21},         // u = 67.5, v = 22.5
        {kInf, -kInf, 87, 1},
        {1e300, -1e300, 87, 1},
    };
    for (const auto& c : cases) {
        const auto cell = ScatterCellOf(c.x, c.y, axes, w, h);
        ASSERT_TRUE(cell) << c.x << "," << c.y;
        EXPECT_EQ(cell->column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(cell->row, c.row) << c.x << "," << c.y;
    }
}

TEST(ScatterGeometry, ASquareNeverTouchesTheOutlineOrLeavesThePlot) {
    const ScatterAxes axes{-7.0, 7.0, -7.0, 7.0};
    for (int w : {4, 5, 90, 1880})
        for (double x : {-1e9, -7.0, -6.99, 0.0, 6.99, 7.0, 1e9}) {
            const auto cell = ScatterCellOf(x, x, axes, w, w);
            ASSERT_TRUE(cell);
            // The outline is column 0 and column w - 1; the square covers column and column + 1.
            EXPECT_GE(cell->column, 1) << w << " " << x;
            EXPECT_LE(cell->column + 1, w - 2) << w << " " << x;
            EXPECT_GE(cell->row, 1) << w << " " << x;
            EXPECT_LE(cell->row + 1, w - 2) << w << " " << x;
        }
}

TEST(ScatterGeometry, NoCellForNoNumberOrNoRoom) {
    const ScatterAxes axes{-7.0, 7.0, -7.0, 7.0};
    EXPECT_FALSE(ScatterCellOf(kNaN, 0.0, axes, 90, 90));
    EXPECT_FALSE(ScatterCellOf(0.0, kNaN, axes, 90, 90));
    EXPECT_FALSE(ScatterCellOf(0.0, 0.0, ScatterAxes{0.0, 0.0, -7.0, 7.0}, 90, 90));  // 0 / 0
    EXPECT_FALSE(ScatterCellOf(0.0, 0.0, axes, 3, 90));
    EXPECT_FALSE(ScatterCellOf(0.0, 0.0, axes, 90, 0));
    EXPECT_FALSE(ScatterCellOf(0.0, 0.0, axes, -10, -10));
}

TEST(ScatterGeometry, ZoomLimits) {
    const struct {
        bool in;
        double xMaximum;
        std::optional<double> result;  // the new x maximum; unset: nothing changes
    } cases[] = {
        {true, 7.0, 3.5},     {true, 2.0001, 1.00005}, {true, 2.0, std::nullopt}, {true, 1.0, std::nullopt},
        {false, 7.0, 14.0},   {false, 16384.0, 32768.0}, {false, 16384.5, std::nullopt},
        {false, 28672.0, std::nullopt},
    };
    for (const auto& c : cases) {
        const ScatterAxes before{-c.xMaximum, c.xMaximum, -c.xMaximum, c.xMaximum};
        const auto after = c.in ? ScatterZoomIn(before) : ScatterZoomOut(before);
        ASSERT_EQ(after.has_value(), c.result.has_value()) << c.in << " " << c.xMaximum;
        if (!after) continue;
        EXPECT_EQ(*after, (ScatterAxes{-*c.result, *c.result, -*c.result, *c.result})) << c.in << " " << c.xMaximum;
    }
    // Both axes scale, each from its own ends.
    EXPECT_EQ(ScatterZoomIn({-7.0, 7.0, -100.0, 50.0}), (ScatterAxes{-3.5, 3.5, -50.0, 25.0}));
}
