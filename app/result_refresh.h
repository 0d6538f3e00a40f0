// The rule every list refresh follows: copy the table's changed records under its lock, let the
// lock go, then show them in the list in one batch.
#pragma once

#include <vector>

#include "ui/mode_list_ctrl.h"

namespace app {

// Copies the table's changed records and shows them: a record not shown yet becomes a new row (all
// new rows of a tick in one insertion) and its list row is remembered; a record already shown is
// rewritten in place where the list has in-place updates, or else added again. newRow and
// updateRow build the list's row from a record; shown(row) then sees every row the tick showed.
// changed is the caller's vector, kept across ticks so that a tick allocates only when more records
// change at once than ever before.
template <class Table, class List, class NewRow, class UpdateRow, class Shown>
void ShowChangedRecords(Table& table, std::vector<typename Table::Row>& changed, List& list, NewRow newRow,
                        UpdateRow updateRow, Shown shown) {
    if (table.CopyChanged(changed) == 0) return;
    using Row = typename List::RowRecord;
    std::vector<Row> added;
    std::vector<Row> inTableOrder;  // what shown() sees: every row of the tick in the table's order
    inTableOrder.reserve(changed.size());
    int next = list.RowCounter();
    for (const auto& c : changed) {
        if constexpr (UpdatableRow<Row>) {
            if (c.listRow >= 0) {
                inTableOrder.push_back(updateRow(c.record));
                list.UpdateRow(c.listRow, inTableOrder.back());
                continue;
            }
        }
        inTableOrder.push_back(newRow(c.record));
        added.push_back(inTableOrder.back());
        table.SetListRow(c.index, c.generation, next++);
    }
    list.AddRows(added);
    for (const Row& row : inTableOrder) shown(row);
}

}  // namespace app
