#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/mem_dc.h"
#include "graph/spectrum_graph.h"
#include "graph/time_graph.h"
#include "tests/support/qt_app.h"
#include "tests/support/render_image.h"

using namespace NS_GRAPH;

namespace {
const QSize kSize(1890, 465);
const QRgb kTraceLine = qRgb(230, 230, 240);
const QRgb kTraceFill = qRgb(5, 30, 95);
const QRgb kHighlight = qRgb(200, 0, 0);
const QRgb kBand = qRgb(30, 30, 36);
const QRgb kGrid = qRgb(65, 65, 65);
const QRgb kChannel = qRgb(48, 58, 48);
const QRgb kCursor = qRgb(150, 150, 0);
const QRgb kBlack = qRgb(0, 0, 0);
// The plot's y range and the flat trace's level, in dB. The level lies halfway between the grid
// lines at -30 and -35 dB, so that no plot height (which follows the fonts' heights) puts the
// trace or the rows just above it under a grid line.
constexpr double kYLow = -70.0;
constexpr double kYHigh = 20.0;
constexpr double kTraceDb = -32.5;
constexpr int kAboveTrace = 5;  // rows between the trace and the row checked above it

QImage Render(GraphCore& g, QSize size = kSize) {
    return RenderImage(g, size, qRgb(1, 2, 3));  // not black, so that unpainted areas show
}

// Sets the alpha byte to 255, as qRgb does, so that a comparison depends on red, green and blue
// alone.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += At(image, x, y) == colour;
    return n;
}

struct SpectrumFixture : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        g.SetYRange(kYLow, kYHigh);
        g.SetXRange(100.0, 101.024);
        ASSERT_TRUE(g.SetPointCount(4096, true));
        std::vector<double> line(4096, kTraceDb);
        g.SetData(line.data(), 0, 4096);
        // Every position below comes from the layout the window itself uses for this size.
        plot = g.PlotRectFor(kSize);
        traceRow = RowOf(kTraceDb, kYLow, kYHigh, plot);
        gridRows = GridRows(kYLow, kYHigh, plot);
        const auto c = GridColumns(plot);
        gridColumns.assign(c.begin(), c.end());
        ASSERT_GT(plot.bottom - plot.top, 300);
        for (int row : {traceRow, traceRow - kAboveTrace})
            ASSERT_EQ(std::count(gridRows.begin(), gridRows.end(), row), 0) << "row " << row << " is a grid row";
    }
    bool OnGridColumn(int x) const { return std::find(gridColumns.begin(), gridColumns.end(), x) != gridColumns.end(); }
    bool OnGrid(int x, int y) const {
        return OnGridColumn(x) || std::find(gridRows.begin(), gridRows.end(), y) != gridRows.end();
    }
    C2DGraph g;
    PlotRect plot;
    int traceRow = 0;
    std::vector<int> gridRows, gridColumns;
};
}  // namespace

TEST_F(SpectrumFixture, FlatTraceIsALightLineOverDarkBlueFillOnBlack) {
    const QImage image = Render(g);
    int checked = 0;
    for (int x = 700; x < 1700; x += 37) {
        if (OnGridColumn(x)) continue;
        EXPECT_EQ(At(image, x, traceRow), kTraceLine) << x;
        for (int y : {traceRow + 1, traceRow + 40, plot.bottom - 30})
            if (!OnGrid(x, y)) { EXPECT_EQ(At(image, x, y), kTraceFill) << x << "," << y; }
        for (int y : {traceRow - 1, traceRow - 50, plot.top + 30})
            if (!OnGrid(x, y)) { EXPECT_EQ(At(image, x, y), kBlack) << x << "," << y; }
        ++checked;
    }
    EXPECT_GT(checked, 20);
    // The strips above and below the plot are black where no text falls.
    EXPECT_EQ(At(image, 900, 1), kBlack);
    EXPECT_EQ(At(image, 900, kSize.height() - 1), kBlack);
}

TEST_F(SpectrumFixture, ChannelBandIsHighlightedOverItsBandRectangle) {
    std::vector<int> flags(4096, 0);
    std::fill(flags.begin() + 1600, flags.begin() + 2400, 1);
    g.SetPointFlags(flags.data(), 4096);
    g.SetBands({{100.4, 100.6}});
    const QImage image = Render(g);
    const int bandFrom = ColumnOf(100.4, 100.0, 101.024, plot);
    const int bandTo = ColumnOf(100.6, 100.0, 101.024, plot);
    const int above = traceRow - kAboveTrace;
    int inside = 0;
    for (int x = bandFrom + 5; x < bandTo - 5; x += 11) {
        if (OnGridColumn(x)) continue;
        EXPECT_EQ(At(image, x, traceRow), kHighlight) << x;
        EXPECT_EQ(At(image, x, above), kBand) << x;
        ++inside;
    }
    EXPECT_GT(inside, 5);
    // Outside the band: ordinary trace colour and black above it.
    EXPECT_EQ(At(image, bandFrom - 60, traceRow), kTraceLine);
    EXPECT_EQ(At(image, bandTo + 60, above), kBlack);
    // The band rectangle's outline is the plot colour.
    EXPECT_EQ(At(image, bandFrom, above), kBlack);
}

TEST_F(SpectrumFixture, GridLinesAtTheirComputedRowsAndColumns) {
    const QImage image = Render(g);
    // Asserted before the loop, since an empty list of rows would let it pass without a check.
    ASSERT_EQ(gridRows.size(), 17u);
    for (int row : gridRows) EXPECT_EQ(At(image, plot.left + 1, row), kGrid) << row;  // dotted: first pixel
    for (int column : gridColumns) {
        EXPECT_EQ(At(image, column, plot.top + 1), kGrid) << column;
        EXPECT_EQ(At(image, column, (plot.top + plot.bottom) / 2 + 3), kGrid) << column;
        EXPECT_EQ(At(image, column, traceRow), kGrid) << "the grid is drawn over the trace";
    }
}

TEST_F(SpectrumFixture, ChannelLinesWhenShown) {
    g.SetChannelBand(100.3, 100.7);
    const int low = ColumnOf(100.3, 100.0, 101.024, plot);
    const int centre = ColumnOf(100.5, 100.0, 101.024, plot);
    // Setting the band is not enough to show its lines; they appear only after
    // ShowChannelLines(true).
    EXPECT_NE(At(Render(g), low, plot.top + 1), kChannel) << "hidden at construction";
    g.ShowChannelLines(true);
    const QImage image = Render(g);
    EXPECT_EQ(At(image, low, plot.top + 1), kChannel);
    EXPECT_EQ(At(image, ColumnOf(100.7, 100.0, 101.024, plot), plot.top + 1), kChannel);
    EXPECT_EQ(At(image, centre, plot.top - 1), kChannel);  // the centre mark starts above the plot
}

TEST(SpectrumReadout, FollowsTheMouseAndFlipsNearTheBottom) {
    EnsureQtApplication();
    C2DGraph g;  // no points: only the readout is bright
    g.SetYRange(-70.0, 20.0);
    g.SetXRange(100.0, 101.024);
    const PlotRect plot = g.PlotRectFor(kSize);
    // Counts near-white pixels, those with all three channels above 200. The trace colour (230,
    // 230, 240) would count as well, which is why this graph is given no points.
    auto brightIn = [](const QImage& image, QRect box) {
        int n = 0;
        // Cuts the box to the image, so that pixel() is not asked for a place outside it.
        box = box.intersected(image.rect());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c(image.pixel(x, y));
                n += c.red() > 200 && c.green() > 200 && c.blue() > 200;
            }
        return n;
    };
    auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&g, &move);
    };
    moveTo({500, 150});
    QImage image = Render(g);
    EXPECT_GT(brightIn(image, QRect(500, 170, 120, 40)), 20);                 // below the mouse
    // The box covers rows 0 to 149 and the mouse is on row 150, so a readout placed above the
    // mouse would be counted here.
    EXPECT_EQ(brightIn(image, QRect(0, 0, kSize.width(), 150)), 0);           // nothing above it
    moveTo({500, plot.bottom - 30});
    image = Render(g);
    EXPECT_GT(brightIn(image, QRect(500, plot.bottom - 90, 120, 40)), 20);    // flipped above
    // No readout is drawn at 60 rows above the bottom edge, nor with the mouse on the top row of
    // the plot. The whole image is counted, so axis text must stay below the brightness limit too.
    moveTo({500, plot.bottom - 60});
    EXPECT_EQ(brightIn(Render(g), QRect(0, 0, kSize.width(), kSize.height())), 0);
    moveTo({500, plot.top});
    EXPECT_EQ(brightIn(Render(g), QRect(0, 0, kSize.width(), kSize.height())), 0);
}

TEST(TimeGraphRender, CursorAtThePlaybackPositionAndNoSpectrumLayers) {
    EnsureQtApplication();
    C2DTimeGraph t;
    t.SetYRange(-16384.0, 16384.0);
    t.SetXRange(0.0, 10000.0);
    const QSize size(1000, 300);
    EXPECT_EQ(CountColour(Render(t, size), kCursor), 0) << "no preview, no cursor";
    ASSERT_TRUE(t.SetPointCount(12000, true));
    std::vector<double> samples(12000);
    // The sine swings to 8000 on a scale of 16384 either way, so the trace stays inside the plot.
    for (int i = 0; i < 12000; ++i) samples[i] = 8000.0 * std::sin(i * 0.01);
    t.SetData(samples.data(), 0, 12000);
    t.SetPosition(0.25);
    const PlotRect plot = t.PlotRectFor(size);
    const auto column = CursorColumn(12000, 0.25, plot, 0.0, 10000.0, 0.0, 10000.0);
    ASSERT_TRUE(column);
    const QImage image = Render(t, size);
    for (int y = plot.top; y < plot.bottom; y += 17) EXPECT_EQ(At(image, *column, y), kCursor) << y;
    // Exactly one pixel per plot row means a cursor one column wide, from plot.top to plot.bottom
    // - 1, with the trace nowhere painted over it.
    EXPECT_EQ(CountColour(image, kCursor), plot.bottom - plot.top);
    EXPECT_GT(CountColour(image, kTraceLine), 1000);
    // The fill and the grid belong to the spectrum graph, and none of their pixels may appear
    // here.
    EXPECT_EQ(CountColour(image, kTraceFill), 0);
    EXPECT_EQ(CountColour(image, kGrid), 0);
    // The display trace equals the loaded values.
    const auto display = t.DisplayTrace();
    ASSERT_EQ(display.size(), samples.size());
    for (int i = 0; i < 12000; i += 997) EXPECT_NEAR(display[i], samples[i], 1e-9);
}

TEST(TimeGraphRender, CursorFollowsTheZoomAndVanishesOutsideIt) {
    EnsureQtApplication();
    C2DTimeGraph t;
    t.SetYRange(-1.0, 1.0);
    t.SetXRange(0.0, 10000.0);
    ASSERT_TRUE(t.SetPointCount(10000, true));
    const QSize size(1000, 300);
    // Gives the widget the size used for painting, so that column 500 means the same place to the
    // wheel event as to the plot rectangle above.
    t.resize(size);
    const PlotRect plot = t.PlotRectFor(size);
    // Zoom in about the plot's centre, as the wheel does.
    const ViewWindow full = t.View();
    const double c = FrequencyOfColumn(500, full.xMinimum, full.xMaximum, plot);
    // The expected window is worked out with one wheel notch of 120, the same angle the event
    // below carries.
    const ViewWindow zoomed = *WheelZoom(full, 0.0, 10000.0, 10000, c, 120);
    QWheelEvent wheel(QPointF(500, 150), QPointF(500, 150), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&t, &wheel);
    EXPECT_DOUBLE_EQ(t.View().xMinimum, zoomed.xMinimum);
    // On the range 0 to 10000, position 0.05 is 500, left of the zoomed window, while 0.5 is 5000
    // and stays in view. The point count alone is enough for a cursor; no data is set.
    t.SetPosition(0.05);
    EXPECT_EQ(CountColour(Render(t, size), kCursor), 0);
    t.SetPosition(0.5);
    EXPECT_EQ(CountColour(Render(t, size), kCursor), plot.bottom - plot.top);
}

TEST(MemDC, DrawsInWindowCoordinatesAndCopiesOnceAtTheEnd) {
    EnsureQtApplication();
    QImage target(100, 60, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        // Declared after the painter and so destroyed before it: the copy at the end of this scope
        // still finds the target's painter active.
        CMyMemDC dc(p, QRect(10, 20, 50, 30));
        EXPECT_FALSE(dc.DrawsDirectly());
        dc.Painter().fillRect(QRect(10, 20, 50, 30), Qt::red);
        dc.Painter().fillRect(QRect(10, 20, 5, 5), Qt::blue);
        EXPECT_EQ(target.pixel(30, 30), qRgb(255, 255, 255)) << "nothing reaches the target before the copy";
    }
    // Blue in the corner shows that the copy lands at the rectangle's own origin and that later
    // drawing covers earlier drawing.
    EXPECT_EQ(target.pixel(10, 20), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(30, 30), qRgb(255, 0, 0));
    // The rectangle spans columns 10 to 59 and rows 20 to 49, so this is its last pixel and (60,
    // 50) is just outside.
    EXPECT_EQ(target.pixel(59, 49), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(60, 50), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(GraphRender, TinyAndEmptyWindowsPaintWithoutFault) {
    EnsureQtApplication();
    C2DGraph g;
    // With equal ends, both scales have a width of zero, which must not upset the mapping from
    // values to rows and columns.
    g.SetXRange(100.0, 100.0);  // an empty range
    g.SetYRange(5.0, 5.0);
    ASSERT_TRUE(g.SetPointCount(4096, true));
    std::vector<double> line(4096, 5.0);
    g.SetData(line.data(), 0, 4096);
    g.SetBands({{100.0, 100.0}});
    g.ShowChannelLines(true);
    for (QSize size : {QSize(1, 1), QSize(3, 40), QSize(200, 20), QSize(60, 60)}) {
        const QImage image = Render(g, size);
        // Render fills the image with this colour first, so one pixel left in it means an area
        // that was not painted.
        EXPECT_EQ(CountColour(image, qRgb(1, 2, 3)), 0) << "every pixel painted at " << size.width() << "x"
                                                        << size.height();
    }
}
