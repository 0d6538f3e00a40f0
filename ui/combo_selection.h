// Selection of a combo box the way the dialogs read and set it: an index that is no item leaves
// the combo without a selection, and a combo with an edit field counts as having no selection
// while its text is not one of its items.
#pragma once

class QComboBox;

namespace ui {

// Makes the combo a drop-down with an edit field whose typed text never becomes a new item.
void MakeDropDownWithEdit(QComboBox& combo);

// Selects the item at index; an index outside the items clears the selection (and the edit field).
void SelectComboIndex(QComboBox& combo, int index);

// The index of the selected item; -1 when nothing is selected. For a combo with an edit field the
// text decides: the current item while its text stands unchanged, otherwise the first item with
// exactly the typed text, otherwise -1.
int SelectedComboIndex(const QComboBox& combo);

}  // namespace ui
