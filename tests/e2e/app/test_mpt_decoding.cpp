// The program started on a generated MPT-1327 control channel: the settings name the file source,
// MPT-1327 and the file. Decoding starts with no click; every voice channel assignment becomes a
// line of "../mptVoiceOut.txt" (the parent of the working directory, here the test's own folder),
// exactly as the decoder writes it, data assignments and CLEAR codewords none ("Save Output" is
// off, so there is no "../mptDecOut.txt" either); the program closes cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/gen/mpt_codeword.h"
#include "tests/gen/mpt_ffsk.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;

constexpr int kTunedHz = 420000000;
// The file takes about a second to play; a loaded machine may need much longer.
constexpr auto kLogTimeout = std::chrono::milliseconds(30000);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);

const std::string kFirstCall = "GTC Channel 0x1ff\tCH: 511\t Prefix: 0x55\t Tar: 1001\t Org: 2002\tVoice [";
const std::string kSecondCall = "GTC Channel 0x11\tCH: 17\t Prefix: 0x21\t Tar: 0\t Org: 300\tVoice [";

// The CR LF lines of a file; a last line without its break is left out (still being written).
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", at)) {
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

using MptDecoding = ProgramTest;

TEST_F(MptDecoding, AControlChannelGivesItsVoiceAssignmentLines) {
    std::vector<std::uint64_t> codewords = {gen::MptAloha(0, 0, 0)};
    for (int round = 0; round < 2; ++round) {
        codewords.push_back(gen::MptClear(100, 20));
        codewords.push_back(gen::MptGtc(0x55, 1001, 0x1ff, 2002, false));
        codewords.push_back(gen::MptGtc(0x7f, 8191, 0x3ff, 1, true));
        codewords.push_back(gen::MptGtc(0x21, 0, 17, 300, false));
    }
    const std::string wave = WorkFile("mpt.wav");
    ASSERT_TRUE(gen::WriteMptWave(wave, gen::MptControlChannel(0x1234, codewords, 64), 1500.0, 0.0, 0.5, 0.05));
    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = SourceType::File;
    s.mode = RadioMode::Mpt1327;
    s.filePath = wave;
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(s)));

    ASSERT_TRUE(StartProgram(kProgram));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << Diagnostics();

    // The working directory is "work" inside the test's folder: "../" is the test's folder.
    const std::string voicePath = PrivateFile("mptVoiceOut.txt");
    const auto deadline = std::chrono::steady_clock::now() + kLogTimeout;
    std::vector<std::string> lines;
    std::set<std::string> seen;
    while (std::chrono::steady_clock::now() < deadline) {
        lines = Lines(ReadBytes(voicePath));
        seen.clear();
        seen.insert(lines.begin(), lines.end());
        if (seen.count(kFirstCall) && seen.count(kSecondCall) && lines.size() >= 4) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(seen.count(kFirstCall), 1u) << Visible(ReadBytes(voicePath)) << Diagnostics();
    EXPECT_EQ(seen.count(kSecondCall), 1u) << Visible(ReadBytes(voicePath));
    // Nothing but the two voice assignments, each a whole line.
    for (const std::string& line : lines) EXPECT_TRUE(line == kFirstCall || line == kSecondCall) << Visible(line);
    EXPECT_FALSE(FileExists(WorkFile("mptVoiceOut.txt")));
    EXPECT_FALSE(FileExists(PrivateFile("mptDecOut.txt")));

    const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
    ASSERT_TRUE(took) << Diagnostics();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
}

}  // namespace
}  // namespace e2e
