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
    int tile;     // its tile's control id; 0 for a mode without a tile
};

// Every mode that a command selects. STANAG 4285 has a command of its own (it shows a text, not a
// list) and no mode is reached without one.
inline constexpr ModeItems kModeItems[] = {
    {RadioMode::Am, cmd::kAm, idc::kTileAm},
    {RadioMode::Nfm, cmd::kNfm, idc::kTileNfm},
    {RadioMode::Wfm, cmd::kWfm, idc::kTileWfm},
    {RadioMode::Tetra, cmd::kTetra, idc::kTileTetra},
    {RadioMode::Mpt1327, cmd::kMpt1327, 0},
    {RadioMode::Dmr, cmd::kDmr, idc::kTileDmr},
    {RadioMode::Nxdn48, cmd::kNxdn48, idc::kTileNxdn48},
    {RadioMode::Nxdn96, cmd::kNxdn96, idc::kTileNxdn96},
    {RadioMode::Dpmr, cmd::kDpmr, idc::kTileDpmr},
    {RadioMode::Acars, cmd::kAcars, 0},
    {RadioMode::Ais, cmd::kAis, 0},
    {RadioMode::Pocsag, cmd::kPocsag, idc::kTilePocsag},
    {RadioMode::Adsb, cmd::kAdsb, idc::kTileAdsb},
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
