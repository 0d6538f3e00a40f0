#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "signal/audio/audio_thread.h"
#include "signal/audio/wave_recorder.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/support/temp_cwd.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}
// Directory iteration has no fixed order, hence the sort. The folder must exist, or the iterator
// throws.
std::vector<fs::path> Recordings() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator("Records")) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}
// A clock that moves one second per call, so that each file gets its own name.
std::function<std::time_t()> SteppingClock(std::time_t start) {
    return [t = start]() mutable { return t++; };
}
}  // namespace

TEST(WaveRecorder, HeaderIsTheRiffPcmMonoLayout) {
    // Three samples are 6 data bytes, and the RIFF size is 36 + 6 = 42. Numbers are little-endian:
    // 0x40, 0x1F is 8000 Hz, 0x80, 0x3E is 16000 bytes per second, and -2 is 0xFE, 0xFF.
    const std::int16_t samples[3] = {1, -2, 0x1234};
    const std::vector<std::uint8_t> got = CWaveRecorder::MakeFileBytes(samples, 3, 8000);
    const std::vector<std::uint8_t> want = {
        'R', 'I', 'F', 'F', 42, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 6, 0, 0, 0,
        1, 0, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(got, want);
}

TEST(WaveRecorder, NameCarriesPrefixAndLocalStartTime) {
    ScopedTempCwd cwd;
    CWaveRecorder r;
    r.SetNamePrefix("NFM");
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so month 1 appears as 2 in the name. The -1 in
    // tm_isdst lets mktime work out daylight saving time.
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 1;
    tm.tm_mday = 3;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    EXPECT_EQ(r.MakeRecordName(std::mktime(&tm)), "Records//NFM__2026_2_3__14_5_9.wav");
    EXPECT_TRUE(fs::is_directory("Records")) << "the folder is made by the recorder";
}

TEST(WaveRecorder, ShortRecordingsWriteNoFile) {
    ScopedTempCwd cwd;
    CWaveRecorder r;
    r.SetNamePrefix("TETRA");
    const std::vector<std::int16_t> block(480, 100);
    for (int i = 0; i < 5; ++i) r.AppendSamples(block.data(), 480, 8000);  // 0.3 s
    r.Finish();
    EXPECT_TRUE(Recordings().empty());
    for (int i = 0; i < 9; ++i) r.AppendSamples(block.data(), 480, 8000);  // 0.54 s
    r.Finish();
    EXPECT_EQ(Recordings().size(), 1u);
}

TEST(WaveRecorder, RollsOverAt2880000Samples) {
    ScopedTempCwd cwd;
    CWaveRecorder r;
    r.SetClock(SteppingClock(1800000000));
    r.SetNamePrefix("TETRA");
    std::vector<std::int16_t> block(480);
    for (int b = 0; b < 6001; ++b) {
        // Each sample carries its running index, cut to 15 bits to stay positive, so a lost or
        // repeated block would show.
        for (int i = 0; i < 480; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((b * 480 + i) & 0x7FFF);
        r.AppendSamples(block.data(), 480, 8000);
    }
    EXPECT_EQ(r.SampleCount(), 480) << "block 6001 opened the second file";
    const auto files = Recordings();
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::uint8_t> first = ReadFile(files[0]);
    // 6000 blocks of 480 are 2880000 samples; at 2 bytes each, plus the 44-byte header, that is
    // 5760044.
    EXPECT_EQ(first.size(), 5760044u);
    // The last sample of the first file is that of block 6000.
    const std::size_t last = first.size() - 2;
    const int want = (6000 * 480 - 1) & 0x7FFF;
    EXPECT_EQ(first[last] | (first[last + 1] << 8), want);
    r.Finish();
    EXPECT_EQ(Recordings().size(), 1u) << "480 samples at 8 kHz are too short for a file";
}

// A named pipe under the recording's name is not written, and the end of the recording does not
// wait for a reader of it.
TEST(WaveRecorder, ANamedPipeUnderTheFileNameIsLeftAloneAtOnce) {
    ScopedTempCwd cwd;
    CWaveRecorder r;
    r.SetNamePrefix("NFM");
    r.SetClock([] { return std::time_t{1800000000}; });
    const std::string name = r.MakeRecordName(1800000000);
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    const std::vector<std::int16_t> block(8000, 100);  // 1 s at 8 kHz: long enough for a file
    r.AppendSamples(block.data(), 8000, 8000);
    FifoWatchdog watchdog(name);
    r.Finish();
    EXPECT_FALSE(watchdog.Stop()) << "the recorder waited for a reader";
    EXPECT_FALSE(r.IsRecording());
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // The next recording, under another name, is written as usual.
    r.SetClock([] { return std::time_t{1800000001}; });
    r.AppendSamples(block.data(), 8000, 8000);
    r.Finish();
    EXPECT_EQ(ReadFile(r.MakeRecordName(1800000001)).size(), 44u + 2u * 8000u);
}

// The factor is 16384, cut toward zero and limited to 16 bits: 0.99999 gives 16383.8 and so 16383,
// while 2.5 gives 40960 and is held at 32767.
TEST(AudioThread, RecordedSampleConversion) {
    struct Row {
        float in;
        int out;
    } rows[] = {{0.75f, 12288}, {-0.75f, -12288}, {0.0f, 0}, {1.0f, 16384},
                {0.99999f, 16383}, {2.5f, 32767}, {-3.0f, -32768}, {-0.00001f, 0}};
    for (const auto& r : rows) EXPECT_EQ(NS_THREAD::CThreadAudio::ToRecordSample(r.in), r.out) << r.in;
}
