#include "signal/net/receiver_address.h"

#include <arpa/inet.h>

#include <string>

namespace NS_SOCKET {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Four decimal numbers 0..255 of at most three digits without leading zeros, separated by dots.
// A leading zero is refused: the resolver would read "010" as octal 8 and connect elsewhere than
// the address the commands name.
bool IsDottedIpv4(std::string_view text) {
    int parts = 0;
    std::size_t pos = 0;
    while (true) {
        int value = 0;
        std::size_t digits = 0;
        while (pos < text.size() && IsDigit(text[pos]) && digits < 4) {
            value = value * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        if (digits > 1 && text[pos - digits] == '0') return false;
        ++parts;
        if (pos == text.size()) return parts == 4;
        if (text[pos] != '.' || parts == 4) return false;
        ++pos;
    }
}
}  // namespace

bool IsValidReceiverAddress(std::string_view text) {
    if (text.empty() || text.size() > kMaxReceiverAddressLength) return false;
    bool digitsAndDotsOnly = true;
    for (const char c : text) {
        const bool digitOrDot = IsDigit(c) || c == '.';
        if (!digitOrDot && !IsLetter(c) && c != '-') return false;
        if (!digitOrDot) digitsAndDotsOnly = false;
    }
    // A text of digits and dots only is meant as an IPv4 address and must be a valid one.
    if (digitsAndDotsOnly) return IsDottedIpv4(text);
    const char first = text.front();
    const char last = text.back();
    if (first == '.' || first == '-' || last == '.' || last == '-') return false;
    // A name the resolver would take as a number ("0x7f.1", "0x7f000001") is an address in
    // disguise, not a host name.
    in_addr numeric{};
    return ::inet_aton(std::string(text).c_str(), &numeric) == 0;
}

std::string ReceiverAddressOrDefault(const std::string& text) {
    return text.empty() ? std::string(kDefaultReceiverAddress) : text;
}

}  // namespace NS_SOCKET
