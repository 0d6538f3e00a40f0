// The main window's side of the mode table: the menu command and the mode tile through which each
// mode is selected. What a mode is and does is in signal/core/mode_table.h; this adds only the
// window's numbers for it.
#pragma once

#include "app/dialog_ids.h"
#include "signal/core/radio_types.h"

namespace app {

struct ModeItems {
    RadioMode mode;
    int command;            // its command id
    int tile;               // its tile's control id; 0 for a mode without a tile
    bool commandShowsList;  // the command shows the mode's list at once
    bool tileShowsList;     // a click on the tile shows the mode's list at once
};

// Every mode that a command selects. STANAG 4285 has a command of its own (it shows a text, not a
// list) and no mode is reached without one.
inline constexpr ModeItems kModeItems[] = {
    {RadioMode::Am, cmd::kAm, idc::kTileAm, false, false},
    {RadioMode::Nfm, cmd::kNfm, idc::kTileNfm, false, false},
    {RadioMode::Wfm, cmd::kWfm, idc::kTileWfm, false, false},
    {RadioMode::Tetra, cmd::kTetra, idc::kTileTetra, true, true},
    {RadioMode::Mpt1327, cmd::kMpt1327, 0, true, false},
    {RadioMode::Dmr, cmd::kDmr, idc::kTileDmr, true, true},
    {RadioMode::Nxdn48, cmd::kNxdn48, idc::kTileNxdn48, true, false},
    {RadioMode::Nxdn96, cmd::kNxdn96, idc::kTileNxdn96, true, false},
    {RadioMode::Dpmr, cmd::kDpmr, idc::kTileDpmr, true, false},
    {RadioMode::Acars, cmd::kAcars, 0, true, false},
    {RadioMode::Ais, cmd::kAis, 0, false, false},
    {RadioMode::Pocsag, cmd::kPocsag, idc::kTilePocsag, false, false},
    {RadioMode::Adsb, cmd::kAdsb, idc::kTileAdsb, false, false},
};

// The row of a mode, of a command or of a tile; null when there is none.
inline const ModeItems* FindModeItems(RadioMode mode) {
    for (const ModeItems& m : kModeItems)
        if (m.mode == mode) return &m;
    return nullptr;
}
inline const ModeItems* FindModeCommand(int command) {
    for (const ModeItems& m : kModeItems)
        if (m.command == command) return &m;
    return nullptr;
}

// Calls f(row) for every mode that has a tile.
template <typename F>
void ForEachModeTile(F&& f) {
    for (const ModeItems& m : kModeItems)
        if (m.tile) f(m);
}

}  // namespace app
