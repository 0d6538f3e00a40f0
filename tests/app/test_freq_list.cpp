// The frequency list: Add, Edit and Remove rewrite "freqlist.mvd" exactly, and a double click on an
// entry tunes its frequency and sets its mode.
#include "tests/app/app_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "app/dialog_ids.h"
#include "ui/edit_list_freq.h"

using namespace apptest;
using namespace app;

namespace {

// An RTL-SDR source that is not there, tuned to mhz in NFM: the channel centre is mhz.
config::Settings Tuned(int hz, RadioMode mode = RadioMode::Nfm) {
    config::Settings s;
    s.frequencyHz = hz;
    s.mode = mode;
    return s;
}

}  // namespace

// Helpers for driving the list widget. It is looked up on each call, so the helpers work only once
// Open has made the dialog.
class FreqListTest : public DialogTest {
protected:
    QListWidget& List() { return Ctl<QListWidget>(idc::kFreqList); }
    void Select(int row) {
        List().setCurrentRow(row);
        // Being the current row is not enough, since the list's commands act on a selected entry.
        // A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(List().currentItem()->isSelected());
    }
    // Sends a plain click before the double click, as a real mouse does. The events go to the
    // viewport because that is where an item view takes its mouse input, and visualItemRect gives
    // its rectangle in the viewport's coordinates.
    void DoubleClick(int row) {
        Select(row);
        const QRect r = List().visualItemRect(List().item(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

TEST_F(FreqListTest, AddWritesTheEntryInItsColumns) {
    struct Row {
        int hz;
        RadioMode mode;
        const char* line;
    };
    const Row rows[] = {{99500000, RadioMode::Nfm, "NFM     99.50000       Description"},
                        {145125000, RadioMode::Dmr, "DMR     145.12500      Description"},
                        {1090000000, RadioMode::Pocsag, "POC     1090.00000     Description"}};
    Open(Tuned(rows[0].hz, rows[0].mode));
    std::string expected;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Open has already tuned the first row, so only the later ones need a retune and a mode
        // change.
        if (i > 0) {
            dlg->SetFrequency(rows[i].hz / 1e6);
            dlg->SetMode(rows[i].mode, 0.0);
        }
        Click(idc::kAdd);
        // The whole file is compared after every Add, so earlier lines must stay byte for byte the
        // same. Every entry, the last one included, ends in CR LF.
        expected += std::string(rows[i].line) + "\r\n";
        EXPECT_EQ(FileBytes("freqlist.mvd"), expected) << i;
    }
    EXPECT_EQ(List().count(), 3);
    // The columns are padded to fixed widths: 8 characters for the prefix and 15 for the
    // frequency, so the description starts at 8 + 15 = 23 however many digits the frequency has.
    EXPECT_EQ(List().item(0)->text().indexOf(QStringLiteral("Description")), 23);
}

TEST_F(FreqListTest, EditReplacesTheSelectedEntryAndCancelRewritesItUnchanged) {
    WriteBytes("freqlist.mvd", "NFM     99.50000       Old\r\nWFM     101.10000      Radio\r\n");
    Open(Tuned(100000000));
    ASSERT_EQ(List().count(), 2);
    Select(0);
    QString seenFrequency, seenDescription;
    int seenType = -1;
    // Runs in place of the user while the dialog is up. It first notes what the dialog was given,
    // then fills in the fields and accepts.
    prompter.dialogAnswer = [&](QDialog& d) {
        auto& edit = dynamic_cast<CEditListFreq&>(d);
        seenFrequency = edit.m_frequencyText;
        seenDescription = edit.m_description;
        seenType = edit.m_typeIndex;
        edit.OnInitDialog();
        edit.FrequencyEdit()->setText(QStringLiteral("145.125"));
        edit.DescriptionEdit()->setText(QStringLiteral("Repeater"));
        edit.TypeCombo()->setCurrentIndex(edit.TypeCombo()->findText(QStringLiteral("DMR")));
        edit.accept();
        return 1;
    };
    Click(idc::kEdit);
    EXPECT_EQ(seenFrequency.trimmed(), QStringLiteral("99.50000"));
    EXPECT_EQ(seenDescription, QStringLiteral("Old"));
    EXPECT_EQ(seenType, 1);  // "NFM"
    // The typed "145.125" is written with five decimals, and the new entry takes the old one's
    // place in the order instead of going to the end.
    EXPECT_EQ(FileBytes("freqlist.mvd"), "DMR     145.12500      Repeater\r\nWFM     101.10000      Radio\r\n");

    // Cancel: the file is written again, unchanged.
    std::filesystem::remove("freqlist.mvd");
    // With the file deleted beforehand, finding it again proves that Cancel wrote it. The entry is
    // not selected again, so the selection has to outlast the first edit.
    prompter.dialogAnswer = nullptr;
    Click(idc::kEdit);
    EXPECT_EQ(FileBytes("freqlist.mvd"), "DMR     145.12500      Repeater\r\nWFM     101.10000      Radio\r\n");
}

TEST_F(FreqListTest, EditOutsideTheBandChangesNothing) {
    WriteBytes("freqlist.mvd", "NFM     99.50000       Old\r\n");
    Open(Tuned(100000000));
    Select(0);
    prompter.dialogAnswer = [&](QDialog& d) {
        auto& edit = dynamic_cast<CEditListFreq&>(d);
        edit.OnInitDialog();
        edit.FrequencyEdit()->setText(QStringLiteral("5.0"));
        edit.accept();
        return 1;
    };
    // Takes away the file that was read at the start, so any write would bring it back. The dialog
    // is accepted here, yet 5.0 MHz is refused before anything is saved; Cancel, by contrast, does
    // write the file.
    std::filesystem::remove("freqlist.mvd");
    Click(idc::kEdit);
    EXPECT_EQ(List().item(0)->text(), QStringLiteral("NFM     99.50000       Old"));
    EXPECT_FALSE(FileExists("freqlist.mvd"));
}

TEST_F(FreqListTest, DescriptionWithALineBreakStaysOnOneLine) {
    WriteBytes("freqlist.mvd", "NFM     99.50000       Old\r\n");
    Open(Tuned(100000000));
    Select(0);
    prompter.dialogAnswer = [&](QDialog& d) {
        auto& edit = dynamic_cast<CEditListFreq&>(d);
        edit.OnInitDialog();
        edit.accept();
        // Set after accept(), straight into the member, so that the break gets past the edit field
        // and reaches the code that builds the entry. It must become a space there: in a file with
        // one entry to a line, "lines" would otherwise be read back as an entry of its own.
        edit.m_description = QStringLiteral("two\nlines");
        return 1;
    };
    Click(idc::kEdit);
    EXPECT_EQ(FileBytes("freqlist.mvd"), "NFM     99.50000       two lines\r\n");
}

TEST_F(FreqListTest, RemoveDeletesTheSelectedEntryOnly) {
    WriteBytes("freqlist.mvd", "NFM     99.50000       A\r\nWFM     101.10000      B\r\n");
    Open(Tuned(100000000));
    List().clearSelection();
    // Clears the current item as well as the selection, so Remove has nothing left to act on and
    // must keep both entries.
    List().setCurrentItem(nullptr);
    Click(idc::kRemove);  // nothing selected
    EXPECT_EQ(List().count(), 2);
    Select(0);
    Click(idc::kRemove);
    EXPECT_EQ(FileBytes("freqlist.mvd"), "WFM     101.10000      B\r\n");
    // The remaining entry has moved up to row 0 and is selected anew before it is removed.
    Select(0);
    Click(idc::kRemove);
    EXPECT_EQ(FileBytes("freqlist.mvd"), "");
}

// A list entry with the mode and the frequency text that a double click on it must produce.
struct DoubleClickCase {
    const char* entry;
    RadioMode mode;
    const char* frequencyText;
};

class FreqListDoubleClick : public FreqListTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(FreqListDoubleClick, TunesTheEntryAndSetsItsMode) {
    WriteBytes("freqlist.mvd", std::string(GetParam().entry) + "\r\n");
    // Starts in WFM, which is not the result of any case, so a mode left unchanged fails the
    // check.
    Open(Tuned(100000000, RadioMode::Wfm));
    Click(idc::kSidePanelButton);
    DoubleClick(0);
    EXPECT_EQ(dlg->Chain().CurrentMode(), GetParam().mode);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QString::fromLatin1(GetParam().frequencyText));
    const double f = std::stod(GetParam().frequencyText);
    EXPECT_NEAR(dlg->Chain().TunedMHz(), f, 1e-9);
    EXPECT_NEAR(dlg->SpectrumGraph().GetChannelCentre(), f, 1e-9);
}

// A prefix that is not recognised still tunes the frequency, but gives AM: this happens to "MPT"
// and also to "nfm", because the prefixes are compared with their case.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, FreqListDoubleClick,
    ::testing::Values(DoubleClickCase{"TET     390.01250      Police", RadioMode::Tetra, "390.01250"},
                      DoubleClickCase{"POC     466.07500      Pager", RadioMode::Pocsag, "466.07500"},
                      DoubleClickCase{"ADS     1090.00000     Planes", RadioMode::Adsb, "1090.00000"},
                      DoubleClickCase{"N48     446.10000      Radio", RadioMode::Nxdn48, "446.10000"},
                      DoubleClickCase{"DPM     446.20000      Radio", RadioMode::Dpmr, "446.20000"},
                      DoubleClickCase{"ACA     131.72500      Air", RadioMode::Acars, "131.72500"},
                      DoubleClickCase{"MPT     169.00000      Trunk", RadioMode::Am, "169.00000"},
                      DoubleClickCase{"nfm     145.50000      Lower case", RadioMode::Am, "145.50000"}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& i) {
        // The first three characters name the case. GoogleTest needs names that are unique within
        // the suite, so a second entry with the same prefix would clash.
        std::string prefix(i.param.entry, 3);
        return "Prefix_" + prefix;
    });

TEST_F(FreqListTest, DoubleClickOnAnEntryOutsideTheBandDoesNothing) {
    // The first entry has no readable frequency and the second lies above 1800 MHz. Both carry the
    // valid prefix NFM, so a mode still at WFM shows that the frequency is checked before the mode
    // is set.
    WriteBytes("freqlist.mvd", "NFM     abc            Broken\r\nNFM     1900.00000     High\r\n");
    Open(Tuned(100000000, RadioMode::Wfm));
    Click(idc::kSidePanelButton);
    for (int row : {0, 1}) {
        DoubleClick(row);
        EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Wfm);
        EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QStringLiteral("100.00000"));
    }
}

// The current row alone is not a choice: with the selection cleared a double click tunes nothing.
TEST_F(FreqListTest, DoubleClickWithNoEntrySelectedDoesNothing) {
    WriteBytes("freqlist.mvd", "TET     390.01250      Police\r\n");
    Open(Tuned(100000000, RadioMode::Wfm));
    Click(idc::kSidePanelButton);
    List().setCurrentRow(0);
    List().clearSelection();
    ASSERT_NE(List().currentItem(), nullptr);
    // Calls the handler directly, since a real mouse click on the row would select it first.
    dlg->OnFrequencyListDblClk();
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Wfm);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QStringLiteral("100.00000"));
}

TEST_F(FreqListTest, AnEntryWrittenByAddComesBackByDoubleClick) {
    Open(Tuned(446006250, RadioMode::Dmr));
    Click(idc::kAdd);
    // Moves both the frequency and the mode away, so the double click has to bring back both from
    // the saved entry. The 446006250 Hz survive the trip because five decimals of a MHz resolve 10
    // Hz.
    dlg->SetFrequency(145.0);
    dlg->SetMode(RadioMode::Wfm, 0.0);
    Click(idc::kSidePanelButton);
    DoubleClick(0);
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Dmr);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QStringLiteral("446.00625"));
}
