// The program started in POCSAG mode on generated transmissions at 512, 1200 and 2400 bit/s, one
// page each: played from an I/Q recording by the file source, and captured from a sound card (a
// private ALSA device that reads a pipe this test feeds). The paging decoder writes no file, so
// what shows is the list: the window's picture is read for the list's rows (even rows in their
// colour, the empty area below in the odd-row colour) until the three pages are there. Then a close
// request ends the program cleanly and the settings it started from are written back unchanged.
// The cells' texts are compared by the in-process list test.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/gen/iq_wave.h"
#include "tests/gen/pocsag_capture_feed.h"
#include "tests/gen/pocsag_recording.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;

// The list's first row, and every other one, in this colour (ui::kEvenRowRgb).
constexpr std::uint32_t kEvenRowPixel = 0xFFF0F7F9u;
// A row is at least this many pixels high.
constexpr int kMinRowPixels = 8;
// One page per rate, so three rows: rows 0 and 2 are even, row 1 odd (the list area has room for
// four).
constexpr int kExpectedEvenRows = 2;
// The recording lasts about 7 s and plays in real time; the bound is generous for a loaded machine
// and stays inside the test's time limit.
constexpr auto kDecodeTimeout = std::chrono::seconds(40);
constexpr auto kPollInterval = std::chrono::milliseconds(500);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);

// A line of the picture lies in an even row when this many of its pixels have the row colour
// (a row is as wide as the list's columns; the cells' text covers only part of it).
constexpr int kMinRowLinePixels = 300;

// The even rows drawn: bands of consecutive lines in the even-row colour.
int EvenRowBands(const Image& image) {
    int bands = 0, run = 0;
    for (int y = 0; y <= image.height; ++y) {
        int even = 0;
        for (int x = 0; y < image.height && x < image.width; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)] == kEvenRowPixel)
                ++even;
        if (even >= kMinRowLinePixels) {
            ++run;
            continue;
        }
        if (run >= kMinRowPixels) ++bands;
        run = 0;
    }
    return bands;
}

config::Settings PocsagSettings(SourceType source) {
    config::Settings s;
    s.frequencyHz = 153000000;
    s.sourceType = source;
    s.mode = RadioMode::Pocsag;
    s.listShown = 1;
    return s;
}

class PocsagDecoding : public ProgramTest {
protected:
    // Starts the program on the settings and waits until its list shows the three pages; then closes
    // it and checks that it ended cleanly.
    void RunUntilListed(const config::Settings& settings, const std::string& pictureName) {
        const std::string settingsText = config::FormatSettingsText(settings);
        ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), settingsText));
        ASSERT_TRUE(StartProgram(kProgram));
        const auto first = WaitForAnyWindow();
        ASSERT_TRUE(first) << "no window within " << kWindowTimeout.count() << " ms";
        ASSERT_FALSE(first->dialog) << "a message box instead of the main window:\n" << Describe({*first});
        const auto main = WaitForMainWindow();
        ASSERT_TRUE(main);

        std::optional<Image> picture;
        int bands = 0;
        const auto end = std::chrono::steady_clock::now() + kDecodeTimeout;
        while (std::chrono::steady_clock::now() < end && !Program().HasExited()) {
            picture = X().CaptureDrawn(main->id, kDrawnColours, kPaintTimeout);
            bands = picture ? EvenRowBands(*picture) : 0;
            if (bands >= kExpectedEvenRows) break;
            std::this_thread::sleep_for(kPollInterval);
        }
        ASSERT_TRUE(picture);
        KeepPicture(*picture, pictureName);
        EXPECT_GE(bands, kExpectedEvenRows) << "list rows in the picture kept as " << ArtefactPath(pictureName);
        ASSERT_FALSE(Program().HasExited()) << "the program ended while decoding: " << Program().Describe();

        const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
        ASSERT_TRUE(took) << "the program still ran " << kCloseTimeout.count() << " ms after the close request";
        EXPECT_EQ(Program().TermSignal(), 0) << Program().Describe();
        EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
        EXPECT_TRUE(Program().WaitForGroupGone(std::chrono::milliseconds(1000)));
        EXPECT_EQ(Visible(ReadBytes(WorkFile(config::kSettingsFileName))), Visible(settingsText));
        std::cout << "[ measured ] " << bands << " even row bands; close took " << took->count() << " ms\n";
    }
};

TEST_F(PocsagDecoding, ARecordingAtTheThreeRatesFillsTheListAndTheProgramClosesCleanly) {
    const std::string wave = WorkFile("pocsag.wav");
    ASSERT_TRUE(gen::WriteIqWave(wave, gen::ToComplexFloat(gen::PocsagRecordingIq(gen::PocsagOnePagePerRate())),
                                 1024000, 8));
    config::Settings s = PocsagSettings(SourceType::File);
    s.filePath = wave;
    RunUntilListed(s, "pocsag_file_list.png");
}

TEST_F(PocsagDecoding, SoundCardCaptureAtTheThreeRatesFillsTheList) {
    // The fixture's sound configuration is replaced by one whose device captures from the pipe.
    const std::filesystem::path dir = std::filesystem::path(PrivateFile("asound.conf")).parent_path();
    std::filesystem::path fifo;
    ASSERT_FALSE(gen::WriteFifoCaptureAlsaConfig(dir, "asound.conf", &fifo).empty());
    gen::CaptureFeeder feeder(fifo, gen::PocsagRecordingAudio(gen::PocsagOnePagePerRate()));
    RunUntilListed(PocsagSettings(SourceType::SoundCard), "pocsag_sound_card_list.png");
    EXPECT_GE(feeder.Readers(), 1);
}

}  // namespace
}  // namespace e2e
