// TETRA speech in the whole program in-process: the dialog opens on the file source in TETRA mode
// with a generated downlink whose cell sets up a group call on usage marker 9 and carries that
// call's speech on timeslot 3. The signal state shows the voice traffic, and a click on the call's
// row in the TETRA list makes the decoder follow that call's voice id.
#include "tests/app/app_fixture.h"

#include <string>

#include "tests/gen/tetra_downlink.h"
#include "tests/gen/tetra_upper.h"

using namespace apptest;

namespace {

constexpr int kTunedHz = 400000000;
// Decoding starts when the dialog opens; the recording lasts about 3.3 s a pass.
constexpr int kTimeoutMs = 60000;
constexpr int kVoiceIdColumn = 9;

using TetraSpeechTest = DialogTest;

TEST_F(TetraSpeechTest, TheCallsSpeechShowsAsVoiceAndAClickOnItsRowSelectsItsVoiceId) {
    gen::TetraCellConfig cell = gen::TetraRecordingCell({
        {{2, 3, 2}, gen::TetraSchfResource(gen::TetraGroupCallSetup(300, 9001, 4001), 1001, 9)},
    });
    cell.trafficUsage[3] = 9;
    cell.trafficBits = &gen::TetraSpeechTrafficBits;
    const std::string wave = (cwd.Path() / "tetra.wav").string();
    ASSERT_TRUE(gen::TetraWriteDownlinkWave(wave, cell));
    config::Settings s = FileSettings(wave, RadioMode::Tetra);
    s.frequencyHz = kTunedHz;
    Open(s);
    const CTetraSpeechPath& speech = dlg->TetraDecoder().SpeechPath();
    EXPECT_EQ(speech.SelectedUsage(), -1);

    // The one-second refresh shows the decoder's texts: voice traffic.
    ASSERT_TRUE(WaitFor([&] { return dlg->m_voiceText == QStringLiteral("Voice"); }, kTimeoutMs))
        << "voice text: " << dlg->m_voiceText.toStdString() << ", state: " << dlg->m_stateText.toStdString();
    EXPECT_EQ(dlg->m_stateText, QStringLiteral("V-Traffic"));
    EXPECT_STREQ(dlg->TetraDecoder().VoiceText(), "Voice");

    CTetraModeListCtrl& list = dlg->TetraList();
    ASSERT_TRUE(WaitFor([&] { return list.RowCounter() >= 1; }, kTimeoutMs));
    ASSERT_EQ(list.Model().Cell(0, kVoiceIdColumn), QStringLiteral("9"));
    const QRect row = list.visualRect(list.model()->index(0, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(WaitFor([&] { return speech.SelectedUsage() == 9; })) << speech.SelectedUsage();
    // Empty space below the rows reads as voice id 0, a marker no traffic block carries.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), list.viewport()->height() - 2));
    ASSERT_TRUE(WaitFor([&] { return speech.SelectedUsage() == 0; })) << speech.SelectedUsage();
}

}  // namespace
