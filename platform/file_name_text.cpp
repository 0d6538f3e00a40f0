#include "platform/file_name_text.h"

#include <cstdint>

namespace platform {

namespace {

// The first surrogate of the escapes: a byte b >= 0x80 that is no valid UTF-8 is kEscapeBase + b.
constexpr char32_t kEscapeBase = 0xDC00;
constexpr char32_t kEscapeFirst = kEscapeBase + 0x80;
constexpr char32_t kEscapeLast = kEscapeBase + 0xFF;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;

bool InRange(std::uint8_t b, std::uint8_t low, std::uint8_t high) { return b >= low && b <= high; }

// The length of the well-formed UTF-8 sequence at the start of s (the table of well-formed byte
// sequences: no overlong forms, no surrogates, nothing above U+10FFFF), 0 when there is none.
std::size_t WellFormedLength(std::string_view s) {
    const auto at = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b0 = at(0);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
    if (InRange(b0, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(b0, 0xE0, 0xEF)) {
        length = 3;
        if (b0 == 0xE0) secondLow = 0xA0;
        if (b0 == 0xED) secondHigh = 0x9F;
    } else if (InRange(b0, 0xF0, 0xF4)) {
        length = 4;
        if (b0 == 0xF0) secondLow = 0x90;
        if (b0 == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < length || !InRange(at(1), secondLow, secondHigh)) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!InRange(at(i), 0x80, 0xBF)) return 0;
    return length;
}

char32_t DecodeWellFormed(std::string_view s, std::size_t length) {
    static constexpr std::uint8_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<std::uint8_t>(s[0]) & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<std::uint8_t>(s[i]) & 0x3F);
    return c;
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < kFirstSupplementary) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= kFirstSupplementary;
    out.push_back(static_cast<char16_t>(kHighSurrogateFirst + (c >> 10)));
    out.push_back(static_cast<char16_t>(kLowSurrogateFirst + (c & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t c) {
    const auto put = [&out](char32_t v) { out.push_back(static_cast<char>(v)); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < kFirstSupplementary) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(char32_t u) { return u >= kHighSurrogateFirst && u < kLowSurrogateFirst; }
bool IsLowSurrogate(char32_t u) { return u >= kLowSurrogateFirst && u <= kLowSurrogateLast; }

}  // namespace

std::u16string FileNameText(std::string_view name) {
    std::u16string text;
    text.reserve(name.size());
    while (!name.empty()) {
        const std::size_t length = WellFormedLength(name);
        if (length == 0) {
            text.push_back(static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(name[0])));
            name.remove_prefix(1);
        } else {
            AppendUtf16(text, DecodeWellFormed(name, length));
            name.remove_prefix(length);
        }
    }
    return text;
}

std::string FileNameBytes(std::u16string_view text) {
    std::string name;
    name.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t low = text[++i];
            AppendUtf8(name, kFirstSupplementary + ((u - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
        } else if (u >= kEscapeFirst && u <= kEscapeLast) {
            name.push_back(static_cast<char>(u - kEscapeBase));
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(name, kReplacement);
        } else {
            AppendUtf8(name, u);
        }
    }
    return name;
}

}  // namespace platform
