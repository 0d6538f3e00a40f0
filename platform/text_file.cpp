/*
 * Converts text to CR LF in memory, then opens, writes and closes the file within one call;
 * appending and replacing differ only in access mode.
 */
#include "platform/text_file.h"

#include <cstdio>

#include "platform/regular_file.h"

namespace platform {

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a bare LF gains a CR: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

namespace {
bool WriteWithAccess(const std::string& path, std::string_view text, FileAccess access) {
    std::FILE* f = OpenRegularFile(path, access);
    if (!f) return false;
    const std::string data = ToCrLf(text);
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose is evaluated first, so a short write still closes the stream; it also flushes, so a
    // write error may surface only here.
    return std::fclose(f) == 0 && ok;
}
}  // namespace

bool AppendText(const std::string& path, std::string_view text) {
    return WriteWithAccess(path, text, FileAccess::Append);
}

bool WriteTextFile(const std::string& path, std::string_view text) {
    return WriteWithAccess(path, text, FileAccess::Replace);
}

}  // namespace platform
