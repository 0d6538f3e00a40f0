// The program started on a generated TETRA downlink: the settings name the file source, TETRA, the
// file and (line 21) a loopback listener of the test as the event-line endpoint. The downlink
// carries two group calls (D-SETUP) and one SDS text; the program writes their lines to
// "TrafficLog.txt" in its working directory (CR LF), sends their event lines to the listener, and
// closes cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/gen/tetra_downlink.h"
#include "tests/gen/tetra_upper.h"
#include "tests/support/loopback_listener.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;
constexpr int kTunedHz = 400000000;
// Only an upper bound: the wait loop below ends as soon as the log is long enough.
constexpr auto kLogTimeout = std::chrono::milliseconds(30000);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using TetraDecoding = ProgramTest;

TEST_F(TetraDecoding, TwoGroupCallsAndAnSdsTextReachTheTrafficLogAndTheEventListener) {
    // The numbers come back in the expected texts. In the first call 300, 9001 and 4001 become the
    // log's call identifier, Tempaddr and CallingSSI, while the address 1001 and the index 9 show
    // only in the event lines, as SSI and IDX. Each PDU has its own values, so a mix-up between
    // them would show.
    const gen::TetraCellConfig cell = gen::TetraRecordingCell({
        {{2, 3, 2}, gen::TetraSchfResource(gen::TetraGroupCallSetup(300, 9001, 4001), 1001, 9)},
        {{3, 6, 2}, gen::TetraSchfResource(gen::TetraGroupCallSetup(301, 9002, 4002), 1002, 10)},
        {{2, 9, 2},
         gen::TetraSchfResource(gen::BuildDSdsData({1, 4003, 0}, 130, gen::SdsTlTransfer(5, gen::SdsText(0, "hello"))),
                                1003, 0)},
    });
    const std::string wave = WorkFile("tetra.wav");
    ASSERT_TRUE(gen::TetraWriteDownlinkWave(wave, cell));

    LoopbackListener listener;
    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = SourceType::File;
    s.mode = RadioMode::Tetra;
    s.filePath = wave;
    // The listener exists before the settings are written because its port goes into them, and the
    // settings file must be in place before the program starts.
    s.eventEndpoint = "127.0.0.1:" + std::to_string(listener.Port());
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(s)));
    ASSERT_TRUE(StartProgram(kProgram));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << Diagnostics();

    const std::string call1 = "\r\nCall identifier:300  Call timeout:0  Hookmethod:0  Duplex:0\r\n"
                              "Basicinfo:0x00  Txgrant:0  TXperm:0  Callprio:0\r\n"
                              "NotificationID:0  Tempaddr:9001 CPTI:1  CallingSSI:4001  CallingExt:0\r\n";
    const std::string call2 = "\r\nCall identifier:301  Call timeout:0  Hookmethod:0  Duplex:0\r\n"
                              "Basicinfo:0x00  Txgrant:0  TXperm:0  Callprio:0\r\n"
                              "NotificationID:0  Tempaddr:9002 CPTI:1  CallingSSI:4002  CallingExt:0\r\n";
    // The protocol identifier is logged in hexadecimal: the 130 given to the generator appears as
    // 82. The message reference 5 comes back as MSG_REF.
    const std::string sds = "CPTI:1 CalledSSI:1003 CallingSSI:4003 CallingEXT:0  UserData4: len:64 protoid:82(Text "
                            "Messaging) SDS-TL:[ MsgType:SDS-TRANSFER MSG_REF:5 TO_GROUP:0]  coding_scheme:00 DATA:[ "
                            "*7bit* hello]\r\n";
    const std::string traffic = WorkFile("TrafficLog.txt");
    const auto deadline = std::chrono::steady_clock::now() + kLogTimeout;
    std::string log;
    // The wait goes by length, not content: a wrong log of sufficient length also ends it and then
    // fails the exact comparison, and a short one runs into the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
        listener.Poll(100);
        log = ReadBytes(traffic);
        if (log.size() >= call1.size() + call2.size() + sds.size()) break;
    }
    // The log and the event lines arrive by separate ways, so a complete log does not prove that
    // the last event has been received.
    listener.Poll(500);
    // Equality also fixes the order of the three entries and rules out extra ones in this last
    // snapshot of the log.
    EXPECT_EQ(log, call1 + call2 + sds) << Visible(log) << Diagnostics();
    EXPECT_FALSE(FileExists(WorkFile("LogOutput.txt"))) << "Save Output is off";
    const std::string& ev = listener.Received();
    // The event line ends with a NUL byte. It is appended to a std::string because a NUL inside a
    // plain literal would cut the text off when converted.
    EXPECT_TRUE(Has(ev, std::string("TETMON_begin FUNC:DSETUPDEC IDX:9 SSI:1001 SSI2:9001 CID:300 NID:0 RX:0 TETMON_end") + '\0'))
        << Visible(ev);
    EXPECT_TRUE(Has(ev, std::string("TETMON_begin FUNC:DSETUPDEC IDX:10 SSI:1002 SSI2:9002 CID:301 NID:0 RX:0 TETMON_end") + '\0'));
    // This event pads its numbers with zeros: 1001 is written as 00001001 and 9 as 009.
    EXPECT_TRUE(Has(ev, "TETMON_begin FUNC:D-SETUP SSI:00001001 IDX:009 IDT:6 ENCR:0 RX:0 TETMON_end"));
    EXPECT_TRUE(Has(ev, "TETMON_begin FUNC:SDSDEC [CPTI:1 CalledSSI:1003 CallingSSI:4003"));
    const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
    ASSERT_TRUE(took) << Diagnostics();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
}

}  // namespace
}  // namespace e2e
