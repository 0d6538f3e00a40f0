// Dialog units: dialog sizes are given in units of a quarter of the dialog font's average
// character width and an eighth of its height, so that a dialog scales with its font.
#pragma once

#include <QSize>

class QFont;
class QWidget;

namespace ui {

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct DialogBaseUnits {
    int x;
    int y;
};

// x: the average width of the 52 letters A-Z a-z, rounded; y: the font's line height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Each dimension scaled by its base unit and rounded to the nearest pixel.
QSize DialogUnitsToPixels(QSize dialogUnits, DialogBaseUnits base);

// Resizes the window to a size in dialog units of its own font (never below its layout's minimum).
void ResizeToDialogUnits(QWidget& window, QSize dialogUnits);

}  // namespace ui
