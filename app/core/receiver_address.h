#pragma once
// The network receiver's address. It is written into the receiver's text commands, so only a
// dotted IPv4 address or a host name is accepted.

#include <string_view>

namespace appcore {

// Used when no address is set.
inline constexpr std::string_view kDefaultReceiverAddress = "127.0.0.1";

// Shown when an address is refused.
inline constexpr std::string_view kReceiverAddressRefusedText =
    "The receiver address must be a dotted IPv4 address (such as 192.168.1.20) or a host name made "
    "of letters, digits, '.' and '-'.";

// True for a dotted IPv4 address (four decimal numbers 0..255, at most three digits each) and for a
// host name: 1 to 253 characters, each a letter, a digit, '.' or '-', and not made of digits and
// dots only (such a text is meant as an IPv4 address and must be a valid one).
bool IsValidReceiverAddress(std::string_view address);

}  // namespace appcore
