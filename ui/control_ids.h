// Numeric control ids. Every control of a dialog keeps the number it is known by in the program
// (bindings, show/hide tables, command handlers name controls by number); the number is the
// widget's object name, and a dialog's registry is the set of its own descendants, so the same
// number may be used again in another dialog.
#pragma once

#include <QWidget>

namespace ui {

// The command ids of the standard dialog buttons; a modal run returns one of them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Gives the control its id.
void AssignControlId(QWidget& control, int id);

// The control's id; 0 when it has none.
int ControlId(const QWidget& control);

// The control with that id in the dialog's own window, or nullptr. Controls of other windows
// that happen to be children of the dialog (a modal dialog parented to it) are not searched.
QWidget* FindControl(QWidget& dialog, int id);

template <typename T>
T* FindControlAs(QWidget& dialog, int id) {
    return qobject_cast<T*>(FindControl(dialog, id));
}

}  // namespace ui
