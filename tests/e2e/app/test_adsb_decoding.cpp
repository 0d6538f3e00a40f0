// The program started in ADS-B mode on the RTL-SDR source, with librtlsdr replaced by the test
// library that serves a generated 2 MS/s recording of three aircraft (at the receiver's pace, over
// and over). Once its files show every aircraft it is closed; "adsb_out.txt" then holds the description of every
// frame sent, and "adsb-interactive.txt" the decoder's header and the refresh's lines of the three
// aircraft, the same values the ADS-B list shows.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/gen/modes_recording.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;
const std::string kFakeRtlSdr = E2E_FAKE_RTLSDR;

// The bound on the wait for the files: a loaded machine still decodes the recording many times
// over within it.
constexpr auto kDecodeTimeout = std::chrono::milliseconds(60000);
constexpr auto kPollInterval = std::chrono::milliseconds(200);
// A few refreshes after the last position: every aircraft's line then carries all its fields.
constexpr int kMinMessages = 5;
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);

std::string RawLine(const std::vector<std::uint8_t>& frame) {
    std::string s = "*";
    char hex[4];
    for (std::uint8_t b : frame) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        s += hex;
    }
    return s + ";\r\n";
}

// The last line of each aircraft in "adsb-interactive.txt" (after its header), split at the tabs,
// without its CR; a line that is not CR LF ended is left out.
std::map<std::string, std::vector<std::string>> LastLines(const std::string& text) {
    std::map<std::string, std::vector<std::string>> last;
    std::istringstream file(text);
    std::string line;
    std::getline(file, line);  // the header
    while (std::getline(file, line)) {
        if (line.empty() || line.back() != '\r') continue;
        line.pop_back();
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        last[fields.empty() ? std::string() : fields[0]] = fields;
    }
    return last;
}

using AdsbDecoding = ProgramTest;

TEST_F(AdsbDecoding, RecordingOfThreeAircraftGivesTheirDescriptionsAndInteractiveLines) {
    const gen::ModeSRecording rec = gen::MakeModeSRecording(gen::ModeSThreeAircraft());
    const std::string iq = PrivateFile("adsb_three_aircraft.u8");
    ASSERT_TRUE(gen::WriteBytesFile(iq, rec.bytes));
    config::Settings s;
    s.sourceType = SourceType::RtlSdr;
    s.mode = RadioMode::Adsb;
    s.frequencyHz = 1090000000;
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(s)));

    ASSERT_TRUE(StartProgram(kProgram, {"LD_PRELOAD=" + kFakeRtlSdr, "MARVIND_FAKE_RTLSDR_IQ=" + iq}));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << Diagnostics();
    // Until every frame is described and every aircraft's line carries its position.
    const auto deadline = std::chrono::steady_clock::now() + kDecodeTimeout;
    for (;;) {
        const std::string out = ReadBytes(WorkFile("adsb_out.txt"));
        bool all = true;
        for (const auto& frame : rec.frames) all = all && out.find(RawLine(frame)) != std::string::npos;
        const auto lines = LastLines(ReadBytes(WorkFile("adsb-interactive.txt")));
        all = all && lines.size() >= 3;
        for (const auto& [icao, fields] : lines)
            all = all && fields.size() == 10 && fields[5] != "0.000000" && std::atoi(fields[7].c_str()) >= kMinMessages;
        if (all) break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the files never showed all three aircraft\n" << Diagnostics();
        ASSERT_FALSE(Program().HasExited()) << Diagnostics();
        std::this_thread::sleep_for(kPollInterval);
    }
    ASSERT_TRUE(CloseAndWaitForExit(*main, kCloseTimeout)) << Diagnostics();
    EXPECT_EQ(Program().ExitCode(), 0) << Diagnostics();

    // Every frame sent was described, with its parity good.
    const std::string out = ReadBytes(WorkFile("adsb_out.txt"));
    ASSERT_FALSE(out.empty()) << Diagnostics();
    for (const auto& frame : rec.frames) {
        const std::string raw = RawLine(frame);
        EXPECT_NE(out.find(raw), std::string::npos) << raw;
    }
    EXPECT_EQ(out.find("(wrong)"), std::string::npos);
    EXPECT_EQ(out.find("Single bit error"), std::string::npos);
    // Whole descriptions, each line a CR LF line, each description followed by an empty line.
    EXPECT_NE(out.find("*8d4840d6202cc371c32ce0576098;\r\n"
                       "CRC: 576098 (ok)\r\n"
                       "DF 17: ADS-B message.\r\n"
                       "  Capability     : 5 (Level 2+3+4 (DF0,4,5,11,20,21,24,code7 - is on airborne))\r\n"
                       "  ICAO Address   : 4840d6\r\n"
                       "  Extended Squitter  Type: 4\r\n"
                       "  Extended Squitter  Sub : 0\r\n"
                       "  Extended Squitter  Name : Aircraft Identification and Category\r\n"
                       "    Aircraft Type  : Aircraft Type A\r\n"
                       "    Identification : KLM1023 \r\n"
                       "\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("  ICAO Address   : 3c6586\r\n"
                       "  Extended Squitter  Type: 19\r\n"
                       "  Extended Squitter  Sub : 1\r\n"
                       "  Extended Squitter  Name : Airborne Velocity\r\n"
                       "    EW direction      : 0\r\n"
                       "    EW velocity       : 300\r\n"
                       "    NS direction      : 0\r\n"
                       "    NS velocity       : 400\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("DF 11: All Call Reply.\r\n"
                       "  Capability  : Level 2+3+4 (DF0,4,5,11,20,21,24,code7 - is on airborne)\r\n"
                       "  ICAO Address: a0b1c2\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("    F flag   : odd\r\n    T flag   : non-UTC\r\n    Altitude : 12500 feet\r\n"), std::string::npos);

    // The header, then one line per aircraft and refresh; the last line of each aircraft.
    std::istringstream file(ReadBytes(WorkFile("adsb-interactive.txt")));
    std::string line;
    ASSERT_TRUE(std::getline(file, line)) << Diagnostics();
    EXPECT_EQ(line, "ICAO\tFlightNumber\tAlt\tSpeed\tAngle\tLatitude\tLongitude\tMCount\tLastMsg\tMessageTime\r");
    std::map<std::string, std::vector<std::string>> last;
    while (std::getline(file, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r') << Visible(line);
        line.pop_back();
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        ASSERT_EQ(fields.size(), 10u) << Visible(line);
        last[fields[0]] = fields;
    }
    struct Expected {
        const char* icao;
        const char* flight;
        const char* altitude;
        const char* speed;
        const char* heading;
        double latitude, longitude;
    } expected[] = {
        {"4840d6", "KLM1023 ", "38000", "160", "184", 52.2572, 3.9194},
        {"3c6586", "DLH9AB  ", "24000", "500", "36", 50.0379, 8.5622},
        {"a0b1c2", "UAL77   ", "12500", "250", "273", 40.6413, -73.7781},
    };
    ASSERT_EQ(last.size(), 3u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.icao);
        const std::vector<std::string>& f = last[e.icao];
        ASSERT_EQ(f.size(), 10u);
        EXPECT_EQ(f[1], e.flight);
        EXPECT_EQ(f[2], e.altitude);
        EXPECT_EQ(f[3], e.speed);
        EXPECT_EQ(f[4], e.heading);
        EXPECT_NEAR(std::stod(f[5]), e.latitude, 1e-4);
        EXPECT_NEAR(std::stod(f[6]), e.longitude, 1e-4);
        EXPECT_GE(std::stoi(f[7]), kMinMessages);
        EXPECT_EQ(f[8], "17");
        EXPECT_EQ(f[9].size(), 24u) << f[9];
    }
}

}  // namespace
}  // namespace e2e
