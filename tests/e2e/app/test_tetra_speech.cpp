// The program started on a generated TETRA downlink that carries one call's speech: the settings
// name the file source, TETRA, the file, audio recording on and the volume at 1/16. The cell
// announces usage marker 9 on timeslot 3 in every traffic frame, and those bursts carry a known
// sequence of channel-coded speech frames. The program decodes them, plays them and records what
// it plays in "Records/" of its working directory; the sound device discards everything.
//
// At the volume 1/16 the recorded samples are the speech decoder's PCM words themselves: the decoder
// scales them by 2^-10, the audio thread by the volume and by 2^14 into the recording, all exact.
// The recording starts with the first burst the program played, and the speech decoder's state
// starts from where the program first decoded, so the test looks for both in the reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/settings_file.h"
#include "signal/core/radio_types.h"
#include "speechlib/vostrel.h"
#include "tests/e2e/app/program_fixture.h"
#include "tests/e2e/app/wave_tone.h"
#include "tests/gen/tetra_downlink.h"
#include "tests/gen/tetra_upper.h"

namespace e2e {
namespace {

const std::string kProgram = E2E_PROGRAM;
constexpr int kTunedHz = 400000000;
constexpr unsigned kMarker = 9;
constexpr int kVolumePosition = 16;  // volume 1 / (20 - 16)^2
constexpr auto kLogTimeout = std::chrono::milliseconds(30000);
constexpr auto kDrainPause = std::chrono::milliseconds(3000);
constexpr auto kCloseTimeout = std::chrono::milliseconds(5000);

constexpr int kSamplesPerBurst = 480;
constexpr int kFramePcm = 240;
// The recording: multiframes 1 to 3 and four frames of multiframe 4 (bursts 0..54 of the call).
constexpr unsigned kBurstsInFile = 3 * 17 + 4;
// The receiver locks on the first synchronisation burst (multiframe 1, frame 18), so the first
// burst it can hear is burst 17. The marker PDU goes in multiframe 3, frame 17: once it is in the
// traffic log, the bursts up to multiframe 3, frame 16 (burst 49) have been decoded.
constexpr unsigned kLastBurstBeforeMarker = 49;
// The recording must start by multiframe 3 (burst 34), so that a full multiframe is compared.
constexpr unsigned kLatestStart = 34;

std::vector<std::string> Recordings(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".wav") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The speech decoder's PCM for bursts first..kBurstsInFile-1 of the call, decoded in order from a
// restart.
std::vector<std::int16_t> ReferencePcm(unsigned first) {
    Init_DecoderS();
    std::vector<std::int16_t> out;
    for (unsigned k = 2 * first; k < 2 * kBurstsInFile; ++k) {
        std::int16_t frame[gen::kTetraSpeechFrameWords];
        gen::TetraTestSpeechFrame(kMarker, k, frame);
        std::int16_t pcm[kFramePcm];
        int n = 0;
        DecodeDataS(frame, pcm, n);
        out.insert(out.end(), pcm, pcm + kFramePcm);
    }
    return out;
}

struct Match {
    unsigned decodedFrom = 0;   // the first burst the program's speech decoder decoded
    unsigned recordedFrom = 0;  // the first burst of the recording
};

// Where the recording is the reference: it must hold, from its first sample, bursts recordedFrom ..
// kLastBurstBeforeMarker as the speech decoder makes them when it starts at decodedFrom.
std::optional<Match> FindInReference(const std::vector<std::int16_t>& recorded) {
    for (unsigned from = 0; from <= kLatestStart; ++from) {
        const std::vector<std::int16_t> ref = ReferencePcm(from);
        for (unsigned start = from; start <= kLatestStart; ++start) {
            const std::size_t n = static_cast<std::size_t>(kLastBurstBeforeMarker + 1 - start) * kSamplesPerBurst;
            const auto begin = ref.begin() + static_cast<long>(start - from) * kSamplesPerBurst;
            if (recorded.size() >= n && std::equal(begin, begin + static_cast<long>(n), recorded.begin()))
                return Match{from, start};
        }
    }
    return std::nullopt;
}

using TetraSpeech = ProgramTest;

TEST_F(TetraSpeech, TheRecordingHoldsTheCallsSpeechAsTheSpeechDecoderDecodesItsFrames) {
    gen::TetraCellConfig cell = gen::TetraRecordingCell({
        {{2, 17, 3}, gen::TetraSchfResource(gen::TetraGroupCallSetup(302, 9003, 4003), 1003, kMarker)},
    });
    cell.trafficUsage[3] = kMarker;
    cell.trafficBits = &gen::TetraSpeechTrafficBits;
    const std::string wave = WorkFile("tetra.wav");
    ASSERT_TRUE(gen::TetraWriteDownlinkWave(wave, cell));

    config::Settings s;
    s.frequencyHz = kTunedHz;
    s.sourceType = SourceType::File;
    s.mode = RadioMode::Tetra;
    s.filePath = wave;
    s.recordingOn = true;
    s.volumePosition = kVolumePosition;
    ASSERT_TRUE(WriteBytes(WorkFile(config::kSettingsFileName), config::FormatSettingsText(s)));
    ASSERT_TRUE(StartProgram(kProgram));
    const auto main = WaitForMainWindow();
    ASSERT_TRUE(main) << Diagnostics();

    // The marker's call set-up in the traffic log: the first pass is decoded up to it.
    const std::string traffic = WorkFile("TrafficLog.txt");
    const auto deadline = std::chrono::steady_clock::now() + kLogTimeout;
    while (std::chrono::steady_clock::now() < deadline &&
           ReadBytes(traffic).find("Call identifier:302") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(ReadBytes(traffic).find("Call identifier:302"), std::string::npos) << Diagnostics();
    // The audio thread takes the last blocks from the ring; closing finishes the recording.
    std::this_thread::sleep_for(kDrainPause);
    const auto took = CloseAndWaitForExit(*main, kCloseTimeout);
    ASSERT_TRUE(took) << Diagnostics();
    EXPECT_EQ(Program().ExitCode(), 0) << Program().Describe();

    const std::vector<std::string> files = Recordings(WorkFile("Records"));
    ASSERT_EQ(files.size(), 1u) << Diagnostics();
    EXPECT_EQ(std::filesystem::path(files[0]).filename().string().rfind("TETRA__", 0), 0u) << files[0];
    PcmWave rec;
    ASSERT_TRUE(ReadPcmWave(ReadBytes(files[0]), rec)) << files[0] << " is a mono 16-bit WAVE file";
    EXPECT_EQ(rec.format, 1);
    EXPECT_EQ(rec.rate, 8000);
    // Back to the 16-bit words the recording holds (the reader gives them / 32768, exactly).
    std::vector<std::int16_t> recorded(rec.samples.size());
    std::transform(rec.samples.begin(), rec.samples.end(), recorded.begin(),
                   [](double x) { return static_cast<std::int16_t>(std::lround(x * 32768.0)); });
    EXPECT_EQ(recorded.size() % kSamplesPerBurst, 0u) << "whole bursts";
    const auto match = FindInReference(recorded);
    ASSERT_TRUE(match) << "the recording (" << recorded.size() / kSamplesPerBurst
                       << " bursts) is not the call's speech from burst " << kLatestStart << " or earlier";
    EXPECT_LE(match->decodedFrom, match->recordedFrom);
    RecordProperty("decodedFromBurst", static_cast<int>(match->decodedFrom));
    RecordProperty("recordedFromBurst", static_cast<int>(match->recordedFrom));
    RecordProperty("recordedBursts", static_cast<int>(recorded.size() / kSamplesPerBurst));
}

}  // namespace
}  // namespace e2e
