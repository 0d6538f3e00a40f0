// The IF recording's file: created or replaced, and refused at once when it is not a regular file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "signal/sources/if_recording.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/support/temp_dir.h"

TEST(IfRecording, WritesTheRawBlocksIntoANewOrReplacedFile) {
    TempDir dir;
    const std::string path = dir.File("rec.iq");
    ASSERT_TRUE(WriteBytes(path, "an older and longer recording"));
    CIfRecording recording;
    ASSERT_TRUE(recording.Start(path));
    EXPECT_TRUE(recording.IsRecording());
    EXPECT_FALSE(recording.Start(path)) << "one recording at a time";
    const std::uint8_t block[] = {1, 2, 3, 0, 255};
    recording.Append(block, sizeof block);
    recording.Append(block, 2);
    recording.Stop();
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_EQ(ReadBytes(path), std::string("\x01\x02\x03\x00\xff\x01\x02", 7));
}

TEST(IfRecording, ANamedPipeAsTheFileIsRefusedAtOnce) {
    TempDir dir;
    const std::string fifo = dir.File("rec.iq");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CIfRecording recording;
    FifoWatchdog watchdog(fifo);
    EXPECT_FALSE(recording.Start(fifo));
    EXPECT_FALSE(watchdog.Stop()) << "the start waited on the pipe";
    EXPECT_FALSE(recording.IsRecording());
}

TEST(IfRecording, WithoutItsFolderNoRecordingStarts) {
    TempDir dir;
    CIfRecording recording;
    EXPECT_FALSE(recording.Start(dir.File("IF DATA/rec.iq")));
    EXPECT_FALSE(recording.IsRecording());
}
