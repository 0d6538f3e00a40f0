#include "decoders/stanag4285/stanag4285_text.h"

#include "platform/latin1_text.h"

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

void AppendStanagTextCapped(std::string& text, std::string_view piece, std::size_t cap) {
    text.append(piece);
    if (text.size() <= cap) return;
    std::size_t cut = text.size() - cap;
    while (cut < text.size() && IsContinuation(static_cast<unsigned char>(text[cut]))) ++cut;
    text.erase(0, cut);
}

std::string StanagBytesToUtf8(const unsigned char* bytes, std::size_t count) {
    std::string out;
    out.reserve(count * 2);
    platform::AppendLatin1AsUtf8(out, std::string_view(reinterpret_cast<const char*>(bytes), count));
    return out;
}
