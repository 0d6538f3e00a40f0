#pragma once
// The texts every layer writes to the decoder log: the TDMA time, bit strings, and the formatted
// write itself.

#include <cstdarg>
#include <cstdint>

#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_types.h"

// "%02u/%02u/%u/%03u": multiframe, frame, timeslot, fourth count.
void tdma_time_text(const tetra_tdma_time& t, char* out, int capacity);

// Room for one bit string: at most 4095 characters and the terminating zero.
struct tetra_bit_text {
    char text[4096];
};
// Renders bits into the buffer ('0', '1', '?' for 255, 'E' otherwise), cut to 4095 characters, and
// returns the text (valid until the buffer's next use).
const char* bits_to_text(tetra_bit_text* buffer, const std::uint8_t* bits, int count);

// Formats one piece of the log (at most 8191 characters: a TL-SDU's bit text fits) and writes it; nothing when log is null.
void tetra_log_write(ITetraLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void tetra_log_writev(ITetraLog* log, const char* format, va_list args);
