#include "ui/combo_selection.h"

#include <QComboBox>

namespace ui {

void MakeDropDownWithEdit(QComboBox& combo) {
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
}

void SelectComboIndex(QComboBox& combo, int index) {
    combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
}

int SelectedComboIndex(const QComboBox& combo) {
    const int current = combo.currentIndex();
    if (!combo.isEditable()) return current;
    const QString text = combo.currentText();
    // Checked first so that two items with the same text (two devices of one name) keep the
    // one the user picked.
    if (current >= 0 && combo.itemText(current) == text) return current;
    if (text.isEmpty()) return -1;  // an empty edit field is no selection, even next to an empty item
    return combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace ui
