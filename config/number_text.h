#pragma once
// Number texts of the settings and frequency-list files, independent of any locale.
//
// The readers are tolerant in the manner of the C library's atoi/atof: leading blanks are skipped,
// an optional sign is taken, reading stops at the first character that cannot continue the number,
// and a text without digits reads as 0. Unlike atoi/atof they never overflow and never yield a
// value that is not finite.

#include <string>
#include <string_view>

namespace config {

// A decimal integer from the start of text; saturates at the limits of int.
int ParseLeadingInt(std::string_view text);

// A decimal floating-point number (digits, an optional fraction, an optional exponent) from the
// start of text. "inf", "nan" and hexadecimal forms are not numbers here (they read as 0 or as the
// leading "0"); a magnitude too large for a double saturates at the largest finite double, one
// too small becomes 0.
double ParseLeadingDouble(std::string_view text);

// "%d" (of any int and of any 32-bit unsigned value).
std::string FormatInt(long long value);

// printf's "%<minWidth>.<precision>f" in the C locale: fixed notation, right-aligned with spaces to
// at least minWidth characters. precision is 0..17.
std::string FormatFixed(double value, int precision, int minWidth = 0);

}  // namespace config
