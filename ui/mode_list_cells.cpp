#include "ui/mode_list_cells.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "config/number_text.h"
#include "decoders/mpt1327/mpt_call_table.h"
#include "ui/mode_list_layout.h"

namespace ui {
namespace {

// The type texts, by a row's type index.
using TypeTexts = std::array<const char*, 3>;
constexpr TypeTexts kMptTypeTexts{"Voice", "Data", "UnKnown"};
constexpr TypeTexts kDmrTypeTexts{"Individual", "Group", "UnKnown"};

constexpr double kKilometresPerNauticalMile = 1.852;

// The text that stands for id 0, the base station.
constexpr const char* kBaseText = "Base";

// config's number texts never look at the locale: they are the C locale's "%d" and "%.Nf". The
// field widths of the rules ("%3.4f", "%3.3f") never pad: the shortest such text is already longer.
std::string Decimal(long long value) { return config::FormatInt(value); }
std::string Fixed(double value, int decimals) { return config::FormatFixed(value, decimals); }

std::string Hex(std::uint32_t value) {
    std::array<char, 16> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16).ptr;
    return std::string(buffer.data(), end);
}

constexpr int kDefaultDecimals = 6;  // "%f"

// "%d", with "Base" for 0.
std::string IdText(int id) { return id == 0 ? kBaseText : Decimal(id); }

// A row with every cell left as it is; Write sets one when its condition holds.
RowCells Unwritten(const ModeListLayout& layout) { return RowCells(layout.columns.size()); }

void Write(RowCells& cells, int column, bool condition, const std::string& text) {
    if (condition) cells[static_cast<std::size_t>(column)] = text;
}

void WriteIndex(RowCells& cells, const ModeListLayout& layout, int rowCounter) {
    cells[0] = Decimal(static_cast<long long>(rowCounter) + layout.firstIndex);
}

// An added row: its index label, every other cell still unwritten.
RowCells NewRow(const ModeListLayout& layout, int rowCounter) {
    RowCells cells = Unwritten(layout);
    WriteIndex(cells, layout, rowCounter);
    return cells;
}

// Texts in record order into the columns after the index; an empty text is written only when
// the list writes every text.
void WriteTexts(RowCells& cells, std::initializer_list<const std::string*> texts, bool writeEmpty) {
    int column = 1;
    for (const std::string* text : texts) Write(cells, column++, writeEmpty || !text->empty(), *text);
}

// The parties of a call and its type, in three columns from fromColumn on: from and to as ids
// (nothing below 0), then the type text of the type index (nothing outside 0..2).
void WriteParties(RowCells& cells, int fromColumn, int from, int to, const TypeTexts& typeTexts,
                  int typeIndex) {
    Write(cells, fromColumn, from >= 0, IdText(from));
    Write(cells, fromColumn + 1, to >= 0, IdText(to));
    if (typeIndex >= 0 && typeIndex < static_cast<int>(typeTexts.size()))
        cells[static_cast<std::size_t>(fromColumn + 2)] = typeTexts[static_cast<std::size_t>(typeIndex)];
}

std::string DuplexText(int duplex) { return duplex == 0 ? "Half Duplex" : "Full Duplex"; }

// The TETRA cells. An added row shows the call's states from 0 on; an update writes the call id
// always but only the states that were reached, so 0 and the refresh's keep marker -1 leave
// those cells as they are.
RowCells TetraCells(const TetraRow& row, bool update) {
    using namespace tetra_col;
    RowCells cells = Unwritten(kTetraListLayout);
    const int firstState = update ? 1 : 0;
    Write(cells, CallId, update || row.callId > 0, Decimal(row.callId));
    Write(cells, From, row.from > 0, Decimal(row.from));
    Write(cells, To, row.to > 0, Decimal(row.to));
    Write(cells, ToGroup, row.toGroup > 0, Decimal(row.toGroup));
    Write(cells, Connect, row.connect >= firstState, Decimal(row.connect));
    Write(cells, Duplex, row.duplex >= 0, DuplexText(row.duplex));
    Write(cells, TxGranted, row.txGranted >= firstState, Decimal(row.txGranted));
    Write(cells, Released, row.released >= firstState, Decimal(row.released));
    Write(cells, VoiceId, row.voiceId > 0, Decimal(row.voiceId));
    return cells;
}

// The ADS-B cells; AddRow and UpdateRow differ only in the index.
RowCells AdsbCells(const AdsbRow& row) {
    using namespace adsb_col;
    RowCells cells = Unwritten(kAdsbListLayout);
    Write(cells, Icao, row.icao != 0, Hex(row.icao));
    Write(cells, FlightNumber, !row.flightNumber.empty(), row.flightNumber);
    Write(cells, Altitude, row.altitude != 0, Decimal(row.altitude));
    Write(cells, Speed, row.speedKnots != 0,
          Decimal(row.speedKnots) + "   (" + Fixed(row.speedKnots * kKilometresPerNauticalMile, 3) + ")");
    Write(cells, Heading, row.heading != 0, Decimal(row.heading));
    Write(cells, Latitude, row.latitude != 0.0, Fixed(row.latitude, kDefaultDecimals));
    Write(cells, Longitude, row.longitude != 0.0, Fixed(row.longitude, kDefaultDecimals));
    Write(cells, Messages, row.messageCount != 0, Decimal(row.messageCount));
    Write(cells, DownlinkFormat, row.downlinkFormat != 0, "DF " + Decimal(row.downlinkFormat));
    Write(cells, LastSeen, !row.lastMessageTime.empty(), row.lastMessageTime);
    return cells;
}

}  // namespace

RowCells AddRowCells(const TetraRow& row, int rowCounter) {
    RowCells cells = TetraCells(row, false);
    WriteIndex(cells, kTetraListLayout, rowCounter);
    return cells;
}

RowCells UpdateRowCells(const TetraRow& row) { return TetraCells(row, true); }

RowCells AddRowCells(const MptRow& row, int rowCounter) {
    using namespace mpt_col;
    RowCells cells = NewRow(kMptListLayout, rowCounter);
    Write(cells, NetId, row.networkId >= 0, "0x" + Hex(static_cast<std::uint32_t>(row.networkId)));
    const double channelMHz = row.channel * kMptChannelSpacingMHz + row.baseFrequencyMHz;
    Write(cells, Channel, row.channel > 0, Decimal(row.channel) + " (" + Fixed(channelMHz, 4) + ")");
    Write(cells, Prefix, row.prefix >= 0, Decimal(row.prefix));
    static_assert(To == From + 1 && Type == From + 2);
    WriteParties(cells, From, row.from, row.to, kMptTypeTexts, row.typeIndex);
    return cells;
}

RowCells AddRowCells(const DmrRow& row, int rowCounter) {
    using namespace dmr_col;
    RowCells cells = NewRow(kDmrListLayout, rowCounter);
    static_assert(To == From + 1 && Type == From + 2);
    WriteParties(cells, From, row.from, row.to, kDmrTypeTexts, row.typeIndex);
    return cells;
}

RowCells AddRowCells(const AcarsRow& row, int rowCounter) {
    RowCells cells = NewRow(kAcarsListLayout, rowCounter);
    static_assert(acars_col::Mode == 1 && acars_col::Text == acars_col::Count - 1);
    WriteTexts(cells, {&row.mode, &row.label, &row.messageId, &row.registration, &row.flightId, &row.messageNumber,
                       &row.text}, true);
    return cells;
}

RowCells AddRowCells(const PocsagRow& row, int rowCounter) {
    RowCells cells = NewRow(kPocsagListLayout, rowCounter);
    static_assert(pocsag_col::Code == 1 && pocsag_col::Message == pocsag_col::Count - 1);
    WriteTexts(cells, {&row.code, &row.time, &row.date, &row.mode, &row.type, &row.bitRate, &row.message}, false);
    return cells;
}

RowCells AddRowCells(const AdsbRow& row, int rowCounter) {
    RowCells cells = AdsbCells(row);
    WriteIndex(cells, kAdsbListLayout, rowCounter);
    return cells;
}

RowCells UpdateRowCells(const AdsbRow& row) { return AdsbCells(row); }

int VoiceIdFromText(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;  // a number followed by other characters still counts
    if (error != std::errc{} || !std::isfinite(value)) return 0;
    // Only a value that truncates into int range can be converted.
    constexpr double kBelowIntRange = -2147483649.0;
    constexpr double kAboveIntRange = 2147483648.0;
    if (value <= kBelowIntRange || value >= kAboveIntRange) return 0;
    return static_cast<int>(value);
}

}  // namespace ui
