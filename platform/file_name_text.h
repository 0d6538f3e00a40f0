#pragma once
// File names as text. Linux gives a file name no character set: it is bytes, and a name written
// under another locale (a Latin-1 "caf\xE9.wav") is not valid UTF-8. To show such a name in an edit
// control and still open the same file and write it back unchanged, the conversion is lossless:
// valid UTF-8 becomes its characters, and every byte that is not part of a valid UTF-8 sequence
// becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which no decoded character can be;
// the way back turns those surrogates into their bytes again. Text is UTF-16, as Qt holds it.

#include <string>
#include <string_view>

namespace platform {

// The text of a file name; FileNameBytes of it gives name again, whatever its bytes.
std::u16string FileNameText(std::string_view name);

// The file name a text stands for: UTF-8, with U+DC80..U+DCFF back as the bytes 0x80..0xFF. Any
// other unpaired surrogate (which no file name produces) becomes U+FFFD.
std::string FileNameBytes(std::u16string_view text);

}  // namespace platform
