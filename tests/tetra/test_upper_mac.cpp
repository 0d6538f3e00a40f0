// The upper MAC on hand-built MAC PDUs: frequencies, ACCESS-ASSIGN, SYSINFO, MAC-RESOURCE with its
// elements, the LLC, fragments and the event lines the MAC layer sends.

#include <gtest/gtest.h>

#include "decoders/tetra/tetra_names.h"
#include "tests/gen/tetra_upper.h"
#include "tests/tetra/upper_rig.h"

namespace {

using namespace tetra_test;
using gen::TetraBits;

TetraBits Sysinfo(unsigned band, unsigned carrier, unsigned offset, unsigned duplex, unsigned reverse) {
    gen::TetraSysinfoPdu s;
    s.frequencyBand = band;
    s.mainCarrier = carrier;
    s.offset = offset;
    s.duplexSpacing = duplex;
    s.reverseOperation = reverse;
    s.locationArea = 0x123;
    return gen::BuildSysinfoPdu(s);
}

gen::TetraGenDSetup SetupOf(unsigned callId) {
    gen::TetraGenDSetup s;
    s.callId = callId;
    return s;
}

TEST(TetraUpperMacFrequencies, SysinfoGivesTheCellsCarrierFrequencies) {
    struct Row {
        unsigned band, carrier, offset, duplex, reverse;
        std::uint32_t dl, ul;
    };
    const Row rows[] = {
        {4, 1000, 1, 0, 0, 425006250u, 415006250u},
        {4, 1000, 1, 0, 1, 425006250u, 435006250u},
        {4, 0, 2, 1, 0, 399993750u, 392993750u},   // spacing 7000 kHz
        {3, 100, 3, 1, 0, 302512500u, 266512500u}, // spacing 36000 kHz
        {4, 10, 0, 2, 0, 400250000u, 400250000u},  // spacing 0
        {0, 10, 0, 0, 0, 250000u, 0u},             // undefined spacing: uplink unknown
    };
    for (const Row& r : rows) {
        UpperRig rig;
        rig.Block(Sysinfo(r.band, r.carrier, r.offset, r.duplex, r.reverse), kTetraLchanBnch);
        EXPECT_EQ(rig.upper.Cell().downlinkHz, r.dl) << r.band << "/" << r.carrier;
        EXPECT_EQ(rig.upper.Cell().uplinkHz, r.ul) << r.band << "/" << r.carrier;
        EXPECT_EQ(rig.upper.Cell().locationArea, 0x123u);
        EXPECT_EQ(rig.mac.have_sysinfo, 1);
        EXPECT_EQ(rig.mac.sysinfo.frequency_band, r.band);
    }
    UpperRig rig;
    rig.Block(Sysinfo(4, 1000, 1, 0, 0), kTetraLchanBnch);
    EXPECT_TRUE(Contains(rig.log.Text(),
                         "BNCH SYSINFO (DL 425006250 Hz, UL 415006250 Hz), service_details 0x0000 LA:291 Hyperframe 0\n"
                         "\tAdvanced link: 0\n\tAir encryption: 0\n\tSNDCP data: 0\n\tunknown 0x8: 0\n"))
        << rig.log.Text();
}

TEST(TetraUpperMacFrequencies, DuplexSpacingTable) {
    EXPECT_EQ(tetra_duplex_spacing_khz(1, 4), 7000);
    EXPECT_EQ(tetra_duplex_spacing_khz(1, 3), 36000);
    EXPECT_EQ(tetra_duplex_spacing_khz(1, 9), 45000);
    EXPECT_EQ(tetra_duplex_spacing_khz(4, 9), 39000);
    EXPECT_EQ(tetra_duplex_spacing_khz(5, 4), 9500);
    EXPECT_EQ(tetra_duplex_spacing_khz(2, 15), 0);
    EXPECT_EQ(tetra_duplex_spacing_khz(0, 0), -1);
    EXPECT_EQ(tetra_duplex_spacing_khz(7, 4), -1);
}

TEST(TetraUpperMacBroadcast, OnlyTheSysinfoBroadcastTypeDescribesTheCell) {
    UpperRig rig;
    TetraBits other = Sysinfo(4, 1000, 1, 0, 0);
    other[3] = 1;  // broadcast type 01: ACCESS-DEFINE
    rig.Block(other, kTetraLchanBnch);
    EXPECT_EQ(rig.upper.Cell().downlinkHz, 0u);
    EXPECT_EQ(rig.mac.have_sysinfo, 0);
    EXPECT_TRUE(Contains(rig.log.Text(), "BROADCAST type=1\n"));
}

TEST(TetraUpperMacAccessAssign, HeaderAndFrameDecideTheFieldsAndTheUsageMarker) {
    struct Row {
        unsigned header, field1, field2, frame;
        int usage;
        const char* text;
    };
    const Row rows[] = {
        {1, 9, 0, 5, 9, "ACCESS-ASSIGN PDU: ACCESS2: A/0 DL_USAGE: Traffic \n"},
        {1, 9, 0, 18, 0, "ACCESS-ASSIGN PDU: ACCESS1: A/9 ACCESS2: A/0 \n"},
        {0, 0x19, 0x2A, 5, 0, "ACCESS-ASSIGN PDU: ACCESS1: B/9 ACCESS2: C/10 \n"},
        {2, 2, 0x31, 5, 0, "ACCESS-ASSIGN PDU: ACCESS2: D/1 DL_USAGE: Common control \n"},
        {3, 4, 5, 5, 4, "ACCESS-ASSIGN PDU: DL_USAGE: Traffic UL_USAGE: Traffic \n"},
        {3, 0, 0, 5, 0, "ACCESS-ASSIGN PDU: DL_USAGE: Unallocated UL_USAGE: Unallocated \n"},
        {3, 4, 5, 18, 0, "ACCESS-ASSIGN PDU: ACCESS2: A/5 \n"},
    };
    for (const Row& r : rows) {
        UpperRig rig;
        rig.mac.dl_usage = 33;
        rig.Block(gen::BuildAccessAssign({r.header, r.field1, r.field2}), kTetraLchanAach, {1, r.frame, 1, 0});
        EXPECT_EQ(rig.mac.dl_usage, r.usage) << r.header << "/" << r.frame;
        EXPECT_TRUE(Contains(rig.log.Text(), r.text)) << rig.log.Text();
    }
}

TEST(TetraUpperMacResource, AddressTexts) {
    struct Row {
        TetraAddress a;
        const char* text;
    };
    const Row rows[] = {
        {{1, 1234567, 0, 0}, "SSI(1234567)"},
        {{3, 42, 0, 0}, "USSI (migrating MS un-exchanged)(42)"},
        {{2, 0, 7, 0}, "Event Label(0/E7)"},
        {{5, 1, 7, 0}, "SSI + Event Label(1/E7)"},
        {{6, 1234567, 0, 9}, "SSI + Usage Marker(1234567/U9)"},
        {{0, 5, 5, 5}, "Null PDU"},
    };
    for (const Row& r : rows) EXPECT_EQ(tetra_address_text(r.a), r.text);
}

TEST(TetraUpperMacResource, LengthIndications) {
    const std::pair<unsigned, int> rows[] = {{1, 1}, {58, 58}, {62, -1}, {63, -2}, {0, -22}, {59, -22}, {61, -22}};
    for (const auto& [raw, value] : rows) EXPECT_EQ(tetra_length_indication(raw), value) << raw;
}

TEST(TetraUpperMacResource, ChannelAllocationLengths) {
    gen::TetraGenChanAlloc basic;
    gen::TetraGenChanAlloc extended;
    extended.extended = true;
    extended.band = 4;
    gen::TetraGenChanAlloc frame18;
    frame18.monitoring = 0;
    gen::TetraGenChanAlloc augmented;
    augmented.ulDl = 0;
    struct Row {
        TetraBits bits;
        int length;
    };
    auto withAugmented = [](TetraBits b, unsigned field26, bool p1, bool p2) {
        TetraBits aug(28, 0);
        aug[26] = field26 >> 1;
        aug[27] = field26 & 1;
        if (field26 == 1) aug.resize(39, 0);
        b.insert(b.end(), aug.begin(), aug.end());
        b.insert(b.end(), 4, 0);
        b.push_back(p1);
        if (p1) b.insert(b.end(), 16, 0);
        b.push_back(p2);
        b.insert(b.end(), p2 ? 17 : 1, 0);
        return b;
    };
    const Row rows[] = {
        {gen::BuildChanAlloc(basic), 25},
        {gen::BuildChanAlloc(extended), 35},
        {gen::BuildChanAlloc(frame18), 27},
        {withAugmented(gen::BuildChanAlloc(augmented), 0, false, false), 25 + 28 + 4 + 1 + 2},
        {withAugmented(gen::BuildChanAlloc(augmented), 1, false, false), 25 + 39 + 4 + 1 + 2},
        {withAugmented(gen::BuildChanAlloc(augmented), 0, true, true), 25 + 28 + 4 + 17 + 18},
    };
    for (const Row& r : rows) {
        TetraBits padded = r.bits;
        padded.resize(padded.size() + 40, 0);
        EXPECT_EQ(decode_chan_alloc(TetraBitReader(padded.data(), static_cast<int>(padded.size())), 0).length, r.length);
        EXPECT_EQ(static_cast<int>(r.bits.size()), r.length) << "the builder agrees";
    }
}

TEST(TetraUpperMacResource, FieldsAndElementsOfTheHeader) {
    gen::TetraGenMacResource r;
    r.addressType = 6;
    r.ssi = 1234567;
    r.usageMarker = 9;
    r.power = 5;
    r.slotGrant = (3u << 4) | 2u;
    gen::TetraGenChanAlloc c;
    c.timeslot = 4;
    c.carrier = 1000;
    c.ulDl = 3;
    r.chanAlloc = c;
    const TetraBits pdu = gen::BuildMacResource(r, gen::LlcBlUdata(gen::BuildDRelease({77, 3, {}})));
    const TetraBitReader b(pdu.data(), static_cast<int>(pdu.size()));
    const TetraMacResource m = decode_mac_resource(b);
    EXPECT_EQ(m.address.ssi, 1234567u);
    EXPECT_EQ(m.address.usageMarker, 9u);
    EXPECT_TRUE(m.powerControl);
    EXPECT_EQ(m.power, 5u);
    EXPECT_EQ(m.slotCount, 3u);
    EXPECT_EQ(m.grantDelay, 2u);
    EXPECT_TRUE(m.chanAllocPresent);
    EXPECT_EQ(m.chanAlloc.carrier, 1000u);
    EXPECT_EQ(m.headerBits, 16 + 30 + 5 + 9 + 1 + 25);
    EXPECT_EQ(m.length * 8, static_cast<int>(pdu.size()));

    UpperRig rig;
    rig.Block(Sysinfo(4, 1000, 1, 0, 0), kTetraLchanBnch);
    rig.Block(gen::TetraFillBlock(pdu, 268));
    EXPECT_TRUE(Contains(rig.log.Text(), "RESOURCE Encr=0, Length=" + std::to_string(m.length) +
                                             " Addr=SSI + Usage Marker(1234567/U9) ChanAlloc=Replace (TN4/UL+DL/425006250Hz) "
                                             "SlotGrant=3/2 TM-SDU(BL-UDATA,0,0): TL-SDU(CMCE): "))
        << rig.log.Text();
    // The channel allocation with both directions sends its frequency, in a zero-filled record.
    ASSERT_GE(rig.events.records.size(), 1u);
    const std::string& freq = rig.events.records[0];
    EXPECT_EQ(freq.size(), 128u);
    EXPECT_STREQ(freq.c_str(), "TETMON_begin FUNC:FREQINFO2 DLF:425006250 RX:0 TETMON_end");
    for (std::size_t i = std::strlen(freq.c_str()); i < freq.size(); ++i) ASSERT_EQ(freq[i], '\0') << i;
    // The call-control PDU named in its own record.
    EXPECT_TRUE(rig.events.Has("TETMON_begin FUNC:D-RELEASE SSI:01234567 IDX:009 IDT:6 ENCR:0 RX:0 TETMON_end"));
    EXPECT_TRUE(Contains(rig.log.Text(), "qx0vtm req mle_pdisc=2 req=6 \nQX0VTM KOMUNIKAT: [TETMON_begin FUNC:D-RELEASE"));
}

TEST(TetraUpperMacResource, NullPduEncryptionAndBadCrcStopEarly) {
    UpperRig nullPdu;
    gen::TetraGenMacResource r;
    r.addressType = 0;
    nullPdu.Block(gen::TetraFillBlock(gen::BuildMacResource(r, {}), 268));
    EXPECT_EQ(nullPdu.log.Text(), "TMV-UNITDATA.ind 01/05/2/000 SCH/F CRC=1 RESOURCE\n"
                                  "RESOURCE Encr=0, Length=2 Addr=Null PDU qx0vtm req mle_pdisc=0 req=0 \n");

    UpperRig encrypted;
    r.addressType = 1;
    r.ssi = 5;
    r.encryption = 1;
    encrypted.Block(gen::TetraFillBlock(gen::BuildMacResource(r, gen::LlcBlUdata(gen::BuildDSetup(SetupOf(600)))), 268));
    EXPECT_FALSE(Contains(encrypted.log.Text(), "TM-SDU(")) << encrypted.log.Text();
    EXPECT_TRUE(encrypted.traffic.Text().empty());

    UpperRig bad;
    r.encryption = 0;
    bad.Block(gen::TetraFillBlock(gen::BuildMacResource(r, gen::LlcBlUdata(gen::BuildDSetup(SetupOf(600)))), 268),
              kTetraLchanSchF, {2, 5, 1, 0}, 0);
    EXPECT_EQ(bad.log.Text(), "TMV-UNITDATA.ind 01/05/2/000 SCH/F CRC=0 RESOURCE\n");
    EXPECT_TRUE(bad.traffic.Text().empty());
}

TEST(TetraUpperMacUnitData, StrangeChannelsTypesAndSaps) {
    UpperRig rig;
    rig.Block(TetraBits(124, 0), kTetraLchanStch);
    EXPECT_TRUE(Contains(rig.log.Text(), "STRANGE lchan=4\n"));
    tetra_tmvsap_prim* prim = alloc_tmvsap_prim();
    prim->sap = 3;
    rig.upper.Primitive(prim, &rig.mac);
    EXPECT_TRUE(Contains(rig.log.Text(), "primitive on unknown sap\n"));
    EXPECT_EQ(lookup_name(kTetraMleDiscriminatorNames, 3), "unknown 0x3");
    EXPECT_EQ(lookup_name(kTetraMleDiscriminatorNames, 5), "MLE");
}

TEST(TetraUpperMacLlc, TlSduStartsAndLengths) {
    struct Row {
        TetraBits head;
        int code, tlStart, tlLength;
    };
    auto bits = [](std::initializer_list<int> v) {
        TetraBits b;
        for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
        return b;
    };
    const Row rows[] = {
        {bits({0, 0, 0, 0}), 1, 6, 94},  {bits({0, 0, 0, 1}), 2, 5, 95}, {bits({0, 0, 1, 0}), 3, 4, 96},
        {bits({0, 1, 0, 0}), 1, 6, 62},  {bits({0, 1, 1, 0}), 3, 4, 64}, {bits({1, 0, 0, 1, 0}), 6, 17, 83},
        {bits({1, 0, 0, 1, 1}), 7, 18, 82}, {bits({1, 0, 1, 0, 0}), 8, 21, 79},
        {bits({1, 0, 1, 0, 1}), 9, 21, 47}, {bits({0, 0, 1, 1}), 0, -1, 0},
    };
    for (const Row& r : rows) {
        TetraBits sdu = r.head;
        sdu.resize(100, 0);
        const TetraLlcPdu l = decode_llc_pdu(TetraBitReader(sdu.data(), 100));
        EXPECT_EQ(l.code, r.code);
        EXPECT_EQ(l.tlStart, r.tlStart);
        EXPECT_EQ(l.tlLength, r.tlLength);
    }
    TetraBits finalFcs = bits({1, 0, 0, 1, 1});
    finalFcs.resize(100, 0);
    finalFcs[17] = 1;
    EXPECT_EQ(decode_llc_pdu(TetraBitReader(finalFcs.data(), 100)).tlLength, 50);
}

TEST(TetraUpperMacFragments, ResourceFragAndEndJoinOneMessage) {
    const std::string text = "fragmented short data travels in three MAC PDUs of one timeslot";
    const TetraBits sdu = gen::LlcBlUdata(gen::BuildDSdsData({1, 4321, 0}, 130, gen::SdsTlTransfer(7, gen::SdsText(1, text))));
    gen::TetraGenMacResource r;
    r.addressType = 1;
    r.ssi = 2002;
    r.lengthIndication = 63;  // start of fragmentation
    const int firstBits = 268 - 16 - 24 - 3;
    const TetraBits first(sdu.begin(), sdu.begin() + firstBits);
    const TetraBits middle(sdu.begin() + firstBits, sdu.begin() + firstBits + 264);
    const TetraBits last(sdu.begin() + firstBits + 264, sdu.end());
    ASSERT_FALSE(last.empty());
    UpperRig rig;
    rig.Block(gen::BuildMacResource(r, first));
    rig.Block(gen::BuildMacFrag(middle, 268));
    EXPECT_TRUE(rig.traffic.Text().empty()) << "nothing is decoded before the end";
    EXPECT_FALSE(Contains(rig.log.Text(), "TM-SDU(")) << "a fragment is not read as an LLC PDU";
    rig.Block(gen::TetraFillBlock(gen::BuildMacEnd(last), 268));
    EXPECT_TRUE(Contains(rig.log.Text(), "FRAG/END FRAG: \n"));
    EXPECT_TRUE(Contains(rig.log.Text(), "FRAG/END END\nTM-SDU(BL-UDATA,0,0): TL-SDU(CMCE): "));
    EXPECT_TRUE(Contains(rig.traffic.Text(), "CalledSSI:2002 CallingSSI:4321"));
    EXPECT_TRUE(Contains(rig.traffic.Text(), "DATA:[" + text + "]")) << rig.traffic.Text();

    // An end in another timeslot completes nothing.
    UpperRig other;
    other.Block(gen::BuildMacResource(r, first), kTetraLchanSchF, {2, 5, 1, 0});
    other.Block(gen::TetraFillBlock(gen::BuildMacEnd(last), 268), kTetraLchanSchF, {3, 5, 1, 0});
    EXPECT_TRUE(other.traffic.Text().empty());
}

}  // namespace
