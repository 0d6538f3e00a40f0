// Runs a dialog's DoModal while `interact` works the open dialog from inside its event loop.
// A dialog that the interaction leaves open is closed after a few seconds and reported as a
// failure, so a broken test never hangs.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <utility>

#include "ui/control_ids.h"

constexpr int kModalSafetyMs = 5000;

template <typename Dialog, typename Interact>
int RunModal(Dialog& dialog, Interact interact) {
    bool ranInside = false;
    bool timedOut = false;
    QTimer::singleShot(0, &dialog, [&] {
        ranInside = dialog.isVisible() && dialog.isModal();
        interact();
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &dialog, [&] {
        timedOut = true;
        dialog.done(QDialog::Rejected);
    });
    safety.start(kModalSafetyMs);
    const int result = dialog.DoModal();
    EXPECT_TRUE(ranInside) << "the interaction did not run inside the modal loop";
    EXPECT_FALSE(timedOut) << "the dialog was left open";
    return result;
}

// The ways of leaving a dialog.
enum class Leave { OkButton, CancelButton, EscapeKey, CloseBox };

inline void LeaveDialog(QDialog& dialog, Leave how) {
    switch (how) {
        case Leave::OkButton:
            QTest::mouseClick(ui::FindControl(dialog, ui::IDOK), Qt::LeftButton);
            break;
        case Leave::CancelButton:
            QTest::mouseClick(ui::FindControl(dialog, ui::IDCANCEL), Qt::LeftButton);
            break;
        case Leave::EscapeKey:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case Leave::CloseBox:
            dialog.close();
            break;
    }
}

// Chooses the item with that text from the list.
inline void ChooseItem(QComboBox& combo, const QString& text) {
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo.setCurrentIndex(index);
}

// Replaces the text of a combo's edit field by typing.
inline void TypeIntoCombo(QComboBox& combo, const QString& text) {
    ASSERT_TRUE(combo.isEditable());
    combo.lineEdit()->selectAll();
    QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(combo.lineEdit(), text);
}
