#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graph/trace_smoother.h"

using NS_GRAPH::TraceSmoother;

TEST(TraceSmoother, FirstLineAfterAResizeIsShownUnchanged) {
    TraceSmoother s;
    s.Resize(4);
    std::vector<double> line{-80.0, -60.0, -40.0, -20.0};
    const std::vector<double> given = line;
    s.Apply(line.data(), 4);
    EXPECT_EQ(line, given);
    EXPECT_EQ(std::vector<double>(s.History(), s.History() + 4), given);
}

TEST(TraceSmoother, StepResponseFollowsTheClosedForm) {
    // After a restart at b, k lines of a give a + (b - a) 0.7^k, in the caller's array too.
    struct Case {
        double b, a;
    } cases[] = {{-100.0, -40.0}, {0.0, 30.0}, {12.5, -12.5}};
    for (const auto& c : cases) {
        TraceSmoother s;
        s.Resize(3);
        std::vector<double> line(3, c.b);
        s.Apply(line.data(), 3);
        for (int k = 1; k <= 12; ++k) {
            line.assign(3, c.a);
            s.Apply(line.data(), 3);
            const double want = c.a + (c.b - c.a) * std::pow(0.7, k);
            for (double v : line) EXPECT_NEAR(v, want, 1e-9) << k;
            EXPECT_NEAR(s.History()[2], want, 1e-9);
        }
    }
}

TEST(TraceSmoother, WithSmoothingOffTheHistoryIsTheLastLine) {
    TraceSmoother s;
    s.Resize(2);
    std::vector<double> line{1.0, 2.0};
    s.Apply(line.data(), 2);
    s.SetEnabled(false);
    line = {7.0, -3.0};
    s.Apply(line.data(), 2);
    EXPECT_EQ(line, (std::vector<double>{7.0, -3.0}));
    EXPECT_EQ(s.History()[0], 7.0);
    EXPECT_EQ(s.History()[1], -3.0);
}

TEST(TraceSmoother, RestartMakesTheNextLineUnchanged) {
    TraceSmoother s;
    s.Resize(2);
    std::vector<double> line{10.0, 10.0};
    s.Apply(line.data(), 2);
    s.Restart();
    line = {-10.0, -20.0};
    s.Apply(line.data(), 2);
    EXPECT_EQ(line, (std::vector<double>{-10.0, -20.0}));
    // Switching smoothing back on without a restart continues from the kept history.
    s.SetEnabled(false);
    line = {0.0, 0.0};
    s.Apply(line.data(), 2);
    s.SetEnabled(true);
    line = {10.0, 10.0};
    s.Apply(line.data(), 2);
    EXPECT_NEAR(line[0], 3.0, 1e-12);
}

TEST(TraceSmoother, ShortAndOverlongLines) {
    TraceSmoother s;
    s.Resize(3);
    std::vector<double> longLine{1.0, 2.0, 3.0, 4.0, 5.0};
    s.Apply(longLine.data(), 5);
    EXPECT_EQ(longLine[3], 4.0) << "values past the history are left alone";
    EXPECT_NEAR(s.History()[2], 3.0, 1e-12);
    // A line of two checks the sentinel at its own last element: the history is not empty, so
    // it is averaged.
    std::vector<double> shortLine{11.0, 12.0};
    s.Apply(shortLine.data(), 2);
    EXPECT_NEAR(shortLine[0], 0.7 * 1.0 + 0.3 * 11.0, 1e-12);
    s.Apply(shortLine.data(), 0);
    s.Apply(nullptr, 2);
    EXPECT_NEAR(s.History()[0], 0.7 * 1.0 + 0.3 * 11.0, 1e-12);
}
