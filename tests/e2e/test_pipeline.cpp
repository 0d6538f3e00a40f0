// A generated recording played through the whole signal path with no window and no sound card:
// file source -> stream agent -> demodulation agent -> audio thread -> PortAudio on a private ALSA
// configuration whose default device writes to a file, with the audio recording switched on.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "signal/audio/audio_stream.h"
#include "signal/chain/signal_chain.h"
#include "signal/core/mode_table.h"
#include "signal/sources/rtl_sdr_device.h"
#include "tests/gen/baseband.h"
#include "tests/gen/iq_wave.h"
#include "tests/support/alsa_capture.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFs = 1024000.0;
constexpr double kTuned = 145.0;
constexpr double kOffsetHz = 100000.0;
constexpr double kToneHz = 1000.0;

int DefaultOutputDevice() {
    for (const auto& d : CAudio::ListOutputDevices())
        if (d.name == "default") return d.device;
    const auto all = CAudio::ListOutputDevices();
    return all.empty() ? -1 : all.front().device;
}

std::vector<float> ReadPcm16Wave(const fs::path& p, int& rate) {
    const std::string bytes = ReadBytes(p.string());
    std::vector<float> v;
    rate = 0;
    if (bytes.size() < 44) return v;
    rate = static_cast<unsigned char>(bytes[24]) | (static_cast<unsigned char>(bytes[25]) << 8) |
           (static_cast<unsigned char>(bytes[26]) << 16);
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto s = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        v.push_back(s / 32768.0f);
    }
    return v;
}

// Frequency of a tone from its zero crossings (after a DC removal over the segment).
double ToneFrequency(const std::vector<float>& x, double rate) {
    if (x.size() < 2) return 0.0;
    double mean = 0;
    for (float s : x) mean += s;
    mean /= static_cast<double>(x.size());
    int crossings = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if ((x[i - 1] - mean < 0) != (x[i] - mean < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(x.size()) / rate);
}

struct Case {
    const char* name;
    RadioMode mode;
    int audioRate;
};

void RunCase(const Case& c) {
    ScopedTempCwd cwd;
    AlsaCapture device(cwd.Path());
    // 3 s of a 1 kHz tone on a carrier 100 kHz above the tuned frequency.
    const std::size_t n = static_cast<std::size_t>(kFs * 3.0);
    gen::IqBuffer iq = c.mode == RadioMode::Am ? gen::AmTone(kFs, n, kOffsetHz, kToneHz, 0.6, 0.4)
                     : c.mode == RadioMode::Wfm ? gen::FmTone(kFs, n, kOffsetHz, kToneHz, 50000.0, 0.5)
                                                : gen::FmTone(kFs, n, kOffsetHz, kToneHz, 3000.0, 0.5);
    const std::string wav = (cwd.Path() / "tone.wav").string();
    ASSERT_TRUE(gen::WriteIqWave(wav, gen::ToComplexFloat(iq), static_cast<int>(kFs), 16));

    CHeadlessView view;
    CRtlSdrDevice rtl;
    CSignalChain chain(view, rtl);
    chain.SetFilePath(wav);
    chain.SetOutputDevice(DefaultOutputDevice());
    ASSERT_GE(chain.OutputDevice(), 0) << "the private ALSA device is listed";
    chain.SetSource(SourceType::File);
    chain.Tune(kTuned);
    chain.SetSelectedChannel(kTuned + kOffsetHz / 1e6);
    chain.Audio().SetVolume(1.0);
    chain.Audio().SetRecording(true);
    chain.ApplyMode(c.mode);
    chain.StartAgents();
    ASSERT_EQ(chain.OpenSource(SourceType::File), 1) << view.lastMessage;
    EXPECT_TRUE(chain.Decoding());
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_TRUE(chain.Output().IsRunning()) << "the output stream plays";
    chain.StopDecoding();
    chain.Shutdown();  // the audio thread's end writes the recording
    chain.Output().Close();

    // The recording.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator("Records")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].filename().string().find(std::string(GetModeName(c.mode)) + "__"), std::string::npos);
    int rate = 0;
    const std::vector<float> rec = ReadPcm16Wave(files[0], rate);
    EXPECT_EQ(rate, c.audioRate);
    ASSERT_GT(rec.size(), static_cast<std::size_t>(c.audioRate / 2));
    const std::vector<float> settled(rec.begin() + static_cast<std::ptrdiff_t>(rec.size() / 4), rec.end());
    EXPECT_NEAR(ToneFrequency(settled, rate), kToneHz, 1.0 + kToneHz * 0.01) << c.name << " recording";

    // The sound device's output.
    // The device receives zeros whenever the queue is empty; the capture keeps the rest.
    const std::vector<float> played = device.Played();
    ASSERT_GT(played.size(), static_cast<std::size_t>(c.audioRate / 2)) << "blocks reached the device";
    const std::vector<float> tail(played.begin() + static_cast<std::ptrdiff_t>(played.size() / 4), played.end());
    EXPECT_NEAR(ToneFrequency(tail, c.audioRate), kToneHz, 1.0 + kToneHz * 0.01) << c.name << " device";
}

}  // namespace

TEST(Pipeline, NfmToneFromAFileReachesTheDeviceAndTheRecording) { RunCase({"NFM", RadioMode::Nfm, 96000}); }
TEST(Pipeline, AmToneFromAFileReachesTheDeviceAndTheRecording) { RunCase({"AM", RadioMode::Am, 16000}); }
TEST(Pipeline, WfmToneFromAFileReachesTheDeviceAndTheRecording) { RunCase({"WFM", RadioMode::Wfm, 96000}); }
