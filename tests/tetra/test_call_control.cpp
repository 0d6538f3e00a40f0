// Call control and MLE on generated PDUs carried by MAC-RESOURCE: the traffic log, the call table
// rows, the event lines and D-NWRK-BROADCAST with its neighbour cells.

#include <gtest/gtest.h>

#include "tests/gen/tetra_downlink.h"
#include "tests/gen/tetra_upper.h"
#include "tests/tetra/upper_rig.h"

namespace {

using namespace tetra_test;
using gen::TetraBits;

// A TL-SDU in a MAC-RESOURCE to the SSI with the usage marker (address type 6).
TetraBits Carried(const TetraBits& tlSdu, unsigned ssi = 1001, unsigned usage = 9) {
    return gen::TetraSchfResource(tlSdu, ssi, usage);
}

gen::TetraGenDSetup SetupPdu(unsigned callId, unsigned temp) {
    gen::TetraGenDSetup s;
    s.callId = callId;
    s.timeout = 3;
    s.tempAddress = temp;
    s.calling = gen::TetraGenParty{1, 777, 0};
    return s;
}

gen::TetraGenDConnect Connect(unsigned callId) {
    gen::TetraGenDConnect c;
    c.callId = callId;
    return c;
}
gen::TetraGenDTxGranted Grant(unsigned callId) {
    gen::TetraGenDTxGranted g;
    g.callId = callId;
    return g;
}

std::vector<TetraCallTable::Row> Changed(TetraCallTable& table) {
    std::vector<TetraCallTable::Row> rows;
    table.CopyChanged(rows);
    return rows;
}

TEST(TetraCallControl, DSetupWritesThreeTrafficLinesARowAndAnEventLine) {
    UpperRig rig;
    gen::TetraGenDSetup s = SetupPdu(500, 100);
    s.duplex = 1;
    s.basicService = 0x2A;
    s.notification = 5;
    rig.Block(Carried(gen::BuildDSetup(s)));
    EXPECT_EQ(rig.traffic.Text(),
              "\nCall identifier:500  Call timeout:3  Hookmethod:0  Duplex:1\n"
              "Basicinfo:0x2A  Txgrant:0  TXperm:0  Callprio:0\n"
              "NotificationID:5  Tempaddr:100 CPTI:1  CallingSSI:777  CallingExt:0\n");
    EXPECT_TRUE(Contains(rig.log.Text(), rig.traffic.Text()));
    const auto rows = Changed(rig.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].record.callId, 500);
    EXPECT_EQ(rows[0].record.from, 1001);
    EXPECT_EQ(rows[0].record.to, 100);
    EXPECT_EQ(rows[0].record.toGroup, -1);
    EXPECT_EQ(rows[0].record.duplex, 1);
    EXPECT_EQ(rows[0].record.usageMarker, 9);
    const std::string dsetup = "TETMON_begin FUNC:DSETUPDEC IDX:9 SSI:1001 SSI2:100 CID:500 NID:5 RX:0 TETMON_end";
    bool found = false;
    for (const auto& r : rig.events.records)
        if (r.c_str() == dsetup) {
            found = true;
            EXPECT_EQ(r.size(), dsetup.size() + 1) << "the text and its zero";
        }
    EXPECT_TRUE(found);
}

TEST(TetraCallControl, RowsCoverTheThousandCallsFromTheFirst) {
    UpperRig rig;
    struct Row {
        unsigned callId;
        bool stored;
    };
    const Row rows[] = {{500, true}, {1499, true}, {1500, false}, {499, false}, {501, true}};
    for (const Row& r : rows) rig.Block(Carried(gen::BuildDSetup(SetupPdu(r.callId, 100 + r.callId))));
    EXPECT_EQ(rig.table.FirstCallId(), 500);
    EXPECT_EQ(rig.table.LargestCallId(), 1499);
    const auto changed = Changed(rig.table);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].index, 0);
    EXPECT_EQ(changed[1].index, 1);
    EXPECT_EQ(changed[1].record.callId, 501);
    EXPECT_EQ(changed[2].index, 999);
    EXPECT_EQ(changed[2].record.callId, 1499);
    // Calls outside the table are still logged.
    EXPECT_TRUE(Contains(rig.traffic.Text(), "Call identifier:1500 "));
    EXPECT_TRUE(Contains(rig.traffic.Text(), "Call identifier:499 "));
}

TEST(TetraCallControl, TwoSetupsOfOneCallKeepBothAddresses) {
    UpperRig rig;
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(42, 100))));
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(42, 100))));
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(42, 200))));
    const auto rows = Changed(rig.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.to, 100);
    EXPECT_EQ(rows[0].record.toGroup, 200);
}

TEST(TetraCallControl, SetupWithoutOptionalElementsLeavesTheAddressesAlone) {
    UpperRig rig;
    gen::TetraGenDSetup s;
    s.callId = 42;
    rig.Block(Carried(gen::BuildDSetup(s)));
    EXPECT_TRUE(Contains(rig.traffic.Text(), "NotificationID:0  Tempaddr:0 CPTI:0  CallingSSI:0  CallingExt:0\n"));
    const auto rows = Changed(rig.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.to, -1);
}

TEST(TetraCallControl, ConnectGrantAndReleaseAmendTheRow) {
    UpperRig rig;
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(600, 100))));
    Changed(rig.table);
    gen::TetraGenDConnect c;
    c.callId = 600;
    c.ownership = 1;
    c.tempAddress = 300;
    c.notification = 19;
    rig.Block(Carried(gen::BuildDConnect(c), 1001, 12));
    EXPECT_TRUE(rig.events.Has(
        "TETMON_begin FUNC:DCONNECTDEC SSI:1001 IDX:12 CID:600 CALLOWN:1 SSI2:300 NID:19 [Called user connected] RX:0 TETMON_end"));
    EXPECT_TRUE(Contains(rig.log.Text(), "Temp address:300 Notification indicator:19 [Called user connected] \n"));
    gen::TetraGenDTxGranted g;
    g.callId = 600;
    g.txGrant = 1;
    g.transmitting = gen::TetraGenParty{2, 55, 66};
    rig.Block(Carried(gen::BuildDTxGranted(g)));
    EXPECT_TRUE(rig.events.Has(
        "TETMON_begin FUNC:DTXGRANTDEC SSI:1001 IDX:9 CID:600 TXGRANT:1 TXPERM:0 ENCC:0 TPTI:2 SSI2:55 SSIEXT:66 RX:0 TETMON_end"));
    rig.Block(Carried(gen::BuildDRelease({600, 13, 40})));
    EXPECT_TRUE(Contains(rig.log.Text(), "\nCall identifier:600 Discconnect cause:13 NotificationID:40 (Reserved)\n"));
    EXPECT_TRUE(rig.events.Has("TETMON_begin FUNC:DRELEASEDEC SSI:1001 CID:600 NID:40 [Reserved] RX:0 TETMON_end"));
    const auto rows = Changed(rig.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.connected, 1);
    EXPECT_EQ(rows[0].record.transmissionGranted, 1);
    EXPECT_EQ(rows[0].record.disconnectCause, 13);
    EXPECT_EQ(rows[0].record.usageMarker, 9);
}

TEST(TetraCallControl, ConnectForAMissedSetupIsHeldBackFromTheList) {
    UpperRig rig;
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(700, 100))));
    Changed(rig.table);
    rig.Block(Carried(gen::BuildDConnect(Connect(701))));
    EXPECT_TRUE(Changed(rig.table).empty()) << "row 1 has no call identifier";
    rig.Block(Carried(gen::BuildDTxGranted(Grant(701))));
    const auto rows = Changed(rig.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.callId, 701);
    EXPECT_EQ(rows[0].record.connected, 1);
}

TEST(TetraCallControl, ReleaseWithoutCallIdentifierFindsTheCallByAddress) {
    UpperRig rig;
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(800, 4444))));
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(801, 5555))));
    Changed(rig.table);
    rig.Block(Carried(gen::BuildDRelease({0, 7, {}}), 4444));
    const auto rows = Changed(rig.table);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].record.callId, 800);
    EXPECT_EQ(rows[0].record.disconnectCause, 7);
}

TEST(TetraCallControl, CallIdentifierZeroStoresNothingBeforeTheFirstCall) {
    UpperRig rig;
    rig.Block(Carried(gen::BuildDSetup(SetupPdu(0, 100))));
    rig.Block(Carried(gen::BuildDTxGranted(Grant(0))));
    EXPECT_EQ(rig.table.FirstCallId(), -1);
    EXPECT_TRUE(Changed(rig.table).empty());
}

TEST(TetraCallControl, SdsEventRecordKeepsItsFrameWhenTheBitTextIsCut) {
    // A text of 200 characters, as a TL-SDU joined from fragments carries it: its bit text alone is
    // longer than a record.
    const std::string text(200, 'a');
    const TetraBits sdu = gen::BuildDSdsData({1, 4321, 0}, 130, gen::SdsTlTransfer(7, gen::SdsText(1, text)));
    ASSERT_GT(sdu.size(), static_cast<std::size_t>(kTetraEventTextBytes));
    UpperRig rig;
    rig.upper.TlSdu({2002, 0, 1, 0}, TetraBitReader(sdu.data(), static_cast<int>(sdu.size())));
    const std::string head = "TETMON_begin FUNC:SDS [";
    const std::string tail = "] TETMON_end";
    int seen = 0;
    for (const auto& r : rig.events.records) {
        const std::string event = r.c_str();
        if (event.rfind(head, 0) != 0) continue;
        ++seen;
        EXPECT_EQ(r.size(), event.size() + 1) << "the text and its zero";
        EXPECT_EQ(r.size(), static_cast<std::size_t>(kTetraEventTextBytes)) << "cut to the event text's size";
        ASSERT_GE(event.size(), head.size() + tail.size());
        EXPECT_EQ(event.substr(event.size() - tail.size()), tail) << event;
        const std::string bitText = event.substr(head.size(), event.size() - head.size() - tail.size());
        std::string expected;
        for (std::size_t i = 0; i < bitText.size(); ++i) expected += sdu[i] ? '1' : '0';
        EXPECT_EQ(bitText, expected) << "the first bits of the TL-SDU, in order";
    }
    EXPECT_EQ(seen, 1);
}

TEST(TetraCallControlMle, NetworkBroadcastTimeAndNeighbourCells) {
    UpperRig rig;
    gen::TetraSysinfoPdu s;
    s.frequencyBand = 4;
    s.offset = 1;
    rig.Block(gen::BuildSysinfoPdu(s), kTetraLchanBnch);
    gen::TetraGenNwrkBroadcast n;
    n.reselection = 0xABCD;
    n.load = 2;
    n.time = true;
    n.seconds = 1234;
    n.sign = 1;
    n.offset = 4;
    n.year = 17;
    gen::TetraGenNeighbour plain;
    plain.cellId = 3;
    plain.carrier = 1001;
    gen::TetraGenNeighbour own;
    own.cellId = 4;
    own.carrier = 1002;
    own.frequency = true;
    own.band = 3;
    own.offset = 0;
    own.duplex = 1;
    own.mcc = 0x106;
    own.la = 77;
    n.cells = {plain, own};
    rig.Block(Carried(gen::BuildDNwrkBroadcast(n)));
    const std::string& log = rig.log.Text();
    EXPECT_TRUE(Contains(log, "\nD_NWRK_BROADCAST:[ cell_reselect:0xabcd cell_load:2 time[secs:1234 offset:-60min "
                              "year:2017 reserved:0x07ff] num_cells:2"))
        << log;
    EXPECT_TRUE(Contains(log, " NCI:[cell_id:3 cell_resel:0 neigh_synced:0 cell_load:0 carrier:1001 425031250Hz] "));
    EXPECT_TRUE(Contains(log, " NCI:[cell_id:4 cell_resel:0 neigh_synced:0 cell_load:0 carrier:1002 425056250Hz band:3 "
                              "offset:0 freq:325050000Hz uplink:289050000Hz (duplex:1 rev:0) MCC:262 LA:77] ] RX:0\n"))
        << log;
    EXPECT_TRUE(rig.events.Has("TETMON_begin FUNC:FREQINFO1 DLF:425031250 RX:0 TETMON_end"));
    EXPECT_TRUE(rig.events.Has("TETMON_begin FUNC:FREQINFO1 DLF:325050000 ULF:289050000 MCC:0106 LA:77 RX:0 TETMON_end"));
    for (const auto& r : rig.events.records) {
        if (Contains(r.c_str(), "FREQINFO1")) {
            EXPECT_EQ(r.size(), 128u);
        }
    }
}

TEST(TetraCallControlMle, OtherDiscriminatorsAreNamed) {
    UpperRig rig;
    gen::TetraBitWriter mm;
    mm.Put(1, 3);
    mm.Put(5, 4);
    mm.Put(0, 20);
    rig.Block(Carried(mm.Bits()));
    EXPECT_TRUE(Contains(rig.log.Text(), "TL-SDU(MM): 0010101"));
    EXPECT_TRUE(Contains(rig.log.Text(), " D-LOCATION UPDATE ACCEPT"));
    gen::TetraBitWriter sn;
    sn.Put(4, 3);
    sn.Put(4, 4);
    sn.Put(5, 4);
    sn.Put(0, 8);
    sn.Put(4, 4);
    sn.Put(5, 4);
    sn.Put(0, 32);
    sn.Put(0, 32);
    sn.Put(17, 8);
    rig.Block(Carried(sn.Bits()));
    EXPECT_TRUE(Contains(rig.log.Text(), " SN-UNITDATA NSAPI=5 PCOMP=0, DCOMP=0 V4, IHL=20 Proto=17")) << rig.log.Text();
}

}  // namespace
