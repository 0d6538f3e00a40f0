#include "ui/control_ids.h"

#include <QString>
#include <QWidget>

namespace ui {

void AssignControlId(QWidget& control, int id) { control.setObjectName(QString::number(id)); }

int ControlId(const QWidget& control) {
    bool ok = false;
    const int id = control.objectName().toInt(&ok);
    return ok ? id : 0;
}

QWidget* FindControl(QWidget& dialog, int id) {
    const QString name = QString::number(id);
    // The dialog's own controls first: a child control of one of them (a list's cell editor) may
    // carry the same number inside its own parent.
    if (QWidget* own = dialog.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) return own;
    QWidget* const window = dialog.window();
    for (QWidget* child : dialog.findChildren<QWidget*>(name)) {
        if (child->window() == window) return child;
    }
    return nullptr;
}

}  // namespace ui
