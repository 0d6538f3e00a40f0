#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

constexpr std::size_t kReadChunk = 64 * 1024;
// A new file's permissions before the umask, as std::fopen creates it.
constexpr mode_t kNewFileMode = 0666;

struct AccessModes {
    int openFlags;
    const char* streamMode;
};

AccessModes ModesOf(FileAccess access) {
    switch (access) {
    case FileAccess::Replace:
        return {O_WRONLY | O_CREAT, "wb"};
    case FileAccess::Append:
        return {O_WRONLY | O_CREAT | O_APPEND, "ab"};
    case FileAccess::Read:
        break;
    }
    return {O_RDONLY, "rb"};
}

// The descriptor of the regular file at path, in blocking mode again; -1 when it cannot be opened
// or is something else. The open itself never blocks: for writing, a named pipe without a reader
// fails at once, and one with a reader is refused by the type check. O_TRUNC is not given to the
// open, because what it does to anything but a regular file is unspecified; the file is emptied
// only once it is known to be one.
int OpenRegularDescriptor(const std::string& path, FileAccess access) {
    const int flags = ModesOf(access).openFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(::open(path.c_str(), flags, kNewFileMode));
    if (file.get() < 0) return -1;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return -1;
    if (access == FileAccess::Replace && ::ftruncate(file.get(), 0) != 0) return -1;
    return file.release();
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, FileAccess access) {
    FileDescriptor file(OpenRegularDescriptor(path, access));
    if (file.get() < 0) return nullptr;
    std::FILE* stream = ::fdopen(file.get(), ModesOf(access).streamMode);
    if (stream) file.release();
    return stream;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    FileDescriptor file(OpenRegularDescriptor(path, FileAccess::Read));
    if (file.get() < 0) return std::nullopt;

    std::string contents;
    while (contents.size() < maxBytes) {
        const std::size_t want = std::min(kReadChunk, maxBytes - contents.size());
        const std::size_t old = contents.size();
        contents.resize(old + want);
        const ssize_t got = ::read(file.get(), contents.data() + old, want);
        if (got < 0) {
            contents.resize(old);
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        contents.resize(old + static_cast<std::size_t>(got));
        if (got == 0) break;
    }
    return contents;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

}  // namespace platform
