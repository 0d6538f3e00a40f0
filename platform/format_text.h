#pragma once
// printf-style formatting into std::string for the decoders' texts and log lines: the whole text,
// however long, in the C locale's number forms as the caller's format gives them.

#include <cstdarg>
#include <string>

namespace platform {

// Appends the formatted text to out; a format error appends nothing.
void AppendFormatV(std::string& out, const char* format, va_list args);
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The formatted text.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
