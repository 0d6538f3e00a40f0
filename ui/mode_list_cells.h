// The cell rules of the per-mode lists: a row record becomes the texts of its row's cells. An
// added row gets every cell its rules write; an updated row gets only the cells whose condition
// holds, the others keep what they showed. Every number is formatted in the C locale, whatever
// the process locale is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/mode_list_rows.h"

namespace ui {

// A cell's new text, or nothing where the rule leaves the cell as it is.
using CellText = std::optional<std::string>;
// One entry per column of the list, column 0 (the index label) first.
using RowCells = std::vector<CellText>;

// The cells of the row that AddRow appends at row number rowCounter (the index column shows it,
// counted from 0 or 1 as the list counts).
RowCells AddRowCells(const TetraRow& row, int rowCounter);
RowCells AddRowCells(const MptRow& row, int rowCounter);
RowCells AddRowCells(const DmrRow& row, int rowCounter);
RowCells AddRowCells(const AcarsRow& row, int rowCounter);
RowCells AddRowCells(const PocsagRow& row, int rowCounter);
RowCells AddRowCells(const AdsbRow& row, int rowCounter);

// The cells that UpdateRow rewrites; the index cell is never among them.
RowCells UpdateRowCells(const TetraRow& row);
RowCells UpdateRowCells(const AdsbRow& row);

// The voice id that a click on a TETRA row selects, from the text of its "Voice ID" cell: the
// leading decimal number, truncated towards zero; 0 for an empty or non-numeric text and for a
// number no int can hold.
int VoiceIdFromText(std::string_view text);

}  // namespace ui
