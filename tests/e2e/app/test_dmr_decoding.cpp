// The program started in DMR mode on a generated DMR channel (idle bursts, CSBKs, a group call in
// slot 0 and a unit call in slot 1): played from an I/Q recording by the file source, and captured
// from a sound card (a private ALSA device that reads a pipe this test feeds). "Save Output" has no
// control the user can reach, so "DMRLog.txt" stays unwritten; what the decoder shows is its
// standard output, which the harness keeps in a file: the sync lines, a line per data burst with
// its type and a line per voice superframe with the link control of the call. The program then
// closes cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/gen/iq_wave.h"
#include "tests/gen/pocsag_capture_feed.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;

constexpr int kTunedHz = 446000000;
// The channel plays for about five seconds; a loaded machine may need much longer.
constexpr auto kDecodeTimeout = std::chrono::seconds(40);
constexpr auto kPollInterval = std::chrono::milliseconds(250);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);

// What the decoder prints for the two calls and the data bursts.
const std::string kGroupCall = " LC 01234567>G00000009\n";
const std::string kUnitCall = " LC 00000042>U00004242\n";
const std::string kSyncLine = "Sync:  +DMR       mod: ";
const std::string kCsbk = " CSBK         \n";

std::vector<std::uint8_t> Channel() {
    gen::DmrStreamBuilder b;
    b.AddIdle(30);
    for (int i = 0; i < 6; ++i) {
        gen::DmrDataBurst csbk;
        csbk.slot = i & 1;
        csbk.dataType = static_cast<int>(gen::DmrDataType::Csbk);
        b.AddDataBurst(csbk);
    }
    gen::DmrVoiceCall group;
    group.slot = 0;
    group.lc.source = 1234567;
    group.lc.destination = 9;
    group.superframes = 3;
    b.AddVoiceCall(group);
    b.AddIdle(6);
    gen::DmrVoiceCall unit = group;
    unit.slot = 1;
    unit.lc.flco = gen::kDmrFlcoUnitToUnit;
    unit.lc.source = 42;
    unit.lc.destination = 4242;
    b.AddVoiceCall(unit);
    b.AddIdle(30);
    return b.Dibits();
}

config::Settings DmrSettings(SourceType source) {
    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = source;
    s.mode = RadioMode::Dmr;
    s.listShown = 1;
    return s;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DmrDecoding : public ProgramTest {
protected:
    // Starts the program on the settings, waits until its output shows both calls, a CSBK and the
    // sync lines, then closes it.
    void RunUntilDecoded(const config::Settings& settings) {
        const std::string settingsText = config::FormatSettingsText(settings);
        ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), settingsText));
        ASSERT_TRUE(StartProgram(kProgram));
        const auto main = WaitForMainWindow();
        ASSERT_TRUE(main) << Diagnostics();

        // The output is buffered: it reaches the file in pieces while the program runs.
        const std::string outPath = PrivateFile("program.out");
        auto decoded = [](const std::string& out) {
            return Has(out, kGroupCall) && Has(out, kUnitCall) && Has(out, kCsbk) && Has(out, kSyncLine);
        };
        const auto end = std::chrono::steady_clock::now() + kDecodeTimeout;
        while (std::chrono::steady_clock::now() < end && !Program().HasExited() && !decoded(ReadBytes(outPath)))
            std::this_thread::sleep_for(kPollInterval);
        ASSERT_FALSE(Program().HasExited()) << "the program ended while decoding: " << Program().Describe();

        const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
        ASSERT_TRUE(took) << Diagnostics();
        EXPECT_EQ(Program().TermSignal(), 0) << Program().Describe();
        EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
        const std::string out = ReadBytes(outPath);
        EXPECT_TRUE(Has(out, kGroupCall)) << Diagnostics();
        EXPECT_TRUE(Has(out, kUnitCall));
        EXPECT_TRUE(Has(out, kCsbk));
        EXPECT_TRUE(Has(out, "[SLOT0]  slot1   VOICE e:"));
        EXPECT_TRUE(Has(out, " slot0  [SLOT1]  VOICE e:"));
        EXPECT_TRUE(Has(out, " Slot idle    \n"));
        // "Save Output" is off.
        EXPECT_FALSE(FileExists(WorkFile("DMRLog.txt")));
        EXPECT_EQ(Visible(ReadBytes(WorkFile(config::kSettingsFileName))), Visible(settingsText));
    }
};

TEST_F(DmrDecoding, ARecordingGivesItsCallsAndDataBurstsAndTheProgramClosesCleanly) {
    const std::string wave = WorkFile("dmr.wav");
    gen::Fsk4Options options;
    options.impairments.snrDb = 30.0;
    ASSERT_TRUE(gen::WriteFsk4Wave(wave, Channel(), options, {}, 8));
    config::Settings s = DmrSettings(SourceType::File);
    s.filePath = wave;
    RunUntilDecoded(s);
}

TEST_F(DmrDecoding, SoundCardCaptureGivesTheSameCalls) {
    // The fixture's sound configuration is replaced by one whose device captures from the pipe.
    const std::filesystem::path dir = std::filesystem::path(PrivateFile("asound.conf")).parent_path();
    std::filesystem::path fifo;
    ASSERT_FALSE(gen::WriteFifoCaptureAlsaConfig(dir, "asound.conf", &fifo).empty());
    // The channel twice: the standard output is buffered, and the second pass's lines push the
    // first pass's out to the file while the program runs (the feed goes on with silence, which
    // prints nothing).
    std::vector<std::uint8_t> twice = Channel();
    const std::vector<std::uint8_t> again = Channel();
    twice.insert(twice.end(), again.begin(), again.end());
    gen::CaptureFeeder feeder(fifo, gen::Fsk4SoundCard(twice, {}));
    RunUntilDecoded(DmrSettings(SourceType::SoundCard));
    EXPECT_GE(feeder.Readers(), 1);
}

}  // namespace
}  // namespace e2e
