#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "graph/spectrum_graph.h"
#include "graph/time_graph.h"
#include "graph/waterfall.h"
#include "tests/support/qt_app.h"

using namespace NS_GRAPH;

namespace {
// Stands in for the main dialog: records every message and mirrors each zoom into the other
// window, as the dialog does.
struct FakeDialog : IGraphMessageReceiver {
    // Records first and mirrors second, so the message is in the list even when no partner widget
    // is set. The partner pointers are optional: with a null pointer the zoom is just recorded.
    // The point numbers need a cast because SetView takes them as int.
    void OnGraphMessage(const GraphMessage& m) override {
        messages.push_back(m);
        if (m.id == WM_SPECTRUM_ZOOM && waterfall)
            waterfall->SetView(m.zoom.xMinimum, m.zoom.xMaximum, static_cast<int>(m.zoom.firstPoint),
                               static_cast<int>(m.zoom.lastPoint));
        if (m.id == WM_WATERFALL_ZOOM && graph)
            graph->SetView(m.zoom.xMinimum, m.zoom.xMaximum, static_cast<int>(m.zoom.firstPoint),
                           static_cast<int>(m.zoom.lastPoint));
    }
    // Each comparison yields 0 or 1, so the sum is the number of recorded messages with this id,
    // counted since the list was last cleared.
    int Count(unsigned id) const {
        int n = 0;
        for (const auto& m : messages) n += m.id == id;
        return n;
    }
    std::vector<GraphMessage> messages;
    // The partners are bare pointers that the tests set to their own widgets. A zoom must not be
    // sent once the widget pointed to has gone out of scope.
    C2DGraph* graph = nullptr;
    CWaterfall* waterfall = nullptr;
};

// Delivers one wheel event straight to the widget. The delta goes in as the vertical angle, where
// 120 is one notch of an ordinary wheel; the pixel delta stays empty. Because sendEvent returns
// after the handler has run, the view and the messages are up to date on return.
void Wheel(QWidget& w, QPoint at, int delta) {
    QWheelEvent e(QPointF(at), QPointF(w.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &e);
}

// Must return void, since ASSERT_TRUE leaves the function with a plain return. A failure here
// therefore ends this helper and marks the test as failed, but does not by itself stop the caller.
void Show(QWidget& w, QSize size) {
    w.resize(size);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

struct SpectrumEvents : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        g.SetReceiver(&dialog);
        // Replaces the context menu, which would otherwise wait for a user. It records the check
        // mark the menu would have shown, and its result says whether "Smooth" was picked.
        g.SetMenuChooser([this](QWidget*, const QPoint&, bool checked) {
            menuChecks.push_back(checked);
            return chooseSmooth;
        });
        g.SetYRange(-70.0, 20.0);
        g.SetXRange(100.0, 101.024);
        ASSERT_TRUE(g.SetPointCount(4096, true));
        Show(g, QSize(800, 300));
        // Taken after Show, because the rectangle depends on the size the widget really has.
        plot = g.PlotRectFor(g.size());
    }
    C2DGraph g;
    FakeDialog dialog;
    PlotRect plot;
    // One entry per menu opened, so its size also tells how often the menu came up.
    std::vector<bool> menuChecks;
    bool chooseSmooth = false;
};
}  // namespace

TEST_F(SpectrumEvents, ClickWithinFivePixelsSelectsAndSixDoesNot) {
    const QPoint press(400, 150);
    struct Case {
        int dx, dy;
        bool selects;
    } cases[] = {{0, 0, true}, {5, 5, true}, {-5, -5, true}, {6, 0, false}, {0, 6, false}, {-6, 2, false}};
    for (const auto& c : cases) {
        // Each case starts from an empty list, so the count and messages[0] below belong to this
        // case alone.
        dialog.messages.clear();
        const QPoint release = press + QPoint(c.dx, c.dy);
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, press);
        // Shift is held for the release but not for the press, which proves that the key flags
        // come from the release. The position is checked against the release column too.
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::ShiftModifier, release);
        ASSERT_EQ(dialog.Count(WM_SELECT_CHANNEL), c.selects ? 1 : 0) << c.dx << "," << c.dy;
        if (!c.selects) continue;
        const GraphMessage& m = dialog.messages[0];
        EXPECT_EQ(m.sender, kSpectrumGraphId);
        EXPECT_DOUBLE_EQ(m.click.position, ClickFrequency(release.x(), 100.0, 101.024, plot));
        EXPECT_EQ(static_cast<int>(m.click.keyFlags), kKeyShift);
    }
}

// The window system reports a double click as press, release, double-click, release.
TEST_F(SpectrumEvents, ADoubleClickSelectsOnce) {
    const QPoint at(400, 150);
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, at);
    // Built by hand so that the widget gets exactly one double-click event in place of a second
    // press. The first press and release make the one selection; the release that follows this
    // event must add none.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), g.mapToGlobal(QPointF(at)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &second);
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(dialog.Count(WM_SELECT_CHANNEL), 1);
}

TEST_F(SpectrumEvents, APressOutsideThePlotNeverSelects) {
    // The bottom row counts as outside, so the plot covers rows from top up to bottom - 1. Two
    // pixels above the top and three below the bottom are outside as well.
    for (QPoint press : {QPoint(400, plot.top - 2), QPoint(400, plot.bottom), QPoint(400, plot.bottom + 3)}) {
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, press);
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, press);
    }
    EXPECT_EQ(dialog.Count(WM_SELECT_CHANNEL), 0);
    // The plot's top-left corner is inside.
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(plot.left, plot.top));
    EXPECT_EQ(dialog.Count(WM_SELECT_CHANNEL), 1);
}

// A right release has two outcomes. While a left press is pending it cancels that click and opens
// no menu; with nothing pending it opens the menu.
TEST_F(SpectrumEvents, RightReleaseDuringAPendingClickOpensNoMenuTheNextDoes) {
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, QPoint(300, 150));
    EXPECT_TRUE(menuChecks.empty());
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    EXPECT_EQ(dialog.Count(WM_SELECT_CHANNEL), 0) << "the right release ended the pending click";
    // Stays true for the rest of the test, so the next two right clicks each toggle smoothing: on
    // to off, then off to on. The chooser sees the state before its own toggle, hence true first
    // and false second.
    chooseSmooth = true;
    QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, QPoint(300, 150));
    ASSERT_EQ(menuChecks.size(), 1u);
    EXPECT_TRUE(menuChecks[0]);
    EXPECT_FALSE(g.Smoothing()) << "choosing \"Smooth\" switched it off";
    QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, QPoint(300, 150));
    ASSERT_EQ(menuChecks.size(), 2u);
    EXPECT_FALSE(menuChecks[1]) << "the menu shows the new state";
}

TEST_F(SpectrumEvents, WheelZoomSendsTheZoomAndTheWaterfallFollows) {
    CWaterfall w;
    w.SetRange(100.0, 101.024);
    ASSERT_TRUE(w.SetPointCount(4096));
    dialog.waterfall = &w;
    const QPoint at(200, 150);
    // Worked out before the wheel event, while the full range is still visible; afterwards the
    // same column has to map to the same frequency.
    const double under = FrequencyOfColumn(at.x(), 100.0, 101.024, plot);
    Wheel(g, at, 120);
    ASSERT_EQ(dialog.Count(WM_SPECTRUM_ZOOM), 1);
    const GraphMessage& m = dialog.messages.back();
    EXPECT_EQ(m.sender, kSpectrumGraphId);
    const ViewWindow v = g.View();
    EXPECT_DOUBLE_EQ(m.zoom.xMinimum, v.xMinimum);
    EXPECT_DOUBLE_EQ(m.zoom.lastPoint, v.last);
    // One notch in leaves 0.8 of the span, here 0.8192 of 1.024.
    EXPECT_NEAR(v.xMaximum - v.xMinimum, 0.8 * 1.024, 1e-9);
    EXPECT_NEAR(FrequencyOfColumn(at.x(), v.xMinimum, v.xMaximum, plot), under, 1e-9);
    const ViewWindow wv = w.View();
    EXPECT_DOUBLE_EQ(wv.xMinimum, v.xMinimum);
    EXPECT_DOUBLE_EQ(wv.xMaximum, v.xMaximum);
    EXPECT_EQ(wv.first, v.first);
    EXPECT_EQ(wv.last, v.last);
}

// Ten notches leave 0.8^10 = 0.107 of the full span, still above a tenth, so the eleventh is
// accepted and leaves 0.086. The twelfth is refused: no message is sent and the view stays put.
TEST_F(SpectrumEvents, ZoomInStopsAtTheFloorAndSendsNothingMore) {
    for (int i = 0; i < 11; ++i) Wheel(g, QPoint(400, 150), 120);
    EXPECT_EQ(dialog.Count(WM_SPECTRUM_ZOOM), 11);
    const ViewWindow narrowest = g.View();
    Wheel(g, QPoint(400, 150), 120);
    EXPECT_EQ(dialog.Count(WM_SPECTRUM_ZOOM), 11);
    EXPECT_DOUBLE_EQ(g.View().xMinimum, narrowest.xMinimum);
    // Each notch out multiplies the span by 1.2, so about 14 would do to get back from 0.086. The
    // extra ones show that the view stops at the full range and the full point count.
    for (int i = 0; i < 30; ++i) Wheel(g, QPoint(400, 150), -120);
    EXPECT_DOUBLE_EQ(g.View().xMinimum, 100.0);
    EXPECT_DOUBLE_EQ(g.View().xMaximum, 101.024);
    EXPECT_EQ(g.View().first, 0);
    EXPECT_EQ(g.View().last, 4096);
}

TEST(WaterfallEvents, WheelZoomIsMirroredIntoTheGraphAndAnyReleaseSelects) {
    // Qt needs its application object before the first widget is constructed, so this comes ahead
    // of the graph and the waterfall.
    EnsureQtApplication();
    C2DGraph g;
    g.SetXRange(100.0, 101.024);
    ASSERT_TRUE(g.SetPointCount(4096, true));
    CWaterfall w;
    FakeDialog dialog;
    dialog.graph = &g;
    w.SetReceiver(&dialog);
    w.SetRange(100.0, 101.024);
    ASSERT_TRUE(w.SetPointCount(4096));
    Show(w, QSize(804, 200));
    Wheel(w, QPoint(600, 100), 120);
    ASSERT_EQ(dialog.Count(WM_WATERFALL_ZOOM), 1);
    // The waterfall reports itself as sender 0, whereas the spectrum graph uses its own id.
    EXPECT_EQ(dialog.messages.back().sender, 0);
    const ViewWindow wv = w.View();
    const ViewWindow gv = g.View();
    EXPECT_DOUBLE_EQ(gv.xMinimum, wv.xMinimum);
    EXPECT_DOUBLE_EQ(gv.xMaximum, wv.xMaximum);
    EXPECT_EQ(gv.first, wv.first);
    EXPECT_EQ(gv.last, wv.last);
    EXPECT_NEAR(wv.xMaximum - wv.xMinimum, 0.8 * 1.024, 1e-9);
    // A click at the plot's left edge + 1 selects the visible minimum; a drag counts as a click.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(kWaterfallInset + 1, 50));
    ASSERT_EQ(dialog.Count(WM_SELECT_CHANNEL), 1);
    EXPECT_DOUBLE_EQ(dialog.messages.back().click.position, wv.xMinimum);
    EXPECT_EQ(dialog.messages.back().sender, 0);
    // The drag covers 400 columns and 160 rows and still selects, unlike in the spectrum graph,
    // where 6 pixels on one axis cancel the click.
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(500, 180));
    EXPECT_EQ(dialog.Count(WM_SELECT_CHANNEL), 2);
}

TEST(TimeGraphEvents, ClicksSeekAndTheRightButtonDoesNothing) {
    EnsureQtApplication();
    C2DTimeGraph t;
    FakeDialog dialog;
    t.SetReceiver(&dialog);
    t.SetYRange(-16384.0, 16384.0);
    t.SetXRange(0.0, 10000.0);
    ASSERT_TRUE(t.SetPointCount(10000, true));
    Show(t, QSize(1000, 300));
    const PlotRect plot = t.PlotRectFor(t.size());
    const int x = plot.left + 1 + 3 * (plot.right - plot.left) / 10;
    QTest::mousePress(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x, 150));
    QTest::mouseClick(&t, Qt::RightButton, Qt::NoModifier, QPoint(x, 150));
    QTest::mouseRelease(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x, 150));
    ASSERT_EQ(dialog.messages.size(), 1u) << "the right button left the click pending";
    EXPECT_EQ(dialog.messages[0].id, WM_FILE_SEEK);
    EXPECT_EQ(dialog.messages[0].sender, kTimeGraphId);
    EXPECT_NEAR(dialog.messages[0].click.position, 0.3, 1.0 / (plot.right - plot.left));
    // The strip under the plot tolerates any vertical drag, but not more than 5 pixels sideways.
    const int stripRow = plot.bottom + 3;
    ASSERT_LT(stripRow, t.height() - 1) << "the strip under the plot is too thin to press";
    QTest::mousePress(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x, stripRow));
    QTest::mouseRelease(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x + 5, 100));
    EXPECT_EQ(dialog.Count(WM_FILE_SEEK), 2);
    QTest::mousePress(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x, stripRow));
    QTest::mouseRelease(&t, Qt::LeftButton, Qt::NoModifier, QPoint(x + 6, stripRow));
    EXPECT_EQ(dialog.Count(WM_FILE_SEEK), 2);
    // A wheel zoom sends nothing.
    Wheel(t, QPoint(500, 150), 120);
    EXPECT_EQ(dialog.messages.size(), 2u);
    EXPECT_LT(t.View().xMaximum - t.View().xMinimum, 10000.0);
}
