/*
 * Builds the button row; the dialog owns the buttons, but the row has no owner until the caller
 * adds it to a layout.
 */
#include "ui/ok_cancel_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/control_ids.h"

namespace ui {

QHBoxLayout* MakeOkCancelRow(QDialog& dialog) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    AssignControlId(*ok, IDOK);
    AssignControlId(*cancel, IDCANCEL);
    ok->setDefault(true);
    // accept is virtual, so a dialog's override runs and can store its fields first.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace ui
