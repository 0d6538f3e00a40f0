// The main dialog's scatter window and call-sign window: where the scatter sits and that it stays
// hidden, command 32782 with its check mark, the user's close by Escape or the close box, and the
// refresh that feeds each mode's call map.
#include "tests/app/app_fixture.h"

#include <QImage>
#include <QPainter>

#include "app/dialog_ids.h"
#include "graph/call_map.h"
#include "graph/call_sign_dialog.h"
#include "graph/scatter.h"

using namespace apptest;
using namespace app;

namespace {

class GraphWindowsTest : public DialogTest {
protected:
    QAction& CallSignAction() { return Act(cmd::kCallSignWindow); }
    static std::vector<std::pair<int, int>> Links(const CCallMap& map) {
        std::vector<std::pair<int, int>> links;
        for (int i = 0; i < map.linkCount; ++i)
            links.emplace_back(map.links[static_cast<std::size_t>(i)].from, map.links[static_cast<std::size_t>(i)].to);
        return links;
    }
};

TEST_F(GraphWindowsTest, CommandShowsAndHidesTheCallSignWindowAndTheCheckMarkFollows) {
    Open(QuietSettings());
    CCallSignDialog& window = dlg->CallSignDialog();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(CallSignAction().isChecked());
    EXPECT_EQ(window.parentWidget(), dlg.get());
    // It draws the DMR map, ready before the window was made.
    EXPECT_EQ(window.Map(), &dlg->DmrCallMap());
    EXPECT_EQ(dlg->DmrCallMap().nodes.size(), static_cast<std::size_t>(CCallMap::kCapacity));
    EXPECT_EQ(dlg->TetraCallMap().links.size(), static_cast<std::size_t>(CCallMap::kCapacity));

    CallSignAction().trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(CallSignAction().isChecked());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Its first size puts the map's ellipse in the client less 75 pixels on every side.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Call Sign"));
    EXPECT_EQ(dlg->DmrCallMap().width, window.width() - 150);
    EXPECT_EQ(dlg->DmrCallMap().left, 75);

    CallSignAction().trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(CallSignAction().isChecked());
    // Hiding it from the dialog posts nothing that could undo the next show.
    CallSignAction().trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(CallSignAction().isChecked());
}

TEST_F(GraphWindowsTest, EscapeAndTheCloseBoxBothClearTheCheckMark) {
    Open(QuietSettings());
    CCallSignDialog& window = dlg->CallSignDialog();
    for (const bool byEscape : {true, false}) {
        CallSignAction().trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(CallSignAction().isChecked());
        if (byEscape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        EXPECT_FALSE(window.isVisible()) << byEscape;
        // The close arrives as a posted message.
        EXPECT_TRUE(WaitFor([&] { return !CallSignAction().isChecked(); })) << byEscape;
    }
    // The next command shows it again.
    CallSignAction().trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(CallSignAction().isChecked());
}

TEST_F(GraphWindowsTest, DmrCallsReachTheDmrMapAndTheWindowDrawsThem) {
    OpenIn(RadioMode::Dmr);
    for (const auto& [source, destination] : {std::pair{11, 22}, std::pair{33, 22}}) {
        dlg->Results().dmr.Append([&](DmrCallRecord& r) {
            r.source = source;
            r.destination = destination;
            r.callKind = DmrCallKind::Group;
        });
    }
    Tick();
    const CCallMap& map = dlg->DmrCallMap();
    EXPECT_EQ(Links(map), (std::vector<std::pair<int, int>>{{11, 22}, {33, 22}}));
    EXPECT_EQ(map.nodeCount, 3);
    EXPECT_EQ(dlg->TetraCallMap().linkCount, 0);
    EXPECT_EQ(dlg->MptCallMap().linkCount, 0);
    // Nothing changed: nothing more is linked.
    Tick();
    EXPECT_EQ(map.linkCount, 2);

    // The window's picture: callers blue, the called party red.
    CCallSignDialog& window = dlg->CallSignDialog();
    window.OnSize(350, 350);
    QImage image(350, 350, QImage::Format_RGB32);
    QPainter p(&image);
    window.render(p, image.size());
    p.end();
    for (int id : {11, 33}) EXPECT_EQ(image.pixel(map.FindNode(id)->x, map.FindNode(id)->y), qRgb(0, 0, 255)) << id;
    EXPECT_EQ(image.pixel(map.FindNode(22)->x, map.FindNode(22)->y), qRgb(255, 0, 0));
}

TEST_F(GraphWindowsTest, ATetraCallJoinsItsMapOnceWithItsIdentifiers) {
    OpenIn(RadioMode::Tetra);
    TetraCallTable& calls = dlg->Results().tetra;
    calls.Store(500, [](TetraCallRecord& r) {
        r.from = 1001;
        r.to = 2002;
        r.usageMarker = 3;
    });
    Tick();
    const CCallMap& map = dlg->TetraCallMap();
    ASSERT_EQ(map.linkCount, 1);
    EXPECT_EQ(map.links[0].from, 1001);
    EXPECT_EQ(map.links[0].to, 2002);
    EXPECT_EQ(map.links[0].callId, 500);
    EXPECT_EQ(map.links[0].voiceId, 3);
    // An update of the shown call rewrites its row and leaves the map alone.
    calls.Amend(500, [](TetraCallRecord& r) { r.connected = 1; });
    Tick();
    EXPECT_EQ(map.linkCount, 1);
    EXPECT_EQ(dlg->DmrCallMap().linkCount, 0);
}

TEST_F(GraphWindowsTest, MptAssignmentsReachTheMptMap) {
    OpenIn(RadioMode::Mpt1327);
    dlg->Results().mpt.Append([](MptCallRecord& r) {
        r.channel = 5;
        r.from = 4321;
        r.to = 1234;
        r.prefix = 7;
    });
    Tick();
    const CCallMap& map = dlg->MptCallMap();
    EXPECT_EQ(Links(map), (std::vector<std::pair<int, int>>{{4321, 1234}}));
    EXPECT_EQ(map.links[0].callId, 0);
    EXPECT_EQ(map.links[0].voiceId, 0);
    ASSERT_EQ(map.nodeCount, 2);
    EXPECT_EQ(map.nodes[0].id, 1234);
}

TEST_F(GraphWindowsTest, TheScatterWindowIsHiddenNearTheTopRightCorner) {
    Open(QuietSettings());
    C2DScatter& scatter = dlg->Scatter();
    EXPECT_EQ(dlg->Control(wnd::kScatter), &scatter);
    EXPECT_EQ(scatter.windowTitle(), QStringLiteral("Scatter"));
    EXPECT_FALSE(scatter.isVisible());
    EXPECT_FALSE(scatter.RepaintTimerActive());
    EXPECT_EQ(scatter.Ranges(), (NS_GRAPH::ScatterAxes{-7.0, 7.0, -7.0, 7.0}));
    EXPECT_EQ(scatter.TargetRanges(), (NS_GRAPH::ScatterAxes{-7.0, 7.0, -7.0, 7.0}));
    QWidget* client = dlg->centralWidget();
    auto placed = [&] { return scatter.geometry() == QRect(client->width() - 110, 20, 100, 100); };
    EXPECT_TRUE(placed());
    const int before = client->width();
    dlg->resize(1000, 600);
    EXPECT_NE(client->width(), before);
    EXPECT_TRUE(placed());
    // The decoders' sink.
    IScatterSink& sink = scatter;
    const double x[] = {1.0, 2.0};
    EXPECT_TRUE(sink.AddPoints(x, nullptr, 2));
    // A mode command hides it again.
    scatter.show();
    Act(cmd::kNfm).trigger();
    EXPECT_FALSE(scatter.isVisible());
}

}  // namespace
