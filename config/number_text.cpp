#include "config/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstdint>

namespace config {

namespace {

// isspace() of the C locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the blanks and an optional sign; returns true when the sign was '-'.
bool SkipBlanksAndSign(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    return negative;
}

// Largest decimal exponent we track; anything beyond is equally out of a double's range.
constexpr long kExponentLimit = 100000;

}  // namespace

int ParseLeadingInt(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = SkipBlanksAndSign(text, pos);
    // Accumulate the magnitude in 64 bits and stop growing it once it is beyond any int.
    constexpr std::int64_t kBeyond = static_cast<std::int64_t>(INT_MAX) + 2;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kBeyond) magnitude = kBeyond;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

double ParseLeadingDouble(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = SkipBlanksAndSign(text, pos);
    const std::size_t start = pos;

    const std::size_t intBegin = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    const std::size_t intEnd = pos;
    std::size_t fracBegin = pos;
    std::size_t fracEnd = pos;
    if (pos < text.size() && text[pos] == '.') {
        fracBegin = ++pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
        fracEnd = pos;
    }
    if (intEnd == intBegin && fracEnd == fracBegin) return 0.0;  // no digits at all

    // An exponent counts only when at least one digit follows the 'e' and its sign.
    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t e = pos + 1;
        bool expNegative = false;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
            expNegative = text[e] == '-';
            ++e;
        }
        if (e < text.size() && IsDigit(text[e])) {
            for (; e < text.size() && IsDigit(text[e]); ++e)
                exponent = std::min(exponent * 10 + (text[e] - '0'), kExponentLimit);
            if (expNegative) exponent = -exponent;
            pos = e;
        }
    }

    const std::string_view number = text.substr(start, pos - start);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Decide between overflow and underflow from the decimal exponent of the first non-zero
        // digit: from_chars leaves value unset here.
        long leading = 0;
        std::size_t i = intBegin;
        while (i < intEnd && text[i] == '0') ++i;
        if (i < intEnd) {
            leading = static_cast<long>(intEnd - i) - 1;
        } else {
            std::size_t j = fracBegin;
            while (j < fracEnd && text[j] == '0') ++j;
            leading = -static_cast<long>(j - fracBegin) - 1;
        }
        value = leading + exponent >= 0 ? DBL_MAX : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

std::string FormatInt(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value, int precision, int minWidth) {
    precision = std::clamp(precision, 0, 17);
    // The longest fixed text of a double: sign, 309 integer digits, point, 17 decimals.
    char buffer[DBL_MAX_10_EXP + 32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    std::string out(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (static_cast<int>(out.size()) < minWidth) out.insert(0, static_cast<std::size_t>(minWidth) - out.size(), ' ');
    return out;
}

}  // namespace config
