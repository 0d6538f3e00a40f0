// dPMR, NXDN48 and NXDN96 in the whole program in-process: the dialog opens on the file source in
// the mode with a generated recording of a voice transmission; the real signal chain demodulates
// it, the decode thread feeds the mode's decoder (NXDN at the rate the mode sets), and the
// one-second refresh shows the decoder's texts as the signal state: "Sync" from the decoder, then
// "V-Traffic" in the voice colour.
#include "tests/app/app_fixture.h"

#include <QLabel>

#include <string>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "tests/dpmr_nxdn/fsk_recordings.h"

using namespace apptest;
using namespace app;

namespace {

constexpr int kTunedHz = 446100000;
// Decoding starts when the dialog opens; a pass of the recording lasts about 3.4 s.
constexpr int kTimeoutMs = 60000;
constexpr unsigned kVoiceColour = 51200;  // green: red 0, green 200, blue 0

struct ModeCase {
    RadioMode mode;
    const char* name;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class DigitalVoiceState : public DialogTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    const StandaloneStatus<SyncVoiceTexts>& Status() {
        return GetParam().mode == RadioMode::Dpmr ? dlg->Results().dpmr : dlg->Results().nxdn;
    }
};

TEST_P(DigitalVoiceState, AVoiceRecordingShowsSyncAndThenVoiceTraffic) {
    const std::string wave = (cwd.Path() / "voice.wav").string();
    const RadioMode mode = GetParam().mode;
    if (mode == RadioMode::Dpmr)
        ASSERT_TRUE(fsktest::WriteDpmrWave(wave));
    else
        ASSERT_TRUE(fsktest::WriteNxdnWave(wave, mode == RadioMode::Nxdn48 ? gen::NxdnRate::Nxdn48 : gen::NxdnRate::Nxdn96));
    config::Settings s = FileSettings(wave, mode);
    s.frequencyHz = kTunedHz;
    Open(s);

    bool sawSync = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            sawSync = sawSync || Status().CopyStatus().sync.View() == "Sync";
            return dlg->m_stateText == QStringLiteral("V-Traffic");
        },
        kTimeoutMs))
        << "state: " << dlg->m_stateText.toStdString() << ", voice text: " << dlg->m_voiceText.toStdString();
    EXPECT_TRUE(sawSync);
    EXPECT_EQ(dlg->m_voiceText, QStringLiteral("V-Traffic"));
    EXPECT_EQ(Ctl<QLabel>(idc::kSignalState).text(), QStringLiteral("V-Traffic"));
    EXPECT_EQ(Ctl<CStateText>(idc::kSignalState).Colour(), kVoiceColour);
}

INSTANTIATE_TEST_SUITE_P(Modes, DigitalVoiceState,
                         ::testing::Values(ModeCase{RadioMode::Dpmr, "Dpmr"}, ModeCase{RadioMode::Nxdn48, "Nxdn48"},
                                           ModeCase{RadioMode::Nxdn96, "Nxdn96"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
