/*
 * Holds the constant tables that configure the lists: a title and width per column, and one layout
 * per list that views its table through a span. CModeListCtrl keeps a reference to its layout, so
 * layouts and arrays have static storage. An entry's position is its column number, so entries
 * must follow the order of the matching enum.
 */
#include "ui/mode_list_layout.h"

#include <array>

namespace ui {
namespace {

constexpr std::array<ModeListColumn, dmr_col::Count> kDmrColumns{{
    {"Index", 70}, {"From", 80}, {"To", 80}, {"Type", 80},
}};

constexpr std::array<ModeListColumn, tetra_col::Count> kTetraColumns{{
    {"Index", 70}, {"Call ID", 80}, {"From", 80}, {"To", 80}, {"To Group", 80},
    {"Connect", 80}, {"Duplex", 80}, {"TxGranted", 80}, {"Released", 80}, {"Voice ID", 80},
}};

constexpr std::array<ModeListColumn, mpt_col::Count> kMptColumns{{
    {"Index", 70}, {"NetID", 80}, {"Channel", 160}, {"Prefix", 80}, {"From", 80}, {"To", 80}, {"Type", 80},
}};

constexpr std::array<ModeListColumn, acars_col::Count> kAcarsColumns{{
    {"Index", 70}, {"Mode", 80}, {"Label", 160}, {"Msg ID", 80}, {"Airplane Reg", 80},
    {"Flight ID", 80}, {"Message No", 80}, {"Message Content", 360},
}};

constexpr std::array<ModeListColumn, pocsag_col::Count> kPocsagColumns{{
    {"Index", 50}, {"Code", 80}, {"Time", 80}, {"Date", 120}, {"Mode", 100},
    {"Type", 80}, {"Bitrate", 80}, {"Message (Double Click for value access)", 360},
}};

// Titles differ from the enumerators here: "Angle" heads Heading, and "Last Msg" heads
// DownlinkFormat, whose cells read like "DF 17".
constexpr std::array<ModeListColumn, adsb_col::Count> kAdsbColumns{{
    {"Index", 50}, {"ICAO", 80}, {"Flight Number", 120}, {"Altitude", 80}, {"Speed kts (km/h)", 140},
    {"Angle", 80}, {"Lat", 90}, {"Long", 90}, {"Messages", 80}, {"Last Msg", 80}, {"Last Msg Seen", 180},
}};

// Every column but the index.
template <std::size_t N>
constexpr ColumnSet AllButIndex(const std::array<ModeListColumn, N>&) {
    // For the 8 ACARS columns this is ColumnRange(1, 7), bits 1 to 7 or 0xFE.
    return ColumnRange(1, static_cast<int>(N) - 1);
}

}  // namespace

// Editable are columns 1 and 2, the set 0b110, so a double click on Type edits nothing.
const ModeListLayout kDmrListLayout{kDmrListId, kDmrColumns, 1, true, true, ColumnRange(dmr_col::From, dmr_col::To)};
const ModeListLayout kTetraListLayout{kTetraListId, kTetraColumns, 0, false, false,
                                      ColumnRange(tetra_col::CallId, tetra_col::From)};
const ModeListLayout kMptListLayout{kResultListId, kMptColumns, 0, false, false,
                                    ColumnRange(mpt_col::NetId, mpt_col::Channel)};
const ModeListLayout kAcarsListLayout{kResultListId, kAcarsColumns, 0, false, false, AllButIndex(kAcarsColumns)};
const ModeListLayout kPocsagListLayout{kResultListId, kPocsagColumns, 1, true, false, AllButIndex(kPocsagColumns)};
const ModeListLayout kAdsbListLayout{kResultListId, kAdsbColumns, 1, true, false, AllButIndex(kAdsbColumns)};

}  // namespace ui
