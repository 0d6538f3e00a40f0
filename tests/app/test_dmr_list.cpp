// The DMR list filled by the whole program in-process: the dialog opens on the file source in DMR
// mode with a generated DMR channel (idle bursts, then a group call in slot 0 and a unit call in
// slot 1), the real signal chain demodulates and decodes it, and the one-second refresh brings one
// row per call into the DMR list with its From, To and type, while the signal state goes from
// "Sync" (idle bursts) to "V-Traffic".
#include "tests/app/app_fixture.h"

#include <set>
#include <string>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/fsk4_modulator.h"
#include "ui/mode_list_layout.h"

using namespace apptest;
using namespace app;

namespace {

constexpr int kTunedHz = 446000000;
// Decoding starts when the dialog opens; each pass of the file takes about five seconds.
constexpr int kListTimeoutMs = 60000;

gen::DmrVoiceCall Call(int slot, std::uint32_t source, std::uint32_t destination, int flco) {
    gen::DmrVoiceCall call;
    call.slot = slot;
    call.lc.flco = flco;
    call.lc.source = source;
    call.lc.destination = destination;
    call.superframes = 3;
    return call;
}

bool HasRow(const CModeListCtrl& list, const std::string& from, const std::string& to, const std::string& type) {
    for (int row = 0; row < list.RowCounter(); ++row)
        if (list.Model().Cell(row, ui::dmr_col::From).toStdString() == from &&
            list.Model().Cell(row, ui::dmr_col::To).toStdString() == to &&
            list.Model().Cell(row, ui::dmr_col::Type).toStdString() == type)
            return true;
    return false;
}

TEST_F(DialogTest, DmrRecordingFillsTheDmrListAndTheSignalState) {
    // Idle bursts for long enough that a refresh falls into them, then the two calls.
    gen::DmrStreamBuilder b;
    b.AddIdle(60);
    b.AddVoiceCall(Call(0, 1234567, 9, gen::kDmrFlcoGroup));
    b.AddIdle(6);
    b.AddVoiceCall(Call(1, 42, 4242, gen::kDmrFlcoUnitToUnit));
    b.AddIdle(20);
    const std::string path = (cwd.Path() / "dmr.wav").string();
    gen::Fsk4Options options;
    options.impairments.snrDb = 30.0;
    ASSERT_TRUE(gen::WriteFsk4Wave(path, b.Dibits(), options, {}, 8));
    config::Settings s = FileSettings(path, RadioMode::Dmr);
    s.frequencyHz = kTunedHz;
    Open(s);
    CModeListCtrl& list = *dlg->List(ResultList::Dmr);

    std::set<std::string> states;
    auto done = [&] {
        states.insert(dlg->m_stateText.toStdString());
        return HasRow(list, "1234567", "9", "Group") && HasRow(list, "42", "4242", "Individual") &&
               states.count("Sync") && states.count("V-Traffic");
    };
    ASSERT_TRUE(WaitFor(done, kListTimeoutMs))
        << "rows: " << list.RowCounter() << ", first: " << list.Model().Cell(0, ui::dmr_col::From).toStdString() << " > "
        << list.Model().Cell(0, ui::dmr_col::To).toStdString() << ", states seen: " << states.size();
    EXPECT_FALSE(list.isHidden());
    // Every row is one of the two calls (the file plays in a loop: each pass adds them again).
    for (int row = 0; row < list.RowCounter(); ++row) {
        const std::string from = list.Model().Cell(row, ui::dmr_col::From).toStdString();
        EXPECT_TRUE(from == "1234567" || from == "42") << row << ": " << from;
        // The DMR list counts its rows from 1.
        EXPECT_EQ(list.Model().Cell(row, ui::dmr_col::Index).toStdString(), std::to_string(row + 1));
    }
    // The voice traffic is drawn in the voice colour.
    ASSERT_TRUE(WaitFor([&] { return Ctl<CStateText>(idc::kSignalState).Colour() == 51200u; }, kListTimeoutMs));
    // "Save Output" is off: no log.
    EXPECT_FALSE(std::filesystem::exists(cwd.Path() / "DMRLog.txt"));
}

TEST_F(DialogTest, SaveOutputInDmrModeWritesTheDataBurstsToTheLog) {
    gen::DmrStreamBuilder b;
    b.AddIdle(40);
    for (int slot = 0; slot < 8; ++slot) {
        gen::DmrDataBurst csbk;
        csbk.slot = slot & 1;
        csbk.dataType = static_cast<int>(gen::DmrDataType::Csbk);
        b.AddDataBurst(csbk);
    }
    b.AddIdle(40);
    const std::string path = (cwd.Path() / "dmr_data.wav").string();
    ASSERT_TRUE(gen::WriteFsk4Wave(path, b.Dibits(), {}, {}, 8));
    Open(FileSettings(path, RadioMode::Dmr));
    ASSERT_FALSE(dlg->DmrDecoder().SaveOutput());
    dlg->OnSaveOutput();
    EXPECT_TRUE(dlg->DmrDecoder().SaveOutput());
    const std::string log = (cwd.Path() / "DMRLog.txt").string();
    ASSERT_TRUE(WaitFor([&] { return FileBytes(log).find(" CSBK         \r\n") != std::string::npos; }, kListTimeoutMs))
        << FileBytes(log).size() << " bytes";
    EXPECT_NE(FileBytes(log).find(" Slot idle    \r\n"), std::string::npos);
    // The command again turns the log off.
    dlg->OnSaveOutput();
    EXPECT_FALSE(dlg->DmrDecoder().SaveOutput());
}

}  // namespace
