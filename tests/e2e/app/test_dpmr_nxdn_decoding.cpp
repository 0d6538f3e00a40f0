// The program started on a generated dPMR, NXDN48 or NXDN96 voice recording: the settings name the
// file source, the mode and the file. Decoding starts with no click; the signal state reaches the
// voice traffic, which the window shows as its state text drawn in the voice colour (no other part
// of the window uses that colour); the decoder's frame lines reach the standard output (the dPMR
// line with the talkgroup and source of the recording, both checked); the program closes cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/dpmr_nxdn/fsk_recordings.h"
#include "tests/e2e/app/program_fixture.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;

constexpr int kTunedHz = 446100000;
// A pass of the recording lasts about 3.4 s; a loaded machine may need much longer.
constexpr auto kStateTimeout = std::chrono::milliseconds(40000);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);
constexpr auto kOnePass = std::chrono::milliseconds(3500);
// The state colour of voice traffic, RGB 0, 200, 0, as the screen holds it.
constexpr std::uint32_t kVoicePixel = 0xFF00C800u;
// Pixels of a few letters' strokes.
constexpr int kMinTextPixels = 10;

int CountPixels(const Image& image, std::uint32_t pixel) {
    int n = 0;
    for (std::uint32_t p : image.pixels) n += p == pixel;
    return n;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

struct ModeCase {
    RadioMode mode;
    const char* name;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class DigitalVoiceDecoding : public ProgramTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DigitalVoiceDecoding, TheRecordingShowsVoiceTrafficAndPrintsItsFrames) {
    const RadioMode mode = GetParam().mode;
    const std::string wave = WorkFile("voice.wav");
    if (mode == RadioMode::Dpmr)
        ASSERT_TRUE(fsktest::WriteDpmrWave(wave));
    else
        ASSERT_TRUE(fsktest::WriteNxdnWave(wave, mode == RadioMode::Nxdn48 ? gen::NxdnRate::Nxdn48 : gen::NxdnRate::Nxdn96));
    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = SourceType::File;
    s.mode = mode;
    s.filePath = wave;
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(s)));

    ASSERT_TRUE(StartProgram(kProgram));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << Diagnostics();

    const auto deadline = std::chrono::steady_clock::now() + kStateTimeout;
    std::optional<Image> picture;
    int voicePixels = 0;
    while (std::chrono::steady_clock::now() < deadline && voicePixels < kMinTextPixels) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        picture = X().Capture(main->id);
        if (picture) voicePixels = CountPixels(*picture, kVoicePixel);
    }
    ASSERT_TRUE(picture) << Diagnostics();
    KeepPicture(*picture, std::string("main_window_") + GetParam().name + ".png");
    EXPECT_GE(voicePixels, kMinTextPixels) << "no state text in the voice colour" << Diagnostics();
    // One more pass of the recording, for its frame lines.
    std::this_thread::sleep_for(kOnePass);

    const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
    ASSERT_TRUE(took) << Diagnostics();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();

    // The standard output is complete once the program has ended.
    const std::string out = ReadBytes(PrivateFile("program.out"));
    if (mode == RadioMode::Dpmr) {
        // Talkgroup 1001 and source 2002 in the decoder's digits.
        EXPECT_GE(Count(out, " | TG=0000830 (OK)      | Src=0001560 (OK)      | Voice "), 2) << Diagnostics();
        EXPECT_GE(Count(out, "dPMR Frame sync 2 "), 10);
    } else {
        EXPECT_GE(Count(out, "VOICE e:\n"), 10) << Diagnostics();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DigitalVoiceDecoding,
                         ::testing::Values(ModeCase{RadioMode::Dpmr, "Dpmr"}, ModeCase{RadioMode::Nxdn48, "Nxdn48"},
                                           ModeCase{RadioMode::Nxdn96, "Nxdn96"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
