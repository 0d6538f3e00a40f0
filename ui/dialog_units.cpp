/*
 * Turns dialog units into pixels: a font is measured, both dimensions are scaled by the result,
 * and the window is resized.
 */
#include "ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace ui {

namespace {
constexpr int kHorizontalUnitsPerBase = 4;
constexpr int kVerticalUnitsPerBase = 8;
constexpr int kLetterCount = 52;

// a * b / c rounded to the nearest integer, for positive c; a negative product counts as 0.
int ScaleRounded(int a, int b, int c) {
    // Widened before multiplying, so the product cannot overflow int.
    const long long product = static_cast<long long>(a) * b;
    // Half the divisor rounds to nearest: 131 units at base 13 give (1703 + 4) / 8 = 213.
    return product <= 0 ? 0 : static_cast<int>((product + c / 2) / c);
}
}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{ScaleRounded(letters, 1, kLetterCount), metrics.height()};
}

QSize DialogUnitsToPixels(QSize dialogUnits, DialogBaseUnits base) {
    return QSize(ScaleRounded(dialogUnits.width(), base.x, kHorizontalUnitsPerBase),
                 ScaleRounded(dialogUnits.height(), base.y, kVerticalUnitsPerBase));
}

void ResizeToDialogUnits(QWidget& window, QSize dialogUnits) {
    // The layout must already be in place, or its minimum size is not counted.
    window.resize(DialogUnitsToPixels(dialogUnits, BaseUnitsOf(window.font())).expandedTo(window.minimumSizeHint()));
}

}  // namespace ui
