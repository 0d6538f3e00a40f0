// The scatter window painted offscreen on an injected tick counter: where the squares land, what
// expires, the margin and outline, and the context menu's zoom commands.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "graph/scatter.h"
#include "tests/support/qt_app.h"
#include "tests/support/render_image.h"

using namespace NS_GRAPH;

namespace {

const QSize kDefaultSize(100, 100);  // as the main dialog places it
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

struct ScatterFixture : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        s.SetRanges({-7.0, 7.0, -7.0, 7.0});
    }
    QImage Render(QSize size = kDefaultSize) {
        return RenderImage(s, size, qRgb(10, 200, 30));  // nothing of this may show
    }
    void Add(std::vector<double> x, std::vector<double> y) {
        ASSERT_TRUE(s.AddPoints(x.data(), y.data(), static_cast<int>(x.size())));
    }
    // The black pixels strictly inside the outline.
    static std::vector<QPoint> BlackInside(const QImage& image) {
        std::vector<QPoint> black;
        for (int y = kScatterMargin + 1; y < image.height() - kScatterMargin - 1; ++y)
            for (int x = kScatterMargin + 1; x < image.width() - kScatterMargin - 1; ++x)
                if (image.pixel(x, y) == kBlack) black.emplace_back(x, y);
        return black;
    }
    // The 2 x 2 square with its top-left pixel at (x, y).
    static std::vector<QPoint> Square(int x, int y) { return {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}; }
    static bool SamePoints(std::vector<QPoint> a, std::vector<QPoint> b) {
        auto less = [](const QPoint& p, const QPoint& q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); };
        std::sort(a.begin(), a.end(), less);
        std::sort(b.begin(), b.end(), less);
        return a == b;
    }

    std::uint32_t now = 50000;
    C2DScatter s{nullptr, [this] { return now; }};
};

}  // namespace

TEST_F(ScatterFixture, SquaresSitAtTheirPositions) {
    // The plot is 5..94 in both directions (90 pixels), the outline on its border.
    const struct {
        double x, y;
        int left, top;  // window pixels of the square's top-left
    } cases[] = {
        {0.0, 0.0, 49, 49},      // the centre
        {100.0, 0.0, 92, 49},    // the right edge, inside the outline
        {-100.0, 0.0, 6, 49},    // the left edge
        {0.0, 7.0, 49, 92},      // a larger y is lower
        {3.5, -3.5, 71, 26},
    };
    for (const auto& c : cases) {
        ScatterFixture::now += 1000;  // the previous case's set has expired
        Add({c.x}, {c.y});
        const QImage image = Render();
        EXPECT_TRUE(SamePoints(BlackInside(image), Square(c.left, c.top))) << c.x << "," << c.y;
    }
}

TEST_F(ScatterFixture, PlotIsWhiteWithABlackOutlineAndABlackMargin) {
    const QImage image = Render();
    for (int i = 0; i < 100; ++i) {
        for (int m = 0; m < kScatterMargin; ++m) {
            EXPECT_EQ(image.pixel(i, m), kBlack);
            EXPECT_EQ(image.pixel(m, i), kBlack);
            EXPECT_EQ(image.pixel(i, 99 - m), kBlack);
            EXPECT_EQ(image.pixel(99 - m, i), kBlack);
        }
    }
    for (int i = 5; i <= 94; ++i) {
        EXPECT_EQ(image.pixel(i, 5), kBlack);
        EXPECT_EQ(image.pixel(i, 94), kBlack);
        EXPECT_EQ(image.pixel(5, i), kBlack);
        EXPECT_EQ(image.pixel(94, i), kBlack);
    }
    for (int y = 6; y <= 93; ++y)
        for (int x = 6; x <= 93; ++x) ASSERT_EQ(image.pixel(x, y), kWhite) << x << "," << y;
}

TEST_F(ScatterFixture, ASetOlderThanTheLifetimeIsNeverDrawn) {
    Add({0.0}, {0.0});
    now += 99;
    EXPECT_EQ(BlackInside(Render()).size(), 4u);
    now += 1;  // 100 ms
    EXPECT_TRUE(BlackInside(Render()).empty());
    // Not painted at all within its lifetime: never seen either.
    Add({3.5}, {3.5});
    now += 150;
    EXPECT_TRUE(BlackInside(Render()).empty());
    EXPECT_EQ(s.Queue().SetCount(), 0u);
}

TEST_F(ScatterFixture, ANullYDrawsOnTheMiddleRowAndNaNIsLeftOut) {
    const double x[] = {0.0, std::numeric_limits<double>::quiet_NaN(), 100.0};
    ASSERT_TRUE(s.AddPoints(x, nullptr, 3));
    const double nanY[] = {std::numeric_limits<double>::quiet_NaN()};
    const double zero[] = {0.0};
    ASSERT_TRUE(s.AddPoints(zero, nanY, 1));
    auto want = Square(49, 49);
    for (const QPoint& p : Square(92, 49)) want.push_back(p);
    EXPECT_TRUE(SamePoints(BlackInside(Render()), want));
}

TEST_F(ScatterFixture, PointsAtAnyDistanceStayInsideTheOutline) {
    std::vector<double> x, y;
    for (double a : {-1e12, -8.0, 8.0, 1e12})
        for (double b : {-1e12, -8.0, 8.0, 1e12}) {
            x.push_back(a);
            y.push_back(b);
        }
    Add(x, y);
    for (QSize size : {QSize(100, 100), QSize(14, 14), QSize(15, 40), QSize(400, 100)}) {
        const QImage image = Render(size);
        const QRect inner(6, 6, size.width() - 12, size.height() - 12);
        for (int py = 0; py < size.height(); ++py)
            for (int px = 0; px < size.width(); ++px) {
                if (inner.contains(px, py)) continue;  // the outline and the margin are black
                ASSERT_EQ(image.pixel(px, py), kBlack) << px << "," << py;
            }
        // The four corners of the inner area hold the far points.
        EXPECT_EQ(image.pixel(inner.left(), inner.top()), kBlack) << size.width();
        EXPECT_EQ(image.pixel(inner.right(), inner.bottom()), kBlack) << size.width();
    }
}

TEST_F(ScatterFixture, ATinyWindowDrawsNoPointsAndStillDropsExpiredSets) {
    Add({0.0}, {0.0});
    // A plot 3 pixels wide has no room inside its outline: the one inner column stays white.
    const QImage narrow = Render(QSize(13, 100));
    EXPECT_TRUE(BlackInside(narrow).empty());
    EXPECT_EQ(narrow.pixel(6, 50), kWhite);
    // No plot at all: black, and the paint still drops what has expired.
    now += 200;
    const QImage none = Render(QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(none.pixel(x, y), kBlack);
    EXPECT_EQ(s.Queue().SetCount(), 0u);
}

TEST_F(ScatterFixture, ZoomCommandsTakeEffectAtTheNextPaint) {
    s.OnCommand(kScatterZoomInCommand);
    EXPECT_EQ(s.Ranges(), (ScatterAxes{-7.0, 7.0, -7.0, 7.0}));
    EXPECT_EQ(s.TargetRanges(), (ScatterAxes{-3.5, 3.5, -3.5, 3.5}));
    Add({3.5}, {0.0});
    const QImage image = Render();
    EXPECT_EQ(s.Ranges(), (ScatterAxes{-3.5, 3.5, -3.5, 3.5}));
    EXPECT_TRUE(SamePoints(BlackInside(image), Square(92, 49)));  // 3.5 is now the right edge

    s.OnCommand(kScatterPropertiesCommand);
    s.OnCommand(0);
    EXPECT_EQ(s.TargetRanges(), (ScatterAxes{-3.5, 3.5, -3.5, 3.5}));
    s.OnCommand(kScatterZoomOutCommand);
    Render();
    EXPECT_EQ(s.Ranges(), (ScatterAxes{-7.0, 7.0, -7.0, 7.0}));
}

TEST_F(ScatterFixture, ZoomStopsAtItsLimits) {
    s.SetRanges({-2.0, 2.0, -2.0, 2.0});
    s.OnCommand(kScatterZoomInCommand);
    Render();
    EXPECT_EQ(s.Ranges(), (ScatterAxes{-2.0, 2.0, -2.0, 2.0}));
    s.SetRanges({-28672.0, 28672.0, -28672.0, 28672.0});
    s.OnCommand(kScatterZoomOutCommand);
    Render();
    EXPECT_EQ(s.Ranges(), (ScatterAxes{-28672.0, 28672.0, -28672.0, 28672.0}));
}

TEST_F(ScatterFixture, TheRightButtonsReleaseOpensTheMenuAndRunsItsChoice) {
    std::vector<QPoint> opened;
    int choice = kScatterZoomInCommand;
    s.SetMenuChooser([&](QWidget* owner, const QPoint& global) {
        EXPECT_EQ(owner, &s);
        opened.push_back(global);
        return choice;
    });
    s.resize(kDefaultSize);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(opened.empty());
    QTest::mouseRelease(&s, Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], s.mapToGlobal(QPoint(30, 40)));
    EXPECT_EQ(s.TargetRanges(), (ScatterAxes{-3.5, 3.5, -3.5, 3.5}));
    choice = 0;  // the menu dismissed
    QTest::mouseRelease(&s, Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_EQ(s.TargetRanges(), (ScatterAxes{-3.5, 3.5, -3.5, 3.5}));
    // A release outside the window is not seen.
    QTest::mouseRelease(&s, Qt::RightButton, Qt::NoModifier, QPoint(150, 40));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ScatterFixture, RepaintsRunOnlyWhileVisible) {
    EXPECT_FALSE(s.RepaintTimerActive());
    s.resize(kDefaultSize);
    s.show();
    EXPECT_TRUE(s.RepaintTimerActive());
    s.hide();
    EXPECT_FALSE(s.RepaintTimerActive());
}

TEST(ScatterWindow, ConstructedWithUnitRangesAndSeenAsASink) {
    EnsureQtApplication();
    C2DScatter s;
    EXPECT_EQ(s.Ranges(), (ScatterAxes{-1.0, 1.0, -1.0, 1.0}));
    IScatterSink& sink = s;
    const double x[] = {0.5, -0.5};
    EXPECT_TRUE(sink.AddPoints(x, x, 2));
    EXPECT_FALSE(sink.AddPoints(x, x, 0));
    EXPECT_EQ(s.Queue().PointCount(), 2u);
}
