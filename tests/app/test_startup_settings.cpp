// Start-up with and without a settings file, the settings applied to the controls and written back
// at close, and the two ways of ending the run.
#include "tests/app/app_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <sys/stat.h>

#include "app/dialog_ids.h"
#include "app/icons.h"
#include "platform/file_name_text.h"
#include "signal/net/receiver_address.h"
#include "tests/platform/fifo_watchdog.h"

using namespace apptest;
using namespace app;

namespace {

// One line of the settings file. The CR LF is written out because the file is compared byte for
// byte.
std::string Line(const char* text) { return std::string(text) + "\r\n"; }

}  // namespace

// The first run: no settings file and a receiver count of 0. The dialog must still open with its
// defaults after the message, and closing it must write a complete file.
TEST_F(DialogTest, NoSettingsAndNoReceiverShowsTheMessageOpensOnWfmAndWritesTheDefaultsAtClose) {
    Open(std::nullopt, 0);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"No RTL Device Found!"});
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Marvind v1.7.0"));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QStringLiteral("100.00000"));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kStep).text(), QStringLiteral("1.00000"));
    EXPECT_EQ(Ctl<QLabel>(idc::kModeName).text(), QStringLiteral("WFM"));
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Wfm);
    EXPECT_TRUE(Act(cmd::kWfm).isChecked());
    EXPECT_TRUE(Act(cmd::kRtlUsb).isChecked());
    // Without a receiver nothing is opened or decoded, yet the two timers checked below run all
    // the same.
    EXPECT_FALSE(dlg->Chain().SourceOpen());
    EXPECT_FALSE(dlg->Chain().Decoding());
    EXPECT_EQ(Ctl<QPushButton>(idc::kPlay).text(), QStringLiteral("Play"));
    EXPECT_EQ(ButtonIconId(Ctl<QPushButton>(idc::kPlay)), icon::kPlay);
    EXPECT_TRUE(dlg->TimerActive(TIMER_REFRESH));
    EXPECT_TRUE(dlg->TimerActive(TIMER_VOICE_FOLLOW));
    EXPECT_TRUE(dlg->WaterfallShown());
    EXPECT_FALSE(dlg->ListShown());
    EXPECT_FALSE(dlg->SidePanelShown());
    EXPECT_TRUE(dlg->TopPanelShown());
    EXPECT_TRUE(Ctl<QCheckBox>(idc::kWaterfallCheck).isChecked());

    // The number of audio devices depends on the machine, so the expected index lines are worked
    // out from these boxes: "0" if the box has entries, "-1" if it is empty. They can be read
    // after close() because dlg still owns the window.
    const auto* in = &Ctl<QComboBox>(idc::kInputDevice);
    const auto* out = &Ctl<QComboBox>(idc::kOutputDevice);
    dlg->close();
    EXPECT_TRUE(dlg->Closed());
    // The lines have no labels, so their order is the format: a value moved or left out shifts the
    // meaning of those after it. The frequency is in Hz here, 100000000, while the control shows
    // 100.00000 in MHz. The last line is empty but still ends in CR LF.
    const std::string expected = Line("100000000") + Line("1.00000") + Line("10") + Line("1") + Line("3") +
                                 Line("1") + Line("0") + Line("1") + Line("10") + Line("10") + Line("...") +
                                 Line("0") + Line("0") + Line("0") + Line(in->count() > 0 ? "0" : "-1") +
                                 Line(out->count() > 0 ? "0" : "-1") + Line("-100") + Line("0") + Line("0") +
                                 Line("127.0.0.1") + Line("");
    EXPECT_EQ(FileBytes("settings.mvd"), expected);
}

TEST_F(DialogTest, MenuHasItsThreePopupsWithTheirTextsInOrder) {
    Open(QuietSettings());
    const QList<QAction*> popups = dlg->menuBar()->actions();
    ASSERT_EQ(popups.size(), 3);
    // The padding spaces belong to the menu titles and are compared too.
    EXPECT_EQ(popups[0]->text(), QStringLiteral("   Source    "));
    EXPECT_EQ(popups[1]->text(), QStringLiteral("    Process   "));
    EXPECT_EQ(popups[2]->text(), QStringLiteral("     View      "));
    // Lists a popup's entries in order, with "-" for a separator, so a moved separator fails the
    // comparison as well.
    auto texts = [](QAction* popup) {
        QStringList t;
        for (QAction* a : popup->menu()->actions()) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    EXPECT_EQ(texts(popups[0]), (QStringList{"RTL-USB", "(I/Q) Wav", "Audio"}));
    EXPECT_EQ(texts(popups[1]), (QStringList{"AM", "NFM", "WFM", "-", "Tetra", "DMR", "Pocsag", "ADS-B", "NXDN48",
                                             "NXDN96", "dPmr"}));
    EXPECT_EQ(texts(popups[2]), (QStringList{"Top Panel", "Fit Spectrum"}));
    EXPECT_FALSE(Act(cmd::kTetra).isEnabled());
    EXPECT_TRUE(Act(cmd::kTopPanel).isChecked());
    EXPECT_FALSE(Act(cmd::kFitSpectrum).isChecked());
    EXPECT_EQ(Act(cmd::kAbout).text(), QStringLiteral("&About Marvind..."));
}

TEST_F(DialogTest, SavedSettingsReachTheControlsAndTheSignalPathAndComeBackAtClose) {
    const std::string wav = WriteToneWave(cwd.Path(), "saved.wav");
    config::Settings s = QuietSettings();
    s.frequencyHz = 145125000;
    s.stepMhz = 0.0125;
    s.volumePosition = 5;
    s.mode = RadioMode::Nfm;
    s.waterfallShown = 0;  // overridden at start
    s.listShown = 1;
    s.topPanelShown = 0;
    s.rangePosition = 3;
    s.offsetPosition = 7;
    s.filePath = wav;
    s.ppmCorrection = 12;
    s.tunerGainTenthsDb = 270;
    s.squelchLevelDb = -60;
    s.squelchOn = true;
    s.recordingOn = true;
    s.receiverAddress = "10.0.0.2";
    s.eventEndpoint = "127.0.0.1:9000";
    Open(s);

    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QStringLiteral("145.12500"));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kStep).text(), QStringLiteral("0.01250"));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFilePath).text(), QString::fromStdString(wav));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kPpm).text(), QStringLiteral("12"));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kSquelchLevel).text(), QStringLiteral("-60"));
    EXPECT_EQ(Ctl<QSlider>(idc::kVolume).value(), 5);
    EXPECT_EQ(Ctl<QSlider>(idc::kRangeSlider).value(), 3);
    EXPECT_EQ(Ctl<QSlider>(idc::kOffsetSlider).value(), 7);
    EXPECT_DOUBLE_EQ(dlg->Chain().Audio().Volume(), 1.0 / 225.0);
    EXPECT_EQ(dlg->Chain().Graph().DbOffset(), 120 - 35);
    EXPECT_EQ(dlg->Chain().RangeSliderPosition(), 3);
    EXPECT_TRUE(dlg->Chain().SquelchOn());
    EXPECT_EQ(dlg->Chain().SquelchThreshold(), -60);
    EXPECT_TRUE(Ctl<QCheckBox>(idc::kSquelchCheck).isChecked());
    EXPECT_TRUE(Ctl<QLineEdit>(idc::kSquelchLevel).isEnabled());
    EXPECT_TRUE(dlg->Chain().Audio().Recording());
    EXPECT_TRUE(Ctl<QCheckBox>(idc::kAudioRecord).isChecked());
    EXPECT_EQ(dlg->Chain().Stream().FreqCorrection(), 12);
    EXPECT_EQ(dlg->Chain().Stream().TunerGain(), 270);
    EXPECT_EQ(dlg->Chain().ReceiverAddress(), "10.0.0.2");
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Nfm);
    EXPECT_TRUE(dlg->WaterfallShown());
    EXPECT_FALSE(dlg->ListShown());
    EXPECT_TRUE(dlg->TopPanelShown());

    dlg->close();
    config::Settings back = s;
    back.waterfallShown = 1;  // the running values go back
    back.listShown = 0;
    back.topPanelShown = 1;
    back.audioInputIndex = Ctl<QComboBox>(idc::kInputDevice).count() > 0 ? 0 : -1;
    back.audioOutputIndex = Ctl<QComboBox>(idc::kOutputDevice).count() > 0 ? 0 : -1;
    EXPECT_EQ(FileBytes("settings.mvd"), config::FormatSettingsText(back));
}

struct OutOfRangeCase {
    const char* name;
    std::function<void(config::Settings&)> edit;
    std::function<void(CMarvindDlg&)> check;
};

// DialogTest is already a GoogleTest fixture, so only the parameter interface is added. Deriving
// from TestWithParam as well would bring in a second ::testing::Test base.
class OutOfRangeSettings : public DialogTest, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRangeSettings, FallBackInsideWhatTheControlsAndTablesHold) {
    config::Settings s = QuietSettings();
    GetParam().edit(s);
    Open(s);
    GetParam().check(*dlg);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OutOfRangeSettings,
    ::testing::Values(
        OutOfRangeCase{"VolumeAbove20",
                       [](config::Settings& s) { s.volumePosition = 99; },
                       [](CMarvindDlg& d) {
                           EXPECT_EQ(d.ControlAs<QSlider>(idc::kVolume)->value(), 20);
                           EXPECT_DOUBLE_EQ(d.Chain().Audio().Volume(), 1.0);
                       }},
        OutOfRangeCase{"VolumeNegative",
                       [](config::Settings& s) { s.volumePosition = -3; },
                       [](CMarvindDlg& d) {
                           EXPECT_EQ(d.ControlAs<QSlider>(idc::kVolume)->value(), 0);
                           EXPECT_DOUBLE_EQ(d.Chain().Audio().Volume(), 1.0 / 400.0);
                       }},
        OutOfRangeCase{"OffsetNegative",
                       [](config::Settings& s) { s.offsetPosition = -5; },
                       [](CMarvindDlg& d) { EXPECT_EQ(d.Chain().Graph().DbOffset(), 120); }},
        OutOfRangeCase{"OffsetHuge",
                       [](config::Settings& s) { s.offsetPosition = 2147483647; },
                       [](CMarvindDlg& d) { EXPECT_EQ(d.Chain().Graph().DbOffset(), 20); }},
        OutOfRangeCase{"ModeNumberUnknown",
                       [](config::Settings& s) { s.mode = static_cast<RadioMode>(77); },
                       [](CMarvindDlg& d) { EXPECT_EQ(d.Chain().CurrentMode(), RadioMode::Wfm); }},
        OutOfRangeCase{"SourceNumberUnknown",
                       [](config::Settings& s) { s.sourceType = static_cast<SourceType>(-4); },
                       [](CMarvindDlg& d) { EXPECT_EQ(d.Chain().CurrentSource(), SourceType::RtlSdr); }},
        OutOfRangeCase{"ComboIndexesBeyondTheDevices",
                       [](config::Settings& s) {
                           s.audioInputIndex = 500;
                           s.audioOutputIndex = 500;
                       },
                       [](CMarvindDlg& d) {
                           EXPECT_EQ(d.ControlAs<QComboBox>(idc::kInputDevice)->currentIndex(), -1);
                           EXPECT_EQ(d.ControlAs<QComboBox>(idc::kOutputDevice)->currentIndex(), -1);
                           EXPECT_EQ(d.Chain().OutputDevice(), -1);
                       }},
        OutOfRangeCase{"SavedAdsbSetsTheAdsbRateBeforeTheSourceOpens",
                       [](config::Settings& s) { s.mode = RadioMode::Adsb; },
                       [](CMarvindDlg& d) { EXPECT_EQ(d.Chain().WorkingSampleRate(), 2000000.0); }}),
    [](const ::testing::TestParamInfo<OutOfRangeCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, RefusedReceiverAddressIsToldToTheUser) {
    std::string text = config::FormatSettingsText(QuietSettings());
    const std::string address = "127.0.0.1\r\n";
    text.replace(text.find(address), address.size(), "10.0.0.1;rm\r\n");
    WriteBytes("settings.mvd", text);
    Open(std::nullopt);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{NS_SOCKET::kBadReceiverAddressMessage});
    EXPECT_EQ(dlg->Chain().ReceiverAddress(), "127.0.0.1");
}

TEST_F(DialogTest, ClosingWhileDecodingStopsEverythingWithinTwoSecondsAndWritesTheSettings) {
    Open(FileSettings(WriteToneWave(cwd.Path())));
    // Without this the test could pass by closing a dialog that has nothing to stop.
    ASSERT_TRUE(dlg->Chain().Decoding());
    // Lets the event loop run for a while, so the close arrives in the middle of the work and not
    // before it has begun.
    QTest::qWait(200);
    const auto t0 = std::chrono::steady_clock::now();
    dlg->close();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(took, std::chrono::seconds(2));
    // The chain can still be asked after close(), because the dialog object lives on in the
    // fixture. Both agents must have finished, not merely been told to stop.
    EXPECT_EQ(dlg->Chain().Demod().status(), platform::CAgent::Status::Done);
    EXPECT_EQ(dlg->Chain().Stream().status(), platform::CAgent::Status::Done);
    EXPECT_FALSE(dlg->Chain().Decod().IsRunning());
    EXPECT_FALSE(dlg->Chain().Graph().IsRunning());
    EXPECT_FALSE(dlg->Chain().Audio().IsRunning());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(FileExists("settings.mvd"));
}

TEST_F(DialogTest, StopWithoutSavingEndsTheRunAndWritesNothing) {
    Open(QuietSettings());
    // Removes the file the dialog was opened with, so a settings.mvd found at the end could only
    // have been written by the stop.
    std::filesystem::remove("settings.mvd");
    Act(cmd::kStopWithoutSaving).trigger();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->Chain().Demod().status(), platform::CAgent::Status::Done);
    EXPECT_EQ(dlg->Chain().Stream().status(), platform::CAgent::Status::Done);
    EXPECT_FALSE(FileExists("settings.mvd"));
}

TEST_F(DialogTest, ModalRunEndsWhenTheWindowIsClosed) {
    config::SaveSettingsFile(QuietSettings());
    rtl = std::make_unique<FakeRtl>(0);
    dlg = std::make_unique<CMarvindDlg>(*rtl, prompter);
    QTimer::singleShot(100, dlg.get(), [this] { dlg->close(); });
    dlg->DoModal();
    EXPECT_TRUE(dlg->Closed());
    EXPECT_TRUE(FileExists("settings.mvd"));
}

// settings.mvd as a named pipe: start-up reads the defaults, and the close, which writes the
// settings, ends at once instead of waiting for a reader; the pipe stays as it was.
TEST_F(DialogTest, WithTheSettingsFileANamedPipeStartAndCloseEndAtOnce) {
    ASSERT_EQ(::mkfifo(config::kSettingsFileName, 0600), 0);
    FifoWatchdog watchdog(config::kSettingsFileName);
    Open(std::nullopt, 1);
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Wfm);
    dlg->close();
    EXPECT_FALSE(watchdog.Stop()) << "start-up or the close waited on the pipe";
    EXPECT_TRUE(dlg->Closed());
    EXPECT_EQ(dlg->Chain().Stream().status(), platform::CAgent::Status::Done);
    struct stat info {};
    ASSERT_EQ(::stat(config::kSettingsFileName, &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file name is bytes, and one written under a Latin-1 locale is no UTF-8: it reaches the file
// source, the path field and settings.mvd unchanged, both from the settings and from the field.
TEST_F(DialogTest, ARecordingNameThatIsNotUtf8KeepsItsBytesFromTheSettingsToTheFileAndBack) {
    const std::string saved = WriteToneWave(cwd.Path(), "caf\xE9.wav");
    const std::string typed = WriteToneWave(cwd.Path(), "\xC5rhus \xBD.wav");
    Open(FileSettings(saved));
    Click(idc::kSidePanelButton);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(dlg->Chain().SourceOpen()) << "the file opened under its own bytes";
    EXPECT_EQ(dlg->Chain().FilePath(), saved);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFilePath).text(), QString::fromStdU16String(platform::FileNameText(saved)));

    // A path in the field: the file dialog cancelled, the field's path is loaded.
    Ctl<QLineEdit>(idc::kFilePath).setText(QString::fromStdU16String(platform::FileNameText(typed)));
    Click(idc::kChooseFile);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(dlg->Chain().FilePath(), typed);
    EXPECT_TRUE(dlg->Chain().SourceOpen());

    dlg->close();
    EXPECT_NE(FileBytes(config::kSettingsFileName).find("\r\n" + typed + "\r\n"), std::string::npos);
    EXPECT_EQ(config::LoadSettingsFile().settings.filePath, typed);
}
