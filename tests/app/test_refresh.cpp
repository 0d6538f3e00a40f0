// The one-second refresh: the decoders' tables, filled here by the test, reach the current mode's
// list; only changed records are touched and their flags cleared; aircraft also reach
// "adsb-interactive.txt", one line each per tick; the status texts become the signal state; the
// MPT-1327 network information and the TETRA voice selection arrive as queued calls.
#include "tests/app/app_fixture.h"

#include <QLabel>
#include <QLineEdit>

#include "app/dialog_ids.h"
#include "app/dialog_widgets.h"
#include "app/result_rows.h"
#include "ui/mode_list_layout.h"

using namespace apptest;
using namespace app;

namespace {

class RefreshTest : public DialogTest {
protected:
    void OpenIn(RadioMode mode) {
        DialogTest::OpenIn(mode);
        // The tests fill the aircraft table themselves: the decoder, whose set-up at the
        // demodulation agent's start empties the table, is taken out of the agent first (under
        // its lock, so a set-up under way has finished).
        if (mode == RadioMode::Adsb) dlg->Chain().Demod().SetAdsbDecoder(nullptr);
    }
    static QString Cell(const CModeListCtrl& list, int row, int column) { return list.Model().Cell(row, column); }
};

// TETRA calls as the call-control layer stores them.
void StoreCall(TetraCallTable& t, int callId, int from, int to, int granted, int usage) {
    t.Store(callId, [&](TetraCallRecord& r) {
        r.from = from;
        r.to = to;
        r.connected = 0;
        r.transmissionGranted = granted;
        r.duplex = 0;
        r.usageMarker = usage;
    });
}

TEST_F(RefreshTest, TetraCallsReachTheListOnceAndAreRewrittenInPlace) {
    OpenIn(RadioMode::Tetra);
    CTetraModeListCtrl& list = dlg->TetraList();
    TetraCallTable& calls = dlg->Results().tetra;
    StoreCall(calls, 500, 1001, 2002, 1, 3);
    // A row amended before its call was stored has no call identifier: it is never shown.
    calls.Amend(502, [](TetraCallRecord& r) { r.from = 7; });
    Tick();
    ASSERT_EQ(list.RowCounter(), 1);
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("500"));
    EXPECT_EQ(Cell(list, 0, 2), QStringLiteral("1001"));
    EXPECT_EQ(Cell(list, 0, 5), QStringLiteral("0"));  // a new row shows connect 0
    EXPECT_EQ(Cell(list, 0, 7), QStringLiteral("1"));
    EXPECT_EQ(Cell(list, 0, 9), QStringLiteral("3"));

    // The flags were cleared: nothing changes on the next tick.
    std::vector<TetraCallTable::Row> left;
    EXPECT_EQ(calls.CopyChanged(left), 0);
    Tick();
    EXPECT_EQ(list.RowCounter(), 1);

    // A second update of the call rewrites its row and keeps its TxGranted cell.
    calls.Amend(500, [](TetraCallRecord& r) {
        r.connected = 1;
        r.transmissionGranted = 0;
        r.disconnectCause = 9;
    });
    StoreCall(calls, 501, 1003, 2004, 1, 4);
    Tick();
    ASSERT_EQ(list.RowCounter(), 2);
    EXPECT_EQ(Cell(list, 0, 5), QStringLiteral("1"));
    EXPECT_EQ(Cell(list, 0, 7), QStringLiteral("1"));
    EXPECT_EQ(Cell(list, 0, 8), QStringLiteral("9"));
    EXPECT_EQ(Cell(list, 1, 1), QStringLiteral("501"));
}

TEST_F(RefreshTest, OnlyChangedRecordsAreTouched) {
    OpenIn(RadioMode::Tetra);
    CTetraModeListCtrl& list = dlg->TetraList();
    StoreCall(dlg->Results().tetra, 600, 11, 22, 1, 5);
    StoreCall(dlg->Results().tetra, 601, 33, 44, 1, 6);
    Tick();
    ASSERT_EQ(list.RowCounter(), 2);
    // The user edits the From cell of the first call on screen.
    list.EditCell(0, 2);
    ASSERT_NE(list.EditBox(), nullptr);
    list.EditBox()->setText(QStringLiteral("edited"));
    QTest::keyClick(list.EditBox(), Qt::Key_Return);
    ASSERT_EQ(Cell(list, 0, 2), QStringLiteral("edited"));
    // Only the second call changes: the first row keeps what the user typed.
    dlg->Results().tetra.Amend(601, [](TetraCallRecord& r) { r.connected = 1; });
    Tick();
    EXPECT_EQ(Cell(list, 0, 2), QStringLiteral("edited"));
    EXPECT_EQ(Cell(list, 1, 5), QStringLiteral("1"));
}

TEST_F(RefreshTest, OnlyTheCurrentModesTableIsCopied) {
    OpenIn(RadioMode::Dmr);
    dlg->Results().pocsag.Append([](PocsagMessageRecord& r) { r.code.Set("1234567"); });
    dlg->Results().dmr.Append([](DmrCallRecord& r) {
        r.reserved = 0;
        r.source = 0;
        r.destination = 4711;
        r.callKind = DmrCallKind::Group;
    });
    Tick();
    auto* dmr = dlg->List(CMarvindDlg::ModeList::Dmr);
    auto* pocsag = dlg->List(CMarvindDlg::ModeList::Pocsag);
    ASSERT_EQ(dmr->RowCounter(), 1);
    EXPECT_EQ(Cell(*dmr, 0, 1), QStringLiteral("Base"));
    EXPECT_EQ(Cell(*dmr, 0, 2), QStringLiteral("4711"));
    EXPECT_EQ(Cell(*dmr, 0, 3), QStringLiteral("Group"));
    EXPECT_EQ(pocsag->RowCounter(), 0);
    // The page waits for its mode.
    Act(cmd::kPocsag).trigger();
    Tick();
    ASSERT_EQ(pocsag->RowCounter(), 1);
    EXPECT_EQ(Cell(*pocsag, 0, 1), QStringLiteral("1234567"));
}

TEST_F(RefreshTest, TenThousandPagesReachTheListInOneTick) {
    OpenIn(RadioMode::Pocsag);
    PocsagMessageTable& pages = dlg->Results().pocsag;
    for (int k = 0; k < PocsagMessageTable::kCapacity; ++k)
        pages.Append([k](PocsagMessageRecord& r) { r.message = "page " + std::to_string(k); });
    Tick();
    auto* list = dlg->List(CMarvindDlg::ModeList::Pocsag);
    ASSERT_EQ(list->RowCounter(), PocsagMessageTable::kCapacity);
    EXPECT_EQ(Cell(*list, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(*list, 9999, 7), QStringLiteral("page 9999"));
}

void StoreAircraft(AdsbAircraftTable& t, int speed) {
    t.UpdateOrAppend([](const AdsbAircraftRecord& r) { return r.address == 0x4ca7b1; },
                     [speed](AdsbAircraftRecord& r, bool) {
                         r.address = 0x4ca7b1;
                         r.altitude = 38000;
                         r.speed = speed;
                         r.heading = 90;
                         r.latitude = 53.123456789;
                         r.longitude = -6.25;
                         ++r.messageCount;
                         r.lastDf = 17;
                         r.timeText.Set("Mon Jan 04 15:00:00 2027\n");
                     });
}

TEST_F(RefreshTest, AnAircraftGetsOneRowUpdatedInPlaceAndOneFileLinePerTick) {
    OpenIn(RadioMode::Adsb);
    CADSBListCtrl& list = dlg->AdsbList();
    StoreAircraft(dlg->Results().adsb, 450);
    Tick();
    ASSERT_EQ(list.RowCounter(), 1);
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("4ca7b1"));
    EXPECT_EQ(Cell(list, 0, 4), QStringLiteral("450   (833.400)"));
    Tick();  // nothing changed: no row, no line
    StoreAircraft(dlg->Results().adsb, 460);
    Tick();
    EXPECT_EQ(list.RowCounter(), 1);
    EXPECT_EQ(Cell(list, 0, 4), QStringLiteral("460   (851.920)"));
    EXPECT_EQ(Cell(list, 0, 8), QStringLiteral("2"));
    // The position went through single precision: a plain "%f" of the double would give 53.123457.
    const std::string line1 = "4ca7b1\t---------\t38000\t450\t90\t53.123455\t-6.250000\t1\t17\tMon Jan 04 15:00:00 2027\r\n";
    const std::string line2 = "4ca7b1\t---------\t38000\t460\t90\t53.123455\t-6.250000\t2\t17\tMon Jan 04 15:00:00 2027\r\n";
    // The decoder's set-up for the mode wrote the header line first.
    const std::string header = "ICAO\tFlightNumber\tAlt\tSpeed\tAngle\tLatitude\tLongitude\tMCount\tLastMsg\tMessageTime\r\n";
    EXPECT_EQ(FileBytes(kAdsbInteractiveFile), header + line1 + line2);
}

TEST(AdsbInteractiveLine, TextsFromTheAirCannotSplitAFieldOrALine) {
    AdsbRow row;
    row.icao = 0xabc;
    row.flightNumber = "AB\tC\r\nD\\";
    row.lastMessageTime = "x\ty\n";
    EXPECT_EQ(AdsbInteractiveLine(row), "abc\tAB\\tC\\r\\nD\\\\\t0\t0\t0\t0.000000\t0.000000\t0\t0\tx\\ty\n");
}

TEST_F(RefreshTest, ClearListEmptiesTheCurrentListAndStartsTheAircraftAgain) {
    OpenIn(RadioMode::Adsb);
    StoreAircraft(dlg->Results().adsb, 450);
    Tick();
    ASSERT_EQ(dlg->AdsbList().RowCounter(), 1);
    dlg->OnClearList();
    EXPECT_EQ(dlg->AdsbList().RowCounter(), 0);
    EXPECT_EQ(dlg->Results().adsb.Count(), 0);
    // The same aircraft heard again is a new row from row 0.
    StoreAircraft(dlg->Results().adsb, 470);
    Tick();
    ASSERT_EQ(dlg->AdsbList().RowCounter(), 1);
    EXPECT_EQ(Cell(dlg->AdsbList(), 0, 4), QStringLiteral("470   (870.440)"));
}

TEST_F(RefreshTest, AfterClearListACallThatChangesComesBackAsANewRow) {
    OpenIn(RadioMode::Tetra);
    CTetraModeListCtrl& list = dlg->TetraList();
    StoreCall(dlg->Results().tetra, 100, 111, 1, 1, 2);
    Tick();
    ASSERT_EQ(list.RowCounter(), 1);
    dlg->OnClearList();
    EXPECT_EQ(list.RowCounter(), 0);
    StoreCall(dlg->Results().tetra, 101, 222, 1, 1, 3);
    Tick();
    ASSERT_EQ(list.RowCounter(), 1);
    // The old call changes: it must not be written over the new call's row.
    dlg->Results().tetra.Amend(100, [](TetraCallRecord& r) { r.connected = 1; });
    Tick();
    ASSERT_EQ(list.RowCounter(), 2);
    EXPECT_EQ(Cell(list, 0, 1), QStringLiteral("101"));
    EXPECT_EQ(Cell(list, 1, 1), QStringLiteral("100"));
}

TEST_F(RefreshTest, SignalStateFollowsTheDecodersOwnTexts) {
    struct Row {
        RadioMode mode;
        const char* sync;   // null: leave the decoder's initial text
        const char* voice;
        const char* text;
        unsigned colour;
    };
    const Row rows[] = {
        // No voice text has been shown yet, so the controls are not rewritten: the text stays empty.
        {RadioMode::Acars, nullptr, nullptr, "", 0},
        {RadioMode::Dmr, nullptr, nullptr, "----", 0},
        {RadioMode::Dmr, "Sync DMR", nullptr, "Sync", 25800},
        {RadioMode::Dmr, "Sync DMR", "Voice", "V-Traffic", 51200},
        {RadioMode::Mpt1327, "Sync", "No Voice", "Sync", 25800},
        {RadioMode::Nxdn48, nullptr, nullptr, "----", 0},
        // Before its first block the ACARS text is empty: no sync, not "Sync".
        {RadioMode::Acars, nullptr, nullptr, "----", 0},
        {RadioMode::Acars, "Sync Data", nullptr, "Sync", 25800},
        {RadioMode::Acars, "No Sync", nullptr, "----", 0},
        {RadioMode::Nfm, nullptr, nullptr, "----", 0},
    };
    OpenIn(RadioMode::Nfm);
    for (const Row& r : rows) {
        SCOPED_TRACE(GetModeName(r.mode));
        dlg->ModeCommand(r.mode);
        auto& res = dlg->Results();
        if (r.sync && r.mode == RadioMode::Acars) res.acars.SetSyncText(r.sync);
        if (r.sync && r.mode == RadioMode::Dmr) res.dmr.SetSyncText(r.sync);
        if (r.voice && r.mode == RadioMode::Dmr) res.dmr.SetVoiceText(r.voice);
        if (r.sync && r.mode == RadioMode::Mpt1327) res.mpt.SetSyncText(r.sync);
        Tick();
        EXPECT_EQ(Ctl<QLabel>(idc::kSignalState).text(), QString::fromLatin1(r.text));
        EXPECT_EQ(Ctl<CStateText>(idc::kSignalState).Colour(), r.colour);
    }
}

TEST_F(RefreshTest, MptNetworkInformationArrivesAsValuesAndSetsTheChannelBase) {
    OpenIn(RadioMode::Mpt1327);
    dlg->SpectrumGraph().SetChannelBand(168.99, 169.01);
    // Posted from the decode thread: the values travel with the call.
    std::thread decoder([this] {
        dlg->PostChannelInfo(40, 20);
        dlg->PostNetId(0x1a2);
    });
    decoder.join();
    EXPECT_EQ(Ctl<QLabel>(idc::kMptTraffic).text(), QStringLiteral("---"));  // not before the loop runs
    QApplication::processEvents();
    EXPECT_EQ(Ctl<QLabel>(idc::kMptTraffic).text(), QStringLiteral("169.00000"));
    EXPECT_EQ(Ctl<QLabel>(idc::kMptBase).text(), QStringLiteral("168.50000"));
    EXPECT_EQ(Ctl<QLabel>(idc::kMptControl).text(), QStringLiteral("168.75000"));
    EXPECT_EQ(Ctl<QLabel>(idc::kMptNetId).text(), QStringLiteral("0x1a2"));
    // A channel assignment after that is shown at the new base, with the network heard.
    dlg->Results().mpt.Append([](MptCallRecord& r) {
        r.channel = 5;
        r.from = 12;
        r.to = 0;
        r.prefix = 3;
        r.callType = MptCallType::Voice;
    });
    Tick();
    auto* list = dlg->List(CMarvindDlg::ModeList::Mpt);
    ASSERT_EQ(list->RowCounter(), 1);
    EXPECT_EQ(Cell(*list, 0, 1), QStringLiteral("0x1a2"));
    EXPECT_EQ(Cell(*list, 0, 2), QStringLiteral("5 (168.5625)"));
    EXPECT_EQ(Cell(*list, 0, 5), QStringLiteral("Base"));
    EXPECT_EQ(Cell(*list, 0, 6), QStringLiteral("Voice"));
}

// Records what the speech path is told, and that it was told under the decode thread's lock.
class RecordingVoiceFollow : public ITetraVoiceFollow {
public:
    explicit RecordingVoiceFollow(platform::FairMutex& lock) : lock_(lock) {}
    void DropCurrentUsage() override {
        NoteWhetherLocked();
        ++drops;
    }
    void SelectUsage(int usage) override {
        NoteWhetherLocked();
        selected.push_back(usage);
    }
    bool CalledUnlocked() const { return lockFree_; }
    int drops = 0;
    std::vector<int> selected;

private:
    // The lock is taken when free (and given back at once): then the caller did not hold it.
    void NoteWhetherLocked() {
        if (!lock_.try_lock()) return;
        lock_.unlock();
        lockFree_ = true;
    }
    platform::FairMutex& lock_;
    bool lockFree_ = false;
};

TEST_F(RefreshTest, VoiceFollowingRunsUnderTheDecodeLock) {
    OpenIn(RadioMode::Tetra);
    RecordingVoiceFollow follow(dlg->Chain().Decod().Lock());
    dlg->SetVoiceFollow(&follow);
    dlg->OnTimer(TIMER_VOICE_FOLLOW);
    EXPECT_EQ(follow.drops, 1);
    // A click on a call selects its voice id; a click below the rows selects 0.
    StoreCall(dlg->Results().tetra, 700, 1, 2, 1, 13);
    Tick();
    CTetraModeListCtrl& list = dlg->TetraList();
    ASSERT_EQ(list.RowCounter(), 1);
    ASSERT_GT(list.height(), 0);
    const QRect row = list.visualRect(list.model()->index(0, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), list.viewport()->height() - 2));
    QApplication::processEvents();
    EXPECT_EQ(follow.selected, (std::vector<int>{13, 0}));
    EXPECT_FALSE(follow.CalledUnlocked());
    dlg->SetVoiceFollow(nullptr);
}

}  // namespace
