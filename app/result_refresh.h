// The rule every list refresh follows: copy the table's changed records under its lock, let the
// lock go, then show them in the list in one batch.
#pragma once

#include <vector>

#include "ui/mode_list_ctrl.h"

namespace app {

// Copies the table's changed records and shows them: a record not shown yet becomes a new row (all
// new rows of a tick in one insertion) and its list row is remembered; a record already shown is
// rewritten in place where the list has in-place updates, or else added again. newRow and
// updateRow build the list's row from a record; shown(row) then sees every row the tick showed, in
// the table's order. changed is the caller's vector, kept across ticks so that the copy under the
// table's lock reuses its rows.
template <class Table, class List, class NewRow, class UpdateRow, class Shown>
void ShowChangedRecords(Table& table, std::vector<typename Table::Row>& changed, List& list, NewRow newRow,
                        UpdateRow updateRow, Shown shown) {
    if (table.CopyChanged(changed) == 0) return;
    using Row = typename List::RowRecord;
    std::vector<Row> added;
    std::vector<Row> updated;
    int next = list.RowCounter();
    for (const auto& c : changed) {
        if constexpr (UpdatableRow<Row>) {
            if (c.listRow >= 0) {
                updated.push_back(updateRow(c.record));
                list.UpdateRow(c.listRow, updated.back());
                continue;
            }
        }
        added.push_back(newRow(c.record));
        table.SetListRow(c.index, c.generation, next++);
    }
    list.AddRows(added);
    // The two kinds of row back in the table's order.
    auto fromAdded = added.cbegin();
    auto fromUpdated = updated.cbegin();
    for (const auto& c : changed) {
        const bool wasShown = UpdatableRow<Row> && c.listRow >= 0;
        shown(wasShown ? *fromUpdated++ : *fromAdded++);
    }
}

}  // namespace app
