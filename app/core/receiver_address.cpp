/*
 * Judges an address by its characters alone, without a name lookup: one pass refuses foreign
 * characters and notes whether a letter or hyphen occurs, and text with neither must also pass the
 * IPv4 parser.
 */
#include "app/core/receiver_address.h"

#include <cstddef>

namespace appcore {

namespace {

constexpr std::size_t kMaxHostNameLength = 253;  // the longest host name DNS can carry

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDottedIpv4(std::string_view text) {
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        int value = 0;
        std::size_t digits = 0;
        // Stopping at four digits keeps value within 9999, so a long run cannot overflow it; the
        // fourth digit only makes the length check fail.
        while (pos < text.size() && IsDigit(text[pos]) && digits < 4) {
            value = value * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++parts;
        if (pos == text.size()) return parts == 4;
        if (text[pos] != '.' || parts == 4) return false;
        ++pos;
    }
}

}  // namespace

bool IsValidReceiverAddress(std::string_view address) {
    if (address.empty() || address.size() > kMaxHostNameLength) return false;
    bool digitsAndDotsOnly = true;
    for (const char c : address) {
        const bool digitOrDot = IsDigit(c) || c == '.';
        if (!digitOrDot && !IsLetter(c) && c != '-') return false;
        if (!digitOrDot) digitsAndDotsOnly = false;
    }
    return !digitsAndDotsOnly || IsDottedIpv4(address);
}

}  // namespace appcore
