// The dialog's icons, drawn by the program itself (no image files): the application icon and the
// faces of the Play and Mute buttons. A button keeps the number of its icon in the property
// kIconIdProperty, so that the face it shows can be read back.
#pragma once

#include <QIcon>

class QAbstractButton;

namespace app {

inline constexpr const char* kIconIdProperty = "iconId";
inline constexpr int kButtonIconSide = 32;  // pixels

// The icon with that number (app::icon); a blank icon for any other number.
QIcon MakeIcon(int id);

// Puts the icon on the button (kButtonIconSide square) and records its number.
void SetButtonIcon(QAbstractButton& button, int id);

// The number recorded by SetButtonIcon; 0 when none.
int ButtonIconId(const QAbstractButton& button);

}  // namespace app
