// The command table: mode commands from the menu and the tiles, the source commands with what they
// enable and grey, the mode replacement at the start of decoding and the RTL-SDR rate switch.
#include "tests/app/app_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTableWidget>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"

using namespace apptest;
using namespace app;

namespace {

// ExpectModeShown walks this whole list and wants a check mark on the command under test and on
// none of the others, so a mode command left out of it would go unchecked. Tetra and STANAG 4285
// have no row in kModeCases, yet they are listed so that their items are proved to stay unmarked.
constexpr int kModeCommands[] = {cmd::kAm,     cmd::kNfm,    cmd::kWfm,    cmd::kTetra,  cmd::kDmr,
                                 cmd::kPocsag, cmd::kAdsb,   cmd::kNxdn48, cmd::kNxdn96, cmd::kDpmr,
                                 cmd::kMpt1327, cmd::kAcars, cmd::kAis,    cmd::kStanag4285};
// These tiles are tested for bold type. Tetra is here without a row in kModeCases, so its tile
// must stay plain in every case. MPT-1327, ACARS, AIS and STANAG 4285 are commands without a tile
// in this list.
constexpr int kTiles[] = {idc::kTileAm,     idc::kTileNfm,  idc::kTileWfm,    idc::kTileTetra,  idc::kTileDmr,
                          idc::kTilePocsag, idc::kTileAdsb, idc::kTileNxdn48, idc::kTileNxdn96, idc::kTileDpmr};

// One row drives the menu suite and, when tile is not 0, the tile suite as well. The name field is
// both the text expected in the mode label and the source of the test's name, so editing it
// changes two things.
struct ModeCase {
    int command;
    int tile;  // 0: none
    RadioMode mode;
    const char* name;
    bool listShown;  // a mode with a result table shows its list at once
};

const ModeCase kModeCases[] = {
    {cmd::kAm, idc::kTileAm, RadioMode::Am, "AM", false},
    {cmd::kNfm, idc::kTileNfm, RadioMode::Nfm, "NFM", false},
    {cmd::kWfm, idc::kTileWfm, RadioMode::Wfm, "WFM", false},
    {cmd::kDmr, idc::kTileDmr, RadioMode::Dmr, "DMR", true},
    {cmd::kPocsag, idc::kTilePocsag, RadioMode::Pocsag, "POCSAG", true},
    {cmd::kAdsb, idc::kTileAdsb, RadioMode::Adsb, "ADSB", true},
    {cmd::kNxdn48, idc::kTileNxdn48, RadioMode::Nxdn48, "NXDN48", false},
    {cmd::kNxdn96, idc::kTileNxdn96, RadioMode::Nxdn96, "NXDN96", false},
    {cmd::kDpmr, idc::kTileDpmr, RadioMode::Dpmr, "dpmr", false},
    {cmd::kMpt1327, 0, RadioMode::Mpt1327, "MPT-1327", true},
    {cmd::kAcars, 0, RadioMode::Acars, "ACARS", true},
    {cmd::kAis, 0, RadioMode::Ais, "AIS", false},
};

class ModeCommands : public DialogTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    // With tile 0 no entry of kTiles matches, so the loop then demands that no tile is bold. The
    // frequency is checked for ADS-B alone, whose command must also tune to 1090 MHz.
    void ExpectModeShown(const ModeCase& c) {
        EXPECT_EQ(dlg->Chain().CurrentMode(), c.mode);
        EXPECT_EQ(Ctl<QLabel>(idc::kModeName).text(), QString::fromLatin1(c.name));
        for (int id : kModeCommands) EXPECT_EQ(Act(id).isChecked(), id == c.command) << "command " << id;
        for (int id : kTiles) EXPECT_EQ(Ctl<QLabel>(id).font().bold(), id == c.tile) << "tile " << id;
        EXPECT_EQ(dlg->ListShown(), c.listShown);
        if (c.mode == RadioMode::Adsb) {
            EXPECT_EQ(Ctl<QLineEdit>(idc::kFrequency).text(), QStringLiteral("1090.00000"));
        }
    }
};

}  // namespace

TEST_P(ModeCommands, MenuCommandSelectsTheModeAndMarksOnlyItsItemAndTile) {
    config::Settings s = QuietSettings();
    // The dialog has to start in a mode other than the one under test, or a command that does
    // nothing would pass. The AM row starts from NFM, the other rows start from AM.
    s.mode = GetParam().mode == RadioMode::Am ? RadioMode::Nfm : RadioMode::Am;
    Open(s);
    Act(GetParam().command).trigger();
    ExpectModeShown(GetParam());
}

// Deriving from ModeCommands reuses its checker and parameter type, while the separate class name
// lets this suite run on fewer rows.
class TileCommands : public ModeCommands {};

TEST_P(TileCommands, TileActsLikeTheMenuItemOfItsMode) {
    config::Settings s = QuietSettings();
    s.mode = GetParam().mode == RadioMode::Am ? RadioMode::Nfm : RadioMode::Am;
    Open(s);
    Click(idc::kSidePanelButton);
    QTest::mouseClick(&Ctl<CModeTile>(GetParam().tile), Qt::LeftButton);
    ExpectModeShown(GetParam());
    // The List box and Clear List appear with the side panel exactly in the modes with a list.
    EXPECT_EQ(Ctl<QWidget>(idc::kListCheck).isVisible(), GetParam().listShown);
    EXPECT_EQ(Ctl<QWidget>(idc::kClearList).isVisible(), GetParam().listShown);
}

// GoogleTest takes letters, digits and underscores in a parameter name, so anything else is
// replaced: "MPT-1327" becomes "MPT_1327". Two rows must not end up with the same name.
std::string CaseName(const ::testing::TestParamInfo<ModeCase>& i) {
    std::string n = i.param.name;
    // The characters go through unsigned char because std::isalnum is undefined for negative
    // values.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// A row without a tile would send the tile test looking for control 0, so those rows are dropped:
// of the 12 rows, 9 remain.
std::vector<ModeCase> TileCases() {
    std::vector<ModeCase> cases;
    for (const ModeCase& c : kModeCases)
        if (c.tile != 0) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllModes, ModeCommands, ::testing::ValuesIn(kModeCases), CaseName);
INSTANTIATE_TEST_SUITE_P(ModesWithTiles, TileCommands, ::testing::ValuesIn(TileCases()), CaseName);

TEST_F(DialogTest, TetraItemAndTileAreDisabledAndDoNothing) {
    Open(QuietSettings());
    Click(idc::kSidePanelButton);
    // A disabled QAction ignores trigger(), so neither this call nor the click on the tile may
    // move the dialog out of WFM, the mode it opened in.
    Act(cmd::kTetra).trigger();
    QTest::mouseClick(&Ctl<CModeTile>(idc::kTileTetra), Qt::LeftButton);
    EXPECT_FALSE(Ctl<CModeTile>(idc::kTileTetra).isEnabled());
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Wfm);
}

TEST_F(DialogTest, ModeChangeSetsUpTetraAndStanagLikeStartingDecodingDoes) {
    Open(FileSettings(WriteToneWave(cwd.Path())));
    ASSERT_TRUE(dlg->Chain().Decoding());
    // Tetra is selected by calling the handler directly, because triggering its disabled menu item
    // would do nothing. Decoding is already running here, so the decoder's work type has to change
    // without a new start.
    dlg->ModeCommand(RadioMode::Tetra);
    EXPECT_EQ(dlg->Chain().Decod().WorkType(), DecodeWorkType::Tetra);
    Act(cmd::kStanag4285).trigger();
    EXPECT_EQ(dlg->Chain().Decod().WorkType(), DecodeWorkType::Stanag4285);
    EXPECT_TRUE(Act(cmd::kStanag4285).isChecked());
    // isHidden() tells whether the widget itself was hidden, so this holds even if a parent is not
    // on screen, where isVisible() would be false.
    EXPECT_FALSE(Ctl<QWidget>(idc::kStanagText).isHidden());
}

struct SourceCase {
    const char* name;
    int command;
    bool adsb;        // ADS-B item and tile enabled
    bool analogue;    // NFM, WFM, AM items and tiles enabled
    bool freqList;    // list box enabled
    int checkedItem;  // the source item checked afterwards
};

class SourceCommands : public DialogTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceCommands, EnableAndGreyWhatTheSourceCanServe) {
    Open(QuietSettings());
    prompter.messages.clear();
    const SourceCase& c = GetParam();
    Act(c.command).trigger();
    EXPECT_EQ(Act(cmd::kAdsb).isEnabled(), c.adsb);
    EXPECT_EQ(Ctl<QWidget>(idc::kTileAdsb).isEnabled(), c.adsb);
    // The sound card row is the one that greys these three, and the loop after it expects the
    // tiles to agree with the menu items.
    for (int id : {cmd::kNfm, cmd::kWfm, cmd::kAm}) EXPECT_EQ(Act(id).isEnabled(), c.analogue) << id;
    for (int id : {idc::kTileNfm, idc::kTileWfm, idc::kTileAm}) EXPECT_EQ(Ctl<QWidget>(id).isEnabled(), c.analogue) << id;
    EXPECT_EQ(Ctl<QWidget>(idc::kFreqList).isEnabled(), c.freqList);
    for (int id : {cmd::kRtlUsb, cmd::kWav, cmd::kAudio}) EXPECT_EQ(Act(id).isChecked(), id == c.checkedItem) << id;
    // No receiver is present and no file is chosen, so those two commands must leave the source
    // closed. For the sound card the test makes no claim either way.
    if (c.command != cmd::kAudio) {
        EXPECT_FALSE(dlg->Chain().SourceOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceCommands,
                         ::testing::Values(SourceCase{"File", cmd::kWav, false, true, false, cmd::kWav},
                                           SourceCase{"SoundCard", cmd::kAudio, false, false, false, cmd::kAudio},
                                           SourceCase{"RtlSdr", cmd::kRtlUsb, true, true, true, cmd::kRtlUsb}),
                         [](const ::testing::TestParamInfo<SourceCase>& i) { return std::string(i.param.name); });

TEST_F(DialogTest, FailedSourcesTellTheUserWhy) {
    Open(QuietSettings());
    // Messages from opening the dialog are dropped, because the comparisons below match the whole
    // list: an extra message, or the two file messages in another order, fails the test.
    prompter.messages.clear();
    Act(cmd::kRtlUsb).trigger();
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"No RTL Device Found!"});
    prompter.messages.clear();
    Act(cmd::kWav).trigger();  // the path is empty
    EXPECT_EQ(prompter.messages, (std::vector<std::string>{"No File Selected!", "Select .wav File To Play!"}));
}

TEST_F(DialogTest, NetworkReceiverCommandShowsTheReceiverGroupAndHidesTheFileControls) {
    Open(QuietSettings());
    Click(idc::kSidePanelButton);
    Act(cmd::kWav).trigger();
    // This must hold first, or finding the file controls hidden later would prove nothing about
    // the network receiver command.
    ASSERT_TRUE(Ctl<QWidget>(idc::kFilePath).isVisible());
    Act(cmd::kNetworkReceiver).trigger();
    EXPECT_TRUE(Act(cmd::kNetworkReceiver).isChecked());
    EXPECT_FALSE(Act(cmd::kWav).isChecked());
    for (int id : {1046, 1045, idc::kBandwidth, 1047, idc::kAttenuation, idc::kAttenuationSpin})
        EXPECT_TRUE(Ctl<QWidget>(id).isVisible()) << id;
    for (int id : {idc::kFilePath, idc::kChooseFile, idc::kRewind, idc::kPathLabel})
        EXPECT_FALSE(Ctl<QWidget>(id).isVisible()) << id;
    Act(cmd::kNoSource).trigger();
    EXPECT_TRUE(Act(cmd::kNoSource).isChecked());
    EXPECT_FALSE(Act(cmd::kNetworkReceiver).isChecked());
    EXPECT_FALSE(Ctl<QWidget>(1046).isVisible());
}

TEST_F(DialogTest, FileSourceStartsAdsbAsNfmAndKeepsItThroughTheStart) {
    // The saved mode is ADS-B, which a file source does not offer, so NFM has to replace it in the
    // chain, the menu, the mode label and the tiles alike.
    Open(FileSettings(WriteToneWave(cwd.Path()), RadioMode::Adsb));
    EXPECT_TRUE(dlg->Chain().Decoding());
    EXPECT_EQ(dlg->Chain().CurrentMode(), RadioMode::Nfm);
    EXPECT_TRUE(Act(cmd::kNfm).isChecked());
    EXPECT_FALSE(Act(cmd::kAdsb).isChecked());
    EXPECT_EQ(Ctl<QLabel>(idc::kModeName).text(), QStringLiteral("NFM"));
    EXPECT_TRUE(Ctl<QLabel>(idc::kTileNfm).font().bold());
    EXPECT_FALSE(Ctl<QLabel>(idc::kTileAdsb).font().bold());
    EXPECT_FALSE(dlg->ListShown());
    // The audio thread was made again for NFM's audio format.
    EXPECT_TRUE(dlg->Chain().Audio().IsRunning());
}

TEST_F(DialogTest, RtlRateFollowsAdsbInAndOutAndNothingElse) {
    config::Settings s;  // the RTL-SDR source
    s.mode = RadioMode::Nfm;
    Open(s, 1);
    ASSERT_TRUE(dlg->Chain().SourceOpen());
    // SampleRates() keeps the rates in the order they were set. Opening adds 1024000, DMR adds
    // nothing, ADS-B adds 2000000 and NFM adds 1024000 again, which makes the three entries
    // counted at the end.
    EXPECT_EQ(rtl->SampleRates(), std::vector<std::uint32_t>{1024000});
    Act(cmd::kDmr).trigger();
    EXPECT_EQ(rtl->SampleRates().size(), 1u);
    Act(cmd::kAdsb).trigger();
    EXPECT_EQ(rtl->SampleRates().back(), 2000000u);
    EXPECT_EQ(dlg->Chain().WorkingSampleRate(), 2000000.0);
    EXPECT_EQ(rtl->Centre(), 1090000000u);
    Act(cmd::kNfm).trigger();
    EXPECT_EQ(rtl->SampleRates().back(), 1024000u);
    EXPECT_EQ(rtl->SampleRates().size(), 3u);
    EXPECT_EQ(dlg->Chain().WorkingSampleRate(), 1024000.0);
}

TEST_F(DialogTest, GainSliderPicksFromTheReceiversGainTable) {
    config::Settings s;
    s.tunerGainTenthsDb = 270;
    s.gainPosition = 2;
    Open(s, 1);
    auto& slider = Ctl<QSlider>(idc::kGainSlider);
    // The slider position is an index into the gain table, so its top is the table's size less
    // one.
    EXPECT_EQ(slider.maximum(), static_cast<int>(rtl->gains.size()) - 1);
    EXPECT_EQ(slider.value(), 2);  // the saved position
    EXPECT_EQ(rtl->Gain(), 270);
    slider.setValue(5);
    // Gains are in tenths of a dB, so 77 is 7.7 dB, and the label shows the raw number. Position 5
    // gives less than position 2 with its 270, so the table must not be taken as sorted.
    EXPECT_EQ(rtl->Gain(), 77);
    EXPECT_EQ(dlg->Chain().Stream().TunerGain(), 77);
    EXPECT_EQ(Ctl<QLabel>(idc::kGainLabel).text(), QStringLiteral("77"));
}

TEST_F(DialogTest, GainSliderWithoutAReceiverChangesNothing) {
    config::Settings s;
    s.tunerGainTenthsDb = 140;
    Open(s, 0);
    auto& slider = Ctl<QSlider>(idc::kGainSlider);
    // QSlider clamps a value to its range, so the range is widened first to let position 3 through
    // to the handler. The saved gain of 140 must survive it.
    slider.setRange(0, 3);  // even a range the table does not back
    slider.setValue(3);
    EXPECT_EQ(dlg->Chain().Stream().TunerGain(), 140);
}
