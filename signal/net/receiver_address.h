#pragma once
// The network receiver's address setting. It is written into the receiver's SCPI commands, so only
// a dotted IPv4 address or a host name (letters, digits, '.', '-') is accepted: a quote, a space or a
// line break there would change or add commands.

#include <cstddef>
#include <string>
#include <string_view>

namespace NS_SOCKET {

// The address used when the setting is empty.
inline constexpr const char* kDefaultReceiverAddress = "127.0.0.1";
// Longest host name the resolver accepts; it also bounds every command that carries the address.
inline constexpr std::size_t kMaxReceiverAddressLength = 253;
// Shown when the setting is refused.
inline constexpr const char* kBadReceiverAddressMessage =
    "The receiver address must be an IPv4 address (such as 192.168.1.20) or a host name made of "
    "letters, digits, '.' and '-'.";

// True for a dotted IPv4 address (four numbers 0..255) and for a host name: 1 to 253 letters,
// digits, '.' and '-', neither starting nor ending with '.' or '-'. A text of digits and dots only
// must be a valid IPv4 address.
bool IsValidReceiverAddress(std::string_view text);
// The setting as used: the default when empty, else the text itself.
std::string ReceiverAddressOrDefault(const std::string& text);

}  // namespace NS_SOCKET
