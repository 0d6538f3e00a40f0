// The mode table and the main window agree: every mode's tile, command, list and name in the window
// are the ones its row names, so that a mode added as one row is reachable and shows its results.
#include "tests/app/app_fixture.h"

#include <QLabel>
#include <set>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/mode_items.h"
#include "signal/core/mode_table.h"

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
        // The row's list is the window's list of that mode.
        CModeListCtrl* list = dlg->ListOfMode(row->mode);
        if (row->list == ResultList::None) {
            EXPECT_EQ(list, nullptr);
        } else {
            EXPECT_EQ(list, dlg->List(row->list));
        }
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
