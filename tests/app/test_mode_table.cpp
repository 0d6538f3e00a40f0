// The mode table and the main window agree: every mode's tile, command, list and name in the window
// are the ones its row names, so that a mode added as one row is reachable and shows its results.
#include "tests/app/app_fixture.h"

#include <QLabel>
#include <set>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/mode_items.h"
#include "signal/core/mode_table.h"
#include "ui/control_ids.h"

using namespace apptest;
using namespace app;

namespace {

// Modes that no mode command selects: no mode at all, and STANAG 4285 with its own command.
bool SelectedByItsOwnCommand(RadioMode m) { return m == RadioMode::NoMode || m == RadioMode::Stanag4285; }

TEST_F(DialogTest, EveryModeRowMatchesItsTileCommandAndList) {
    Open(QuietSettings());
    std::set<int> commands;
    std::set<int> tiles;
    for (const ModeInfo* row = ModeTableBegin(); row != ModeTableEnd(); ++row) {
        SCOPED_TRACE(row->name);
        const ModeItems* items = FindModeItems(row->mode);
        ASSERT_EQ(items == nullptr, SelectedByItsOwnCommand(row->mode));
        if (items) {
            EXPECT_NE(dlg->Action(items->command), nullptr);
            EXPECT_TRUE(commands.insert(items->command).second) << "one command per mode";
            EXPECT_EQ(FindModeCommand(items->command), items);
        }
        // A tile exactly where the row names its face, and that face on the window's tile.
        const int tile = items ? items->tile : 0;
        ASSERT_EQ(tile != 0, row->tileText != nullptr);
        if (tile) {
            EXPECT_TRUE(tiles.insert(tile).second) << "one tile per mode";
            EXPECT_EQ(Ctl<QLabel>(tile).text(), QString::fromLatin1(row->tileText));
        }
    }
}

// Each mode with results shows the list made for them: its window number and its first column
// after the index; the modes without a table show none.
TEST_F(DialogTest, EveryModeShowsTheListOfItsOwnResults) {
    Open(QuietSettings());
    struct Expected {
        RadioMode mode;
        int windowId;        // 0: no list
        const char* column;  // the title of column 1
    };
    const Expected rows[] = {
        {RadioMode::Dmr, 59652, "From"},     {RadioMode::Tetra, 59653, "Call ID"},
        {RadioMode::Mpt1327, 59654, "NetID"}, {RadioMode::Acars, 59654, "Mode"},
        {RadioMode::Pocsag, 59654, "Code"},  {RadioMode::Adsb, 59654, "ICAO"},
        {RadioMode::NoMode, 0, nullptr},      {RadioMode::Am, 0, nullptr},
        {RadioMode::Nfm, 0, nullptr},         {RadioMode::Wfm, 0, nullptr},
        {RadioMode::Nxdn48, 0, nullptr},      {RadioMode::Nxdn96, 0, nullptr},
        {RadioMode::Dpmr, 0, nullptr},        {RadioMode::Ais, 0, nullptr},
        {RadioMode::Stanag4285, 0, nullptr},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(GetModeName(e.mode));
        CModeListCtrl* list = dlg->ListOfMode(e.mode);
        if (e.windowId == 0) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ui::ControlId(*list), e.windowId);
        EXPECT_EQ(list->Model().headerData(1, Qt::Horizontal).toString(), QString::fromLatin1(e.column));
    }
}

// The lists' own editors carry the numbers 1000 and 1001 inside their list; the window's controls
// of those numbers are still the window's own.
TEST_F(DialogTest, ControlNumbersInsideAListDoNotHideTheWindowsControls) {
    Open(QuietSettings());
    for (int id : {1000, 1001}) {
        QWidget* control = dlg->Control(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->parentWidget(), dlg->centralWidget()) << id;
    }
}

TEST_F(DialogTest, EveryModeCommandSelectsItsRowsModeAndShowsItsName) {
    Open(QuietSettings());
    for (const ModeItems& items : kModeItems) {
        const ModeInfo& row = GetModeInfo(items.mode);
        SCOPED_TRACE(row.name);
        if (!Act(items.command).isEnabled()) continue;  // the disabled TETRA item does nothing
        dlg->OnCommand(items.command);
        EXPECT_EQ(dlg->Chain().CurrentMode(), items.mode);
        EXPECT_EQ(Ctl<QLabel>(idc::kModeName).text(), QString::fromLatin1(row.name));
        EXPECT_TRUE(Act(items.command).isChecked());
    }
}

}  // namespace
