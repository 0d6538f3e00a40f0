#pragma once
// Reading the program's own text files without letting the file system stall start-up, and
// splitting their text into lines.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The contents of the file at path, at most maxBytes of them. Only a regular file is read: the
// file is opened without blocking, so a FIFO or a device under that name gives nullopt at once
// instead of hanging, as does a file that cannot be opened or read.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes);

// The lines of a text whose line breaks are LF or CR LF: each line without its break (one
// trailing CR removed); a last line without a break is still a line; an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace platform
