// The program started on a generated NFM recording: the settings name the file source, NFM, the
// file and the audio recording switch. Decoding starts with no click, the running window is kept
// as a picture, a close request while it decodes ends the program within 2 s with exit code 0,
// and the recording it leaves in "Records" holds the 1 kHz tone.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "tests/e2e/app/nfm_tone_file.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/e2e/app/wave_tone.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = E2E_PROGRAM;

constexpr auto kRunTime = std::chrono::milliseconds(3000);
constexpr auto kCloseWhileDecoding = std::chrono::milliseconds(2000);
// The recording covers most of the run: decoding started at once, not after a click.
constexpr double kMinRecordedSeconds = 1.5;
// One audio block (4,096 samples at 96 kHz) and a little more of rounding.
constexpr double kBlockSlackSeconds = 0.1;
// The tone's share of the recorded power: a clean demodulation is close to 1.
constexpr double kMinToneShare = 0.5;

// The file source in NFM with the audio recording on at full volume, so that the recording gets the
// demodulator's level unscaled.
config::Settings RecordingSettings(const std::string& wavePath) {
    config::Settings s = NfmFileSettings(wavePath);
    s.recordingOn = true;
    s.volumePosition = 20;
    return s;
}

using FileDecoding = ProgramTest;

TEST_F(FileDecoding, NfmRecordingDecodesAtOnceClosesWithinTwoSecondsAndRecordsTheTone) {
    const std::string wave = WorkFile("nfm_1khz.wav");
    ASSERT_TRUE(WriteNfmToneFile(wave));
    const std::string settingsText = config::FormatSettingsText(RecordingSettings(wave));
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), settingsText));

    const auto launched = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartProgram(kProgram));
    // The file opens: no message comes before the main window.
    const auto first = WaitForAnyWindow();
    ASSERT_TRUE(first) << "no window within " << kWindowTimeout.count() << " ms";
    if (first->dialog) {
        if (const auto box = X().CaptureDrawn(first->id, kDrawnColours, kPaintTimeout))
            SavePng(*box, ArtefactPath("unexpected_message.png"));  // for reading the message
        FAIL() << "a message box instead of the main window (picture in " << ArtefactPath("unexpected_message.png")
               << "):\n" << Describe({*first});
    }
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main);
    const auto opened = std::chrono::steady_clock::now();

    std::this_thread::sleep_until(opened + kRunTime - std::chrono::milliseconds(500));
    const auto picture = X().CaptureDrawn(main->id, kDrawnColours, kPaintTimeout);
    ASSERT_TRUE(picture);
    EXPECT_GE(picture->DistinctColours(kDrawnColours), kDrawnColours);
    KeepPicture(*picture, "main_window_decoding.png");
    std::this_thread::sleep_until(opened + kRunTime);
    ASSERT_FALSE(Program().HasExited()) << "the program ended while decoding: " << Program().Describe();

    // Closing while decoding runs: every thread stops, so the process ends, within 2 s.
    const auto took = CloseAndWaitForExit(*main, kCloseWhileDecoding);
    const auto ended = std::chrono::steady_clock::now();
    ASSERT_TRUE(took) << "the program still ran " << kCloseWhileDecoding.count() << " ms after the close request";
    EXPECT_EQ(Program().TermSignal(), 0) << Program().Describe();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();
    EXPECT_TRUE(Program().WaitForGroupGone(std::chrono::milliseconds(1000))) << "a process of the program's group outlived it";

    // The settings it started from are written back unchanged.
    EXPECT_EQ(Visible(ReadBytes(WorkFile(config::kSettingsFileName))), Visible(settingsText));

    // One recording, named after the mode, at the NFM audio rate, holding the tone.
    std::vector<fs::path> records;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(WorkFile("Records"), ec)) records.push_back(e.path());
    ASSERT_FALSE(ec) << "no Records folder: " << ec.message();
    ASSERT_EQ(records.size(), 1u);
    const std::string name = records[0].filename().string();
    EXPECT_EQ(name.rfind("NFM__", 0), 0u) << name;
    EXPECT_EQ(records[0].extension(), ".wav") << name;
    PcmWave rec;
    ASSERT_TRUE(ReadPcmWave(ReadBytes(records[0].string()), rec)) << name << " is a mono 16-bit WAVE file";
    EXPECT_EQ(rec.format, 1);
    ASSERT_EQ(rec.rate, kNfmAudioRate);
    const double seconds = static_cast<double>(rec.samples.size()) / rec.rate;
    EXPECT_GE(seconds, kMinRecordedSeconds) << "decoding started at once";
    // The file is played at its own rate: no more audio than the program ran.
    EXPECT_LE(seconds, std::chrono::duration<double>(ended - launched).count() + kBlockSlackSeconds);
    // Past the first quarter second, where the filters settle.
    const std::vector<double> settled(rec.samples.begin() + std::min<std::ptrdiff_t>(kNfmAudioRate / 4, static_cast<std::ptrdiff_t>(rec.samples.size())),
                                      rec.samples.end());
    const double peak = PeakFrequency(settled, rec.rate, kNfmToneHz / 2, kNfmToneHz * 2);
    const double share = ToneShare(settled, rec.rate, kNfmToneHz);
    EXPECT_NEAR(peak, kNfmToneHz, kNfmToneHz * 0.01);
    EXPECT_GT(share, kMinToneShare) << "most of the recorded power is the 1 kHz tone";
    std::cout << "[ measured ] close took " << took->count() << " ms; recorded " << seconds << " s; peak " << peak
              << " Hz; tone share " << share << "\n";
}

}  // namespace
}  // namespace e2e
