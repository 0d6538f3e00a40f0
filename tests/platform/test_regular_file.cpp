// Opening the program's own files: only a regular file is used, and nothing else under its name
// can make the open wait.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/regular_file.h"
#include "tests/platform/fifo_watchdog.h"
#include "tests/support/temp_dir.h"

using platform::FileAccess;

namespace {

constexpr FileAccess kAccesses[] = {FileAccess::Read, FileAccess::Replace, FileAccess::Append};

const char* Name(FileAccess access) {
    switch (access) {
    case FileAccess::Read: return "read";
    case FileAccess::Replace: return "replace";
    case FileAccess::Append: return "append";
    }
    return "?";
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

TEST(RegularFile, WhatIsNotARegularFileIsRefusedAtOnceInEveryAccess) {
    enum class Kind { Pipe, PipeWithReader, Folder, Device };
    struct Target {
        const char* what;
        Kind kind;
    };
    const Target targets[] = {
        {"named pipe", Kind::Pipe},
        // A reader keeps the pipe open, so that an open for writing succeeds and the type decides.
        {"named pipe with a reader", Kind::PipeWithReader},
        {"folder", Kind::Folder},
        {"device", Kind::Device},
    };
    for (const Target& t : targets) {
        for (const FileAccess access : kAccesses) {
            SCOPED_TRACE(std::string(t.what) + ", " + Name(access));
            TempDir dir;
            const bool pipe = t.kind == Kind::Pipe || t.kind == Kind::PipeWithReader;
            const std::string path = pipe ? dir.File("pipe") : t.kind == Kind::Folder ? dir.path() : "/dev/null";
            if (pipe) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            const int reader = t.kind == Kind::PipeWithReader ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            if (t.kind == Kind::PipeWithReader) {
                ASSERT_GE(reader, 0);
            }

            FifoWatchdog watchdog(pipe ? path : std::string());
            std::FILE* f = platform::OpenRegularFile(path, access);
            EXPECT_FALSE(watchdog.Stop()) << "the open waited";
            EXPECT_EQ(f, nullptr);
            if (f) std::fclose(f);
            if (reader >= 0) {
                char c;
                EXPECT_LE(::read(reader, &c, 1), 0) << "nothing reached the pipe";
                ::close(reader);
            }
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_FALSE(S_ISREG(info.st_mode)) << "nothing was created in its place";
        }
    }
}

TEST(RegularFile, ReadingRefusesANamedPipeAsWholeContents) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWatchdog watchdog(fifo);
    EXPECT_EQ(platform::ReadRegularFile(fifo, 1000), std::nullopt);
    EXPECT_FALSE(watchdog.Stop());
}

TEST(RegularFile, WritingCreatesAnAbsentFileAsFopenWouldAndHandsOverABlockingStream) {
    for (const FileAccess access : {FileAccess::Replace, FileAccess::Append}) {
        SCOPED_TRACE(Name(access));
        TempDir dir;
        const std::string path = dir.File("new.txt");
        std::FILE* f = platform::OpenRegularFile(path, access);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(::fcntl(::fileno(f), F_GETFL) & O_NONBLOCK, 0);
        EXPECT_EQ(std::fputs("x", f), 1);
        EXPECT_EQ(std::fclose(f), 0);
        EXPECT_EQ(ReadBytes(path), "x");
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~CurrentUmask());
    }
    TempDir dir;
    EXPECT_EQ(platform::OpenRegularFile(dir.File("absent.txt"), FileAccess::Read), nullptr);
    EXPECT_FALSE(FileExists(dir.File("absent.txt"))) << "reading creates nothing";
}

TEST(RegularFile, ReplaceEmptiesAnExistingFileAndAppendKeepsIt) {
    struct Case {
        FileAccess access;
        const char* after;
    } cases[] = {{FileAccess::Replace, "new"}, {FileAccess::Append, "old and longer|new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.access));
        TempDir dir;
        const std::string path = dir.File("f.txt");
        ASSERT_TRUE(WriteBytes(path, "old and longer|"));
        std::FILE* f = platform::OpenRegularFile(path, c.access);
        ASSERT_NE(f, nullptr);
        std::fputs("new", f);
        ASSERT_EQ(std::fclose(f), 0);
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}
