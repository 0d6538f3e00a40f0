// The ADS-B decoder's parity, field decoding, repair, address recovery, positions and texts, on
// frames built from the standard and on the published messages of "The 1090 Megahertz Riddle".
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "decoders/adsb/adsb_decoder.h"
#include "tests/adsb/adsb_fixture.h"
#include "tests/gen/crc24.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

using namespace adsbtest;

namespace {

// Checks the ADS-B decoder from single frames up to the aircraft table. Most tests pass a frame to
// Decode, which parses, repairs and checks it, or to Handle, which also updates the table and
// returns the description; positions and zone counts are tried directly as well. The fixture's
// decoder, table, clock and console are shared by all steps of a test, and the decoder remembers
// recently heard addresses. The order of frames and the hand-set clock therefore decide whether a
// reply with address parity is accepted.
constexpr std::uint32_t kKlm = 0x4840D6;
// Byte 0 holds the format and capability, bytes 1 to 3 the address, which must equal kKlm, bytes 4
// to 10 the message field and the last three the parity 576098.
const char* const kKlmHex = "8D4840D6202CC371C32CE0576098";

class AdsbFields : public ::testing::Test {
protected:
    // Setup runs after all members are built. It writes the interactive file, so the temporary
    // working directory must already be in place.
    AdsbFields() : dec(table, &clock, &console) { dec.Setup(); }

    // DecodeMessage gets a pointer without a length, so a 7-byte reply is padded with zeros to the
    // full 14 bytes. A frame must not be longer than that. Decoding alone already records the
    // address of an intact all-call, which later calls in the same test rely on.
    AdsbMessage Decode(const std::vector<std::uint8_t>& frame) {
        std::uint8_t bytes[14] = {};
        std::copy(frame.begin(), frame.end(), bytes);
        return dec.DecodeMessage(bytes);
    }
    // Returns the description, which is empty for a rejected frame or while printing is off.
    std::string Handle(const std::vector<std::uint8_t>& frame) {
        AdsbMessage m = Decode(frame);
        return dec.HandleMessage(m);
    }
    // Looks a row up by address, not by index. If there is none the test is marked failed but goes
    // on with an empty record, so further mismatches may follow from the first.
    AdsbAircraftRecord Aircraft(std::uint32_t address) {
        std::vector<AdsbAircraftTable::Row> rows;
        table.CopyChanged(rows);
        for (const auto& r : rows)
            if (static_cast<std::uint32_t>(r.record.address) == address) return r.record;
        ADD_FAILURE() << "no aircraft " << std::hex << address;
        return {};
    }

    // Members are built in this order and destroyed in reverse: the directory comes first, and the
    // decoder last because it is given the table, clock and console.
    ScopedTempCwd cwd;
    FakeClock clock;
    KeptConsole console;
    AdsbAircraftTable table;
    CAdsbDecoder dec;
};

TEST_F(AdsbFields, CrcTableHoldsThePowersOfXModuloTheGenerator) {
    // Entry k is x^(111-k) modulo the generator. Bit 87 is the last data bit of a long message, so
    // its entry is x^24, which leaves the generator's low 24 bits, FFF409.
    EXPECT_EQ(dec.CrcEntry(87), 0xFFF409u);
    EXPECT_EQ(dec.CrcEntry(0), 0x3935EAu);
    // Bits 88 to 111 are the parity field itself; zero entries keep them out of the checksum.
    for (int k = 88; k < 112; ++k) EXPECT_EQ(dec.CrcEntry(k), 0u) << k;
}

TEST_F(AdsbFields, ChecksumAgreesWithLongDivisionOnRandomMessages) {
    // The fixed seed gives the same messages on every run, so a reported trial number can be
    // reproduced.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 200; ++trial) {
        // Both lengths take turns, with 4 data bytes for 56 bits and 11 for 112. The last data bit
        // is bit 31 in one and bit 87 in the other, yet both must weigh x^24.
        const int bits = trial % 2 ? 112 : 56;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(bits / 8 - 3));
        for (auto& b : data) b = static_cast<std::uint8_t>(rng());
        const std::vector<std::uint8_t> frame = gen::ModeSWithParity(data);
        const std::uint32_t parity = (std::uint32_t{frame[frame.size() - 3]} << 16) |
                                     (std::uint32_t{frame[frame.size() - 2]} << 8) | frame.back();
        EXPECT_EQ(dec.Checksum(frame.data(), bits), parity) << trial;
    }
}

TEST_F(AdsbFields, MagnitudeTableIsTheScaledDistanceFromTheCentre) {
    EXPECT_EQ(dec.Magnitude(0, 0), 0);
    // The distance of (3, 4) is 5, and 5 * 360 = 1800.
    EXPECT_EQ(dec.Magnitude(3, 4), 1800);
    EXPECT_EQ(dec.Magnitude(1, 0), 360);
    // The result is rounded, not truncated, and still fits in 16 bits.
    EXPECT_EQ(dec.Magnitude(128, 128), 65167);  // sqrt(2) * 128 * 360 = 65166.9
}

TEST_F(AdsbFields, PublishedIdentificationGivesKlm1023) {
    const AdsbMessage m = Decode(gen::HexBytes(kKlmHex));
    EXPECT_TRUE(m.crcOk);
    // 8D is 10001 101 in binary: format 17, then capability 5. In the same way the first message
    // byte, 20, splits into type 4 and subtype 0.
    EXPECT_EQ(m.df, 17);
    EXPECT_EQ(m.bits, 112);
    EXPECT_EQ(m.ca, 5);
    EXPECT_EQ(m.parity, 0x576098u);
    EXPECT_EQ(m.address[0], 0x48);
    EXPECT_EQ(m.address[1], 0x40);
    EXPECT_EQ(m.address[2], 0xD6);
    EXPECT_EQ(m.meType, 4);
    EXPECT_EQ(m.aircraftType, 3);
    // Seven characters are sent as eight, so the name keeps its trailing blank.
    EXPECT_STREQ(m.flight, "KLM1023 ");
}

TEST_F(AdsbFields, GeneratorBuildsThePublishedIdentificationAndVelocity) {
    EXPECT_EQ(gen::ModeSIdentification(kKlm, 4, "KLM1023"), gen::HexBytes(kKlmHex));
    // After the address come east-west direction and velocity, north-south direction and velocity,
    // then source, sign and value of the vertical rate; the decoding test below reads the same
    // numbers back.
    const std::vector<std::uint8_t> v = gen::ModeSVelocity(0x485020, 1, 9, 1, 160, 0, 1, 14);
    const std::vector<std::uint8_t> published = gen::HexBytes("8D485020994409940838175B284F");
    ASSERT_EQ(v.size(), 14u);
    // Bytes 6 to 8 hold only velocity fields (the published frame also sets the IFR bit in byte 5
    // and a GNSS difference after byte 8, which our frame leaves 0).
    EXPECT_TRUE(std::equal(published.begin() + 6, published.begin() + 9, v.begin() + 6));
    // Byte 4 is 99, or 10011 001: type 19, subtype 1.
    EXPECT_EQ(v[4], published[4]);
}

TEST_F(AdsbFields, PublishedVelocityAndHeadingGiveThePartsValues) {
    // Velocities as sent (160 for a true 159 kt) and the heading truncated before it is turned round.
    const AdsbMessage v = Decode(gen::HexBytes("8D485020994409940838175B284F"));
    ASSERT_TRUE(v.crcOk);
    EXPECT_EQ(v.meType, 19);
    EXPECT_EQ(v.meSubtype, 1);
    EXPECT_EQ(v.ewDirection, 1);
    EXPECT_EQ(v.ewVelocity, 9);
    EXPECT_EQ(v.nsDirection, 1);
    EXPECT_EQ(v.nsVelocity, 160);
    EXPECT_EQ(v.verticalRateSource, 0);
    EXPECT_EQ(v.verticalRateSign, 1);
    EXPECT_EQ(v.verticalRate, 14);
    // The square root of 9 * 9 + 160 * 160 is 160.2, cut to 160.
    EXPECT_EQ(v.speed, 160);
    // Going 9 west and 160 south gives an angle of -176.8 degrees; cut to -176 and turned round by
    // 360 it becomes 184.
    EXPECT_EQ(v.heading, 184);

    const AdsbMessage h = Decode(gen::HexBytes("8DA05F219B06B6AF189400CBC33F"));
    ASSERT_TRUE(h.crcOk);
    EXPECT_EQ(h.meSubtype, 3);
    EXPECT_EQ(h.headingStatus, 4);
    EXPECT_EQ(h.heading, 241);
    // The frame is decoded a second time because Handle takes the raw bytes; this checks the text
    // line, the lines above the fields.
    EXPECT_NE(Handle(gen::HexBytes("8DA05F219B06B6AF189400CBC33F")).find("    Heading status: 4    Heading: 241\r\n"),
              std::string::npos);
}

TEST_F(AdsbFields, PublishedPositionPairDecodesToItsPosition) {
    const AdsbMessage even = Decode(gen::HexBytes("8D40621D58C382D690C8AC2863A7"));
    const AdsbMessage odd = Decode(gen::HexBytes("8D40621D58C386435CC412692AD6"));
    ASSERT_TRUE(even.crcOk);
    ASSERT_TRUE(odd.crcOk);
    EXPECT_FALSE(even.odd);
    EXPECT_TRUE(odd.odd);
    // The altitude bits are C38. Without the 25 ft flag bit they read 1560, and 1560 * 25 - 1000 =
    // 38000.
    EXPECT_EQ(even.altitude, 38000);
    EXPECT_EQ(even.rawLatitude, 93000);
    EXPECT_EQ(even.rawLongitude, 51372);
    EXPECT_EQ(odd.rawLatitude, 74158);
    EXPECT_EQ(odd.rawLongitude, 50194);

    struct Case {
        int evenTime, oddTime;
        double lat, lon;
    } cases[] = {{2000, 1000, 52.2572021, 3.9193726}, {1000, 2000, 52.2657802, 3.9389125}};
    for (const Case& c : cases) {
        AdsbAircraftRecord r;
        r.evenCprLatitude = 93000, r.evenCprLongitude = 51372, r.evenCprTime = c.evenTime;
        r.oddCprLatitude = 74158, r.oddCprLongitude = 50194, r.oddCprTime = c.oddTime;
        // The newer half supplies the latitude. Both halves agree on zone 8: the even one gives 6
        // * (8 + 93000 / 131072) = 52.2572, the odd one 360 / 59 * (8 + 74158 / 131072) = 52.2658.
        r.DecodeCprPair();
        EXPECT_NEAR(r.latitude, c.lat, 1e-6);
        EXPECT_NEAR(r.longitude, c.lon, 1e-6);
    }
}

TEST_F(AdsbFields, PositionPairThroughTheTableOnlyWithinTenSecondsOfTheSameMinute) {
    // The halves are compared by their milliseconds within the minute: 59500 and 500 are 59000
    // apart, 20000 and 20400 only 400. Exactly 10000 still pairs, 10001 does not.
    struct Case {
        const char* name;
        int evenMs, oddMs;
        int apartSeconds;
        bool decoded;
    } cases[] = {
        {"odd 1 s after even", 20000, 21000, 1, true},
        {"10 s apart", 20000, 30000, 10, true},
        {"10.001 s apart", 20000, 30001, 10, false},
        {"either side of a minute boundary", 59500, 500, 1, false},
        {"about 60 s apart", 20000, 20400, 60, true},
    };
    std::uint32_t address = 0x40621D;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the table, so a half stored by the previous case cannot pair with a frame of
        // this one.
        dec.Setup();
        clock.minuteMs = c.evenMs;
        Handle(gen::HexBytes("8D40621D58C382D690C8AC2863A7"));
        clock.minuteMs = c.oddMs;
        clock.seconds += c.apartSeconds;
        Handle(gen::HexBytes("8D40621D58C386435CC412692AD6"));
        const AdsbAircraftRecord r = Aircraft(address);
        EXPECT_EQ(r.altitude, 38000);
        if (c.decoded) {
            // In the cases that decode, the odd half has the later time, so the odd latitude is
            // the one expected.
            EXPECT_NEAR(r.latitude, c.evenMs > c.oddMs ? 52.2572021 : 52.2657802, 1e-6);
        } else {
            // The altitude above is stored even when the halves do not pair; only the position
            // keeps its initial zero.
            EXPECT_EQ(r.latitude, 0.0);
            EXPECT_EQ(r.longitude, 0.0);
        }
    }
}

TEST_F(AdsbFields, OneHalfAloneGivesNoPosition) {
    clock.minuteMs = 3000;  // within 10 s of an odd time 0 that was never received
    Handle(gen::HexBytes("8D40621D58C382D690C8AC2863A7"));
    const AdsbAircraftRecord r = Aircraft(0x40621D);
    EXPECT_EQ(r.latitude, 0.0);
    EXPECT_EQ(r.longitude, 0.0);
}

TEST_F(AdsbFields, HalvesInDifferentZoneBandsLeaveThePositionUnchanged) {
    // Around the NL 36/35 transition (59.95459277 degrees) the even and odd latitudes of a pair
    // encoded on either side fall into different bands.
    AdsbAircraftRecord r;
    // Values other than zero, so that an untouched position can be told from one that was reset.
    r.latitude = 12.5;
    r.longitude = 45.25;
    // 59.9540 lies in the band with 36 zones and 59.9552 in the one with 35. Longitudes from
    // different zone counts cannot be combined, so the pair has to be dropped.
    const gen::CprPosition even = gen::CprEncode(59.9540, 10.0, false);
    const gen::CprPosition odd = gen::CprEncode(59.9552, 10.0, true);
    r.evenCprLatitude = even.lat, r.evenCprLongitude = even.lon, r.evenCprTime = 2000;
    r.oddCprLatitude = odd.lat, r.oddCprLongitude = odd.lon, r.oddCprTime = 1000;
    r.DecodeCprPair();
    EXPECT_EQ(r.latitude, 12.5);
    EXPECT_EQ(r.longitude, 45.25);
}

TEST_F(AdsbFields, EncodedPositionsComeBack) {
    // The places cover all four combinations of north or south with east or west, since southern
    // and western results have to come out negative.
    const double places[][2] = {{52.2572, 3.9194}, {-33.9461, 151.1772}, {40.6413, -73.7781},
                                {1.3644, 103.9915}, {64.1300, -21.9406}, {-54.8433, -68.2958}};
    for (const auto& p : places) {
        AdsbAircraftRecord r;
        const gen::CprPosition even = gen::CprEncode(p[0], p[1], false);
        const gen::CprPosition odd = gen::CprEncode(p[0], p[1], true);
        r.evenCprLatitude = even.lat, r.evenCprLongitude = even.lon, r.evenCprTime = 5000;
        r.oddCprLatitude = odd.lat, r.oddCprLongitude = odd.lon, r.oddCprTime = 4000;
        r.DecodeCprPair();
        // One latitude step of an even half is 6 / 131072, about 0.00005 degrees, so the tolerance
        // leaves ample room for rounding.
        EXPECT_NEAR(r.latitude, p[0], 1e-3) << p[0];
        EXPECT_NEAR(r.longitude, p[1], 1e-3) << p[1];
    }
}

TEST_F(AdsbFields, ZoneCountDropsAtEachTransitionLatitude) {
    const auto& t = CAdsbDecoder::CprTransitionLatitudes();
    EXPECT_EQ(CAdsbDecoder::CprZoneCount(0.0), 59);
    for (std::size_t k = 0; k < t.size(); ++k) {
        // Entry k separates 59 - k zones from 58 - k; entry 0 is the step from 59 to 58.
        const int below = 59 - static_cast<int>(k);
        EXPECT_EQ(CAdsbDecoder::CprZoneCount(t[k] - 1e-7), below) << t[k];
        // A latitude equal to an entry already has the smaller count, and the sign of the latitude
        // makes no difference.
        EXPECT_EQ(CAdsbDecoder::CprZoneCount(t[k]), below - 1) << t[k];
        EXPECT_EQ(CAdsbDecoder::CprZoneCount(-t[k]), below - 1) << t[k];
        // The table agrees with the closed formula between its entries.
        const double mid = k + 1 < t.size() ? (t[k] + t[k + 1]) / 2 : 88.0;
        // Midpoints stay clear of the borders, where rounding in the closed formula could tip the
        // result; past the last entry 88 degrees is used.
        EXPECT_EQ(CAdsbDecoder::CprZoneCount(mid), gen::CprNl(mid)) << mid;
    }
    EXPECT_EQ(CAdsbDecoder::CprZoneCount(90.0), 1);
}

TEST_F(AdsbFields, SingleBitErrorIsRepairedAtEveryPosition) {
    const std::vector<std::uint8_t> good = gen::HexBytes(kKlmHex);
    for (int bit = 0; bit < 112; ++bit) {
        std::vector<std::uint8_t> bad = good;
        // Bit 0 is the top bit of byte 0. Bit 53, for example, is byte 6 with mask 04.
        bad[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        const AdsbMessage m = Decode(bad);
        // The loop includes the format field, so the frame may no longer look like a DF 17 on
        // arrival, and the parity field, where the data itself is intact.
        ASSERT_TRUE(m.crcOk) << bit;
        EXPECT_EQ(m.repairedBit, bit);
        // The message holds the repaired bytes and parity, not those received.
        EXPECT_TRUE(std::equal(good.begin(), good.end(), m.bytes)) << bit;
        EXPECT_EQ(m.parity, 0x576098u) << bit;
        const std::string text = Handle(bad);
        EXPECT_NE(text.find("Single bit error fixed, bit " + std::to_string(bit) + "\n"), std::string::npos) << bit;
    }
}

TEST_F(AdsbFields, TwoWrongBitsAreNotAccepted) {
    std::vector<std::uint8_t> bad = gen::HexBytes(kKlmHex);
    // 11 flips bits 43 and 47 of the message, one more than the repair handles.
    bad[5] ^= 0x11;
    EXPECT_FALSE(Decode(bad).crcOk);
    EXPECT_EQ(Handle(bad), "");
    // A rejected frame must leave no trace in the table either.
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(AdsbFields, AddressParityRepliesNeedTheAddressHeardWithinSixtySeconds) {
    // Surveillance and Comm-B replies of 4840D6 at 38000 ft, squawk 7700.
    const std::vector<std::uint8_t> df4 = gen::ModeSSurveillance(4, kKlm, 0, 0, 0, gen::ModeSAltitudeField(38000));
    // Pins the generator to fixed bytes; the last three are the parity combined with the address
    // by exclusive or.
    ASSERT_EQ(df4, gen::HexBytes("2000183859C38D"));
    struct Reply {
        int df;
        std::vector<std::uint8_t> frame;
    } replies[] = {
        {4, df4},
        {5, gen::ModeSSurveillance(5, kKlm, 0, 0, 0, gen::ModeSIdentityField(7700))},
        {20, gen::ModeSSurveillance(20, kKlm, 0, 0, 0, gen::ModeSAltitudeField(38000))},
        {21, gen::ModeSSurveillance(21, kKlm, 0, 0, 0, gen::ModeSIdentityField(7700))},
        {0, gen::ModeSSurveillance(0, kKlm, 0, 0, 0, gen::ModeSAltitudeField(38000))},
    };
    for (const Reply& r : replies) {
        SCOPED_TRACE(r.df);
        // Forgets the address heard in the previous round, so the first Decode below starts
        // without it.
        dec.Setup();
        clock.seconds = 1700000000;
        // The last field yields some address for any bytes, right or damaged, so the reply counts
        // as good only if that address is already known.
        EXPECT_FALSE(Decode(r.frame).crcOk) << "before the address was heard";
        Handle(gen::HexBytes(kKlmHex));
        // The limit is inclusive: 60 s still passes.
        clock.seconds += 60;
        const AdsbMessage m = Decode(r.frame);
        EXPECT_TRUE(m.crcOk) << "60 s after";
        EXPECT_EQ(m.address[0], 0x48);
        EXPECT_EQ(m.address[2], 0xD6);
        // The same 13-bit field holds a squawk in formats 5 and 21 and an altitude in the others.
        if (r.df == 5 || r.df == 21) {
            EXPECT_EQ(m.squawk, 7700);
        } else {
            EXPECT_EQ(m.altitude, 38000);
        }
        // The bytes as received are kept: the raw text shows them.
        EXPECT_TRUE(std::equal(r.frame.begin(), r.frame.end(), m.bytes));
        clock.seconds += 1;
        // The reply accepted a second earlier did not renew the address, or this one would pass
        // too.
        EXPECT_FALSE(Decode(r.frame).crcOk) << "61 s after";
    }
}

TEST_F(AdsbFields, AReplyOfAnAircraftHeardLatelyIsNotReadAsADamagedSquitter) {
    // For these two addresses a reply with its address parity also passes the parity check as a
    // DF 17 once its format field is read one bit away (16 = 10000, 21 = 10101, 17 = 10001): the
    // address equals the checksum of that one format bit. Heard lately, the reply is that
    // aircraft's own reply.
    const struct {
        // Format 16 differs from 17 in message bit 4, format 21 in bit 2.
        std::uint32_t address;
        int df;
    } cases[] = {{0xC397DB, 16}, {0xF1B77E, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.df);
        dec.Setup();
        const std::vector<std::uint8_t> reply = gen::ModeSSurveillance(c.df, c.address, 0, 0, 0, gen::ModeSAltitudeField(12000));
        const AdsbMessage unknown = Decode(reply);
        ASSERT_TRUE(unknown.crcOk && unknown.df == 17) << "the reply is ambiguous while its address is unknown";
        ASSERT_TRUE(Decode(gen::ModeSAllCall(c.address)).crcOk);
        // The same bytes as before the all-call now read differently, so a known address must be
        // tried before the single-bit repair.
        const AdsbMessage m = Decode(reply);
        EXPECT_TRUE(m.crcOk);
        EXPECT_EQ(m.df, c.df);
        // -1 means that no bit was repaired.
        EXPECT_EQ(m.repairedBit, -1);
        EXPECT_EQ((std::uint32_t{m.address[0]} << 16) | (std::uint32_t{m.address[1]} << 8) | m.address[2], c.address);
    }
}

TEST_F(AdsbFields, AllCallRecordsTheAddressButARepairedSquitterDoesNot) {
    const std::vector<std::uint8_t> df4 = gen::ModeSSurveillance(4, 0xABCDEF, 0, 0, 0, gen::ModeSAltitudeField(1000));
    std::vector<std::uint8_t> repaired = gen::ModeSIdentification(0xABCDEF, 4, "TEST");
    repaired[6] ^= 0x04;
    // Byte 6 with mask 04 is bit 48 + 5 = 53.
    ASSERT_EQ(Decode(repaired).repairedBit, 53);
    // Must come before the all-call, which makes the same reply acceptable.
    EXPECT_FALSE(Decode(df4).crcOk);
    ASSERT_TRUE(Decode(gen::ModeSAllCall(0xABCDEF)).crcOk);
    EXPECT_TRUE(Decode(df4).crcOk);
}

TEST_F(AdsbFields, SquawkRoundTripsThroughTheIdentityBitOrder) {
    clock.seconds = 1700000000;
    // Identity replies carry address parity and would be refused without this.
    Handle(gen::ModeSAllCall(kKlm));
    // The digits are octal but kept as a decimal number. Their bits are interleaved in the field,
    // and 1234 and 4567, with four different digits, show up any pair that is swapped.
    for (int squawk : {7700, 7500, 1200, 7600, 1234, 4567, 0}) {
        const AdsbMessage m = Decode(gen::ModeSSurveillance(5, kKlm, 0, 0, 0, gen::ModeSIdentityField(squawk)));
        ASSERT_TRUE(m.crcOk);
        EXPECT_EQ(m.squawk, squawk);
    }
}

TEST_F(AdsbFields, SurveillanceFieldsAndTexts) {
    Handle(gen::ModeSAllCall(kKlm));
    // 3, 17 and 45 are the flight status, DR and UM that the text repeats.
    const std::string df4 = Handle(gen::ModeSSurveillance(4, kKlm, 3, 17, 45, gen::ModeSAltitudeField(12500)));
    EXPECT_NE(df4.find("DF 4: Surveillance, Altitude Reply.\n"
                       "  Flight Status  : ALERT,  On the ground\n"
                       "  DR             : 17\n"
                       "  UM             : 45\n"
                       "  Altitude       : 12500 feet\n"
                       "  ICAO Address   : 4840d6\n\r\n"),
              std::string::npos)
        << df4;
    const std::string df21 = Handle(gen::ModeSSurveillance(21, kKlm, 5, 0, 0, gen::ModeSIdentityField(7500)));
    EXPECT_NE(df21.find("DF 21: Comm-B, Identity Reply.\n"
                        "  Flight Status  : Special Position Identification. Airborne or Ground\n"
                        "  DR             : 0\n"
                        "  UM             : 0\n"
                        "  Squawk         : 7500\n"
                        "  ICAO Address   : 4840d6\n"),
              std::string::npos)
        << df21;
    const std::string df11 = Handle(gen::ModeSAllCall(0x123456, 2));
    EXPECT_NE(df11.find("DF 11: All Call Reply.\n  Capability  : Level 3 (DF0,4,5,11,20,21)\n  ICAO Address: 123456\n"),
              std::string::npos);
    // Metric altitude: the M bit.
    const AdsbMessage metric = Decode(gen::ModeSSurveillance(0, kKlm, 0, 0, 0, 0x40));
    EXPECT_TRUE(metric.altitudeMeters);
    // With the metric flag set no value is worked out, and the altitude stays 0.
    EXPECT_EQ(metric.altitude, 0);
}

TEST_F(AdsbFields, GoldenDescriptionOfKlm1023) {
    const std::string text = Handle(gen::HexBytes(kKlmHex));
    // The time comes from the fixture's clock, which formats in UTC, so the text does not depend
    // on the machine's time zone.
    EXPECT_EQ(text,
              "Tue Nov 14 22:13:20 2023\n"
              "*8d4840d6202cc371c32ce0576098;\n"
              "CRC: 576098 (ok)\n"
              "DF 17: ADS-B message.\n"
              "  Capability     : 5 (Level 2+3+4 (DF0,4,5,11,20,21,24,code7 - is on airborne))\n"
              "  ICAO Address   : 4840d6\n"
              "  Extended Squitter  Type: 4\n"
              "  Extended Squitter  Sub : 0\n"
              "  Extended Squitter  Name : Aircraft Identification and Category\n"
              "    Aircraft Type  : Aircraft Type A\n"
              "    Identification : KLM1023 \n"
              "\r\n");
    // The standard-output copy spells the name line without the blank before the colon.
    EXPECT_NE(console.pending.find("  Extended Squitter  Name: Aircraft Identification and Category\n"),
              std::string::npos);
    EXPECT_EQ(console.pending.find("Name : "), std::string::npos);
}

TEST_F(AdsbFields, OtherFormatsGiveOnlyRawAndCrcLines) {
    // Makes the address known, since the DF 16 frame below can only be verified by it.
    Handle(gen::ModeSAllCall(kKlm));
    // DF 16 with its address/parity field.
    const std::string text = Handle(gen::ModeSSurveillance(16, kKlm, 0, 0, 0, gen::ModeSAltitudeField(5000)));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Count(text, "\n"), 3 + 1) << text;  // time, raw, CRC and the separating line
    // This notice goes to the console only and so is not among the four lines counted above.
    EXPECT_NE(console.pending.find("DF 16 with good CRC received (decoding still not implemented).\n"),
              std::string::npos);
}

TEST_F(AdsbFields, UnrecognisedSquitterTypesSaySo) {
    // The type takes the upper five bits and the subtype the lower three. Type 28 with subtype 1
    // has a name, but its fields are not decoded.
    const std::uint8_t me[7] = {static_cast<std::uint8_t>(28 << 3 | 1), 0, 0, 0, 0, 0, 0};
    const std::string text = Handle(gen::ModeSSquitter(kKlm, 5, me));
    EXPECT_NE(text.find("  Extended Squitter  Name : Extended Squitter Aircraft Status (Emergency)\n"
                        "    Unrecognized ME type: 28 subtype: 1\n"),
              std::string::npos)
        << text;
}

TEST_F(AdsbFields, MeTypeNames) {
    // Many pairs sit at the edge of a range or of the valid subtypes: 19 with 4 still has a name,
    // 19 with 5 has none.
    struct Case {
        int type, sub;
        const char* name;
    } cases[] = {{1, 0, "Aircraft Identification and Category"}, {8, 0, "Surface Position"},
                 {18, 0, "Airborne Position (Baro Altitude)"},  {19, 4, "Airborne Velocity"},
                 {19, 5, "Unknown"},                            {22, 0, "Airborne Position (GNSS Height)"},
                 {23, 0, "Test Message"},                       {23, 1, "Unknown"},
                 {24, 1, "Surface System Status"},              {28, 2, "Extended Squitter Aircraft Status (1090ES TCAS RA)"},
                 {29, 1, "Target State and Status Message"},    {31, 0, "Aircraft Operational Status Message"},
                 {0, 0, "Unknown"}};
    for (const Case& c : cases) EXPECT_STREQ(CAdsbDecoder::MeTypeName(c.type, c.sub), c.name) << c.type << "/" << c.sub;
}

TEST_F(AdsbFields, TrackedAircraftCollectsItsFields) {
    clock.seconds = 1700000000;
    clock.minuteMs = 30000;
    Handle(gen::HexBytes("8D40621D58C382D690C8AC2863A7"));
    clock.seconds = 1700000001;
    clock.minuteMs = 31000;
    Handle(gen::HexBytes("8D40621D58C386435CC412692AD6"));
    Handle(gen::ModeSIdentification(0x40621D, 3, "EZY12AB"));
    clock.seconds = 1700000005;
    // Direction 0 is east and 1 is south, so 300 and 400 give a speed of 500.
    Handle(gen::ModeSVelocity(0x40621D, 0, 300, 1, 400, 0, 0, 10));
    const AdsbAircraftRecord r = Aircraft(0x40621D);
    EXPECT_EQ(r.addressText.View(), "40621d");
    EXPECT_EQ(r.flight.View(), "EZY12AB ");
    EXPECT_EQ(r.altitude, 38000);
    EXPECT_EQ(r.speed, 500);
    EXPECT_EQ(r.heading, 143);  // atan2(300, -400) = 143.13 degrees
    EXPECT_NEAR(r.latitude, 52.2657802, 1e-6);
    EXPECT_NEAR(r.longitude, 3.9389125, 1e-6);
    // Two position halves, one identification and one velocity.
    EXPECT_EQ(r.messageCount, 4);
    EXPECT_EQ(r.lastDf, 17);
    EXPECT_EQ(r.seenTime, 1700000005);
    // The time of the last message, not of the one before it.
    EXPECT_EQ(r.timeText.View(), "Tue Nov 14 22:13:25 2023\n");
}

TEST_F(AdsbFields, TheThousandAndFirstAircraftGoesToEntryZero) {
    for (std::uint32_t k = 0; k < 1000; ++k) Handle(gen::ModeSAllCall(0x100000 + k));
    // Count is the next entry to write and wraps to 0 after 1000 aircraft; it is not the number of
    // rows.
    EXPECT_EQ(table.Count(), 0);
    Handle(gen::ModeSAllCall(0xFFFFFE));
    EXPECT_EQ(table.Count(), 1);
    std::vector<AdsbAircraftTable::Row> rows;
    table.CopyChanged(rows);
    // All rows stay in use; the new aircraft replaces the oldest, 100000, and entry 1 is
    // untouched.
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].record.address, 0xFFFFFE);
    EXPECT_EQ(rows[1].record.address, 0x100001);
}

TEST_F(AdsbFields, PrintSwitchOffStillTracksButDescribesNothing) {
    dec.TogglePrint();
    EXPECT_FALSE(dec.Print());
    EXPECT_EQ(Handle(gen::HexBytes(kKlmHex)), "");
    EXPECT_EQ(console.pending, "");
    EXPECT_EQ(Aircraft(kKlm).flight.View(), "KLM1023 ");
    // Setup switches printing back on.
    dec.Setup();
    EXPECT_TRUE(dec.Print());
}

TEST_F(AdsbFields, SetupWritesTheInteractiveHeaderOnlyWhenTheFileIsAbsent) {
    auto read = [] { return ReadBytes(CAdsbDecoder::kInteractiveFile); };
    const std::string header = "ICAO\tFlightNumber\tAlt\tSpeed\tAngle\tLatitude\tLongitude\tMCount\tLastMsg\tMessageTime\r\n";
    EXPECT_EQ(read(), header);  // the fixture's Setup made it
    { std::ofstream(CAdsbDecoder::kInteractiveFile, std::ios::app | std::ios::binary) << "line\r\n"; }
    // Setup runs a second time on an existing file: the added line must survive and the header
    // must not be repeated.
    dec.Release();
    dec.Setup();
    EXPECT_EQ(read(), header + "line\r\n");
}

TEST_F(AdsbFields, SetupEmptiesTheTableAndTheAddressCache) {
    Handle(gen::ModeSAllCall(kKlm));
    EXPECT_EQ(table.Count(), 1);
    dec.Release();
    dec.Setup();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.RowsInUse(), 0);
    // The clock has not moved, so only the emptied address cache can explain the refusal.
    EXPECT_FALSE(Decode(gen::ModeSSurveillance(4, kKlm, 0, 0, 0, gen::ModeSAltitudeField(38000))).crcOk);
}

}  // namespace
