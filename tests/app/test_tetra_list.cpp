// The TETRA list filled by the whole program in-process: the dialog opens on the file source in
// TETRA mode with a generated downlink, the real signal chain demodulates and decodes it, call
// control writes the call table, and the one-second refresh brings the two group calls into the
// list and the call map, with what the downlink said about them in the cells.
#include "tests/app/app_fixture.h"

#include <string>
#include <vector>

#include "app/dialog_ids.h"
#include "tests/gen/tetra_downlink.h"
#include "tests/gen/tetra_upper.h"
#include "ui/mode_list_layout.h"

using namespace apptest;

namespace {

constexpr int kTunedHz = 400000000;
// Decoding starts when the dialog opens; the recording lasts about 3.3 s a pass.
constexpr int kListTimeoutMs = 60000;
constexpr int kTetraColumns = 10;

gen::TetraBits Connect(unsigned callId) {
    gen::TetraGenDConnect c;
    c.callId = callId;
    return gen::BuildDConnect(c);
}

gen::TetraBits Release(unsigned callId, unsigned cause) {
    gen::TetraGenDRelease r;
    r.callId = callId;
    r.cause = cause;
    return gen::BuildDRelease(r);
}

// Index, Call ID, From, To, To Group, Connect, Duplex, TxGranted, Released, Voice ID.
using Cells = std::vector<std::string>;

Cells RowCells(const CModeListCtrl& list, int row) {
    Cells cells;
    for (int c = 0; c < kTetraColumns; ++c) cells.push_back(list.Model().Cell(row, c).toStdString());
    return cells;
}

std::string Shown(const CModeListCtrl& list) {
    std::string out;
    for (int row = 0; row < list.RowCounter(); ++row) {
        out += "\n";
        for (const std::string& cell : RowCells(list, row)) out += "[" + cell + "]";
    }
    return out;
}

using TetraListTest = DialogTest;

TEST_F(TetraListTest, GroupCallsOfAGeneratedDownlinkFillTheTetraList) {
    // Two group calls, as the cell addresses them: the MAC-RESOURCE names the SSI and the usage
    // marker, the D-SETUP the group (its temporary address). Call 300 is then connected and released
    // with cause 13; call 301 is set up a second time to a further group. Released, connect and to
    // group are written only once reached, so their cells end the same whichever refresh tick
    // first shows the call.
    const gen::TetraCellConfig cell = gen::TetraRecordingCell({
        {{2, 3, 2}, gen::TetraSchfResource(gen::TetraGroupCallSetup(300, 9001, 4001), 1001, 9)},
        {{3, 6, 2}, gen::TetraSchfResource(gen::TetraGroupCallSetup(301, 9002, 4002), 1002, 10)},
        {{2, 9, 2}, gen::TetraSchfResource(Connect(300), 1001, 9)},
        {{3, 12, 2}, gen::TetraSchfResource(gen::TetraGroupCallSetup(301, 9003, 4002), 1002, 10)},
        {{2, 15, 2}, gen::TetraSchfResource(Release(300, 13), 1001, 9)},
    });
    const std::string wave = (cwd.Path() / "tetra.wav").string();
    ASSERT_TRUE(gen::TetraWriteDownlinkWave(wave, cell));
    config::Settings s = FileSettings(wave, RadioMode::Tetra);
    s.frequencyHz = kTunedHz;
    Open(s);
    CTetraModeListCtrl& list = dlg->TetraList();

    // Rows follow the call identifiers from the first one heard; no D-TX GRANTED was sent, so
    // TxGranted stays empty, and the D-SETUPs' simplex bit shows as half duplex.
    const std::vector<Cells> expected = {
        {"0", "300", "1001", "9001", "", "1", "Half Duplex", "", "13", "9"},
        {"1", "301", "1002", "9002", "9003", "", "Half Duplex", "", "", "10"},
    };
    auto shown = [&] {
        if (list.RowCounter() < static_cast<int>(expected.size())) return false;
        for (std::size_t row = 0; row < expected.size(); ++row)
            if (RowCells(list, static_cast<int>(row)) != expected[row]) return false;
        return true;
    };
    ASSERT_TRUE(WaitFor(shown, kListTimeoutMs)) << "after " << kListTimeoutMs << " ms the list shows:" << Shown(list);
    EXPECT_FALSE(list.isHidden());
    // Each call has one row, however often the looping file repeats its PDUs.
    dlg->OnTimer(app::TIMER_REFRESH);
    EXPECT_EQ(list.RowCounter(), 2) << Shown(list);

    // Each new row linked its calling and called party in the TETRA call map, with the call's
    // identifier and usage marker.
    const CCallMap& map = dlg->TetraCallMap();
    ASSERT_EQ(map.linkCount, 2);
    std::vector<std::vector<int>> links;
    for (int i = 0; i < map.linkCount; ++i) {
        const CCallMap::Link& l = map.links[static_cast<std::size_t>(i)];
        links.push_back({l.from, l.to, l.callId, l.voiceId});
    }
    EXPECT_EQ(links, (std::vector<std::vector<int>>{{1001, 9001, 300, 9}, {1002, 9002, 301, 10}}));
}

}  // namespace
