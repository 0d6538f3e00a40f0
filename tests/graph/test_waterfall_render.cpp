/*
 * Checks which pixel rows a waterfall plot paints as its clock advances. The usual path is that a
 * first paint creates the history, SetLine supplies the latest line, the test moves the clock, and
 * the next paint puts the rows that have come due at the top, pushing older ones down. The clock
 * is a fixture variable, so elapsed time is exact and nothing sleeps. Expected pixels come from
 * calling BuildWaterfallRow directly, so the tests judge scrolling, timing and bin choice rather
 * than the colour mapping.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

#include "graph/waterfall.h"
#include "tests/support/qt_app.h"
#include "tests/support/render_image.h"

using namespace NS_GRAPH;

namespace {
const QSize kSize(1890, 465);

struct WaterfallFixture : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        w.SetRange(100.0, 101.024);
        ASSERT_TRUE(w.SetPointCount(4096));
        w.SetScale(-130.0, 0.0);
    }
    // The fill colour is close to black but not equal to it, so a pixel left unpainted fails a
    // check for black.
    QImage Render(QSize size = kSize) { return RenderImage(w, size, qRgb(1, 2, 3)); }
    // The pixels that a line should give, from the toolkit-free row builder.
    static std::vector<std::uint32_t> Expected(const std::vector<double>& line, int first, int last, int width) {
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width), 0xFF000000u);
        // The limits -130 and 0 repeat the scale set in SetUp; the two must change together or no
        // coloured row will match.
        BuildWaterfallRow(line.data(), static_cast<int>(line.size()), first, last, {-130.0, 0.0, 0},
                          BuildColourTable(), width, row.data());
        return row;
    }
    static std::vector<double> Ramp(double from, double to) {
        std::vector<double> v(4096);
        // Dividing by 4095 makes the last element exactly the end value.
        for (int i = 0; i < 4096; ++i) v[i] = from + (to - from) * i / 4095.0;
        return v;
    }
    // Compares only the columns between the side strips, and forces alpha to opaque because the
    // expected rows are built that way.
    static bool RowIs(const QImage& image, int y, const std::vector<std::uint32_t>& want) {
        for (int x = 0; x < static_cast<int>(want.size()); ++x)
            if ((image.pixel(x + kWaterfallInset, y) | 0xFF000000u) != want[x]) return false;
        return true;
    }
    // Declared before the window, so it is initialised before the window's clock callback can read
    // it.
    double now = 1000.0;
    CWaterfall w{nullptr, [this] { return now; }};
    // At height 465 a row lasts 7000 / 465, about 15.05 ms.
    double MsPerRow(int height) const { return kHistorySeconds * 1000.0 / height; }
};
}  // namespace

TEST_F(WaterfallFixture, NewestRowsShowTheLatestLineAndOlderRowsMoveDown) {
    const int width = kSize.width() - 2 * kWaterfallInset;
    Render();  // creates the history
    const auto a = Ramp(-130.0, -30.0);
    w.SetLine(a.data(), 4096);
    // The extra 0.5 ms keeps floating-point rounding from leaving the tenth row just short of due.
    now += 10 * MsPerRow(kSize.height()) + 0.5;
    QImage image = Render();
    const auto rowA = Expected(a, 0, 4096, width);
    for (int y = 0; y < 10; ++y) EXPECT_TRUE(RowIs(image, y, rowA)) << y;
    EXPECT_TRUE(RowIs(image, 10, std::vector<std::uint32_t>(width, 0xFF000000u)));

    const auto b = Ramp(-30.0, -130.0);
    w.SetLine(b.data(), 4096);
    now += 4 * MsPerRow(kSize.height());
    image = Render();
    const auto rowB = Expected(b, 0, 4096, width);
    for (int y = 0; y < 4; ++y) EXPECT_TRUE(RowIs(image, y, rowB)) << y;
    for (int y = 4; y < 14; ++y) EXPECT_TRUE(RowIs(image, y, rowA)) << y;
    EXPECT_TRUE(RowIs(image, 14, std::vector<std::uint32_t>(width, 0xFF000000u)));
    for (int y = 0; y < kSize.height(); y += 50) {
        EXPECT_EQ(image.pixel(0, y), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(kSize.width() - 1, y), qRgb(0, 0, 0));
    }
}

TEST_F(WaterfallFixture, APaintWithinOneRowTimeChangesNothing) {
    Render();
    const auto a = Ramp(-100.0, -50.0);
    w.SetLine(a.data(), 4096);
    now += 3 * MsPerRow(kSize.height());
    const QImage before = Render();
    const auto b = Ramp(-50.0, -100.0);
    w.SetLine(b.data(), 4096);
    // About 13.5 ms of a 15.05 ms row: the new line is set but no row is due to show it.
    now += 0.9 * MsPerRow(kSize.height());
    EXPECT_EQ(Render(), before);
    now -= 5000.0;  // a clock that steps back adds nothing either
    EXPECT_EQ(Render(), before);
}

// The rows run at the height's own rate: after a resize half of 7 s fills about half the plot
// with the new line and leaves the rest as it was, and 7 s fill it all. Each height gets a line
// of its own, so rows left from before the resize cannot pass for new ones.
TEST_F(WaterfallFixture, SevenSecondsFillTheWholePlotAtAnyHeight) {
    const std::vector<double> lines[] = {Ramp(-120.0, -60.0), Ramp(-60.0, -120.0), Ramp(-90.0, -40.0)};
    const int heights[] = {465, 120, 300};
    for (int k = 0; k < 3; ++k) {
        const int height = heights[k];
        SCOPED_TRACE(height);
        const QSize size(640, height);
        const auto row = Expected(lines[k], 0, 4096, size.width() - 2 * kWaterfallInset);
        Render(size);  // at a new height the history is stretched into it
        w.SetLine(lines[k].data(), 4096);
        int paint = 0;
        // At height 120 a row takes 58.3 ms, longer than one 40 ms step, so the time must add up
        // across paints or no row would ever appear.
        for (; paint < 87; ++paint) {  // 25 lines per second for 3.48 s
            now += 40.0;
            Render(size);
        }
        QImage image = Render(size);
        EXPECT_TRUE(RowIs(image, 0, row));
        // After 3480 ms at height 465 about 231 rows are new, so row 209 must hold the new line
        // and row 255 must not.
        EXPECT_TRUE(RowIs(image, height * 45 / 100, row));
        EXPECT_FALSE(RowIs(image, height * 55 / 100, row)) << "rows came faster than 7 s per plot height";
        for (; paint < 175; ++paint) {  // on to 7 s
            now += 40.0;
            Render(size);
        }
        image = Render(size);
        EXPECT_TRUE(RowIs(image, 0, row));
        // Checking the row above the last leaves one row of slack for rounding.
        EXPECT_TRUE(RowIs(image, height - 2, row)) << "rows came slower than 7 s per plot height";
    }
}

TEST_F(WaterfallFixture, TheZoomedBinWindowIsDrawn) {
    Render();
    const auto a = Ramp(-130.0, -30.0);
    w.SetLine(a.data(), 4096);
    // The bins match the frequencies: 1.024 over 4096 points is 0.00025 a bin, so 0.256 and 0.512
    // above the start give 1024 and 2048.
    w.SetView(100.256, 100.512, 1024, 2048);
    now += 2 * MsPerRow(kSize.height());
    const QImage image = Render();
    EXPECT_TRUE(RowIs(image, 0, Expected(a, 1024, 2048, kSize.width() - 2 * kWaterfallInset)));
}

TEST_F(WaterfallFixture, WithoutALineBufferTheHistoryStillScrolls) {
    Render();
    const auto a = Ramp(-100.0, -60.0);
    w.SetLine(a.data(), 4096);
    now += 5 * MsPerRow(kSize.height());
    Render();
    EXPECT_FALSE(w.SetPointCount(0));
    w.SetLine(a.data(), 4096);  // nowhere to go
    now += 2 * MsPerRow(kSize.height());
    const QImage image = Render();
    const int width = kSize.width() - 2 * kWaterfallInset;
    // Two black rows have entered at the top, which moves the newest row of the old line down to
    // row 2.
    EXPECT_TRUE(RowIs(image, 0, std::vector<std::uint32_t>(width, 0xFF000000u)));
    EXPECT_TRUE(RowIs(image, 2, Expected(a, 0, 4096, width)));
}

TEST_F(WaterfallFixture, AFreshBufferDrawsNothingAndTinyWindowsAddNoRows) {
    Render();
    now += 3 * MsPerRow(kSize.height());
    const QImage image = Render();
    EXPECT_TRUE(RowIs(image, 0, std::vector<std::uint32_t>(kSize.width() - 4, 0xFF000000u)));
    const auto a = Ramp(-100.0, -60.0);
    w.SetLine(a.data(), 4096);
    const QSize small(50, 50);
    const QImage first = Render(small);
    // At height 50 a row lasts 140 ms, so 14 rows of the waiting line would show if the clock were
    // read.
    now += 2000.0;
    EXPECT_EQ(Render(small), first) << "the clock is not read below 60 x 60";
    // Windows with no plot at all paint their strips only.
    QImage tiny(10, 10, QImage::Format_RGB32);
    tiny.fill(qRgb(1, 2, 3));
    QPainter p(&tiny);
    // A width of 4 is used up by the two strips of 2 pixels, and the other sizes are narrower
    // still or have a zero side.
    for (QSize size : {QSize(4, 10), QSize(3, 3), QSize(10, 0), QSize(0, 10)}) w.render(p, size);
    p.end();
    EXPECT_EQ(tiny.pixel(0, 0), qRgb(0, 0, 0));
}
