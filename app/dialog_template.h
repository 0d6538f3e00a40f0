// Dialog 102, the main window's template, as data: every control with its id, kind, caption and
// place in dialog units, and whether it is shown when the window opens. Controls that no code ever
// shows are part of it too, because bindings and show/hide tables name them.
#pragma once

#include <QRect>
#include <span>

class QWidget;

namespace app {

enum class ControlKind {
    Button,      // push button
    IconButton,  // push button with an icon (Play, Mute)
    Static,      // static text
    StateText,   // the signal-state text, drawn in the state colour
    Edit,        // one-line edit
    NumberEdit,  // one-line edit that takes digits (and a sign) only
    FreqEdit,    // the frequency box (CFreqEdit)
    MultiEdit,   // multi-line read-only text
    Spin,        // up-down arrows
    Slider,      // horizontal track bar
    Check,       // check box
    Radio,       // radio button
    Combo,       // drop-down list
    ListBox,     // the frequency list
    Line,        // etched horizontal line
    Group,       // group box
    Tile,        // clickable mode tile
};

struct ControlEntry {
    int id;
    ControlKind kind;
    const char* caption;
    QRect du;  // dialog units
    bool shownAtStart;
};

// The template: 915 x 528 dialog units, font "MS Shell Dlg" 8 points.
inline constexpr int kTemplateWidthDu = 915;
inline constexpr int kTemplateHeightDu = 528;

std::span<const ControlEntry> DialogTemplate();

// Dialog units to pixels for the template's font at 96 dpi: 6 pixels per 4 horizontal units and
// 13 per 8 vertical units, rounded to the nearest pixel.
QRect DialogUnitsToPixels(const QRect& du);

// Creates every control of the template as a child of parent, with its id (ui::AssignControlId),
// caption, place and initial visibility.
void CreateTemplateControls(QWidget& parent);

}  // namespace app
