// The ACARS list filled by the whole program in-process: the dialog opens on the file source in
// ACARS mode with a generated recording of three transmissions, the real signal chain demodulates
// and decodes it, and the one-second refresh brings the messages into the list, one row each with
// its seven texts; the signal state takes the decoder's sync.
#include "tests/app/app_fixture.h"

#include <QLabel>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "tests/gen/acars_recording.h"

using namespace apptest;
using namespace app;

namespace {

constexpr int kTunedHz = 131550000;
// Decoding starts when the dialog opens; the first pass of the file takes about a second.
constexpr int kListTimeoutMs = 60000;

TEST_F(DialogTest, AcarsRecordingFillsTheAcarsListRowByRow) {
    const std::string path = (cwd.Path() / "acars.wav").string();
    ASSERT_TRUE(gen::WriteAcarsRecording(path, gen::AcarsSampleTraffic(), gen::kAcarsSampleTrafficSamples));
    config::Settings s = FileSettings(path, RadioMode::Acars);
    s.frequencyHz = kTunedHz;
    Open(s);
    CModeListCtrl& list = *dlg->List(ResultList::Acars);
    ASSERT_TRUE(WaitFor([&] { return list.RowCounter() >= 3; }, kListTimeoutMs))
        << "rows after " << kListTimeoutMs << " ms: " << list.RowCounter();
    EXPECT_FALSE(list.isHidden());
    // Index, mode, label, message id, registration, flight id, message number, text.
    const std::vector<std::vector<const char*>> expected = {
        {"0", "2", "H1", "1", "N12345", "AB1234", "M01A", "HELLO"},
        {"1", "2", "Q1", "A", "G-ABCD", "", "", "EGLL1201121512471305....KJFK"},
        {"2", "E", "15", "2", "D-AIBC", "LH0400", "F52A", "FST01EGLLKJFK"},
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 8; ++col) {
            EXPECT_EQ(list.Model().Cell(row, col).toStdString(), expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)])
                << "row " << row << " column " << col;
        }
    }
    // The file plays in a loop: later rows repeat the same three messages in turn.
    ASSERT_TRUE(WaitFor([&] { return list.RowCounter() >= 4; }, kListTimeoutMs));
    EXPECT_EQ(list.Model().Cell(3, 7).toStdString(), "HELLO");
    // The decoder's status text is the signal state: in sync, drawn in the sync colour.
    EXPECT_EQ(dlg->Results().acars.CopyStatus().sync.View(), "Sync Data");
    EXPECT_EQ(Ctl<CStateText>(idc::kSignalState).Colour(), 25800u);
}

}  // namespace
