// The call-sign window painted offscreen: lines between the nodes, blue calling and red called
// nodes, the resize rule, and Closed from the close box and from Escape.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "graph/call_map.h"
#include "graph/call_sign_dialog.h"
#include "tests/support/qt_app.h"
#include "tests/support/render_image.h"

namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

struct CallSignFixture : ::testing::Test {
    void SetUp() override {
        EnsureQtApplication();
        map.Init();
        dialog.SetMap(&map);
    }
    QImage Render(QSize size) { return RenderImage(dialog, size, qRgb(1, 2, 3)); }
    QRgb At(const QImage& image, int id) const {
        const CCallMap::Node* n = map.FindNode(id);
        EXPECT_NE(n, nullptr) << id;
        return n ? image.pixel(n->x, n->y) : 0;
    }
    CCallMap map;
    CCallSignDialog dialog;
};

}  // namespace

TEST_F(CallSignFixture, CallingNodesAreBlueCalledNodesRedWithALineBetween) {
    dialog.OnSize(350, 350);
    // Four nodes 1..4 on the ellipse in 75, 75, 200 x 200: (275,175), (175,275), (75,175), (174,75).
    map.AddLink(1, 2, 0, 0);
    map.AddLink(3, 4, 0, 0);
    const QImage image = Render(QSize(350, 350));
    EXPECT_EQ(At(image, 1), kBlue);
    EXPECT_EQ(At(image, 2), kRed);
    EXPECT_EQ(At(image, 3), kBlue);
    EXPECT_EQ(At(image, 4), kRed);
    // The line from node 1 to node 2 passes through (225, 225).
    EXPECT_EQ(image.pixel(225, 225), kBlack);
    // Far from the map the window's background shows, not the unpainted image.
    EXPECT_EQ(image.pixel(340, 10), dialog.palette().window().color().rgb());
}

TEST_F(CallSignFixture, ANodeInSeveralLinksShowsItsLastRole) {
    dialog.OnSize(350, 350);
    map.AddLink(1, 2, 0, 0);
    map.AddLink(2, 1, 0, 0);  // drawn after: 2 is now the caller
    const QImage image = Render(QSize(350, 350));
    EXPECT_EQ(At(image, 2), kBlue);
    EXPECT_EQ(At(image, 1), kRed);
}

TEST_F(CallSignFixture, NodesWithoutLinksAndLinksWithoutNodesAreNotDrawn) {
    dialog.OnSize(350, 350);
    map.AddId(10);
    map.AddId(20);
    map.Layout();
    // A link whose ends are not nodes, written past AddLink.
    map.links[0] = CCallMap::Link{77, 88, 0, 0};
    map.linkCount = 1;
    const QImage image = Render(QSize(350, 350));
    const QRgb background = dialog.palette().window().color().rgb();
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 350; ++x) ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
}

TEST_F(CallSignFixture, WithoutAMapNothingIsDrawn) {
    dialog.SetMap(nullptr);
    dialog.OnSize(350, 350);  // no map to lay out
    const QImage image = Render(QSize(100, 100));
    EXPECT_EQ(image.pixel(50, 50), dialog.palette().window().color().rgb());
}

TEST_F(CallSignFixture, AResizeToThreeHundredFiftyPutsTheEllipseInTheInnerSquare) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    map.AddLink(1, 2, 0, 0);
    dialog.resize(350, 350);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() == QSize(350, 350) && map.width == 200; }));
    EXPECT_EQ(map.left, 75);
    EXPECT_EQ(map.top, 75);
    EXPECT_EQ(map.width, 200);
    EXPECT_EQ(map.height, 200);
    EXPECT_EQ(map.FindNode(1)->x, 275);
    EXPECT_EQ(map.FindNode(1)->y, 175);
    EXPECT_EQ(map.FindNode(2)->x, 75);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Call Sign"));
    // A size below the insets gives a negative box, which lays out without harm.
    dialog.OnSize(100, 60);
    EXPECT_EQ(map.width, -50);
    EXPECT_EQ(map.height, -90);
    dialog.hide();
}

TEST_F(CallSignFixture, TheCloseBoxAndEscapeBothReportTheClose) {
    QSignalSpy closed(&dialog, &CCallSignDialog::Closed);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(closed.count(), 1);

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(closed.count(), 2);

    // Hiding it by other means is not a close by the user.
    dialog.show();
    dialog.hide();
    EXPECT_EQ(closed.count(), 2);
}
