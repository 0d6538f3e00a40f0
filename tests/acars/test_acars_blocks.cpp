// The byte state machine and the block check, fed bytes as the demodulator hands them over (from
// the first SYN): parity and CRC repairs, what is dropped, the DEL ending, uplink and downlink field
// splits, the 240-byte limit, the status text and the table's wrap after 1000 messages.

#include <functional>
#include <string>

#include "tests/acars/acars_fixture.h"

using namespace acars_test;

namespace {

class AcarsBlockTest : public AcarsTest {};

// Index into the bytes from the first SYN of the checked text's byte p (SYN SYN SOH come first),
// and of the two BCS bytes.
constexpr std::size_t Text(std::size_t p) { return 3 + p; }

struct BlockCase {
    const char* name;
    std::function<void(gen::AcarsFrame&)> frame;        // changes to the default downlink
    std::function<void(std::vector<std::uint8_t>&)> hit;  // errors made on the way, from the first SYN
    int records;                                          // 0: dropped
    const char* errors;                                   // the log header's "E:n", when stored
    std::function<void(const AcarsMessageRecord&)> check;
};

void Flip(std::vector<std::uint8_t>& b, std::size_t i, int bit) { b[i] ^= static_cast<std::uint8_t>(1u << bit); }
void Nothing(gen::AcarsFrame&) {}
void NoHit(std::vector<std::uint8_t>&) {}
void AsSent(const AcarsMessageRecord& r) {
    EXPECT_EQ(r.mode.View(), "2");
    EXPECT_EQ(r.registration.View(), "N12345");
    EXPECT_EQ(r.label.View(), "H1");
    EXPECT_EQ(r.messageId.View(), "1");
    EXPECT_EQ(r.messageNumber.View(), "M01A");
    EXPECT_EQ(r.flightId.View(), "AB1234");
    EXPECT_EQ(r.text.View(), "HELLO");
}
// Byte 13 onwards of the default downlink: "M01A" "AB1234" "HELLO" ETX; its length is 29.
constexpr std::size_t kEtxAt = 28;

TEST_F(AcarsBlockTest, ChecksRepairsAndSplitsBlocks) {
    const std::string longText(240 - 24, 'T');
    const BlockCase cases[] = {
        {"a good downlink", Nothing, NoHit, 1, "E:0", AsSent},
        {"the parity bit of one byte", Nothing, [](auto& b) { Flip(b, Text(15), 7); }, 1, "E:1", AsSent},
        {"a data bit of one byte", Nothing, [](auto& b) { Flip(b, Text(20), 3); }, 1, "E:1", AsSent},
        {"a data bit of the mode", Nothing, [](auto& b) { Flip(b, Text(0), 0); }, 1, "E:1", AsSent},
        {"two bits of one byte (parity intact)", Nothing,
         [](auto& b) {
             Flip(b, Text(22), 1);
             Flip(b, Text(22), 4);
         },
         1, "E:0", AsSent},
        {"a bit of the first check byte", Nothing, [](auto& b) { Flip(b, Text(kEtxAt + 1), 5); }, 1, "E:0", AsSent},
        {"a bit of the second check byte", Nothing, [](auto& b) { Flip(b, Text(kEtxAt + 2), 0); }, 1, "E:0", AsSent},
        {"three bytes of bad parity", Nothing,
         [](auto& b) {
             Flip(b, Text(2), 6);
             Flip(b, Text(14), 7);
             Flip(b, Text(25), 0);
         },
         1, "E:3", AsSent},
        {"four bytes of bad parity", Nothing,
         [](auto& b) {
             for (std::size_t p : {2u, 14u, 20u, 25u}) Flip(b, Text(p), 7);
         },
         0, nullptr, nullptr},
        {"two double-bit errors in two bytes", Nothing,
         [](auto& b) {
             Flip(b, Text(15), 1);
             Flip(b, Text(15), 2);
             Flip(b, Text(24), 0);
             Flip(b, Text(24), 6);
         },
         0, nullptr, nullptr},
        {"a parity error whose bit the CRC does not explain", Nothing,
         [](auto& b) {
             Flip(b, Text(15), 7);
             Flip(b, Text(24), 0);
             Flip(b, Text(24), 6);
         },
         0, nullptr, nullptr},
        {"a lost ETX: the DEL ends the block", Nothing, [](auto& b) { Flip(b, Text(kEtxAt), 7); }, 1, "E:1", AsSent},
        {"an ETB ends a block that more blocks follow", [](auto& f) { f.etb = true; }, NoHit, 1, "E:0", AsSent},
        {"an uplink by its block id", [](auto& f) {
             f.blockId = 'B';
             f.downlink = false;
             f.text = "M01AAB1234HELLO";
         },
         NoHit, 1, "E:0",
         [](const AcarsMessageRecord& r) {
             EXPECT_EQ(r.messageId.View(), "B");
             EXPECT_EQ(r.messageNumber.View(), "");
             EXPECT_EQ(r.flightId.View(), "");
             EXPECT_EQ(r.text.View(), "M01AAB1234HELLO");
         }},
        {"an uplink by its mode", [](auto& f) {
             f.mode = 'a';
             f.blockId = '5';
             f.downlink = false;
             f.text = "UPLINK TEXT";
         },
         NoHit, 1, "E:0",
         [](const AcarsMessageRecord& r) {
             EXPECT_EQ(r.mode.View(), "a");
             EXPECT_EQ(r.messageNumber.View(), "");
             EXPECT_EQ(r.text.View(), "UPLINK TEXT");
         }},
        {"a downlink from a ground station mode above 'Z'", [](auto& f) { f.mode = ']'; }, NoHit, 1, "E:0",
         [](const AcarsMessageRecord& r) {
             EXPECT_EQ(r.mode.View(), "]");
             EXPECT_EQ(r.messageNumber.View(), "M01A");
             EXPECT_EQ(r.flightId.View(), "AB1234");
             EXPECT_EQ(r.text.View(), "HELLO");
         }},
        {"ETX at byte 12: no text", [](auto& f) { f.noText = true; }, NoHit, 1, "E:0",
         [](const AcarsMessageRecord& r) {
             EXPECT_EQ(r.registration.View(), "N12345");
             EXPECT_EQ(r.messageNumber.View(), "");
             EXPECT_EQ(r.flightId.View(), "");
             EXPECT_EQ(r.text.View(), "");
         }},
        {"a short downlink stops its number and flight id before the end", [](auto& f) {
             f.number = "M0";
             f.flightId.clear();
             f.text.clear();
         },
         NoHit, 1, "E:0",
         [](const AcarsMessageRecord& r) {
             EXPECT_EQ(r.messageNumber.View(), "M0");
             EXPECT_EQ(r.flightId.View(), "");
             EXPECT_EQ(r.text.View(), "");
         }},
        {"a DEL as the label's second character reads as 'd'", [](auto& f) { f.label = std::string("_\x7F"); }, NoHit, 1,
         "E:0", [](const AcarsMessageRecord& r) { EXPECT_EQ(r.label.View(), "_d"); }},
        {"an address of dots and letters loses its dots", [](auto& f) { f.address = "N.1.2"; }, NoHit, 1, "E:0",
         [](const AcarsMessageRecord& r) { EXPECT_EQ(r.registration.View(), "N12"); }},
        {"240 bytes, the most a block holds", [&](auto& f) { f.text = longText; }, NoHit, 1, "E:0",
         [&](const AcarsMessageRecord& r) { EXPECT_EQ(r.text.View(), longText); }},
        {"241 bytes", [&](auto& f) { f.text = longText + "U"; }, NoHit, 0, nullptr, nullptr},
        {"much longer than 240 bytes", [&](auto& f) { f.text = longText + longText; }, NoHit, 0, nullptr, nullptr},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTempCwd dir;
        AcarsMessageTable t;
        AcarsChannel one;
        acars_init_channel(one, &t);
        gen::AcarsFrame f;
        c.frame(f);
        std::vector<std::uint8_t> bytes = FromSyn(gen::MakeAcarsBurst(f));
        c.hit(bytes);
        // One byte of noise after the transmission.
        bytes.push_back(0x55);
        for (std::uint8_t b : bytes) acars_decode_byte(one, b);
        std::vector<AcarsMessageTable::Row> rows;
        ASSERT_EQ(t.CopyChanged(rows), c.records);
        // Whatever the outcome, the machine is hunting for the next SYN.
        EXPECT_EQ(one.state, kAcarsHunting);
        const std::string log = ReadBytes(kAcarsLogFileName);
        if (c.records == 0) {
            EXPECT_TRUE(log.empty());
            continue;
        }
        EXPECT_NE(log.find(c.errors), std::string::npos) << log;
        c.check(rows[0].record);
    }
}

// Five bytes of even parity while a block is received give it up before its end.
TEST_F(AcarsBlockTest, FiveParityErrorsWhileReceivingReset) {
    std::vector<std::uint8_t> bytes = FromSyn(gen::MakeAcarsBurst(gen::AcarsFrame{}));
    for (std::size_t p : {13u, 14u, 15u, 16u, 17u}) Flip(bytes, Text(p), 7);
    // Up to the fifth bad byte only.
    bytes.resize(Text(17) + 1);
    FeedBytes(bytes);
    EXPECT_EQ(ch.state, kAcarsHunting);
    EXPECT_EQ(ch.wantedBits, 1);
    EXPECT_EQ(table.Count(), 0);
}

// A block too short to hold its header is dropped at the check.
TEST_F(AcarsBlockTest, ABlockOfFewerThan13BytesIsDropped) {
    std::vector<std::uint8_t> bytes = {0x16, 0x16, 0x01};
    std::vector<std::uint8_t> text;
    for (char c : std::string("2.N1234")) text.push_back(gen::AcarsOddParity(static_cast<std::uint8_t>(c)));
    text.push_back(0x83);
    const std::uint16_t bcs = gen::AcarsBcs(text.data(), text.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(static_cast<std::uint8_t>(bcs & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(bcs >> 8));
    FeedBytes(bytes);
    EXPECT_EQ(ch.state, kAcarsAfterBlock);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(Status(), "Sync Data");
}

TEST_F(AcarsBlockTest, SynAndSohAreNeededBeforeAText) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int state;
        int wanted;
    } cases[] = {
        {"anything while hunting slides by one bit", {0x55}, kAcarsHunting, 1},
        {"SYN", {0x16}, kAcarsSecondSyn, 8},
        {"SYN and another byte", {0x16, 0x55}, kAcarsHunting, 1},
        {"SYN SYN", {0x16, 0x16}, kAcarsStart, 8},
        {"SYN SYN and no SOH", {0x16, 0x16, 0x02}, kAcarsHunting, 1},
        {"SYN SYN SOH", {0x16, 0x16, 0x01}, kAcarsText, 8},
        {"inverted SYN", {0xE9}, kAcarsSecondSyn, 8},
        {"SYN then an inverted SYN waits for the second SYN again", {0x16, 0xE9}, kAcarsSecondSyn, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcarsChannel one;
        acars_init_channel(one, &table);
        for (std::uint8_t b : c.bytes) acars_decode_byte(one, b);
        EXPECT_EQ(one.state, c.state);
        EXPECT_EQ(one.wantedBits, c.wanted);
    }
}

// An inverted SYN turns the bit phase by two steps (every later bit read the other way up), in
// place of either SYN, and the block after it still decodes.
TEST_F(AcarsBlockTest, AnInvertedSynInEitherPlaceInvertsTheLaterBits) {
    std::vector<std::uint8_t> bytes = FromSyn(gen::MakeAcarsBurst(gen::AcarsFrame{}));
    bytes.insert(bytes.begin() + 1, 0xE9);
    FeedBytes(bytes);
    EXPECT_EQ(ch.bitPhase & 3, 2);
    EXPECT_EQ(table.Count(), 1);
    bytes[0] = 0xE9;
    FeedBytes(bytes);
    EXPECT_EQ(ch.bitPhase & 3, 2);  // turned twice more
    EXPECT_EQ(table.Count(), 2);
}

TEST_F(AcarsBlockTest, StatusTextIsEmptyUntilABlockOrMoreThan20Resets) {
    EXPECT_EQ(Status(), "");
    const std::vector<std::uint8_t> falseStart = {0x16, 0x55};  // SYN, then not a SYN: a reset
    for (int i = 0; i < 21; ++i) FeedBytes(falseStart);
    EXPECT_EQ(ch.failures, 21);
    EXPECT_EQ(Status(), "");
    FeedBytes(falseStart);
    EXPECT_EQ(Status(), "No Sync");
    EXPECT_EQ(ch.failures, 1);
    FeedFrame(gen::AcarsFrame{});
    EXPECT_EQ(Status(), "Sync Data");
    // The byte after a block resets: counted as the first failure since it.
    EXPECT_EQ(ch.failures, 1);
    for (int i = 0; i < 20; ++i) FeedBytes(falseStart);
    EXPECT_EQ(Status(), "Sync Data");
    FeedBytes(falseStart);
    FeedBytes(falseStart);
    EXPECT_EQ(Status(), "No Sync");
}

// The message table holds 1000 messages; the 1001st replaces entry 0.
TEST_F(AcarsBlockTest, The1001stMessageGoesToEntryZero) {
    for (int i = 0; i < kAcarsMessageEntries + 1; ++i) {
        gen::AcarsFrame f;
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i % 10000);
        f.number = number;
        FeedFrame(f);
    }
    EXPECT_EQ(table.Count(), 1);
    std::vector<AcarsMessageTable::Row> rows;
    ASSERT_EQ(table.CopyChanged(rows), kAcarsMessageEntries);
    EXPECT_EQ(rows[0].index, 0);
    EXPECT_EQ(rows[0].record.messageNumber.View(), "1000");
    EXPECT_EQ(rows[1].record.messageNumber.View(), "0001");
    EXPECT_EQ(rows[999].record.messageNumber.View(), "0999");
}

}  // namespace
