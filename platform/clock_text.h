#pragma once
// The C runtime's ctime text without its locale and time-zone surprises:
// "Www Mmm dd hh:mm:ss yyyy" with English names and the day zero-padded, no line break.

#include <ctime>
#include <string>

namespace platform {

// Formats a broken-down time.
std::string FormatCtime(const std::tm& t);
// Formats a calendar time in local time.
std::string FormatCtimeLocal(std::time_t t);

}  // namespace platform
