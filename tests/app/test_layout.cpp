// The graph area's geometry for each panel and switch setting, and which controls each panel
// operation shows.
#include "tests/app/app_fixture.h"

#include <QPushButton>

#include "app/dialog_ids.h"
#include "app/pane_layout.h"

using namespace apptest;
using namespace app;

namespace {

// One row of the geometry table: the switches that go in and the three rectangles that must come
// out. Rows are filled by position, so swapping two of the neighbouring bools still compiles but
// changes what every row tests.
struct LayoutCase {
    const char* name;
    bool side, top, waterfall, list;
    // Moves the list alone. The last row passes 5 and the list's y goes from 776 to 781, while the
    // other two panes and the list's height stay as they are with 0.
    int extra;
    // A pane that is switched off is still compared: it keeps the x and width of the other panes,
    // with y 0 and height 0. Opening the side panel takes 300 pixels from the left, so x goes from
    // 5 to 305 and the width from 1892 to 1592.
    PaneRect spectrum, fall, listRect;
};

// A 1920 x 1080 window. Spectrum, waterfall and list rows: (x, y, width, height).
const LayoutCase kLayoutCases[] = {
    {"TopOnlyNothingBelow", false, true, false, false, 0, {5, 80, 1892, 920}, {5, 0, 1892, 0}, {5, 0, 1892, 0}},
    {"TopOnlyWaterfall", false, true, true, false, 0, {5, 80, 1892, 465}, {5, 545, 1892, 457}, {5, 0, 1892, 0}},
    {"TopOnlyWaterfallAndList", false, true, true, true, 0, {5, 80, 1892, 465}, {5, 545, 1892, 228},
     {5, 776, 1892, 228}},
    {"TopAndSideListOnly", true, true, false, true, 0, {305, 80, 1592, 465}, {305, 0, 1592, 0},
     {305, 545, 1592, 457}},
    {"NoPanelsWaterfall", false, false, true, false, 0, {5, 0, 1892, 507}, {5, 507, 1892, 500}, {5, 0, 1892, 0}},
    {"ExtraOffsetMovesOnlyTheList", false, true, true, true, 5, {5, 80, 1892, 465}, {5, 545, 1892, 228},
     {5, 781, 1892, 228}},
};

class PaneLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

}  // namespace

TEST_P(PaneLayoutTable, PlacesTheGraphArea) {
    const LayoutCase& c = GetParam();
    PaneLayoutInput in;
    in.windowWidth = 1920;
    in.windowHeight = 1080;
    in.sidePanel = c.side;
    in.topPanel = c.top;
    in.waterfall = c.waterfall;
    in.list = c.list;
    in.extra = c.extra;
    const PaneLayout out = ComputePaneLayout(in);
    // The panes stack downwards. With the top panel the spectrum ends at 80 + 465 = 545, where the
    // waterfall begins; with the list on as well, the waterfall ends at 545 + 228 = 773 and the
    // list starts 3 pixels lower, at 776.
    EXPECT_EQ(out.spectrum, c.spectrum);
    EXPECT_EQ(out.waterfall, c.fall);
    EXPECT_EQ(out.list, c.listRect);
}

// GoogleTest makes the row's name part of the test name, so each name must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Window1920x1080, PaneLayoutTable, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

// The window is narrower than the 300 pixels the side panel takes, so plain subtraction would give
// a negative width. The sizes have to stop at 0 instead.
TEST(PaneLayout, TinyWindowGivesEmptyPanesNotNegativeOnes) {
    PaneLayoutInput in;
    in.windowWidth = 100;
    in.windowHeight = 120;
    in.sidePanel = true;
    in.waterfall = true;
    in.list = true;
    const PaneLayout out = ComputePaneLayout(in);
    for (const PaneRect& r : {out.spectrum, out.waterfall, out.list}) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
    }
    EXPECT_EQ(out.spectrum.height, 0);
}

namespace {

// Turns a computed pane into the type that QWidget::geometry() returns, so the two can be compared
// directly.
QRect Rect(const PaneRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// Recomputes the layout from the dialog's present frame size and switches. It checks that the
// widgets follow ComputePaneLayout, not that the numbers are right, which the table above does.
// Call it after the action under test, because it reads the state at that moment.
PaneLayout Expected(CMarvindDlg& d, int extra) {
    PaneLayoutInput in;
    in.windowWidth = d.frameGeometry().width();
    in.windowHeight = d.frameGeometry().height();
    in.sidePanel = d.SidePanelShown();
    in.topPanel = d.TopPanelShown();
    in.waterfall = d.WaterfallShown();
    in.list = d.ListShown();
    in.extra = extra;
    return ComputePaneLayout(in);
}

}  // namespace

TEST_F(DialogTest, WindowOpensMaximisedAndLaysTheGraphsOutForItsSize) {
    Open(QuietSettings());
    // The size is only settled once the window system has shown the window, so the geometry checks
    // have to wait for that. The fixed numbers also need a 1920 x 1080 screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    EXPECT_EQ(dlg->frameGeometry().size(), QSize(1920, 1080));
    EXPECT_EQ(dlg->SpectrumGraph().geometry(), QRect(5, 80, 1892, 465));
    EXPECT_EQ(dlg->Waterfall().geometry(), QRect(5, 545, 1892, 457));

    Click(idc::kSidePanelButton);
    EXPECT_EQ(Ctl<QPushButton>(idc::kSidePanelButton).text(), QStringLiteral("<<<"));
    EXPECT_EQ(dlg->SpectrumGraph().geometry(), QRect(305, 80, 1592, 465));

    // The spectrum takes over the freed height, from 465 to 920, and keeps the narrower width
    // because the side panel is still open.
    Click(idc::kWaterfallCheck);  // waterfall off
    EXPECT_EQ(dlg->SpectrumGraph().geometry(), QRect(305, 80, 1592, 920));
    EXPECT_EQ(dlg->Waterfall().height(), 0);

    Act(cmd::kFitSpectrum).trigger();  // no top panel, and the side panel folds
    EXPECT_FALSE(dlg->SidePanelShown());
    EXPECT_EQ(Ctl<QPushButton>(idc::kSidePanelButton).text(), QStringLiteral("|||"));
    EXPECT_EQ(dlg->SpectrumGraph().geometry(), QRect(5, 0, 1892, 1005));
    EXPECT_TRUE(Act(cmd::kFitSpectrum).isChecked());
    EXPECT_FALSE(Act(cmd::kTopPanel).isChecked());

    // Brings back the 80 pixels at the top but does not unfold the side panel, so x stays 5. The
    // waterfall is still off, hence the height of 920 and not 465.
    Act(cmd::kTopPanel).trigger();
    EXPECT_FALSE(dlg->SidePanelShown());
    EXPECT_EQ(dlg->SpectrumGraph().geometry(), QRect(5, 80, 1892, 920));
    EXPECT_TRUE(Act(cmd::kTopPanel).isChecked());

    // The literal rectangles hold for the maximised window only, so from here the expected value
    // is computed from the new frame size.
    dlg->resize(1500, 900);
    EXPECT_EQ(dlg->SpectrumGraph().geometry(), Rect(Expected(*dlg, 0).spectrum));
}

TEST_F(DialogTest, ListModesShowTheirListInTheListArea) {
    Open(QuietSettings());
    Act(cmd::kPocsag).trigger();
    CModeListCtrl* pocsag = dlg->List(CMarvindDlg::ModeList::Pocsag);
    EXPECT_TRUE(dlg->ListShown());
    EXPECT_FALSE(pocsag->isHidden());
    EXPECT_EQ(pocsag->geometry(), Rect(Expected(*dlg, 0).list));
    EXPECT_GT(pocsag->height(), 0);
    Act(cmd::kAdsb).trigger();
    EXPECT_TRUE(pocsag->isHidden());
    EXPECT_FALSE(dlg->List(CMarvindDlg::ModeList::Adsb)->isHidden());
    // DMR has results too; NXDN keeps none, so no list is shown and the area gets no room.
    Act(cmd::kDmr).trigger();
    EXPECT_TRUE(dlg->ListShown());
    EXPECT_TRUE(dlg->List(CMarvindDlg::ModeList::Adsb)->isHidden());
    EXPECT_FALSE(dlg->List(CMarvindDlg::ModeList::Dmr)->isHidden());
    EXPECT_EQ(dlg->List(CMarvindDlg::ModeList::Dmr)->geometry(), Rect(Expected(*dlg, 0).list));
    Act(cmd::kNxdn48).trigger();
    EXPECT_FALSE(dlg->ListShown());
    EXPECT_TRUE(dlg->List(CMarvindDlg::ModeList::Dmr)->isHidden());
    // The List check box hides and shows the list again.
    dlg->ModeCommand(RadioMode::Tetra);  // its menu item is disabled, not its handler
    CModeListCtrl* tetra = dlg->List(CMarvindDlg::ModeList::Tetra);
    EXPECT_FALSE(tetra->isHidden());
    dlg->OnListCheck();
    EXPECT_FALSE(dlg->ListShown());
    EXPECT_EQ(tetra->height(), 0);
    dlg->OnListCheck();
    EXPECT_TRUE(dlg->ListShown());
    EXPECT_GT(tetra->height(), 0);
}

TEST_F(DialogTest, ListsHaveTheirColumns) {
    Open(QuietSettings());
    auto headers = [](CModeListCtrl* t) {
        QStringList h;
        for (int c = 0; c < t->Model().columnCount(); ++c) h << t->Model().headerData(c, Qt::Horizontal).toString();
        return h;
    };
    using L = CMarvindDlg::ModeList;
    EXPECT_EQ(headers(dlg->List(L::Dmr)), (QStringList{"Index", "From", "To", "Type"}));
    EXPECT_EQ(headers(dlg->List(L::Tetra)), (QStringList{"Index", "Call ID", "From", "To", "To Group", "Connect",
                                                         "Duplex", "TxGranted", "Released", "Voice ID"}));
    EXPECT_EQ(headers(dlg->List(L::Mpt)), (QStringList{"Index", "NetID", "Channel", "Prefix", "From", "To", "Type"}));
    EXPECT_EQ(headers(dlg->List(L::Acars)), (QStringList{"Index", "Mode", "Label", "Msg ID", "Airplane Reg",
                                                         "Flight ID", "Message No", "Message Content"}));
    EXPECT_EQ(headers(dlg->List(L::Pocsag)), (QStringList{"Index", "Code", "Time", "Date", "Mode", "Type", "Bitrate",
                                                          "Message (Double Click for value access)"}));
    EXPECT_EQ(headers(dlg->List(L::Adsb)),
              (QStringList{"Index", "ICAO", "Flight Number", "Altitude", "Speed kts (km/h)", "Angle", "Lat", "Long",
                           "Messages", "Last Msg", "Last Msg Seen"}));
    EXPECT_EQ(dlg->List(L::Acars)->columnWidth(7), 360);
    EXPECT_EQ(dlg->List(L::Adsb)->columnWidth(0), 50);
    EXPECT_EQ(dlg->List(L::Mpt)->columnWidth(2), 160);
}

namespace {

const int kRtlControls[] = {idc::kPpmSpin, idc::kGainLabel, idc::kGainSlider, idc::kPpm, 1097};
const int kFileControls[] = {idc::kPathLabel, idc::kFilePath, idc::kChooseFile, idc::kRewind,
                             1083, 1084, 1085, idc::kFileRate, idc::kFileBits, idc::kFileDuration};
// These follow the side panel alone and show for whichever source is chosen. The two arrays above
// depend on both the panel and the source.
const int kSideControls[] = {idc::kTileAm, idc::kTileDpmr, 1099, idc::kOffsetSlider, idc::kRangeSlider,
                             idc::kFreqList, idc::kWaterfallCheck, idc::kAdd, idc::kEdit, idc::kRemove,
                             idc::kAudioRecord, idc::kOutputDevice, idc::kSquelchCheck};

}  // namespace

TEST_F(DialogTest, SidePanelShowsTheCurrentSourcesControlsAndFoldingKeepsTheSourceMark) {
    Open(std::nullopt);  // the RTL-SDR source
    for (int id : kSideControls) EXPECT_FALSE(Ctl<QWidget>(id).isVisible()) << id;
    Click(idc::kSidePanelButton);
    for (int id : kSideControls) EXPECT_TRUE(Ctl<QWidget>(id).isVisible()) << id;
    for (int id : kRtlControls) EXPECT_TRUE(Ctl<QWidget>(id).isVisible()) << id;
    for (int id : kFileControls) EXPECT_FALSE(Ctl<QWidget>(id).isVisible()) << id;
    // Opening the side panel is not enough to show this one, which is why it is missing from
    // kSideControls.
    EXPECT_FALSE(Ctl<QWidget>(idc::kListCheck).isVisible());

    Act(cmd::kWav).trigger();
    for (int id : kRtlControls) EXPECT_FALSE(Ctl<QWidget>(id).isVisible()) << id;
    for (int id : kFileControls) EXPECT_TRUE(Ctl<QWidget>(id).isVisible()) << id;
    EXPECT_TRUE(dlg->TimeGraph().isVisible());
    const QRect path = Ctl<QWidget>(idc::kFilePath).geometry();
    // QRect::bottom() is y + height - 1, so the added 1 gives the true lower edge and the 10 is
    // the gap. A path field at y 100 with height 20 has bottom 119 and puts the time graph at 130.
    EXPECT_EQ(dlg->TimeGraph().geometry(), QRect(10, path.bottom() + 1 + 10, 290, 50));

    Act(cmd::kAudio).trigger();
    EXPECT_TRUE(Ctl<QWidget>(idc::kInputDevice).isVisible());
    EXPECT_FALSE(Ctl<QWidget>(idc::kFilePath).isVisible());
    EXPECT_FALSE(dlg->TimeGraph().isVisible());

    Click(idc::kSidePanelButton);
    for (int id : kSideControls) EXPECT_FALSE(Ctl<QWidget>(id).isVisible()) << id;
    EXPECT_FALSE(Ctl<QWidget>(idc::kInputDevice).isVisible());
    // Folding hides the source's controls but must not touch the choice itself, so the menu mark
    // stays.
    EXPECT_TRUE(Act(cmd::kAudio).isChecked());
}
