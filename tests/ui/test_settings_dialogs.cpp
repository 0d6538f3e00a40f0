/*
 * Checks two settings dialogs that show a record of list indexes in combo boxes and write the
 * indexes back on OK. The m_settings member is the way in and out: it is filled before
 * OnInitDialog or RunModal and read afterwards. Tests of the plain contents call OnInitDialog
 * directly, while the others act on the open dialog from RunModal's lambda. An index outside its
 * list, or a typed text that is not listed, comes back as -1. Leaving by any tested way other than
 * OK must keep the record unchanged.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <string>

#include "tests/ui/modal_run.h"
#include "tests/ui/widget_texts.h"
#include "tests/support/qt_app.h"
#include "ui/control_ids.h"
#include "ui/sound_setting_dialog.h"
#include "ui/stanag4285_setting_dialog.h"

namespace {

// The common starting record. Its three indexes are all non-zero, so a dialog that ignored them
// and showed the first items would fail.
SoundSettings ThreeDevices() {
    SoundSettings s;
    s.deviceNames[0] = "HDA Intel PCH: ALC892 Analog";
    s.deviceNames[1] = "USB Audio CODEC";
    s.deviceNames[2] = "pulse";
    // Says how many names, counted from the front of deviceNames, the dialog may list.
    s.deviceNameCount = 3;
    s.inputDeviceIndex = 1;
    s.inputChannelIndex = 1;
    s.sampleRateIndex = 2;
    return s;
}

// Compares field by field, so a field added to SoundSettings must be added here too, or the Cancel
// test would not notice a change in it.
bool SameRecord(const SoundSettings& a, const SoundSettings& b) {
    return a.inputDeviceIndex == b.inputDeviceIndex && a.inputChannelIndex == b.inputChannelIndex &&
           a.sampleRateIndex == b.sampleRateIndex && a.deviceNames == b.deviceNames &&
           a.deviceNameCount == b.deviceNameCount;
}

struct SettingsDialogs : ::testing::Test {
    void SetUp() override { EnsureQtApplication(); }
};

TEST_F(SettingsDialogs, SoundSettingsShowsTheRecordInItsLists) {
    CSoundSettingDialog dlg;
    dlg.m_settings = ThreeDevices();
    dlg.OnInitDialog();

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sound Setting"));
    // Fatal on purpose, because front() on the next line needs a list that is not empty.
    ASSERT_EQ(dlg.findChildren<QGroupBox*>().size(), 1);
    EXPECT_EQ(dlg.findChildren<QGroupBox*>().front()->title(), QStringLiteral("Sound Setting:"));
    EXPECT_EQ(LabelTexts(dlg), (QStringList{"Input Device:", "Sampling Frequncy:", "Input Channel:"}));
    EXPECT_EQ(ui::FindControlAs<QComboBox>(dlg, 1010), dlg.InputDeviceCombo());
    EXPECT_EQ(ui::FindControlAs<QComboBox>(dlg, 1049), dlg.SampleRateCombo());
    EXPECT_EQ(ui::FindControlAs<QComboBox>(dlg, 1040), dlg.InputChannelCombo());

    EXPECT_EQ(Items(*dlg.SampleRateCombo()), (QStringList{"44100", "48000", "96000", "192000"}));
    EXPECT_EQ(Items(*dlg.InputChannelCombo()), (QStringList{"1", "2"}));
    EXPECT_EQ(Items(*dlg.InputDeviceCombo()), (QStringList{"HDA Intel PCH: ALC892 Analog", "USB Audio CODEC", "pulse"}));
    // Traces ThreeDevices through the lists: device index 1, rate index 2 and channel index 1 must
    // show these texts.
    EXPECT_EQ(dlg.InputDeviceCombo()->currentText(), QStringLiteral("USB Audio CODEC"));
    EXPECT_EQ(dlg.SampleRateCombo()->currentText(), QStringLiteral("96000"));
    EXPECT_EQ(dlg.InputChannelCombo()->currentText(), QStringLiteral("2"));
    for (QComboBox* combo : {dlg.InputDeviceCombo(), dlg.SampleRateCombo(), dlg.InputChannelCombo()})
        EXPECT_TRUE(combo->isEditable());
}

TEST_F(SettingsDialogs, SoundSettingsOkStoresTheChosenIndexes) {
    CSoundSettingDialog dlg;
    dlg.m_settings = ThreeDevices();
    const int result = RunModal(dlg, [&] {
        // Each choice differs from the starting record (device 1 to 2, rate 2 to 0, channel 1 to
        // 0), so an index that was not stored shows up.
        ChooseItem(*dlg.InputDeviceCombo(), QStringLiteral("pulse"));
        ChooseItem(*dlg.SampleRateCombo(), QStringLiteral("44100"));
        ChooseItem(*dlg.InputChannelCombo(), QStringLiteral("1"));
        LeaveDialog(dlg, Leave::OkButton);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_settings.inputDeviceIndex, 2);
    EXPECT_EQ(dlg.m_settings.sampleRateIndex, 0);
    EXPECT_EQ(dlg.m_settings.inputChannelIndex, 0);
    EXPECT_EQ(dlg.m_settings.deviceNameCount, 3);  // the names are the caller's, passed back as they came
    EXPECT_EQ(dlg.m_settings.deviceNames[2], "pulse");
}

TEST_F(SettingsDialogs, SoundSettingsTypedTextsCountOnlyWhenTheyAreListed) {
    struct Case {
        const char* deviceText;
        const char* rateText;
        int expectedDevice;
        int expectedRate;
    };
    // The whole text must match, including case: "USB Audio" is just the beginning of a listed
    // name and still gives -1. The two fields are judged separately, so the third row loses its
    // device but keeps rate index 3.
    const Case cases[] = {
        {"USB Audio CODEC", "48000", 1, 1},  // typed exactly as listed
        {"USB Audio", "22050", -1, -1},      // not in the lists
        {"usb audio codec", "192000", -1, 3},  // a list entry differs in case
        {"", "", -1, -1},                    // cleared fields
    };
    for (const Case& c : cases) {
        CSoundSettingDialog dlg;
        dlg.m_settings = ThreeDevices();
        // Neither expected device value, 1 or -1, equals this start, so a dialog that kept the old
        // index would fail in every row.
        dlg.m_settings.inputDeviceIndex = 0;
        const int result = RunModal(dlg, [&] {
            // Typing key by key gives a completer the chance to extend "USB Audio" to the listed
            // name, which the expected -1 rules out.
            TypeIntoCombo(*dlg.InputDeviceCombo(), QString::fromUtf8(c.deviceText));
            TypeIntoCombo(*dlg.SampleRateCombo(), QString::fromUtf8(c.rateText));
            QTest::keyClick(dlg.SampleRateCombo()->lineEdit(), Qt::Key_Return);  // OK is the default button
        });
        EXPECT_EQ(result, ui::IDOK) << c.deviceText;
        EXPECT_EQ(dlg.m_settings.inputDeviceIndex, c.expectedDevice) << c.deviceText;
        EXPECT_EQ(dlg.m_settings.sampleRateIndex, c.expectedRate) << c.rateText;
        EXPECT_EQ(dlg.m_settings.inputChannelIndex, 1);
        // By default an editable QComboBox adds an unknown text to its list on Return. Here that
        // would make "22050" a fifth item with a valid index.
        EXPECT_EQ(dlg.SampleRateCombo()->count(), 4) << "a typed text never becomes an item";
        EXPECT_EQ(dlg.InputDeviceCombo()->count(), 3);
    }
}

TEST_F(SettingsDialogs, SoundSettingsKeepsTheChosenOneOfTwoDevicesWithTheSameName) {
    CSoundSettingDialog dlg;
    dlg.m_settings = ThreeDevices();
    // Entries 1 and 2 now read the same. Looking the text up again on OK would find entry 1 first,
    // so the selected position has to be what counts.
    dlg.m_settings.deviceNames[2] = dlg.m_settings.deviceNames[1];
    dlg.m_settings.inputDeviceIndex = 2;
    const int result = RunModal(dlg, [&] { LeaveDialog(dlg, Leave::OkButton); });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_settings.inputDeviceIndex, 2);
}

TEST_F(SettingsDialogs, SoundSettingsIndexesOutOfRangeSelectNothingAndReadBackAsMinusOne) {
    CSoundSettingDialog dlg;
    dlg.m_settings = ThreeDevices();
    // Three names allow 0 to 2 and two channels allow 0 and 1, so device 3 and channel 2 are each
    // one past the end, while rate -1 lies below the range.
    dlg.m_settings.inputDeviceIndex = 3;  // one past the names
    dlg.m_settings.sampleRateIndex = -1;
    dlg.m_settings.inputChannelIndex = 2;
    const int result = RunModal(dlg, [&] {
        // Checked while the dialog is open: nothing may be selected, rather than the first or
        // nearest item. The original values 3 and 2 are therefore not preserved by OK but become
        // -1.
        EXPECT_EQ(dlg.InputDeviceCombo()->currentIndex(), -1);
        EXPECT_TRUE(dlg.InputDeviceCombo()->currentText().isEmpty());
        EXPECT_EQ(dlg.SampleRateCombo()->currentIndex(), -1);
        EXPECT_EQ(dlg.InputChannelCombo()->currentIndex(), -1);
        LeaveDialog(dlg, Leave::OkButton);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_EQ(dlg.m_settings.inputDeviceIndex, -1);
    EXPECT_EQ(dlg.m_settings.sampleRateIndex, -1);
    EXPECT_EQ(dlg.m_settings.inputChannelIndex, -1);
}

TEST_F(SettingsDialogs, SoundSettingsListsNoMoreNamesThanTheRecordHolds) {
    struct Case {
        int count;
        int expectedItems;
    };
    // Counts above the capacity, 21 and 100000, must stop at 20 names, since going by the count
    // alone would read past the stored ones. A negative count lists nothing.
    const Case cases[] = {{0, 0}, {3, 3}, {SoundSettings::kMaxDeviceNames, 20}, {21, 20}, {100000, 20}, {-5, 0}};
    for (const Case& c : cases) {
        CSoundSettingDialog dlg;
        // Every slot is filled whatever the count, so the row with count 3 also proves that names
        // beyond the count stay out of the list.
        for (int i = 0; i < SoundSettings::kMaxDeviceNames; ++i)
            dlg.m_settings.deviceNames[static_cast<std::size_t>(i)] = "device " + std::to_string(i);
        dlg.m_settings.deviceNameCount = c.count;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.InputDeviceCombo()->count(), c.expectedItems) << "count " << c.count;
    }
}

TEST_F(SettingsDialogs, SoundSettingsCancelLeavesTheCallersRecordAsItWas) {
    for (Leave how : {Leave::CancelButton, Leave::EscapeKey, Leave::CloseBox}) {
        const SoundSettings callers = ThreeDevices();
        CSoundSettingDialog dlg;
        dlg.m_settings = callers;
        const int result = RunModal(dlg, [&] {
            // All three choices differ from the caller's record, so a dialog that stored them at
            // once instead of waiting for OK would fail the comparison.
            ChooseItem(*dlg.InputDeviceCombo(), QStringLiteral("pulse"));
            ChooseItem(*dlg.SampleRateCombo(), QStringLiteral("192000"));
            ChooseItem(*dlg.InputChannelCombo(), QStringLiteral("1"));
            LeaveDialog(dlg, how);
        });
        EXPECT_EQ(result, ui::IDCANCEL) << static_cast<int>(how);
        EXPECT_TRUE(SameRecord(dlg.m_settings, callers)) << static_cast<int>(how);
    }
}

TEST_F(SettingsDialogs, StanagSettingsShowsItsTextsAndLists) {
    CSTANAG4285SettingDialog dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("STANAG4285 Setting:"));
    ASSERT_EQ(dlg.findChildren<QGroupBox*>().size(), 1);
    EXPECT_EQ(dlg.findChildren<QGroupBox*>().front()->title(), QStringLiteral("Stanag4285 Setting:"));
    EXPECT_EQ(LabelTexts(dlg), (QStringList{"Bitrate:", "Interleave:"}));
    // The sound dialog uses 1010 and 1040 as well. Control numbers need to be unique within one
    // dialog only, because the lookup starts from the dialog passed in.
    EXPECT_EQ(ui::FindControlAs<QComboBox>(dlg, 1010), dlg.BitRateCombo());
    EXPECT_EQ(ui::FindControlAs<QComboBox>(dlg, 1040), dlg.InterleaveCombo());
    // The record stores positions, not rates, so this order gives the indexes their meaning:
    // bitRateIndex 4 is 1200.
    EXPECT_EQ(Items(*dlg.BitRateCombo()), (QStringList{"75", "150", "300", "600", "1200", "2400", "3600"}));
    EXPECT_EQ(Items(*dlg.InterleaveCombo()), (QStringList{"short", "long"}));
    EXPECT_TRUE(dlg.BitRateCombo()->isEditable());
    EXPECT_TRUE(dlg.InterleaveCombo()->isEditable());
}

TEST_F(SettingsDialogs, StanagSettingsSelectsTheIndexesAndReturnsThemOnOk) {
    struct Case {
        Stanag4285Settings in;
        const char* bitRateShown;  // "" when nothing is selected
        const char* interleaveShown;
        Stanag4285Settings out;
    };
    // Valid indexes must survive the round trip unchanged. With seven bit rates and two
    // interleaves, {7, 2} is one past the end in both lists, so both fields show empty and return
    // as -1.
    const Case cases[] = {
        {{4, 1}, "1200", "long", {4, 1}},
        {{0, 0}, "75", "short", {0, 0}},
        {{6, 0}, "3600", "short", {6, 0}},
        {{7, 2}, "", "", {-1, -1}},
        {{-1, -3}, "", "", {-1, -1}},
    };
    for (const Case& c : cases) {
        CSTANAG4285SettingDialog dlg;
        dlg.m_settings = c.in;
        const int result = RunModal(dlg, [&] {
            // These checks run before OK is pressed, so they see what the record selected on
            // opening.
            EXPECT_EQ(dlg.BitRateCombo()->currentText(), QString::fromLatin1(c.bitRateShown));
            EXPECT_EQ(dlg.InterleaveCombo()->currentText(), QString::fromLatin1(c.interleaveShown));
            LeaveDialog(dlg, Leave::OkButton);
        });
        EXPECT_EQ(result, ui::IDOK);
        EXPECT_EQ(dlg.m_settings.bitRateIndex, c.out.bitRateIndex) << c.bitRateShown;
        EXPECT_EQ(dlg.m_settings.interleaverIndex, c.out.interleaverIndex) << c.interleaveShown;
    }
}

TEST_F(SettingsDialogs, StanagSettingsOkStoresTheUsersChoiceAndCancelDoesNot) {
    struct Case {
        Leave how;
        int expectedResult;
        Stanag4285Settings expected;
    };
    // "150" is bit rate index 1 and "short" is interleave index 0, so OK must turn {4, 1} into {1,
    // 0}. The other rows make the same choices and must still end with {4, 1}.
    const Case cases[] = {
        {Leave::OkButton, ui::IDOK, {1, 0}},
        {Leave::CancelButton, ui::IDCANCEL, {4, 1}},
        {Leave::EscapeKey, ui::IDCANCEL, {4, 1}},
    };
    for (const Case& c : cases) {
        CSTANAG4285SettingDialog dlg;
        dlg.m_settings = {4, 1};
        const int result = RunModal(dlg, [&] {
            ChooseItem(*dlg.BitRateCombo(), QStringLiteral("150"));
            ChooseItem(*dlg.InterleaveCombo(), QStringLiteral("short"));
            LeaveDialog(dlg, c.how);
        });
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(dlg.m_settings.bitRateIndex, c.expected.bitRateIndex);
        EXPECT_EQ(dlg.m_settings.interleaverIndex, c.expected.interleaverIndex);
    }
}

}  // namespace
