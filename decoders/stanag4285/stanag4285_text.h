#pragma once
// The STANAG 4285 placeholder's text: where it goes (the main window's decoded text, shown in
// control 1051) and the rule that keeps that text from growing without bound.

#include <cstddef>
#include <string>
#include <string_view>

// The owner of the decoded text. AppendStanagText is called on the decode thread with valid
// UTF-8; the owner hands it over to the thread that shows it.
class IStanagTextOwner {
public:
    virtual ~IStanagTextOwner() = default;
    virtual void AppendStanagText(std::string_view utf8) = 0;
};

// The decoded text keeps at most this many bytes: the newest ones.
inline constexpr std::size_t kStanagTextCapBytes = 16384;

// Appends piece (valid UTF-8) to text and then drops the oldest characters until at most cap bytes
// are left; a character is never cut in the middle.
void AppendStanagTextCapped(std::string& text, std::string_view piece, std::size_t cap = kStanagTextCapBytes);

// Each byte as one character of the 8-bit code page (Latin-1), in UTF-8.
std::string StanagBytesToUtf8(const unsigned char* bytes, std::size_t count);
