// The file source: reads of 65,536 values, rewinding, seeking and real-time pacing.

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <vector>

#include "signal/sources/wave_player.h"
#include "tests/sources/wave_fixture.h"

using namespace fixture;
using std::chrono::steady_clock;

namespace {

constexpr std::size_t kRead = CWavePlayer::kReadValues;

// An 8-bit file of n values, value k = k mod 251 (so each read can be located by its first value).
std::string WriteRamp8(const TempDir& dir, std::size_t n, std::uint32_t rate = 1024000) {
    return dir.Write("ramp.wav", SimpleWave(rate, 8, Samples8(n, [](std::size_t k) { return k % 251; })));
}

// A clock that advances 0.25 ms each time it is read, and a sleep on it that moves it on to the
// time asked for, so pacing needs no real waiting. It counts its reads and keeps the sleeps' ends.
struct SteppingClock {
    steady_clock::time_point now{};
    int reads = 0;
    std::vector<steady_clock::time_point> sleeps;

    void Install(CWavePlayer& player) {
        player.SetClock(
            [this] {
                ++reads;
                now += std::chrono::microseconds(250);
                return now;
            },
            [this](steady_clock::time_point until) {
                sleeps.push_back(until);
                if (now < until) now = until;
            });
    }
};

double Ms(steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

TEST(WavePlayer, PlaysWholeReadsThenRewinds) {
    struct Row { std::size_t values; int readsBeforeRewind; };
    for (const Row r : {Row{2 * kRead, 2}, Row{2 * kRead + 100, 2}, Row{kRead, 1}}) {
        SCOPED_TRACE(r.values);
        TempDir dir;
        SteppingClock clock;
        CWavePlayer player;
        clock.Install(player);
        ASSERT_EQ(player.Open(WriteRamp8(dir, r.values)), WaveLoadStatus::Ok);
        EXPECT_EQ(player.ValueCount(), r.values);
        EXPECT_TRUE(player.Loop());
        std::vector<std::uint16_t> raw(kRead);
        for (int i = 0; i < r.readsBeforeRewind; ++i) {
            ASSERT_TRUE(player.ReadBlock(raw.data()));
            EXPECT_EQ(raw[0], (i * kRead) % 251);
            EXPECT_EQ(raw[kRead - 1], (i * kRead + kRead - 1) % 251);
        }
        EXPECT_EQ(player.Position(), r.readsBeforeRewind * kRead);
        ASSERT_TRUE(player.ReadBlock(raw.data()));  // the tail is never played
        EXPECT_EQ(raw[0], 0);
        EXPECT_EQ(player.Position(), kRead);
    }
}

TEST(WavePlayer, SixteenBitReadsKeepTheWordPattern) {
    TempDir dir;
    SteppingClock clock;
    CWavePlayer player;
    clock.Install(player);
    const std::string path =
        dir.Write("s16.wav", SimpleWave(1024000, 16, Samples16(kRead, [](std::size_t k) { return 0x8000 + k; })));
    ASSERT_EQ(player.Open(path), WaveLoadStatus::Ok);
    std::vector<std::uint16_t> raw(kRead);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    EXPECT_EQ(raw[0], 0x8000);
    EXPECT_EQ(raw[kRead - 1], static_cast<std::uint16_t>(0x8000 + kRead - 1));
}

TEST(WavePlayer, FileShorterThanOneReadGivesNothing) {
    TempDir dir;
    CWavePlayer player;
    ASSERT_EQ(player.Open(WriteRamp8(dir, kRead - 1)), WaveLoadStatus::Ok);
    std::vector<std::uint16_t> raw(kRead, 7);
    EXPECT_FALSE(player.ReadBlock(raw.data()));
    EXPECT_EQ(raw[0], 7);
    player.Close();
    EXPECT_FALSE(player.ReadBlock(raw.data()));
}

TEST(WavePlayer, ValueCountNeverDividesByZero) {
    TempDir dir;
    for (std::uint16_t bits : {0, 1, 4, 7, 24}) {
        CWavePlayer player;
        ASSERT_EQ(player.Open(dir.Write("b.wav", SimpleWave(1024000, bits, Bytes(300000, 1)))), WaveLoadStatus::Ok);
        EXPECT_EQ(player.ValueCount(), bits == 24 ? 100000u : 0u) << bits;
        std::vector<std::uint16_t> raw(kRead);
        EXPECT_FALSE(player.ReadBlock(raw.data())) << bits;
    }
}

TEST(WavePlayer, SeekLandsOnAnIValue) {
    struct Row { std::size_t values; double x; std::uint64_t position; };
    const Row rows[] = {
        {1000001, 0.5, 500000}, {1000010, 0.3, 300004}, {1000010, -0.1, 0}, {1000010, 1.2, 0},
        {1000010, 0.0, 0},      {1000001, 1.0, 1000002},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.values << " at " << r.x);
        CWavePlayer player;
        ASSERT_EQ(player.Open(WriteRamp8(dir, r.values)), WaveLoadStatus::Ok);
        player.SetPosition(r.x);
        EXPECT_EQ(player.Position(), r.position);
    }
}

TEST(WavePlayer, SeekAtOrPastTheEndRewindsWithoutOverRead) {
    TempDir dir;
    SteppingClock clock;
    CWavePlayer player;
    clock.Install(player);
    ASSERT_EQ(player.Open(WriteRamp8(dir, 2 * kRead + 1)), WaveLoadStatus::Ok);
    player.SetPosition(1.0);  // odd count: one past the end
    EXPECT_GT(player.Position(), player.ValueCount());
    std::vector<std::uint16_t> raw(kRead);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(player.Position(), kRead);
    player.SetPosition(0.5);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    EXPECT_EQ(raw[0], kRead % 251);  // 0.5 of 131,073 values is 65,536
}

// The reads leave one block duration apart in the player's clock: 32,768,000 / rate ms.
TEST(WavePlayer, PacesReadsToTheSampleRate) {
    struct Row { std::uint32_t rate; double ms; };
    for (const Row r : {Row{1024000, 32.0}, Row{2048000, 16.0}, Row{512000, 64.0}}) {
        SCOPED_TRACE(r.rate);
        TempDir dir;
        SteppingClock clock;
        CWavePlayer player;
        clock.Install(player);
        ASSERT_EQ(player.Open(WriteRamp8(dir, 2 * kRead, r.rate)), WaveLoadStatus::Ok);
        EXPECT_DOUBLE_EQ(player.PaceMs(), r.ms);
        std::vector<std::uint16_t> raw(kRead);
        std::vector<steady_clock::time_point> done;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(player.ReadBlock(raw.data()));
            done.push_back(clock.now);
        }
        for (std::size_t i = 1; i < done.size(); ++i) {
            const double gap = Ms(done[i] - done[i - 1]);
            EXPECT_GE(gap, r.ms);
            EXPECT_LE(gap, r.ms + 1.0);
        }
    }
}

// Work between reads (decoding, a rewind, preemption) does not push the later blocks back: the
// blocks keep to the 32 ms grid. A stall longer than a block starts a new grid rather than
// sending the backlog in a burst.
TEST(WavePlayer, PacingKeepsToTheGridAndRestartsAfterAStall) {
    TempDir dir;
    SteppingClock clock;
    CWavePlayer player;
    clock.Install(player);
    ASSERT_EQ(player.Open(WriteRamp8(dir, 2 * kRead)), WaveLoadStatus::Ok);
    std::vector<std::uint16_t> raw(kRead);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    ASSERT_FALSE(clock.sleeps.empty());
    const steady_clock::time_point first = clock.sleeps.back();
    for (int i = 1; i <= 10; ++i) {
        clock.now += std::chrono::milliseconds(5);  // the caller's work on the block
        ASSERT_TRUE(player.ReadBlock(raw.data()));
        // Exactly on the grid, however long the reads, rewinds and wake-ups took.
        EXPECT_EQ(clock.sleeps.back() - first, std::chrono::milliseconds(32 * i)) << "read " << i;
        const double since = Ms(clock.now - first);
        EXPECT_GE(since, 32.0 * i);
        EXPECT_LE(since, 32.0 * i + 0.5) << "read " << i;
    }
    // Work of 40 ms leaves the pass 8 ms past its deadline, less than a block: the grid holds and
    // the next read makes the lateness up.
    clock.now += std::chrono::milliseconds(40);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    EXPECT_EQ(clock.sleeps.back() - first, std::chrono::milliseconds(32 * 11));
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    EXPECT_EQ(clock.sleeps.back() - first, std::chrono::milliseconds(32 * 12));
    // Late by more than a block: a new grid starts where the pass woke up.
    clock.now += std::chrono::milliseconds(500);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    const steady_clock::time_point restart = clock.now;
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    const double gap = Ms(clock.now - restart);
    EXPECT_GE(gap, 32.0);
    EXPECT_LE(gap, 33.0);
}

// The wait is a sleep until the deadline, not a loop on the clock: one sleep per read, and only a
// few reads of the clock however long the wait.
TEST(WavePlayer, WaitsBySleepingUntilTheDeadline) {
    TempDir dir;
    SteppingClock clock;
    CWavePlayer player;
    clock.Install(player);
    ASSERT_EQ(player.Open(WriteRamp8(dir, 8 * kRead, 512000)), WaveLoadStatus::Ok);  // 64 ms a read
    std::vector<std::uint16_t> raw(kRead);
    for (int i = 1; i <= 6; ++i) {
        const int readsBefore = clock.reads;
        ASSERT_TRUE(player.ReadBlock(raw.data()));
        EXPECT_EQ(clock.sleeps.size(), static_cast<std::size_t>(i));
        EXPECT_LE(clock.reads - readsBefore, 3) << "read " << i;
    }
    for (std::size_t i = 1; i < clock.sleeps.size(); ++i)
        EXPECT_EQ(clock.sleeps[i] - clock.sleeps[i - 1], std::chrono::milliseconds(64));
}

// A rewind pauses a millisecond on the player's clock before the first read of the file again.
TEST(WavePlayer, RewindPausesOnThePlayersClock) {
    TempDir dir;
    SteppingClock clock;
    CWavePlayer player;
    clock.Install(player);
    ASSERT_EQ(player.Open(WriteRamp8(dir, kRead)), WaveLoadStatus::Ok);
    std::vector<std::uint16_t> raw(kRead);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    ASSERT_EQ(clock.sleeps.size(), 1u);
    ASSERT_TRUE(player.ReadBlock(raw.data()));  // rewinds
    ASSERT_EQ(clock.sleeps.size(), 3u);
    const double pause = Ms(clock.sleeps[1] - clock.sleeps[0]);  // 1 ms after a few clock steps
    EXPECT_GE(pause, 1.0);
    EXPECT_LE(pause, 2.0);
    EXPECT_EQ(clock.sleeps[2] - clock.sleeps[0], std::chrono::milliseconds(32));
}

// On the real clock: the mean interval over 20 reads of a 1,024,000 Hz file is 32 ms within 5 %.
TEST(WavePlayer, RealClockMeanIntervalIs32Ms) {
    TempDir dir;
    CWavePlayer player;
    ASSERT_EQ(player.Open(WriteRamp8(dir, 2 * kRead)), WaveLoadStatus::Ok);
    std::vector<std::uint16_t> raw(kRead);
    ASSERT_TRUE(player.ReadBlock(raw.data()));
    const auto start = steady_clock::now();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(player.ReadBlock(raw.data()));
    const double mean = std::chrono::duration<double, std::milli>(steady_clock::now() - start).count() / 20.0;
    EXPECT_NEAR(mean, 32.0, 32.0 * 0.05);
}
