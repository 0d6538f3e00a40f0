/*
 * Fills the public members of a CEditListFreq, runs the dialog and checks what the members hold
 * afterwards. Most tests go through RunModal, whose lambda works the fields from inside the
 * dialog's event loop and must end by leaving the dialog. The type travels one way: m_typeIndex
 * selects the list entry going in, and m_typeText brings the chosen text out on OK. Each case
 * builds its own dialog, so no edit carries over to the next.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "tests/ui/modal_run.h"
#include "tests/ui/widget_texts.h"
#include "tests/support/qt_app.h"
#include "ui/control_ids.h"
#include "ui/edit_list_freq.h"

namespace {

struct EditListFreqDialog : ::testing::Test {
    void SetUp() override { EnsureQtApplication(); }
};

TEST_F(EditListFreqDialog, ShowsTheCallersEntryWithTheElevenTypes) {
    CEditListFreq dlg;
    dlg.m_frequencyText = QStringLiteral("446.00625");
    dlg.m_description = QStringLiteral("PMR channel 1");
    dlg.m_typeIndex = 3;
    // Called directly, so the contents can be checked without a modal loop. The members are set
    // first because the fields must show them after this call.
    dlg.OnInitDialog();

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Edit"));
    EXPECT_EQ(LabelTexts(dlg), (QStringList{"Frequency:", "Description:", "Type:"}));
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(dlg, 1074), dlg.FrequencyEdit());
    EXPECT_EQ(ui::FindControlAs<QLineEdit>(dlg, 1026), dlg.DescriptionEdit());
    EXPECT_EQ(ui::FindControlAs<QComboBox>(dlg, 1010), dlg.TypeCombo());
    EXPECT_EQ(ui::FindControlAs<QPushButton>(dlg, ui::IDOK)->text(), QStringLiteral("OK"));
    EXPECT_EQ(ui::FindControlAs<QPushButton>(dlg, ui::IDCANCEL)->text(), QStringLiteral("Cancel"));

    EXPECT_EQ(dlg.FrequencyEdit()->text(), QStringLiteral("446.00625"));
    EXPECT_EQ(dlg.DescriptionEdit()->text(), QStringLiteral("PMR channel 1"));
    // The order matters as much as the names, since m_typeIndex is a position in this list: index
    // 3 gives "DMR".
    EXPECT_EQ(Items(*dlg.TypeCombo()),
              (QStringList{"AM_", "NFM", "WFM", "DMR", "N48", "N96", "DPM", "TET", "POC", "ACA", "ADS"}));
    EXPECT_FALSE(dlg.TypeCombo()->isEditable());  // only a listed type can be chosen
    EXPECT_EQ(dlg.TypeCombo()->currentText(), QStringLiteral("DMR"));
}

TEST_F(EditListFreqDialog, OkReturnsTheTypeThatTheCallersIndexSelects) {
    struct Case {
        int typeIndex;
        const char* typeText;  // "" when the index selects nothing
    };
    // Eleven types make 0 to 10 the valid indexes, so 11 is the first one past the end. An index
    // outside the list must give an empty text, not the nearest type.
    const Case cases[] = {{0, "AM_"}, {3, "DMR"}, {7, "TET"}, {10, "ADS"}, {11, ""}, {-1, ""}, {1000, ""}};
    for (const Case& c : cases) {
        CEditListFreq dlg;
        dlg.m_typeIndex = c.typeIndex;
        const int result = RunModal(dlg, [&] { LeaveDialog(dlg, Leave::OkButton); });
        EXPECT_EQ(result, ui::IDOK);
        EXPECT_EQ(dlg.m_typeText, QString::fromLatin1(c.typeText)) << "index " << c.typeIndex;
    }
}

TEST_F(EditListFreqDialog, OkReadsBackWhatTheUserTyped) {
    CEditListFreq dlg;
    dlg.m_frequencyText = QStringLiteral("145.50000");
    dlg.m_description = QStringLiteral("Description");
    dlg.m_typeIndex = 1;
    const int result = RunModal(dlg, [&] {
        // With everything selected, the first key replaces the stored text instead of adding to
        // it.
        dlg.FrequencyEdit()->selectAll();
        QTest::keyClicks(dlg.FrequencyEdit(), QStringLiteral("169.4125"));
        dlg.DescriptionEdit()->selectAll();
        QTest::keyClicks(dlg.DescriptionEdit(), QStringLiteral("Pager net"));
        ChooseItem(*dlg.TypeCombo(), QStringLiteral("POC"));
        LeaveDialog(dlg, Leave::OkButton);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_frequencyText, QStringLiteral("169.4125"));
    EXPECT_EQ(dlg.m_description, QStringLiteral("Pager net"));
    EXPECT_EQ(dlg.m_typeText, QStringLiteral("POC"));
}

TEST_F(EditListFreqDialog, LeavingWithoutOkKeepsTheMembers) {
    for (Leave how : {Leave::CancelButton, Leave::EscapeKey, Leave::CloseBox}) {
        CEditListFreq dlg;
        dlg.m_frequencyText = QStringLiteral("145.50000");
        dlg.m_description = QStringLiteral("Repeater");
        dlg.m_typeIndex = 1;
        const int result = RunModal(dlg, [&] {
            // All three fields are changed before leaving, so a dialog that wrote any of them back
            // without OK would be caught below.
            QTest::keyClicks(dlg.FrequencyEdit(), QStringLiteral("9"));
            QTest::keyClicks(dlg.DescriptionEdit(), QStringLiteral(" changed"));
            ChooseItem(*dlg.TypeCombo(), QStringLiteral("WFM"));
            LeaveDialog(dlg, how);
        });
        EXPECT_EQ(result, ui::IDCANCEL) << static_cast<int>(how);
        EXPECT_EQ(dlg.m_frequencyText, QStringLiteral("145.50000"));
        EXPECT_EQ(dlg.m_description, QStringLiteral("Repeater"));
        // Stays empty although index 1 had "NFM" selected at the start, because the type text is
        // stored on OK only.
        EXPECT_TRUE(dlg.m_typeText.isEmpty());
    }
}

TEST_F(EditListFreqDialog, DescriptionStopsAt255TypedCharacters) {
    CEditListFreq dlg;
    dlg.m_description = QString(250, QLatin1Char('d'));
    const int result = RunModal(dlg, [&] {
        // The caret goes behind the 250 stored characters so that typing appends. Of the ten x,
        // five fit before the limit of 255.
        dlg.DescriptionEdit()->end(false);
        QTest::keyClicks(dlg.DescriptionEdit(), QString(10, QLatin1Char('x')));
        LeaveDialog(dlg, Leave::OkButton);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_description, QString(250, QLatin1Char('d')) + QString(5, QLatin1Char('x')));
}

TEST_F(EditListFreqDialog, ALongerStoredDescriptionIsKeptWholeButCannotGrow) {
    // 300 characters are already over the typing limit. A plain QLineEdit maximum length would cut
    // the stored text to 255, so the limit may act on typing but not on the text the caller
    // supplies.
    const QString stored(300, QLatin1Char('s'));
    CEditListFreq dlg;
    dlg.m_description = stored;
    const int result = RunModal(dlg, [&] {
        dlg.DescriptionEdit()->end(false);
        QTest::keyClicks(dlg.DescriptionEdit(), QStringLiteral("more"));
        LeaveDialog(dlg, Leave::OkButton);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_description, stored);
}

TEST_F(EditListFreqDialog, EnterInAnEditFieldPressesOk) {
    CEditListFreq dlg;
    dlg.m_typeIndex = 2;
    // No LeaveDialog here: if Enter did not press OK, RunModal's safety timer would close the
    // dialog and fail the test.
    const int result = RunModal(dlg, [&] { QTest::keyClick(dlg.FrequencyEdit(), Qt::Key_Return); });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_typeText, QStringLiteral("WFM"));
}

}  // namespace
