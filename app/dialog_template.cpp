/*
 * Holds the main dialog's controls as one constant table and turns that table into Qt widgets.
 * CreateTemplateControls walks the rows in order: Make builds the widget for the row's kind, then
 * the widget gets the row's id, its place converted from dialog units to pixels, and its first
 * visibility. Qt stacks later siblings above earlier ones, so row order also decides which control
 * lies on top where two overlap. DialogTemplate lets other code read the same rows. No signals are
 * connected and no pointers are kept here; the parent owns the widgets.
 */
#include "app/dialog_template.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "ui/control_ids.h"
#include "ui/freq_edit.h"

namespace app {
namespace {

using K = ControlKind;

// Controls without a given place sit here, hidden.
constexpr QRect kNowhere(0, 0, 10, 8);

// Only the top panel rows start visible. Some side panel rows share the same area: the gain slider
// covers y 126 to 141 and the input device box y 130 to 144, so they would cover each other if
// shown together. Captions matter only for the kinds whose Make case passes them on; the edit,
// spin, slider, combo, list and line rows leave them empty. A doubled ampersand, as in the group
// box caption, is drawn as one, because Qt takes a single one as a shortcut mark.
constexpr ControlEntry kTemplate[] = {
    // ---- top panel ----
    {idc::kSidePanelButton, K::Button, "| | |", QRect(7, 5, 24, 21), true},
    {idc::kTopPanelButton, K::Button, "^", QRect(7, 26, 24, 7), true},
    {idc::kFrequency, K::FreqEdit, "", QRect(35, 5, 129, 28), true},
    {idc::kStepSpin, K::Spin, "", QRect(164, 5, 12, 28), true},
    {idc::kStep, K::Edit, "", QRect(179, 5, 100, 28), true},
    {idc::kPlay, K::IconButton, "Play", QRect(285, 5, 32, 26), true},
    {idc::kMute, K::IconButton, "", QRect(323, 5, 32, 26), true},
    {idc::kVolume, K::Slider, "", QRect(361, 11, 100, 15), true},
    {idc::kSignalState, K::StateText, "", QRect(476, 16, 48, 17), true},
    {idc::kModeName, K::Static, "", QRect(532, 16, 49, 14), true},

    // ---- side panel: mode tiles ----
    {idc::kTileAm, K::Tile, " AM ", QRect(16, 46, 35, 11), false},
    {idc::kTileNfm, K::Tile, " NFM ", QRect(51, 46, 35, 11), false},
    {idc::kTileWfm, K::Tile, " WFM ", QRect(85, 46, 35, 11), false},
    {idc::kTileTetra, K::Tile, " Tetra ", QRect(16, 57, 35, 11), false},
    {idc::kTileDmr, K::Tile, " DMR ", QRect(50, 57, 35, 11), false},
    {idc::kTilePocsag, K::Tile, " Pocsag ", QRect(85, 57, 35, 11), false},
    {idc::kTileAdsb, K::Tile, " ADS-B ", QRect(120, 57, 35, 11), false},
    {idc::kTileNxdn48, K::Tile, "NX48", QRect(16, 68, 35, 11), false},
    {idc::kTileNxdn96, K::Tile, "NX96", QRect(51, 68, 35, 11), false},
    {idc::kTileDpmr, K::Tile, "dPmr", QRect(85, 68, 35, 11), false},

    // ---- side panel: source section ----
    {1100, K::Line, "", QRect(7, 88, 157, 3), false},
    {1099, K::Static, "Source Settings", QRect(61, 91, 60, 8), false},
    {idc::kGainLabel, K::Static, "", QRect(18, 132, 15, 8), false},
    {idc::kGainSlider, K::Slider, "", QRect(33, 126, 120, 15), false},
    {1097, K::Static, "Frequency Correction (ppm)", QRect(19, 149, 95, 8), false},
    {idc::kPpm, K::NumberEdit, "", QRect(116, 146, 26, 14), false},
    {idc::kPpmSpin, K::Spin, "", QRect(142, 146, 10, 14), false},
    {idc::kPathLabel, K::Static, "Path:", QRect(6, 115, 20, 8), false},
    {idc::kFilePath, K::Edit, "", QRect(27, 112, 98, 14), false},
    {idc::kChooseFile, K::Button, "...", QRect(129, 112, 17, 14), false},
    {idc::kRewind, K::Button, "|<", QRect(149, 112, 16, 14), false},
    {1083, K::Static, "Sample Rate", QRect(17, 163, 55, 8), false},
    {1084, K::Static, "Resolution", QRect(17, 171, 55, 8), false},
    {1085, K::Static, "Duration", QRect(17, 179, 55, 8), false},
    {idc::kFileRate, K::Static, "---", QRect(76, 164, 50, 8), false},
    {idc::kFileBits, K::Static, "---", QRect(76, 172, 50, 8), false},
    {idc::kFileDuration, K::Static, "---", QRect(76, 180, 50, 8), false},
    {1126, K::Static, "Input:", QRect(20, 134, 25, 8), false},
    {idc::kInputDevice, K::Combo, "", QRect(49, 130, 113, 14), false},
    {idc::kSquelchLevel, K::NumberEdit, "", QRect(116, 164, 26, 14), false},
    {idc::kSquelchSpin, K::Spin, "", QRect(143, 164, 10, 14), false},
    {idc::kSquelchCheck, K::Check, "Squelch", QRect(116, 180, 45, 10), false},

    // ---- side panel: output, display and frequency list ----
    {1109, K::Line, "", QRect(7, 191, 157, 3), false},
    {1112, K::Static, "Output", QRect(74, 194, 30, 8), false},
    {1127, K::Static, "Output:", QRect(18, 210, 28, 8), false},
    {idc::kOutputDevice, K::Combo, "", QRect(49, 207, 113, 14), false},
    {idc::kAudioRecord, K::Check, "Audio Record", QRect(102, 222, 60, 10), false},
    {1104, K::Line, "", QRect(6, 233, 157, 3), false},
    {1101, K::Static, " Display ", QRect(73, 236, 35, 8), false},
    {1092, K::Static, "Offset", QRect(19, 249, 24, 8), false},
    {idc::kOffsetSlider, K::Slider, "", QRect(45, 247, 100, 15), false},
    {1093, K::Static, "Range", QRect(19, 264, 24, 8), false},
    {idc::kRangeSlider, K::Slider, "", QRect(45, 262, 100, 15), false},
    {idc::kWaterfallCheck, K::Check, "Waterfall", QRect(21, 278, 50, 10), false},
    {idc::kListCheck, K::Check, "List", QRect(79, 278, 28, 10), false},
    {idc::kClearList, K::Button, "Clear List", QRect(110, 278, 34, 10), false},
    {1102, K::Line, "", QRect(7, 292, 157, 3), false},
    {1103, K::Static, "Frequency List", QRect(68, 296, 55, 8), false},
    {idc::kAdd, K::Button, "Add", QRect(7, 307, 39, 14), false},
    {idc::kEdit, K::Button, "Edit", QRect(49, 307, 39, 14), false},
    {idc::kRemove, K::Button, "Remove", QRect(91, 307, 39, 14), false},
    {idc::kFreqList, K::ListBox, "", QRect(7, 323, 159, 101), false},

    // ---- shown by commands without a menu item ----
    {1046, K::Group, "R&&S Settings", QRect(414, 160, 116, 56), false},
    {1045, K::Static, "Bandwidth:", QRect(420, 175, 42, 8), false},
    {idc::kBandwidth, K::Combo, "", QRect(465, 172, 60, 14), false},
    {1047, K::Static, "Attenuation:", QRect(420, 196, 44, 8), false},
    {idc::kAttenuation, K::NumberEdit, "", QRect(468, 193, 30, 14), false},
    {idc::kAttenuationSpin, K::Spin, "", QRect(498, 193, 10, 14), false},
    {idc::kStanagText, K::MultiEdit, "", QRect(305, 342, 424, 91), false},

    // ---- controls that nothing shows ----
    {1000, K::Button, "Decode", kNowhere, false},
    {1001, K::Button, ">|<", kNowhere, false},
    {1004, K::Edit, "", kNowhere, false},
    {1006, K::Spin, "", kNowhere, false},
    {1007, K::Button, "Set", kNowhere, false},
    {1008, K::Combo, "", kNowhere, false},
    {1011, K::Button, "Spectrum", kNowhere, false},
    {1012, K::Static, "", kNowhere, false},
    {1013, K::Check, "Auto Center", kNowhere, false},
    {1014, K::Check, "Play Voice", kNowhere, false},
    {1015, K::Button, "?", kNowhere, false},
    {1019, K::Check, "Save Output", kNowhere, false},
    {1020, K::Static, "", kNowhere, false},
    {1021, K::Static, "", kNowhere, false},
    {1022, K::Static, "", kNowhere, false},
    {1023, K::Static, "", kNowhere, false},
    {1024, K::Button, "?", kNowhere, false},
    {1025, K::Edit, "", kNowhere, false},
    {1029, K::Check, "Record Audio", kNowhere, false},
    {idc::kVoiceText, K::Static, "", kNowhere, false},
    {1032, K::Static, "Frequency:", kNowhere, false},
    {1033, K::Static, "Gain:", kNowhere, false},
    {1034, K::Group, "RTL Settings", kNowhere, false},
    {1036, K::Static, "Fs:", kNowhere, false},
    {1038, K::Static, "", kNowhere, false},
    {1039, K::Check, "Record", kNowhere, false},
    {1040, K::Edit, "", kNowhere, false},
    {1041, K::Static, "Sym/Byte:", kNowhere, false},
    {1052, K::Group, "MPT Network Info:", kNowhere, false},
    {1053, K::Static, "", kNowhere, false},
    {1054, K::Static, "", kNowhere, false},
    {1055, K::Static, "", kNowhere, false},
    {1056, K::Static, "", kNowhere, false},
    {1057, K::Static, "", kNowhere, false},
    {1058, K::Static, "", kNowhere, false},
    {1059, K::Static, "", kNowhere, false},
    {1060, K::Static, "", kNowhere, false},
    {1064, K::Static, "", kNowhere, false},
    {1065, K::Static, "", kNowhere, false},
    {1066, K::Static, "", kNowhere, false},
    {1069, K::Static, "Signal State", kNowhere, false},
    {1070, K::Radio, "", kNowhere, false},
    {1072, K::Static, "", kNowhere, false},
    {1073, K::Static, "", kNowhere, false},
    {1076, K::Radio, "", kNowhere, false},
    {1079, K::Button, "", kNowhere, false},
    {1080, K::Button, "", kNowhere, false},
    {1081, K::Button, "", kNowhere, false},
    {1082, K::Button, "", kNowhere, false},
};

// The numbers of dialog units per pixel group for "MS Shell Dlg" 8 pt at 96 dpi.
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;

// Computes du * base / units in integers, rounded to nearest with halves going up. Numerator and
// divisor are doubled so that half a divisor can be added exactly: 35 horizontal units give (35 *
// 6 * 2 + 4) / 8 = 53 for 52.5. Integer division cuts toward zero, so this rounding holds for
// values of zero or more, which is what the template contains.
int Scale(int du, int base, int units) { return (du * base * 2 + units) / (units * 2); }

// Passing the parent to each constructor hands over ownership, so the caller must not delete the
// result. The switch has no default case, which lets a compiler warn when a new ControlKind is not
// handled here.
QWidget* Make(const ControlEntry& entry, QWidget& parent) {
    const QString caption = QString::fromLatin1(entry.caption);
    switch (entry.kind) {
        case K::Button: return new QPushButton(caption, &parent);
        case K::IconButton: return new app::CIconButton(caption, &parent);
        case K::Static: return new QLabel(caption, &parent);
        case K::StateText: return new CStateText(&parent);
        case K::Edit: return new QLineEdit(&parent);
        case K::NumberEdit: {
            auto* e = new QLineEdit(&parent);
            // The validator is a child of the edit and is deleted with it. Its pattern also
            // matches an empty text and a lone minus sign, and it puts no limit on the number of
            // digits, so code that reads the field must handle those cases and check the range
            // itself.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), e));
            return e;
        }
        case K::FreqEdit: return new CFreqEdit(&parent);
        case K::MultiEdit: {
            auto* e = new QPlainTextEdit(&parent);
            e->setReadOnly(true);
            return e;
        }
        case K::Spin: return new CSpinButton(&parent);
        // No range is set, so the slider begins with Qt's default of 0 to 99 until other code
        // gives it one.
        case K::Slider: return new QSlider(Qt::Horizontal, &parent);
        case K::Check: return new QCheckBox(caption, &parent);
        case K::Radio: return new QRadioButton(caption, &parent);
        case K::Combo: return new QComboBox(&parent);
        case K::ListBox: return new QListWidget(&parent);
        case K::Line: {
            auto* f = new QFrame(&parent);
            f->setFrameShape(QFrame::HLine);
            f->setFrameShadow(QFrame::Sunken);
            return f;
        }
        case K::Group: return new QGroupBox(caption, &parent);
        case K::Tile: return new CModeTile(caption, &parent);
    }
    // Reached only when kind holds a value that is not in the enum. A plain widget keeps the
    // result non-null, because CreateTemplateControls dereferences it unchecked.
    return new QWidget(&parent);
}

}  // namespace

// The span points at the constant table, so it stays valid for the whole run.
std::span<const ControlEntry> DialogTemplate() { return kTemplate; }

// Position and size are rounded separately, so a right or bottom edge can land one pixel away from
// the scaled edge. The frequency box, 35 units from the left and 129 wide, becomes 53 and 194 and
// ends at 247, while the spin arrows that start at unit 164 begin at pixel 246.
QRect DialogUnitsToPixels(const QRect& du) {
    return QRect(Scale(du.x(), kBaseX, 4), Scale(du.y(), kBaseY, 8), Scale(du.width(), kBaseX, 4),
                 Scale(du.height(), kBaseY, 8));
}

// Each call builds a complete new set of widgets with the same ids, so a parent should get only
// one call.
void CreateTemplateControls(QWidget& parent) {
    for (const ControlEntry& entry : kTemplate) {
        QWidget* w = Make(entry, parent);
        ui::AssignControlId(*w, entry.id);
        w->setGeometry(DialogUnitsToPixels(entry.du));
        // Siblings made later are stacked above the lowered box too, so the frame stays at the
        // back wherever its row stands in the table.
        if (entry.kind == K::Group) w->lower();  // behind the controls it frames
        // The call is needed for both values. A child that was never hidden explicitly would
        // appear together with its parent, and a child added to a parent that is already on screen
        // stays invisible until it is shown.
        w->setVisible(entry.shownAtStart);
    }
}

}  // namespace app
