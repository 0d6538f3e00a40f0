// What a dialog shows, as text: a combo box's items and the texts of its labels.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

inline QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

inline QStringList LabelTexts(const QWidget& w) {
    QStringList texts;
    for (const QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
    return texts;
}
