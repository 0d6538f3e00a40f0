// The program started on a generated ACARS recording: the settings name the file source, ACARS and
// the file, whose three transmissions sit a few hundred hertz off the tuned frequency. Decoding
// starts with no click; "AcarsLog.txt" in the working directory gets one block per message, in the
// order sent, each exactly as the log's format gives it (only the measured level differs from run
// to run); the program closes cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/gen/acars_recording.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;

constexpr int kTunedHz = 131550000;
// The file takes about a second to play; a loaded machine may need much longer.
constexpr auto kLogTimeout = std::chrono::milliseconds(30000);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);
const std::string kHeaderStart = "\r\n[#1 (L:";

// The log's blocks, each starting at its "\r\n[#1 (L:", with the three characters of the level
// masked.
std::vector<std::string> Blocks(const std::string& log) {
    std::vector<std::string> blocks;
    std::size_t at = log.find(kHeaderStart);
    while (at != std::string::npos) {
        const std::size_t next = log.find(kHeaderStart, at + 1);
        std::string b = log.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (b.size() >= kHeaderStart.size() + 3) b.replace(kHeaderStart.size(), 3, "***");
        blocks.push_back(b);
        at = next;
    }
    return blocks;
}

using AcarsDecoding = ProgramTest;

TEST_F(AcarsDecoding, ARecordingOfThreeMessagesGivesTheirLogBlocks) {
    const std::string wave = WorkFile("acars.wav");
    ASSERT_TRUE(gen::WriteAcarsRecording(wave, gen::AcarsSampleTraffic(), gen::kAcarsSampleTrafficSamples));
    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = SourceType::File;
    s.mode = RadioMode::Acars;
    s.filePath = wave;
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(s)));

    ASSERT_TRUE(StartProgram(kProgram));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << Diagnostics();

    const std::string logPath = WorkFile("AcarsLog.txt");
    const auto deadline = std::chrono::steady_clock::now() + kLogTimeout;
    std::vector<std::string> blocks;
    while (std::chrono::steady_clock::now() < deadline) {
        blocks = Blocks(ReadBytes(logPath));
        // A fourth header means the third block is complete.
        if (blocks.size() >= 4) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GE(blocks.size(), 4u) << "log after " << kLogTimeout.count() << " ms:\n"
                                 << Visible(ReadBytes(logPath)) << Diagnostics();
    const std::string expected[] = {
        "\r\n[#1 (L:*** E:0)  --------------------------------\r\n"
        "Mode : 2 Label : H1 Id : 1 Nak\r\n"
        "Aircraft reg: N12345 Flight id: AB1234\r\n"
        "No: M01A\r\n"
        "HELLO\r\n",
        // An uplink by its block id under mode 2: the log still names an (empty) flight id and number.
        "\r\n[#1 (L:*** E:0)  --------------------------------\r\n"
        "Mode : 2 Label : Q1 Id : A Nak\r\n"
        "Aircraft reg: G-ABCD Flight id: \r\n"
        "No:     \r\n"
        "EGLL1201121512471305....KJFK\r\n"
        "##########################\r\n"
        "Destination Airport : KJFK\r\n"
        "Departure Airport : EGLL\r\n"
        "Gate out Time : 1201\r\n"
        "Gate in Time : 1305\r\n"
        "Wheels off Time : 1215\r\n"
        "Wheels on Time : 1247\r\n",
        "\r\n[#1 (L:*** E:0)  --------------------------------\r\n"
        "Mode : E Label : 15 Id : 2 Ack : A\r\n"
        "Aircraft reg: D-AIBC Flight id: LH0400\r\n"
        "No: F52A\r\n"
        "FST01EGLLKJFK\r\n"
        "##########################\r\n"
        "Destination Airport : KJFK\r\n"
        "Departure Airport : EGLL\r\n",
    };
    // The file plays in a loop, so the messages come round again in the same order.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        EXPECT_EQ(Visible(blocks[i]), Visible(expected[i % 3])) << "block " << i;

    const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
    ASSERT_TRUE(took) << Diagnostics();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
}

}  // namespace
}  // namespace e2e
