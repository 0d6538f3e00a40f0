#pragma once
// Bytes of the 8-bit code page (Latin-1) as UTF-8 text: each byte is the character of that value.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Appends each byte of bytes to out as one character in UTF-8 (one byte below 0x80, two above).
inline void AppendLatin1AsUtf8(std::string& out, std::string_view bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

}  // namespace platform
