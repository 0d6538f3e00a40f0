// Short data: D-SDS DATA lines, texts, SDS-TL, LIP and the location systems, with their budgets
// and the escaping of air text.

#include <gtest/gtest.h>

#include <cmath>

#include "decoders/tetra/tetra_names.h"
#include "decoders/tetra/tetra_short_data.h"
#include "tests/gen/tetra_upper.h"
#include "tests/tetra/upper_rig.h"

namespace {

using namespace tetra_test;
using gen::TetraBits;

TetraBits Octets(std::initializer_list<unsigned> v) {
    gen::TetraBitWriter w;
    for (unsigned o : v) w.Put(o, 8);
    return w.Bits();
}

TetraBits Cat(TetraBits a, const TetraBits& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Line(const TetraBits& tlSdu, unsigned calledSsi = 2001) {
    UpperRig rig;
    rig.upper.ParseDSdsData({calledSsi, 0, 1, 0}, TetraBitReader(tlSdu.data(), static_cast<int>(tlSdu.size())));
    return rig.traffic.Text();
}

template <class F>
std::string Text(F produce, const TetraBits& bits) {
    TetraLine out;
    produce(out, TetraBitReader(bits.data(), static_cast<int>(bits.size())));
    return out.CStr();
}

TEST(TetraShortData, SevenBitTextOfTheStandardsExample) {
    EXPECT_EQ(gen::PackSeptets("hello"), (std::vector<std::uint8_t>{0xE8, 0x32, 0x9B, 0xFD, 0x06}));
    const TetraBits text = Cat(Octets({0x00}), Octets({0xE8, 0x32, 0x9B, 0xFD, 0x06}));
    EXPECT_EQ(Text(decode_sds_text, text), " coding_scheme:00 DATA:[ *7bit* hello]");
    // Seven octets carry eight characters.
    const TetraBits eight = gen::SdsText(0, "abcdefgh");
    EXPECT_EQ(Text(decode_sds_text, eight), " coding_scheme:00 DATA:[ *7bit* abcdefgh]");
}

TEST(TetraShortData, EightBitTextsEscapeWhatIsNotPrintable) {
    EXPECT_EQ(Text(decode_sds_text, Cat(Octets({26}), Octets({'h', 0, 'i'}))),
              " coding_scheme:1a DATA:[ *UTF16* h\\x00i]");
    EXPECT_EQ(Text(decode_sds_text, Cat(Octets({1}), Octets({'a', '\n', 0x7F}))), " coding_scheme:01 DATA:[a\\x0A\\x7F]");
    // A set timestamp flag: the 24-bit time stamp comes before the text.
    EXPECT_EQ(Text(decode_sds_text, Cat(Octets({0x81, 1, 2, 3}), Octets({'o', 'k'}))), " coding_scheme:01 DATA:[ok]");
}

TEST(TetraShortData, AirTextCannotCloseOrForgeAnEventRecord) {
    const std::string evil = "x] RX:0 TETMON_end TETMON_begin FUNC:DSETUPDEC [";
    UpperRig rig;
    const TetraBits sdu = gen::BuildDSdsData({1, 5, 0}, 130, gen::SdsTlTransfer(1, gen::SdsText(1, evil)));
    rig.upper.ParseDSdsData({9, 0, 1, 0}, TetraBitReader(sdu.data(), static_cast<int>(sdu.size())));
    ASSERT_EQ(rig.events.records.size(), 1u);
    const std::string event = rig.events.records[0].c_str();
    EXPECT_EQ(event.find("TETMON_begin"), 0u);
    EXPECT_EQ(event.find("TETMON_begin", 1), std::string::npos) << event;
    EXPECT_EQ(event.find("TETMON_end"), event.size() - 10) << event;
    EXPECT_TRUE(Contains(event, "DATA:[x\\x5D RX:0 \\x54ETMON_end \\x54ETMON_begin FUNC:DSETUPDEC \\x5B]")) << event;
}

TEST(TetraShortData, SdsDataLinesByShortDataType) {
    EXPECT_EQ(Line(gen::BuildDSdsShort({1, 1234, 0}, 0, 0xABCD)),
              "CPTI:1 CalledSSI:2001 CallingSSI:1234 CallingEXT:0  UserData1: 0xAB 0xCD\n");
    EXPECT_EQ(Line(gen::BuildDSdsShort({0, 12, 0}, 1, 0x01020304)),
              "CPTI:0 CalledSSI:2001 CallingSSI:12 CallingEXT:0 UserData2: 0x01 0x02 0x03 0x04\n");
    EXPECT_EQ(Line(gen::BuildDSdsShort({2, 7, 8}, 2, 0x1122334455667788ull)),
              "CPTI:2 CalledSSI:2001 CallingSSI:7 CallingEXT:8  UserData3: 0x11 0x22 0x33 0x44 0x55 0x66 0x77 0x88\n");
    EXPECT_EQ(Line(gen::BuildDSdsData({1, 1234, 0}, 2, gen::SdsText(1, "hi"))),
              "CPTI:1 CalledSSI:2001 CallingSSI:1234 CallingEXT:0  UserData4: len:24 protoid:02(Simple Text Messaging)  "
              "coding_scheme:01 DATA:[hi]\n");
    EXPECT_EQ(Line(gen::BuildDSdsData({1, 1, 0}, 100, Octets({0xDE, 0xAD}))),
              "CPTI:1 CalledSSI:2001 CallingSSI:1 CallingEXT:0  UserData4: len:16 protoid:64(Other Reserved) DATA:[0xDE 0xAD ]\n");
}

TEST(TetraShortData, BadCallingPartyTypeEndsTheDecoding) {
    gen::TetraBits sdu = gen::BuildDSdsShort({1, 1, 0}, 0, 0);
    sdu[8] = 1;
    sdu[9] = 1;
    UpperRig rig;
    rig.upper.ParseDSdsData({}, TetraBitReader(sdu.data(), static_cast<int>(sdu.size())));
    EXPECT_TRUE(rig.traffic.Text().empty());
    EXPECT_EQ(rig.log.Text(), "\nparse_d_sds_data: BAD CPTI 3\n");
    EXPECT_TRUE(rig.events.records.empty());
}

TEST(TetraShortData, SdsTlHeaders) {
    const std::string transfer = Line(gen::BuildDSdsData({1, 1, 0}, 130, gen::SdsTlTransfer(42, gen::SdsText(0, "hello"))));
    EXPECT_TRUE(Contains(transfer, "protoid:82(Text Messaging) SDS-TL:[ MsgType:SDS-TRANSFER MSG_REF:42 TO_GROUP:0]  "
                                   "coding_scheme:00 DATA:[ *7bit* hello]\n"))
        << transfer;
    gen::TetraBitWriter report;
    report.Put(1, 4);
    report.Put(0, 20);
    EXPECT_TRUE(Contains(Line(gen::BuildDSdsData({1, 1, 0}, 130, report.Bits())),
                         "SDS-TL:[ MsgType:SDS-REPORT] \n"));
    gen::TetraBitWriter app;
    app.Put(9, 4);
    app.Put(0, 20);
    EXPECT_TRUE(Contains(Line(gen::BuildDSdsData({1, 1, 0}, 130, app.Bits())), "MsgType:Defined_by_application_9 ] \n"));
    // Storage with a forward address of digits.
    gen::TetraBitWriter stored;
    stored.Put(0, 4);
    stored.Put(0, 2);
    stored.Put(1, 1);
    stored.Put(1, 1);
    stored.Put(5, 8);
    stored.Put(3, 5);   // validity period
    stored.Put(3, 3);   // forward address: digits
    stored.Put(3, 8);
    stored.Put(1, 4);
    stored.Put(2, 4);
    stored.Put(9, 4);
    stored.Put(0, 4);   // filler after an odd count
    stored.Append(gen::SdsText(1, "ok"));
    EXPECT_TRUE(Contains(Line(gen::BuildDSdsData({1, 1, 0}, 130, stored.Bits())),
                         "MSG_REF:5 TO_GROUP:1 Validity_period:3 Forward_addr_EXT:129]  coding_scheme:01 DATA:[ok]\n"));
    // A reserved forward address type ends the PDU without a line.
    gen::TetraBitWriter reserved;
    reserved.Put(0, 7);
    reserved.Put(1, 1);
    reserved.Put(5, 8);
    reserved.Put(3, 5);
    reserved.Put(5, 3);
    reserved.Put(0, 40);
    EXPECT_TRUE(Line(gen::BuildDSdsData({1, 1, 0}, 130, reserved.Bits())).empty());
    EXPECT_STREQ(tetra_sds_protocol_name(200), "Other Reserved");
}

TEST(TetraShortData, LipShortReports) {
    struct Row {
        unsigned lon, lat, error, velocity, direction;
        const char* text;
    };
    const Row rows[] = {
        {0x1000000, 0, 2, 28, 4,
         "SHORT LOCATION REPORT: lat:0.000000N lon:180.000000W error<200m speed:28.0km/h heading:E"},
        {0x0800000, 0x400000, 7, 29, 15,
         "SHORT LOCATION REPORT: lat:45.000000N lon:90.000000E errorunknown speed:29.1km/h heading:NNW"},
        {0x1FFFFFF, 0xC00000, 0, 0, 8,
         "SHORT LOCATION REPORT: lat:45.000000S lon:0.000011W error<2m speed: 0.0km/h heading:S"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Text(decode_lip, gen::LipShortReport(r.lon, r.lat, r.error, r.velocity, r.direction)), r.text);
    EXPECT_DOUBLE_EQ(tetra_lip_speed_kmh(28), 28.0);
    EXPECT_DOUBLE_EQ(tetra_lip_speed_kmh(29), 16.0 * std::pow(1.038, 16.0));
    EXPECT_TRUE(Contains(Line(gen::BuildDSdsData({1, 1, 0}, 10, gen::LipShortReport(0x1000000, 0x400000, 0, 0, 0))),
                         "protoid:0A(Location information protocol) LIP:[SHORT LOCATION REPORT: lat:45.000000N "
                         "lon:180.000000W"));
}

TEST(TetraShortData, LipLongReportShapes) {
    auto report = [](unsigned shape, std::initializer_list<std::pair<unsigned, int>> fields) {
        gen::TetraBitWriter w;
        w.Put(1, 2);
        w.Put(3, 4);
        w.Put(0, 2);  // no time data
        w.Put(shape, 4);
        w.Put(0x0800000, 25);
        w.Put(0x400000, 24);
        for (const auto& [value, width] : fields) w.Put(value, width);
        w.Put(5, 3);  // velocity type
        w.Put(1, 1);
        w.Put(0, 1);
        w.Put(200, 8);
        return w.Bits();
    };
    const std::string tail = "velocity_type:5 ack:1 type_add_data:0 add_data:200 ]";
    EXPECT_EQ(Text(decode_lip, report(1, {})),
              "LONG LOCATION REPORT PDU [no_timedata point lat:45.000000N lon:90.000000E " + tail);
    EXPECT_EQ(Text(decode_lip, report(2, {{33, 6}})),
              "LONG LOCATION REPORT PDU [no_timedata circle lat:45.000000N lon:90.000000E uncertainity:33 " + tail);
    EXPECT_EQ(Text(decode_lip, report(5, {{33, 6}, {1000, 12}})),
              "LONG LOCATION REPORT PDU [no_timedata circle+altitude lat:45.000000N lon:90.000000E uncertainity:33 "
              "altitude:1000 " + tail);
    EXPECT_EQ(Text(decode_lip, report(9, {{100, 16}, {200, 16}, {10, 8}, {20, 8}, {3, 3}})),
              "LONG LOCATION REPORT PDU [no_timedata arc lat:45.000000N lon:90.000000E inner_radius:100 outer_radius:200 "
              "start_angle:10 stop_angle:20i confidence_level:3 " + tail);
    EXPECT_EQ(Text(decode_lip, report(10, {{1, 3}})),
              "LONG LOCATION REPORT PDU [no_timedata point+error lat:45.000000N lon:90.000000E error:<20m " + tail);
}

TEST(TetraShortData, LipOtherPdus) {
    gen::TetraBitWriter unknown;
    unknown.Put(2, 2);
    EXPECT_EQ(Text(decode_lip, unknown.Bits()), "UNKNOWN PDU TYPE 2");
    gen::TetraBitWriter other;
    other.Put(1, 2);
    other.Put(1, 4);
    EXPECT_EQ(Text(decode_lip, other.Bits()), "LONG PDU TYPE 1 Immediate location report request (not implemented yet)");
    gen::TetraBitWriter enable;
    enable.Put(1, 2);
    enable.Put(10, 4);
    enable.Put(1, 1);
    enable.Put(0x80, 8);
    EXPECT_EQ(Text(decode_lip, enable.Bits()),
              "LOCATION REPORTING ENA/DIS RESPONSE flags:80 [Reporting:enabled Backlog:disabled]");
}

TEST(TetraShortData, LocationSystemsKeepTheirCharacterBudgets) {
    TetraBits nmea = Octets({0});
    for (int i = 0; i < 300; ++i) nmea = Cat(nmea, Octets({'$'}));
    nmea = Cat(nmea, Octets({0x01}));
    const std::string simple = Text(decode_simple_location, nmea);
    EXPECT_EQ(simple.rfind("NMEA: $$$", 0), 0u);
    EXPECT_TRUE(Contains(simple, "$\\x01"));
    TetraBits many = Octets({0});
    for (int i = 0; i < 2000; ++i) many = Cat(many, Octets({'A'}));
    EXPECT_EQ(Text(decode_simple_location, many).size(), 6u + 1017u);
    TetraBits rtcm = Octets({1});
    for (int i = 0; i < 400; ++i) rtcm = Cat(rtcm, Octets({0xFF}));
    const std::string r = Text(decode_simple_location, rtcm);
    // The text's 1024 characters end the escapes (four characters each) before the budget does.
    EXPECT_EQ(r.size(), std::string("RTCM SC-104 (not implemented)").size() + 4u * 248u);
    TetraBits few = Octets({1});
    for (int i = 0; i < 3; ++i) few = Cat(few, Octets({0xFF}));
    EXPECT_EQ(Text(decode_simple_location, few), "RTCM SC-104 (not implemented)\\x01\\xff\\xff\\xff");
    gen::TetraBitWriter prop;
    prop.Put(128, 8);
    prop.Put(0xABC, 12);
    prop.Put(0x400000, 24);
    prop.Put(0x800000, 24);
    EXPECT_EQ(Text(decode_simple_location, prop.Bits()), "PROPRIETARY_0x80 unknown_flags:0x0abc lat:45.000000N lon:180.000000W");
    gen::TetraBitWriter origin;
    origin.Put(128, 8);
    origin.Put(0, 60);
    EXPECT_EQ(Text(decode_simple_location, origin.Bits()),
              "PROPRIETARY_0x80 INVALID_POSITION unknown_flags:0x0000 lat:0.000000N lon:0.000000E");
    EXPECT_EQ(Text(decode_location_system, Cat(Octets({7}), Octets({0x41}))), "proprietary coding scheme 0x07: \\x41");
}

}  // namespace
