// A good block's log block and table entry: the log text byte for byte (CR LF on disk), the
// acknowledge and uplink variants, ETB, the airport fields of every label rule (and no match for a
// text too short for its rule), the schedule rule, and a message kept in the table when the log
// cannot be written.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/acars/acars_fixture.h"

using namespace acars_test;

namespace {

// Follows a good ACARS block to its two outputs, the log text and the table record, and checks the
// airport fields that the label rules read from its text. Tests on the fixture push a generated
// frame through the byte machine with FeedFrame and then look at Log() or Records(). The formatter
// and label tests skip that path: they fill a message with Made and pass it straight to
// acars_format_message or acars_parse_label. Formatter results therefore have bare line feeds,
// while the log read back from disk has CR LF.
class AcarsMessageTest : public AcarsTest {};

// The default downlink through the byte machine: no demodulator ran, so the level average is 0
// and the level reads as silence.
TEST_F(AcarsMessageTest, GoldenLogBlock) {
    FeedFrame(gen::AcarsFrame{});
    EXPECT_EQ(Log(),
              "\r\n[#1 (L:-99 E:0)  --------------------------------\r\n"
              "Mode : 2 Label : H1 Id : 1 Nak\r\n"
              "Aircraft reg: N12345 Flight id: AB1234\r\n"
              "No: M01A\r\n"
              "HELLO\r\n");
    // A second message appends its own block.
    FeedFrame(gen::AcarsFrame{});
    // Only the length is compared: equal frames give equally long blocks, so twice the size shows
    // that the second was appended and the first kept.
    EXPECT_EQ(Log().size(), 2 * std::string("\r\n[#1 (L:-99 E:0)  --------------------------------\r\n"
                                             "Mode : 2 Label : H1 Id : 1 Nak\r\n"
                                             "Aircraft reg: N12345 Flight id: AB1234\r\n"
                                             "No: M01A\r\n"
                                             "HELLO\r\n")
                                     .size());
}

// Level, parity errors and channel keep their defaults, which the formatter prints as "L: +0",
// "E:0" and "#1". The strings go through "%s" with the size of their array, so they end in a null,
// per cent signs are copied unchanged, and a text too long for its array would be cut without
// notice.
AcarsMessage Made(const char* label, const char* text) {
    AcarsMessage m;
    m.mode = '2';
    std::snprintf(m.registration, sizeof m.registration, "%s", "N12345");
    // NAK is the value that prints as "Nak"; the acknowledgement case below replaces it with 'A'
    // and expects "Ack : A".
    m.acknowledge = kAcarsNak;
    std::snprintf(m.label, sizeof m.label, "%s", label);
    m.blockId = '1';
    std::snprintf(m.number, sizeof m.number, "%s", "M01A");
    std::snprintf(m.flightId, sizeof m.flightId, "%s", "AB1234");
    std::snprintf(m.text, sizeof m.text, "%s", text);
    m.blockEnd = kAcarsEtx;
    return m;
}

TEST(AcarsLogText, Variants) {
    const struct {
        const char* name;
        // A change touches just the fields its case is about, so the rest of the expected text is
        // that of the unchanged H1 message.
        std::function<void(AcarsMessage&)> change;
        // The level fills three places including its sign, so 5 gives " +5" and -23 gives "-23".
        // Channel 0 is shown as #1.
        const char* expected;
    } cases[] = {
        {"level and errors", [](AcarsMessage& m) { m.level = 5, m.parityErrors = 2, m.channel = 0; },
         "\n[#1 (L: +5 E:2)  --------------------------------\nMode : 2 Label : H1 Id : 1 Nak\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo: M01A\nHELLO\n"},
        {"negative level", [](AcarsMessage& m) { m.level = -23; },
         "\n[#1 (L:-23 E:0)  --------------------------------\nMode : 2 Label : H1 Id : 1 Nak\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo: M01A\nHELLO\n"},
        {"an acknowledgement", [](AcarsMessage& m) { m.acknowledge = 'A'; },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : 2 Label : H1 Id : 1 Ack : A\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo: M01A\nHELLO\n"},
        {"a short number is right-aligned", [](AcarsMessage& m) { std::snprintf(m.number, sizeof m.number, "7"); },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : 2 Label : H1 Id : 1 Nak\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo:    7\nHELLO\n"},
        {"an uplink mode has no flight id or number",
         [](AcarsMessage& m) {
             // The mode letter and the two emptied fields change together. What remains is the
             // blank after the registration, and the whole "No:" line is gone.
             m.mode = 'b';
             m.number[0] = m.flightId[0] = '\0';
         },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : b Label : H1 Id : 1 Nak\n"
         "Aircraft reg: N12345 \nHELLO\n"},
        {"no block id: no id, acknowledge or aircraft", [](AcarsMessage& m) { m.blockId = 0; },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : 2 Label : H1 \nHELLO\n"},
        {"no text, ETB", [](AcarsMessage& m) {
             // An empty text leaves no empty line behind, and ETB gets a line of its own; the
             // cases that end in ETX show no such line.
             m.text[0] = '\0';
             m.blockEnd = kAcarsEtb;
         },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : 2 Label : H1 Id : 1 Nak\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo: M01A\nETB\n"},
        {"a label rule that matches", [](AcarsMessage& m) {
             // The text is read by position: EGLL at 0, then 1201, 1215, 1247 and 1305 from 4, 8,
             // 12 and 16, four characters skipped, and KJFK at 24. The log lists gate times before
             // wheel times, so its order differs from the text. Fields left empty, here the
             // estimated arrival, get no line.
             std::snprintf(m.label, sizeof m.label, "Q1");
             std::snprintf(m.text, sizeof m.text, "EGLL1201121512471305....KJFK");
         },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : 2 Label : Q1 Id : 1 Nak\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo: M01A\nEGLL1201121512471305....KJFK\n"
         "##########################\nDestination Airport : KJFK\nDeparture Airport : EGLL\n"
         "Gate out Time : 1201\nGate in Time : 1305\nWheels off Time : 1215\nWheels on Time : 1247\n"},
        {"a text with per-cent signs is printed as it is", [](AcarsMessage& m) {
             std::snprintf(m.text, sizeof m.text, "%s", "100%s %n %d");
         },
         "\n[#1 (L: +0 E:0)  --------------------------------\nMode : 2 Label : H1 Id : 1 Nak\n"
         "Aircraft reg: N12345 Flight id: AB1234\nNo: M01A\n100%s %n %d\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no change leaks into the next one.
        AcarsMessage m = Made("H1", "HELLO");
        c.change(m);
        EXPECT_EQ(acars_format_message(m), c.expected);
    }
}

// Joins the filled fields as "name=value" in a fixed order, for example "dst=KJFK eta=1234".
// Comparing the whole string catches a field filled by mistake as well as one that is missing.
std::string FieldsText(const AcarsAirportFields& f) {
    std::string s;
    const std::pair<const char*, const char*> all[] = {{"dst", f.destination}, {"dep", f.departure},
                                                       {"eta", f.arrival},     {"gout", f.gateOut},
                                                       {"gin", f.gateIn},      {"woff", f.wheelsOff},
                                                       {"won", f.wheelsOn}};
    for (const auto& [name, value] : all)
        if (value[0]) s += std::string(s.empty() ? "" : " ") + name + "=" + value;
    return s;
}

// Each rule with a text of exactly the length it reads; the same text one character shorter must
// not match (nor read past the text).
TEST(AcarsLabelRules, EveryRuleFillsItsFieldsAndAShortTextDoesNotMatch) {
    // The x runs, dots and alphabet runs only hold places. Label 10, for instance, reads ARR01,
    // skips seven characters, then takes KJFK at 12 and 1234 at 16, which uses all 20 characters.
    const struct {
        const char* label;
        const char* text;
        const char* fields;
    } cases[] = {
        {"10", "ARR01xxxxxxxKJFK1234", "dst=KJFK eta=1234"},
        {"11", "ABCDEFGHIJKLM/DS KJFK/ETA 1234", "dst=KJFK eta=1234"},
        {"12", "EGLL,KJFK", "dst=KJFK dep=EGLL"},
        {"1G", "EGLL,KJFK", "dst=KJFK dep=EGLL"},
        {"83", "EGLL,KJFK", "dst=KJFK dep=EGLL"},
        {"15", "FST01EGLLKJFK", "dst=KJFK dep=EGLL"},
        {"17", "ETA 1234,EGLL,KJFK", "dst=KJFK dep=EGLL eta=1234"},
        {"20", "RSTxxxxxxxxxxxxxxxxxxxEGLLKJFK", "dst=KJFK dep=EGLL"},
        {"21", "ABCDEF,EGLL,KJFK", "dst=KJFK dep=EGLL"},
        {"26", "VER/077\nSCH/AB123/EGLL/KJFK\nETA/1530", "dst=KJFK dep=EGLL eta=1530"},
        {"RB", "VER/077xx\nSCH/AB123/EGLL/KJFK", "dst=KJFK dep=EGLL"},
        {"2N", "TKO01ABCDEF/ABCDEFGHEGLLKJFK", "dst=KJFK dep=EGLL"},
        {"2Z", "KJFK", "dst=KJFK"},
        {"33", ",xxxxxxxxxxxxxxxxxxx,EGLL,KJFK", "dst=KJFK dep=EGLL"},
        {"39", "GTA01xxxxxxxxxx/xxxxxxxxEGLLKJFK", "dst=KJFK dep=EGLL"},
        {"44", "POS02xxxxxxxxxxxxxxxxxx,KJFK,1234", "dst=KJFK eta=1234"},
        {"45", "AKJFK", "dst=KJFK"},
        {"80", "ABCDEF/DEST KJFK", "dst=KJFK"},
        {"8D", "ABCD,xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx,EGLL,KJFK", "dst=KJFK dep=EGLL"},
        {"8E", "KJFK,1234", "dst=KJFK eta=1234"},
        {"8S", "KJFK,1234", "dst=KJFK eta=1234"},
        {"B9", "/KJFK", "dst=KJFK"},
        {"Q1", "EGLL1201121512471305....KJFK", "dst=KJFK dep=EGLL gout=1201 gin=1305 woff=1215 won=1247"},
        {"Q2", "EGLL1234", "dep=EGLL eta=1234"},
        {"QA", "EGLL1201", "dep=EGLL gout=1201"},
        {"QH", "EGLL1201", "dep=EGLL gout=1201"},
        {"QB", "EGLL1215", "dep=EGLL woff=1215"},
        {"QC", "EGLL1247", "dep=EGLL won=1247"},
        {"QD", "EGLL1305", "dep=EGLL gin=1305"},
        {"QE", "EGLL1201KJFK", "dst=KJFK dep=EGLL gout=1201"},
        {"QF", "EGLL1215KJFK", "dst=KJFK dep=EGLL woff=1215"},
        {"QG", "EGLL12011305", "dep=EGLL gout=1201 gin=1305"},
        {"QK", "EGLL1247KJFK", "dst=KJFK dep=EGLL won=1247"},
        {"QL", "KJFK....1305.EGLL", "dst=KJFK dep=EGLL gin=1305"},
        {"QM", "KJFK....EGLL", "dst=KJFK dep=EGLL"},
        {"QN", "....KJFK1234", "dst=KJFK eta=1234"},
        {"QP", "EGLLKJFK1201", "dst=KJFK dep=EGLL gout=1201"},
        {"QQ", "EGLLKJFK1215", "dst=KJFK dep=EGLL woff=1215"},
        {"QR", "EGLLKJFK1247", "dst=KJFK dep=EGLL won=1247"},
        {"QS", "EGLLKJFK1305", "dst=KJFK dep=EGLL gin=1305"},
        {"QT", "EGLLKJFK12011305", "dst=KJFK dep=EGLL gout=1201 gin=1305"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.text);
        // The same object serves both calls below, so the second one starts with the fields of the
        // first.
        AcarsAirportFields f;
        ASSERT_TRUE(acars_parse_label(Made(c.label, c.text), f));
        EXPECT_EQ(FieldsText(f), c.fields);
        std::string shorter = c.text;
        // Dropping one character cuts into the last thing the rule reads: "AKJFK" becomes "AKJF",
        // and Made puts the null right after it.
        shorter.pop_back();
        EXPECT_FALSE(acars_parse_label(Made(c.label, shorter.c_str()), f));
        // A failed match has to clear the fields, because f still held the values of the full text
        // when the call began.
        EXPECT_EQ(FieldsText(f), "");
    }
}

TEST(AcarsLabelRules, ConditionsThatFailDoNotMatch) {
    // For labels 10 to B9 the text has the length of the matching one above with a single
    // character changed, so the marker and not the length makes it fail. The H1 row borrows the Q1
    // text and the empty label the 2Z text: the label picks the rule, whatever the text looks
    // like.
    const struct {
        const char* label;
        const char* text;
    } cases[] = {
        {"10", "ARR02xxxxxxxKJFK1234"},
        {"11", "ABCDEFGHIJKLM/DX KJFK/ETA 1234"},
        {"12", "EGLL.KJFK"},
        {"17", "ETA 1234,EGLL.KJFK"},
        {"33", ".xxxxxxxxxxxxxxxxxxx,EGLL,KJFK"},
        {"45", "BKJFK"},
        {"B9", "\\KJFK"},
        {"26", "VER/076\nSCH/AB123/EGLL/KJFK"},
        {"26", "VER/077\nSCX/AB123/EGLL/KJFK"},
        {"26", "VER/077 SCH/AB123/EGLL/KJFK"},
        {"26", "VER/077\nSCH/AB123/EGLL/KJFK\nETX/1530"},
        {"H1", "EGLL1201121512471305....KJFK"},
        {"", "KJFK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.text);
        AcarsAirportFields f;
        EXPECT_FALSE(acars_parse_label(Made(c.label, c.text), f));
    }
}

// Line feeds inside a message's text are line breaks of the log file too: CR LF on disk.
TEST_F(AcarsMessageTest, LineFeedsInTheTextBecomeCrLf) {
    gen::AcarsFrame f;
    f.label = "26";
    // One break is a bare LF and the other already CR LF, so both kinds pass through the log
    // writer.
    f.text = "VER/077\nSCH/AB123/EGLL/KJFK\r\nETA/1530";
    FeedFrame(f);
    const std::string log = Log();
    EXPECT_NE(log.find("\r\nVER/077\r\nSCH/AB123/EGLL/KJFK\r\nETA/1530\r\n"), std::string::npos) << log;
    // A writer that put CR before each LF without looking would turn the existing CR LF into CR CR
    // LF.
    EXPECT_EQ(log.find("\r\r"), std::string::npos) << log;
    // The arrival time shows that the label 26 rule also matches with a CR in front of the line
    // feed before ETA.
    EXPECT_NE(log.find("##########################\r\nDestination Airport : KJFK\r\nDeparture Airport : EGLL\r\n"
                       "Estimation Time of Arrival : 1530\r\n"),
              std::string::npos)
        << log;
    const std::vector<AcarsMessageRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    // The table keeps the text as it was sent, with its mixed line ends; the conversion belongs to
    // the log file alone.
    EXPECT_EQ(records[0].text.View(), f.text);
}

TEST_F(AcarsMessageTest, AMessageReachesTheTableWhenTheLogCannotBeWritten) {
    // A directory under the log's name makes opening the file fail, even for a user whom file
    // permissions would not stop. It has to exist before the frame is fed.
    std::filesystem::create_directory(kAcarsLogFileName);
    FeedFrame(gen::AcarsFrame{});
    const std::vector<AcarsMessageRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text.View(), "HELLO");
}

// Without a table of its own given, the channel keeps one.
TEST(AcarsOutput, AChannelWithoutATableKeepsItsOwn) {
    // Declared before the channel, so the temporary directory outlives it.
    ScopedTempCwd dir;
    AcarsChannel ch;
    acars_init_channel(ch, nullptr);
    ASSERT_NE(ch.table, nullptr);
    const std::vector<std::uint8_t> bytes = [] {
        const gen::AcarsBurst b = gen::MakeAcarsBurst(gen::AcarsFrame{});
        // The first two bytes are the '+' and '*' in front of the SYN pair; the byte machine is
        // started at the first SYN.
        return std::vector<std::uint8_t>(b.bytes.begin() + 2, b.bytes.end());
    }();
    for (std::uint8_t b : bytes) acars_decode_byte(ch, b);
    EXPECT_EQ(ch.table->Count(), 1);
    EXPECT_EQ(ch.table->CopyStatus().sync.View(), "Sync Data");
}

}  // namespace
