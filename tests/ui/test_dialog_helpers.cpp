#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "tests/support/qt_app.h"
#include "ui/combo_selection.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/edit_list_freq.h"
#include "ui/sound_setting_dialog.h"
#include "ui/stanag4285_setting_dialog.h"

namespace {

struct DialogHelpers : ::testing::Test {
    void SetUp() override { EnsureQtApplication(); }
};

TEST(DialogUnits, ScaleByTheBaseUnitsAndRoundToTheNearestPixel) {
    struct Case {
        QSize dialogUnits;
        ui::DialogBaseUnits base;
        QSize pixels;
    };
    const Case cases[] = {
        {{4, 8}, {6, 13}, {6, 13}},          // one base unit each way
        {{167, 131}, {6, 13}, {251, 213}},   // 250.5 rounds up, 212.875 rounds up
        {{310, 177}, {7, 16}, {543, 354}},   // 542.5, 354
        {{1, 1}, {6, 13}, {2, 2}},           // 1.5 and 1.625
        {{1, 1}, {5, 11}, {1, 1}},           // 1.25 and 1.375 round down
        {{0, 0}, {6, 13}, {0, 0}},
        {{-10, 20}, {6, 13}, {0, 33}},       // a negative size is empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::DialogUnitsToPixels(c.dialogUnits, c.base), c.pixels)
            << c.dialogUnits.width() << "x" << c.dialogUnits.height();
}

TEST_F(DialogHelpers, BaseUnitsComeFromTheFontsLettersAndHeight) {
    QFont font = QApplication::font();
    const ui::DialogBaseUnits normal = ui::BaseUnitsOf(font);
    EXPECT_EQ(normal.y, QFontMetrics(font).height());
    EXPECT_GT(normal.x, 0);
    font.setPointSizeF(font.pointSizeF() * 2);
    const ui::DialogBaseUnits doubled = ui::BaseUnitsOf(font);
    EXPECT_GT(doubled.x, normal.x);
    EXPECT_GT(doubled.y, normal.y);
}

TEST_F(DialogHelpers, EachDialogOpensAtItsTemplateSize) {
    CEditListFreq edit;
    CSoundSettingDialog sound;
    CSTANAG4285SettingDialog stanag;
    struct Case {
        QWidget* dialog;
        QSize templateSize;
    };
    const Case cases[] = {{&edit, {167, 131}}, {&sound, {310, 177}}, {&stanag, {310, 177}}};
    for (const Case& c : cases) {
        const QSize expected = ui::DialogUnitsToPixels(c.templateSize, ui::BaseUnitsOf(c.dialog->font()))
                                   .expandedTo(c.dialog->minimumSizeHint());
        EXPECT_EQ(c.dialog->size(), expected) << c.dialog->windowTitle().toStdString();
    }
}

TEST_F(DialogHelpers, ControlsAreFoundByIdWithinTheirOwnDialogOnly) {
    QWidget mainWindow;
    auto* input = new QComboBox(&mainWindow);
    auto* path = new QLineEdit(&mainWindow);
    ui::AssignControlId(*input, 1010);
    ui::AssignControlId(*path, 1026);
    // A modal dialog parented to the window reuses the same numbers for other controls.
    auto* dialog = new QDialog(&mainWindow);
    auto* type = new QComboBox(dialog);
    ui::AssignControlId(*type, 1010);

    EXPECT_EQ(ui::FindControl(mainWindow, 1010), input);
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(mainWindow, 1026), path);
    EXPECT_EQ(ui::FindControlAs<QComboBox>(mainWindow, 1026), nullptr);  // wrong kind
    EXPECT_EQ(ui::FindControl(*dialog, 1010), type);
    EXPECT_EQ(ui::FindControl(*dialog, 1026), nullptr);
    EXPECT_EQ(ui::FindControl(mainWindow, 9999), nullptr);
    EXPECT_EQ(ui::ControlId(*type), 1010);
    EXPECT_EQ(ui::ControlId(mainWindow), 0);
}

TEST_F(DialogHelpers, ComboSelectionFollowsTheListAndTheEditField) {
    QComboBox list;
    list.addItems({"a", "b", "b"});
    QComboBox withEdit;
    ui::MakeDropDownWithEdit(withEdit);
    withEdit.addItems({"a", "b", "b"});

    struct Case {
        int select;
        const char* typed;  // nullptr: the text is left as the selection made it
        int listIndex;      // SelectedComboIndex of the drop-down list
        int editIndex;      // SelectedComboIndex of the drop-down with an edit field
    };
    const Case cases[] = {
        {0, nullptr, 0, 0},
        {2, nullptr, 2, 2},  // the second of two equal texts stays chosen
        {3, nullptr, -1, -1},
        {-2, nullptr, -1, -1},
        {0, "b", 0, 1},      // typing another item's text chooses that item
        {1, "c", 1, -1},     // a typed text that is not listed is no selection
        {1, "", 1, -1},
        {-1, "a", -1, 0},
    };
    for (const Case& c : cases) {
        ui::SelectComboIndex(list, c.select);
        ui::SelectComboIndex(withEdit, c.select);
        if (c.typed) withEdit.setEditText(QString::fromLatin1(c.typed));
        EXPECT_EQ(ui::SelectedComboIndex(list), c.listIndex) << c.select;
        EXPECT_EQ(ui::SelectedComboIndex(withEdit), c.editIndex) << c.select << " " << (c.typed ? c.typed : "-");
    }
}

}  // namespace
