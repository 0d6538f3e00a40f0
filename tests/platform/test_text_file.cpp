#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/clock_text.h"
#include "platform/rand15.h"
#include "platform/text_file.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/support/temp_dir.h"

namespace {
std::string ReadAll(const std::string& path) {
    // Binary mode, since a text stream may turn CR LF back into LF on some platforms.
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST(TextFile, LineBreaksBecomeCrLfOnce) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"a\n", "a\r\n"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"no break", "no break"},
        {"\r\n", "\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ToCrLf(c.in), c.out) << c.in;
}

TEST(TextFile, AppendAddsToTheEndAndWriteReplaces) {
    const TempDir dir;
    const std::string path = dir.File("log.txt");
    ASSERT_TRUE(platform::AppendText(path, "one\n"));
    ASSERT_TRUE(platform::AppendText(path, "two\n"));
    EXPECT_EQ(ReadAll(path), "one\r\ntwo\r\n");
    ASSERT_TRUE(platform::WriteTextFile(path, "three\n"));
    EXPECT_EQ(ReadAll(path), "three\r\n");
    EXPECT_FALSE(platform::AppendText("/nonexistent-dir/x.txt", "x"));
}

// A log or a settings file that is a named pipe: the write fails at once instead of waiting for a
// reader (which would hang the close of the window).
TEST(TextFile, ANamedPipeIsRefusedAtOnceByBothWriters) {
    const TempDir dir;
    const std::string fifo = dir.File("log.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWatchdog watchdog(fifo);
    EXPECT_FALSE(platform::AppendText(fifo, "line\n"));
    EXPECT_FALSE(platform::WriteTextFile(fifo, "line\n"));
    EXPECT_FALSE(watchdog.Stop()) << "a writer waited for a reader";
}

TEST(ClockText, FormatsLikeTheCRuntime) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    t.tm_wday = 1;
    // The day is padded with a zero, where the standard asctime pads with a space, and no newline
    // follows.
    EXPECT_EQ(platform::FormatCtime(t), "Mon Jan 05 07:08:09 2026");
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_wday = 4;
    t.tm_hour = 23;
    EXPECT_EQ(platform::FormatCtime(t), "Thu Dec 31 23:08:09 2026");
}

TEST(Rand15, StaysIn15BitsAndRepeatsForASeed) {
    platform::Rand15 a(7), b(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        const int x = a.Next();
        ASSERT_EQ(x, b.Next());
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 32767);
        seen.insert(x);
    }
    // 10,000 even draws from 32,768 values give about 8,600 distinct ones; a short cycle would
    // stay below 7,000.
    EXPECT_GT(seen.size(), 7000u);
}
