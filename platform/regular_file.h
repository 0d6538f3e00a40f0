#pragma once
// Reading and writing the program's own files without letting the file system stall it, and
// splitting their text into lines.
//
// Every file is opened without blocking and used only when it is a regular file: a named pipe, a
// device or a folder under that name is refused at once instead of waiting for the other end of
// the pipe (which would hang start-up, the close of the window or a recording).

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileAccess {
    Read,     // "rb": an existing file from its start
    Replace,  // "wb": created when absent, emptied when present
    Append,   // "ab": created when absent, every write at its end
};

// A stdio stream on the regular file at path, as std::fopen with the mode above gives it; the
// caller closes it with std::fclose. Null when the file cannot be opened, or when what is there
// is not a regular file (which is then left as it was: nothing is created in its place, emptied
// or written).
std::FILE* OpenRegularFile(const std::string& path, FileAccess access);

// The contents of the file at path, at most maxBytes of them; nullopt when it cannot be opened
// or read, or is not a regular file.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

// The lines of a text whose line breaks are LF or CR LF: each line without its break (one
// trailing CR removed); a last line without a break is still a line; an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace platform
