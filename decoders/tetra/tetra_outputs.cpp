#include "decoders/tetra/tetra_outputs.h"

#include <cstdio>
#include <cstring>

void write_log_line(const TetraUpperSinks& sinks, const char* text, bool toTraffic) {
    if (toTraffic && sinks.traffic) sinks.traffic->Traffic(text);
    if (sinks.log) sinks.log->Write(text);
}

void send_event_line(const TetraUpperSinks& sinks, const char* text, int length) {
    if (!sinks.events) return;
    const std::size_t n = std::strlen(text);
    if (length == kTetraEventFixedBytes) {
        // Zero-filled, so that no earlier content of the buffer leaves with the record.
        char record[kTetraEventFixedBytes] = {};
        std::memcpy(record, text, n < kTetraEventFixedBytes - 1 ? n : kTetraEventFixedBytes - 1);
        sinks.events->Send(record, kTetraEventFixedBytes);
        return;
    }
    sinks.events->Send(text, static_cast<int>(n) + 1);
}

void tetra_text_append(char* text, int* size, int capacity, const char* format, va_list args) {
    if (*size >= capacity) return;
    const int room = capacity - *size;
    const int wrote = std::vsnprintf(text + *size, static_cast<std::size_t>(room) + 1, format, args);
    if (wrote < 0) {
        text[*size] = '\0';
        return;
    }
    *size += wrote < room ? wrote : room;
}

void tetra_append_air_text(TetraText<1024>& out, const char* text, std::size_t count) {
    static constexpr char kToken[] = "TETMON";
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool token = c == 'T' && count - i >= sizeof(kToken) - 1 &&
                           std::memcmp(text + i, kToken, sizeof(kToken) - 1) == 0;
        if (c >= 0x20 && c <= 0x7E && c != '[' && c != ']' && !token) {
            out.Put(static_cast<char>(c));
        } else {
            if (out.Room() < 4) return;
            out.Append("\\x%2.2X", c);
        }
    }
}
