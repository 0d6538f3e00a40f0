// What tells the six per-mode result lists apart: their window id, their columns, where the row
// index starts, whether rows alternate in colour and which cells a double click edits. Everything
// else about the lists is the same for all six. No toolkit types here, so that the cell rules can
// use the column numbers without the widgets.
#pragma once

#include <cstdint>
#include <span>

namespace ui {

// Window ids. Four lists share the last one; only one list is shown at a time.
inline constexpr int kDmrListId = 59652;
inline constexpr int kTetraListId = 59653;
inline constexpr int kResultListId = 59654;  // MPT-1327, ACARS, POCSAG and ADS-B

// Row backgrounds of the lists drawn in alternating colours, and of the space below their rows
// (which takes the odd colour).
struct RowRgb {
    int red, green, blue;
};
inline constexpr RowRgb kEvenRowRgb{240, 247, 249};
inline constexpr RowRgb kOddRowRgb{229, 232, 239};

// No column may be dragged narrower than this, in pixels.
inline constexpr int kMinimumColumnWidth = 40;

// The column numbers of each list. Column 0 is always the row index, whose text is the row's label.
namespace dmr_col {
enum : int { Index, From, To, Type, Count };
}
namespace tetra_col {
enum : int { Index, CallId, From, To, ToGroup, Connect, Duplex, TxGranted, Released, VoiceId, Count };
}
namespace mpt_col {
enum : int { Index, NetId, Channel, Prefix, From, To, Type, Count };
}
namespace acars_col {
enum : int { Index, Mode, Label, MessageId, Registration, FlightId, MessageNumber, Text, Count };
}
namespace pocsag_col {
enum : int { Index, Code, Time, Date, Mode, Type, BitRate, Message, Count };
}
namespace adsb_col {
enum : int {
    Index, Icao, FlightNumber, Altitude, Speed, Heading, Latitude, Longitude, Messages, DownlinkFormat, LastSeen, Count
};
}

struct ModeListColumn {
    const char* title;
    int width;  // pixels
};

// A set of column numbers, one bit per column.
using ColumnSet = std::uint32_t;

constexpr ColumnSet ColumnBit(int column) { return ColumnSet{1} << column; }
// Columns first..last, both included.
constexpr ColumnSet ColumnRange(int first, int last) {
    ColumnSet set = 0;
    for (int c = first; c <= last; ++c) set |= ColumnBit(c);
    return set;
}

struct ModeListLayout {
    int windowId;
    std::span<const ModeListColumn> columns;
    int firstIndex;           // the label of the first row: 0 or 1
    bool alternatingColours;  // rows in kEvenRowRgb / kOddRowRgb
    bool movableColumns;      // columns can be reordered by dragging their titles
    ColumnSet editableColumns;

    bool IsEditable(int column) const {
        return column >= 0 && column < static_cast<int>(columns.size()) && (editableColumns & ColumnBit(column)) != 0;
    }
};

extern const ModeListLayout kDmrListLayout;
extern const ModeListLayout kTetraListLayout;
extern const ModeListLayout kMptListLayout;
extern const ModeListLayout kAcarsListLayout;
extern const ModeListLayout kPocsagListLayout;
extern const ModeListLayout kAdsbListLayout;

}  // namespace ui
