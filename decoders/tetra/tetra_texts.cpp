#include "decoders/tetra/tetra_texts.h"

#include <cstdarg>
#include <cstdio>

void tdma_time_text(const tetra_tdma_time& t, char* out, int capacity) {
    if (!out || capacity <= 0) return;
    std::snprintf(out, static_cast<std::size_t>(capacity), "%02u/%02u/%u/%03u", t.mn, t.fn, t.tn, t.hn);
}

const char* bits_to_text(tetra_bit_text* buffer, const std::uint8_t* bits, int count) {
    constexpr int kMaxChars = static_cast<int>(sizeof(buffer->text)) - 1;
    const int n = count < kMaxChars ? count : kMaxChars;
    int i = 0;
    for (; i < n; ++i) buffer->text[i] = bits[i] == 0 ? '0' : bits[i] == 1 ? '1' : bits[i] == 255 ? '?' : 'E';
    buffer->text[i > 0 ? i : 0] = '\0';
    return buffer->text;
}

void tetra_log_writev(ITetraLog* log, const char* format, va_list args) {
    if (!log) return;
    char text[8192];
    std::vsnprintf(text, sizeof(text), format, args);
    log->Write(text);
}

void tetra_log_write(ITetraLog* log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    tetra_log_writev(log, format, args);
    va_end(args);
}
