/*
 * Formats printf-style text through a stack buffer, with a second pass for long results; both
 * variadic functions only pack their arguments for AppendFormatV.
 */
#include "platform/format_text.h"

#include <cstdio>

namespace platform {

void AppendFormatV(std::string& out, const char* format, va_list args) {
    // Most lines fit the stack buffer; a longer one is formatted again at its full length.
    char line[512];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs this copy.
    va_copy(again, args);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    const auto length = static_cast<std::size_t>(n);
    // The count excludes the terminating NUL: 511 characters fit, 512 do not.
    if (length < sizeof line) {
        out.append(line, length);
    } else {
        const std::size_t start = out.size();
        // The extra byte holds vsnprintf's NUL; the resize after it drops that byte again.
        out.resize(start + length + 1);
        std::vsnprintf(out.data() + start, length + 1, format, again);
        out.resize(start + length);
    }
    va_end(again);
}

void AppendFormat(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
}

std::string FormatText(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
    return out;
}

}  // namespace platform
