#pragma once
// The texts the MPT-1327 decoder writes for the codewords it decodes, byte for byte as the
// decoder's logs have always carried them (including the cut-off ones). Every "\r\n" is one line
// break on disk.

#include <string>
#include <string_view>

namespace mpt_text {

inline constexpr std::string_view kCcsc = "CCSC \t| Control Channel System Codeword ";
inline constexpr std::string_view kDcsc = "DCSC | Data Channel System Codeword \r\n";
inline constexpr std::string_view kBlankLines = "\r\n\r\n";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kGtc = "GTC ";
inline constexpr std::string_view kData = "Data ";
inline constexpr std::string_view kVoice = "Voice ";
inline constexpr std::string_view kVoiceEnd = "[\r\n";
inline constexpr std::string_view kClearEnd = "[END ";

}  // namespace mpt_text

// The fields of a non-GTC address codeword that its category text uses.
struct MptMessageFields {
    int cat = 0;     // bits 23-25
    int type = 0;    // bits 26-27
    int func = 0;    // bits 28-30
    int prefix = 0;  // PFIX, bits 2-8
    int ident1 = 0;  // IDENT1, bits 9-21
    int sysdef = 0;  // SYSDEF, bits 2-6 (BCAST)
};

// Appends the category text of the codeword (CAT 0: by TYPE and FUNC, then a line end; CAT 1:
// the single-address and short-data texts; other categories: nothing).
void AppendMptCategoryText(std::string& text, const MptMessageFields& f);
