// Play and Stop, the frequency step spin and the wheel, the sliders, the squelch and ppm spins,
// the file choice, and a click in the spectrum graph.
#include "tests/app/app_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/icons.h"
#include "graph/graph_geometry.h"
#include "ui/freq_edit.h"
#include "ui/sound_setting_dialog.h"
#include "ui/stanag4285_setting_dialog.h"
#include <QTableWidget>

using namespace apptest;
using namespace app;

namespace {

// An RTL-SDR source that is not there: tuning and the graph ranges still work.
config::Settings AbsentRtl(int frequencyHz) {
    // Default settings select the RTL-SDR, and the tests open this without a receiver. The
    // frequency goes in as Hz while the dialog reports MHz: 100000000 is read back as 100.0.
    config::Settings s;
    s.frequencyHz = frequencyHz;
    s.mode = RadioMode::Nfm;
    return s;
}

// Clicks the real arrow button, so the spin's own wiring to the dialog is tested along with the
// handler.
void Spin(CSpinButton& spin, bool up) { QTest::mouseClick(up ? spin.UpButton() : spin.DownButton(), Qt::LeftButton); }

// The delta is in Qt's units, where 120 is one notch of a common wheel and a positive value turns
// away from the user. sendEvent() delivers before it returns, so a caller can check the result at
// once.
void Wheel(QWidget& w, int delta) {
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

TEST_F(DialogTest, PlayStopsAndStartsDecodingWithItsFaces) {
    Open(FileSettings(WriteToneWave(cwd.Path())));
    auto& play = Ctl<QPushButton>(idc::kPlay);
    ASSERT_TRUE(dlg->Chain().Decoding());
    EXPECT_EQ(play.text(), QStringLiteral("Stop"));
    EXPECT_EQ(ButtonIconId(play), icon::kStop);
    // The path is greyed while the file is being decoded and becomes usable again after Stop.
    EXPECT_FALSE(Ctl<QWidget>(idc::kFilePath).isEnabled());
    EXPECT_FALSE(Ctl<QWidget>(idc::kPathLabel).isEnabled());

    Click(idc::kPlay);
    EXPECT_FALSE(dlg->Chain().Decoding());
    EXPECT_FALSE(dlg->Chain().Graph().IsRunning());
    EXPECT_FALSE(dlg->TimerActive(TIMER_REFRESH));
    EXPECT_EQ(play.text(), QStringLiteral("Play"));
    EXPECT_EQ(ButtonIconId(play), icon::kPlay);
    EXPECT_TRUE(Ctl<QWidget>(idc::kFilePath).isEnabled());
    // Stop ends the refresh timer but must leave this one running.
    EXPECT_TRUE(dlg->TimerActive(TIMER_VOICE_FOLLOW));

    Click(idc::kPlay);
    EXPECT_TRUE(dlg->Chain().Decoding());
    EXPECT_TRUE(dlg->TimerActive(TIMER_REFRESH));
    EXPECT_EQ(play.text(), QStringLiteral("Stop"));
}

// Play tunes what the frequency box shows, so a frequency typed while stopped is the one that plays;
// a typed frequency outside 20..1800 MHz tunes nothing and the last one stays.
TEST_F(DialogTest, PlayTunesTheFrequencyTypedWhileStopped) {
    // A tuned value of 100.0 in a row means that the typed text was refused, since that is the
    // frequency the dialog opens with. Accepted rows therefore need some other frequency.
    struct Row { const char* typed; double tuned; };
    for (const Row r : {Row{"145.00000", 145.0}, Row{"433.92500", 433.925}, Row{"5.00000", 100.0},
                        Row{"1900.00000", 100.0}, Row{"not a number", 100.0}}) {
        SCOPED_TRACE(r.typed);
        config::Settings s = FileSettings(WriteToneWave(cwd.Path()));
        s.frequencyHz = 100000000;
        Open(s);
        ASSERT_TRUE(dlg->Chain().Decoding());
        ASSERT_DOUBLE_EQ(dlg->Chain().TunedMHz(), 100.0);
        // Decoding has to be stopped before the text is set, because it is the next start that
        // reads the box.
        Click(idc::kPlay);
        ASSERT_FALSE(dlg->Chain().Decoding());
        Ctl<QLineEdit>(idc::kFrequency).setText(QString::fromLatin1(r.typed));
        Click(idc::kPlay);
        // Refused text does not hold back the start: decoding runs on the earlier frequency.
        ASSERT_TRUE(dlg->Chain().Decoding());
        EXPECT_DOUBLE_EQ(dlg->Chain().TunedMHz(), r.tuned);
        // The dialog goes away before the next row writes the wave file again and opens a new
        // dialog on it.
        dlg.reset();
    }
}

// Smoothing switched off from the graph's menu comes back on with the next retune, and ADS-B
// (tuned by its mode command) shows the spectrum unsmoothed.
TEST_F(DialogTest, RetuningSwitchesSmoothingOnAndAdsbOff) {
    Open(AbsentRtl(100000000));
    auto& graph = dlg->SpectrumGraph();
    // OnSmooth() is the toggle behind the menu item. The assertion after it shows that smoothing
    // was on beforehand, so the retune really has something to restore.
    graph.OnSmooth();
    ASSERT_FALSE(graph.Smoothing());
    dlg->SetFrequency(145.0);
    EXPECT_TRUE(graph.Smoothing());
    Act(cmd::kAdsb).trigger();
    EXPECT_FALSE(graph.Smoothing());
    Act(cmd::kNfm).trigger();
    // A second retune follows the return to NFM, so the check covers smoothing after retuning and
    // says nothing about the mode command alone.
    dlg->SetFrequency(145.5);
    EXPECT_TRUE(graph.Smoothing());
}

// A seek from the time graph reaches the file source; a fraction outside 0..1 (a click left of
// the plot gives one below 0) plays from the start.
TEST_F(DialogTest, FileSeekFromTheTimeGraphOutsideZeroToOneRewinds) {
    Open(FileSettings(WriteToneWave(cwd.Path())));
    Click(idc::kPlay);  // stopped, so no pass moves the position meanwhile
    ASSERT_FALSE(dlg->Chain().Decoding());
    CWavePlayer& player = dlg->Chain().Stream().Player();
    // The fraction below divides by this count, and an empty file would also make position 0
    // meaningless.
    ASSERT_GT(player.ValueCount(), 0u);
    struct Row { double fraction; bool rewinds; };
    // NaN has its own row because it compares false with everything: a test such as "below 0 or
    // above 1" would let it through as a valid fraction.
    for (const Row r : {Row{0.5, false}, Row{-0.004, true}, Row{1.5, true}, Row{std::nan(""), true}}) {
        SCOPED_TRACE(r.fraction);
        // Each row starts a quarter of the way in, so that position 0 proves a rewind and 0.5
        // proves a move rather than a position left from the row before.
        dlg->Chain().Stream().SeekFile(0.25);
        dlg->OnFileSeek(r.fraction);
        if (r.rewinds) {
            EXPECT_EQ(player.Position(), 0u);
        } else {
            // The tolerance leaves room for the seek to land on a whole position near the exact
            // half.
            EXPECT_NEAR(static_cast<double>(player.Position()) / static_cast<double>(player.ValueCount()), 0.5, 1e-3);
        }
    }
}

TEST_F(DialogTest, PlayWithNoSourceOpenOnlyTriesToOpenIt) {
    Open(AbsentRtl(100000000));
    prompter.messages.clear();
    Click(idc::kPlay);
    // The first Play reports the missing receiver and stops there. After one is plugged in, a
    // single click both opens the source and starts decoding, and the click after that stops it.
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"No RTL Device Found!"});
    EXPECT_FALSE(dlg->Chain().Decoding());
    rtl->devices = 1;  // plugged in: the next Play opens it and starts
    Click(idc::kPlay);
    EXPECT_TRUE(dlg->Chain().SourceOpen());
    EXPECT_TRUE(dlg->Chain().Decoding());
    Click(idc::kPlay);
    EXPECT_FALSE(dlg->Chain().Decoding());
}

// Frequency and step are kept as the text in their boxes, so the rows also pin down the
// formatting. A tunedAfter of 100.0 means that nothing was tuned.
struct StepCase {
    const char* name;
    const char* frequency;
    const char* step;
    bool up;
    const char* frequencyAfter;
    const char* stepAfter;
    double tunedAfter;  // MHz
};

class StepSpin : public DialogTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepSpin, StepsInsideTheBandOnly) {
    Open(AbsentRtl(100000000));
    const StepCase& c = GetParam();
    // Setting the text does not tune by itself, which is why the chain still reports 100.0 MHz
    // when the spin refuses a step.
    Ctl<QLineEdit>(idc::kFrequency).setText(QString::fromLatin1(c.frequency));
    Ctl<QLineEdit>(idc::kStep).setText(QString::fromLatin1(c.step));
    Spin(Ctl<CSpinButton>(idc::kStepSpin), c.up);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QString::fromLatin1(c.frequencyAfter));
    EXPECT_EQ(Ctl<QLineEdit>(idc::kStep).text(), QString::fromLatin1(c.stepAfter));
    EXPECT_DOUBLE_EQ(dlg->Chain().TunedMHz(), c.tunedAfter);
}

// The band is checked before the step size. From 100 a step of 20 would reach 120, inside the
// band, so the step is reset to 1.0 without tuning; from 1790 it would reach 1810, outside, and
// even the step text stays. The edges belong to the band: 21 less 1 tunes 20.0, while 1799.5 plus
// 1 is 1800.5 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepSpin,
    ::testing::Values(StepCase{"UpPastTheTop", "1799.50000", "1.0", true, "1799.50000", "1.0", 100.0},
                      StepCase{"DownFromNearTheTop", "1799.50000", "1.0", false, "1798.50000", "1.0", 1798.5},
                      StepCase{"TooLargeStepBecomesOne", "100.00000", "20", true, "100.00000", "1.0", 100.0},
                      StepCase{"TooLargeStepOutsideTheBandChangesNothing", "1790.00000", "20", true, "1790.00000",
                               "20", 100.0},
                      StepCase{"TooSmallStepBecomesOne", "145.00000", "0.000001", false, "145.00000", "1.0", 100.0},
                      StepCase{"DownToTheBottomEdge", "21.00000", "1.0", false, "20.00000", "1.0", 20.0},
                      StepCase{"HugeStepTextIsOutsideTheBand", "100.00000", "1e300", true, "100.00000", "1e300",
                               100.0}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// A delta of 0 would turn no wheel, so that value is free to select the Enter key instead.
struct WheelCase {
    const char* name;
    const char* frequency;
    const char* step;
    int delta;  // 0: Enter
    const char* frequencyAfter;
    double tunedAfter;
};

class FrequencyWheel : public DialogTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(FrequencyWheel, StepsOrAppliesAndStaysInsideTheBand) {
    Open(AbsentRtl(100000000));
    const WheelCase& c = GetParam();
    auto& edit = Ctl<CFreqEdit>(idc::kFrequency);
    edit.setText(QString::fromLatin1(c.frequency));
    Ctl<QLineEdit>(idc::kStep).setText(QString::fromLatin1(c.step));
    if (c.delta == 0)
        QTest::keyClick(&edit, Qt::Key_Return);
    else
        Wheel(edit, c.delta);
    // A refused entry keeps its text exactly as typed, while an accepted one is written back with
    // five decimals.
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.frequencyAfter));
    EXPECT_DOUBLE_EQ(dlg->Chain().TunedMHz(), c.tunedAfter);
}

// The size of the turn does not count, just its direction: -240 is two notches but takes one step,
// 145 less 0.0125 giving 144.9875. Enter ignores the step and tunes the text itself, so "433.92"
// comes back as "433.92000" and "10.0", below the band, is left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyWheel,
    ::testing::Values(WheelCase{"NotchUp", "145.00000", "0.0125", 120, "145.01250", 145.0125},
                      WheelCase{"TwoNotchesDownAreOneStep", "145.00000", "0.0125", -240, "144.98750", 144.9875},
                      WheelCase{"EnterAppliesTheTypedText", "433.92", "1.0", 0, "433.92000", 433.92},
                      WheelCase{"UpPastTheTopIsNotTuned", "1799.50000", "1.0", 120, "1799.50000", 100.0},
                      WheelCase{"HugeStepIsNotTuned", "100.00000", "1000000", 120, "100.00000", 100.0},
                      WheelCase{"TypedTextOutsideTheBandIsIgnored", "10.0", "1.0", 0, "10.0", 100.0}),
    [](const ::testing::TestParamInfo<WheelCase>& i) { return std::string(i.param.name); });

TEST_F(DialogTest, TypingInTheFrequencyBoxPausesTheRefreshUntilFocusLeaves) {
    Open(AbsentRtl(100000000));
    ASSERT_TRUE(dlg->TimerActive(TIMER_REFRESH));
    // Qt hands out keyboard focus in the active window, so without activation the focus changes
    // that stop and restart the timer might not arrive.
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    auto& edit = Ctl<CFreqEdit>(idc::kFrequency);
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_FALSE(dlg->TimerActive(TIMER_REFRESH));
    Ctl<QWidget>(idc::kPlay).setFocus();
    EXPECT_TRUE(dlg->TimerActive(TIMER_REFRESH));
    // The step box pauses the refresh in the same way as the frequency box.
    Ctl<QLineEdit>(idc::kStep).setFocus();
    EXPECT_FALSE(dlg->TimerActive(TIMER_REFRESH));
    Ctl<QWidget>(idc::kPlay).setFocus();
    EXPECT_TRUE(dlg->TimerActive(TIMER_REFRESH));
}

// Position 0 mutes but still sets a small gain of 1/400 rather than zero, and positions 19 and 20
// both give the full gain of 1.0.
struct VolumeCase {
    int position;
    bool mute;
    int icon;
    double gain;
};

class VolumeSlider : public DialogTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeSlider, SetsMuteIconAndGain) {
    config::Settings s = QuietSettings();
    // QSlider sends no change signal when it is set to the value it already has, so the saved
    // position must differ from the tested one. The rows here all start from 7; a row for 7 itself
    // would start from 8.
    s.volumePosition = GetParam().position == 7 ? 8 : 7;
    Open(s);
    Ctl<QSlider>(idc::kVolume).setValue(GetParam().position);
    EXPECT_EQ(dlg->Chain().Audio().Mute(), GetParam().mute);
    EXPECT_EQ(ButtonIconId(Ctl<QPushButton>(idc::kMute)), GetParam().icon);
    EXPECT_DOUBLE_EQ(dlg->Chain().Audio().Volume(), GetParam().gain);
}

INSTANTIATE_TEST_SUITE_P(Positions, VolumeSlider,
                         ::testing::Values(VolumeCase{0, true, icon::kMuted, 1.0 / 400.0},
                                           VolumeCase{10, false, icon::kSound, 0.01},
                                           VolumeCase{19, false, icon::kSound, 1.0},
                                           VolumeCase{20, false, icon::kSound, 1.0}),
                         [](const ::testing::TestParamInfo<VolumeCase>& i) {
                             // The position is the whole difference between the test names, so two
                             // rows with the same position would clash.
                             return "Position" + std::to_string(i.param.position);
                         });

TEST_F(DialogTest, MuteButtonTogglesMuteAndItsIcon) {
    Open(QuietSettings());
    Click(idc::kMute);
    EXPECT_TRUE(dlg->Chain().Audio().Mute());
    EXPECT_EQ(ButtonIconId(Ctl<QPushButton>(idc::kMute)), icon::kMuted);
    Click(idc::kMute);
    EXPECT_FALSE(dlg->Chain().Audio().Mute());
    EXPECT_EQ(ButtonIconId(Ctl<QPushButton>(idc::kMute)), icon::kSound);
}

TEST_F(DialogTest, OffsetAndRangeSlidersSetTheSpectrumScale) {
    Open(QuietSettings());
    Ctl<QSlider>(idc::kOffsetSlider).setValue(4);
    // The scale runs against the slider: going up from 4 to 20 takes the offset down from 100 to
    // 20.
    EXPECT_EQ(dlg->Chain().Graph().DbOffset(), 100);
    Ctl<QSlider>(idc::kOffsetSlider).setValue(20);
    EXPECT_EQ(dlg->Chain().Graph().DbOffset(), 20);
    Ctl<QSlider>(idc::kRangeSlider).setValue(6);
    EXPECT_EQ(dlg->Chain().RangeSliderPosition(), 6);
}

TEST_F(DialogTest, SquelchSwitchEnablesItsControlsAndTheSpinStopsAtTheGraphLimits) {
    config::Settings s = QuietSettings();
    // One below the upper limit, so the first click reaches 20 and the second has to be held
    // there.
    s.squelchLevelDb = 19;
    s.rangePosition = 0;  // the graph spans -70 .. 20 dB
    Open(s);
    EXPECT_FALSE(Ctl<QWidget>(idc::kSquelchSpin).isEnabled());
    Click(idc::kSidePanelButton);
    Click(idc::kSquelchCheck);
    EXPECT_TRUE(dlg->Chain().SquelchOn());
    EXPECT_TRUE(Ctl<QWidget>(idc::kSquelchSpin).isEnabled());
    EXPECT_TRUE(Ctl<QWidget>(idc::kSquelchLevel).isEnabled());
    auto& spin = Ctl<CSpinButton>(idc::kSquelchSpin);
    Spin(spin, true);
    Spin(spin, true);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kSquelchLevel).text(), QStringLiteral("20"));
    EXPECT_EQ(dlg->Chain().SquelchThreshold(), 20);
    // The spin counts from the text in the box, not from the stored threshold. From -69 two clicks
    // give -70 and then stay; counted from the stored 20 they would give 18.
    Ctl<QLineEdit>(idc::kSquelchLevel).setText(QStringLiteral("-69"));
    Spin(spin, false);
    Spin(spin, false);
    EXPECT_EQ(dlg->Chain().SquelchThreshold(), -70);
    Click(idc::kSquelchCheck);
    EXPECT_FALSE(dlg->Chain().SquelchOn());
    EXPECT_FALSE(Ctl<QWidget>(idc::kSquelchSpin).isEnabled());
}

TEST_F(DialogTest, PpmSpinStopsAtPlusMinus1000) {
    config::Settings s;
    // From 999 the first click reaches the limit of 1000 and the second must change nothing,
    // neither in the box nor in the receiver.
    s.ppmCorrection = 999;
    Open(s, 1);
    Click(idc::kSidePanelButton);
    auto& spin = Ctl<CSpinButton>(idc::kPpmSpin);
    Spin(spin, true);
    Spin(spin, true);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kPpm).text(), QStringLiteral("1000"));
    EXPECT_EQ(rtl->Ppm(), 1000);
    EXPECT_EQ(dlg->Chain().Stream().FreqCorrection(), 1000);
    // Typing alone applies nothing. The click down would give -1001 and is refused, so the
    // correction is still 1000; the click up then counts from the typed text and sends -999 to the
    // receiver.
    Ctl<QLineEdit>(idc::kPpm).setText(QStringLiteral("-1000"));
    Spin(spin, false);
    EXPECT_EQ(dlg->Chain().Stream().FreqCorrection(), 1000);
    Spin(spin, true);
    EXPECT_EQ(rtl->Ppm(), -999);
}

TEST_F(DialogTest, AudioRecordBoxTogglesTheRecordingSwitch) {
    Open(QuietSettings());
    Click(idc::kSidePanelButton);
    Click(idc::kAudioRecord);
    EXPECT_TRUE(dlg->Chain().Audio().Recording());
    EXPECT_TRUE(Ctl<QCheckBox>(idc::kAudioRecord).isChecked());
    Click(idc::kAudioRecord);
    EXPECT_FALSE(dlg->Chain().Audio().Recording());
}

TEST_F(DialogTest, ChosenFileOpensAndDecodesAFailedChoiceLeavesTheSourceClosed) {
    const std::string good = WriteToneWave(cwd.Path());
    Open(FileSettings(good));
    Click(idc::kSidePanelButton);
    ASSERT_TRUE(dlg->Chain().Decoding());

    // The file does not exist, so the choice fails after the earlier file was already playing. The
    // source must end up closed and decoding stopped, not carry on with the old file.
    prompter.fileAnswers.push_back(QString::fromStdString((cwd.Path() / "missing.wav").string()));
    Click(idc::kChooseFile);
    EXPECT_EQ(prompter.fileDialogs, 1);
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"No File Selected!"});
    EXPECT_FALSE(dlg->Chain().SourceOpen());
    EXPECT_FALSE(dlg->Chain().Decoding());
    // Play now tries to open the source again instead of starting a closed file.
    prompter.messages.clear();
    Click(idc::kPlay);
    EXPECT_FALSE(dlg->Chain().Decoding());
    // A message here shows that Play did try to open the source, as a silent refusal would also
    // leave decoding off.
    EXPECT_FALSE(prompter.messages.empty());

    prompter.fileAnswers.push_back(QString::fromStdString(good));
    Click(idc::kChooseFile);
    EXPECT_EQ(Ctl<QLineEdit>(idc::kFilePath).text(), QString::fromStdString(good));
    EXPECT_TRUE(dlg->Chain().SourceOpen());
    EXPECT_TRUE(dlg->Chain().Decoding());
    EXPECT_EQ(Ctl<QLabel>(idc::kFileRate).text(), QStringLiteral("1024000"));

    // Cancel loads the same file again and decoding goes on.
    Click(idc::kChooseFile);
    EXPECT_TRUE(dlg->Chain().Decoding());
    EXPECT_TRUE(dlg->Chain().SourceOpen());
}

// The click lands a quarter of the way across the plot, which is about 100.000 + 1.024 / 4 =
// 100.256 MHz. The dialog, the graph's channel marker and the demodulator's channel must agree on
// the result.
TEST_F(DialogTest, ClickOnTheSpectrumSelectsThatChannel) {
    Open(AbsentRtl(100512000));  // the graph spans 100.000 .. 101.024 MHz
    NS_GRAPH::C2DGraph& graph = dlg->SpectrumGraph();
    ASSERT_GT(graph.width(), 200);
    const NS_GRAPH::PlotRect plot = graph.PlotRectFor(graph.size());
    const int x = plot.left + (plot.right - plot.left) / 4;
    const QPoint at(x, (plot.top + plot.bottom) / 2);
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, at);
    // Computed from the whole pixel that was clicked, because the division by 4 above drops the
    // remainder.
    const double expected = 100.0 + 1.024 * (x - plot.left) / (plot.right - plot.left);
    const double pixel = 1.024 / (plot.right - plot.left);
    // A mouse position cannot be finer than a pixel, so two pixels' worth of MHz are allowed.
    EXPECT_NEAR(dlg->Chain().SelectedChannelMHz(), expected, 2 * pixel);
    EXPECT_NEAR(graph.GetChannelCentre(), dlg->Chain().SelectedChannelMHz(), 1e-9);
    // The demodulator's channel is the one selected.
    EXPECT_NEAR(dlg->Chain().SelectedChannel().selectedMHz, dlg->Chain().SelectedChannelMHz(), 1e-9);

    // In ADS-B mode a click selects nothing.
    Act(cmd::kAdsb).trigger();
    // Read after the ADS-B command, so that a channel moved by the mode change itself is not
    // blamed on the click.
    const double before = dlg->Chain().SelectedChannelMHz();
    QTest::mouseClick(&graph, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_DOUBLE_EQ(dlg->Chain().SelectedChannelMHz(), before);
}

TEST_F(DialogTest, SelectedChannelBandCoversTheModesWidth) {
    Open(AbsentRtl(100512000));
    // A point is 1.024 MHz / 4096 = 250 Hz wide. The channel lies 500100 Hz above the left edge,
    // at point 2000.4, and 12.5 kHz to each side are 50 points, which gives 1950.4 and 2050.4 and
    // so the whole points 1950 and 2050.
    dlg->OnSelectChannel(100.5001);
    const auto [first, last] = dlg->SpectrumGraph().BandPointRange();
    // 4096 points over 1.024 MHz: NFM's 25 kHz are 100 points around 100.5001 MHz.
    EXPECT_EQ(first, 1950);
    EXPECT_EQ(last, 2050);
    // The centre keeps the exact frequency and is not rounded to a point, unlike the band's edges.
    EXPECT_DOUBLE_EQ(dlg->SpectrumGraph().GetChannelCentre(), 100.5001);
}

TEST_F(DialogTest, RefreshShowsTheDecodersSignalStateInItsColour) {
    config::Settings s = QuietSettings();
    s.mode = RadioMode::Dmr;
    Open(s);
    struct Row {
        const char* sync;
        const char* voice;
        const char* text;
        unsigned colour;
    };
    // The state depends on both texts: without sync it is dashes, with sync alone it is "Sync",
    // and with voice as well it becomes "V-Traffic". Each state has its own colour.
    const Row rows[] = {{"No Sync", "No Voice", "----", 0},
                        {"Sync DMR", "No Voice", "Sync", 25800},
                        {"Sync DMR", "Voice", "V-Traffic", 51200}};
    for (const Row& r : rows) {
        dlg->SetDecoderTextSource([&r](RadioMode) { return DecoderTexts{r.sync, r.voice}; });
        // The handler is called directly, so the labels are up to date on the next line without
        // waiting for the timer.
        dlg->OnTimer(TIMER_REFRESH);
        EXPECT_EQ(Ctl<QLabel>(idc::kSignalState).text(), QString::fromLatin1(r.text)) << r.sync << "/" << r.voice;
        EXPECT_EQ(Ctl<CStateText>(idc::kSignalState).Colour(), r.colour);
        EXPECT_EQ(Ctl<QLabel>(idc::kVoiceText).text(), QString::fromLatin1(r.voice));
    }
}

TEST_F(DialogTest, AttenuationSpinStaysWithin0To25AndBandwidthSetsTheRate) {
    Open(QuietSettings());
    auto& text = Ctl<QLineEdit>(idc::kAttenuation);
    EXPECT_EQ(text.text(), QStringLiteral("5"));
    text.setText(QStringLiteral("24"));
    // The second call in each pair starts at the limit and has to leave it there: 24 goes to 25
    // and stays, and 1 goes to 0 and stays.
    dlg->OnAttenuationSpin(true);
    dlg->OnAttenuationSpin(true);
    EXPECT_EQ(text.text(), QStringLiteral("25"));
    text.setText(QStringLiteral("1"));
    dlg->OnAttenuationSpin(false);
    dlg->OnAttenuationSpin(false);
    EXPECT_EQ(text.text(), QStringLiteral("0"));
    // The rates are not in order of size, so the index cannot be turned into a rate by scaling;
    // index 2 is the lowest.
    const std::pair<int, double> rates[] = {{0, 640000.0}, {1, 1280000.0}, {2, 500000.0}};
    for (const auto& [index, rate] : rates) {
        dlg->OnBandwidth(index);
        EXPECT_EQ(dlg->Chain().WorkingSampleRate(), rate) << index;
    }
}

TEST_F(DialogTest, SettingsDialogsKeepWhatOkReturnsAndIgnoreCancel) {
    Open(QuietSettings());
    // In order: each dialog writes its choices and closes with OK (1) or Cancel (2); the records
    // then hold what the last OK returned.
    struct Row {
        // The rows depend on their order: the second expects 3 and 4, the values kept by the
        // first, although its own dialogs were set to 1 and 1.
        int answer;
        int soundChoice, stanagChoice;
        int soundKept, stanagKept;
    };
    const Row rows[] = {
        {1, 3, 4, 3, 4},  // OK keeps the choices
        {2, 1, 1, 3, 4},  // Cancel leaves them as they were
    };
    for (const Row& r : rows) {
        // Both dialogs come through this one hook, and the casts tell them apart. The choice is
        // written before Cancel is returned too, so the test shows that the dialog's changed
        // settings are thrown away.
        prompter.dialogAnswer = [&r](QDialog& d) {
            if (auto* sound = dynamic_cast<CSoundSettingDialog*>(&d))
                sound->m_settings.sampleRateIndex = r.soundChoice;
            if (auto* stanag = dynamic_cast<CSTANAG4285SettingDialog*>(&d))
                stanag->m_settings.bitRateIndex = r.stanagChoice;
            return r.answer;
        };
        Act(cmd::kSoundSettings).trigger();
        Act(cmd::kStanagSettings).trigger();
        EXPECT_EQ(dlg->SoundSettingsRecord().sampleRateIndex, r.soundKept) << "answer " << r.answer;
        EXPECT_EQ(dlg->StanagSettingsRecord().bitRateIndex, r.stanagKept) << "answer " << r.answer;
    }
}

TEST_F(DialogTest, AboutBoxShowsTheVersion) {
    Open(QuietSettings());
    QString title, texts;
    // The texts are gathered while the dialog exists, since the hook is the place where the test
    // can reach it. Joining all labels with a separator means the check does not depend on which
    // label holds the version.
    prompter.dialogAnswer = [&](QDialog& d) {
        title = d.windowTitle();
        for (QLabel* l : d.findChildren<QLabel*>()) texts += l->text() + QLatin1Char('|');
        return 1;
    };
    Act(cmd::kAbout).trigger();
    EXPECT_EQ(title, QStringLiteral("About Marvind"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Marvind, Version 1.7.0"))) << texts.toStdString();
}
