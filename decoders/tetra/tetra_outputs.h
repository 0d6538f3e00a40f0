#pragma once
// Where the upper layers put what they decode: the decoder log (ITetraLog, "LogOutput.txt" while
// "Save Output" is on), the traffic log ("TrafficLog.txt", always), the event lines for an outside
// monitor, and the call table. Each may be null: that output is dropped.

#include <cstdarg>
#include <cstddef>

#include "decoders/tetra/tetra_call_table.h"
#include "decoders/tetra/tetra_sinks.h"

class ITetraTrafficLog {
public:
    virtual ~ITetraTrafficLog() = default;
    virtual void Traffic(const char* text) = 0;
};

// Event lines: length bytes of data, sent whole or not at all.
class ITetraEventSink {
public:
    virtual ~ITetraEventSink() = default;
    virtual void Send(const char* data, int length) = 0;
};

struct TetraUpperSinks {
    ITetraLog* log = nullptr;
    ITetraTrafficLog* traffic = nullptr;
    ITetraEventSink* events = nullptr;
    TetraCallTable* table = nullptr;
};

// Event texts are built in 1024-character buffers; a record sent at the fixed length holds 128
// bytes: the text (cut to 127 characters), its terminating zero and zeros after it.
inline constexpr int kTetraEventTextBytes = 1024;
inline constexpr int kTetraEventFixedBytes = 128;
inline constexpr int kTetraEventTextPlusZero = -1;

// The text to the traffic log when toTraffic is set, and to the decoder log.
void write_log_line(const TetraUpperSinks& sinks, const char* text, bool toTraffic);
// length kTetraEventTextPlusZero sends the text and its terminating zero; kTetraEventFixedBytes
// sends the zero-filled 128-byte record.
void send_event_line(const TetraUpperSinks& sinks, const char* text, int length);

// A text built by appends into a fixed buffer of Capacity characters (and the terminating zero):
// an append that would overflow it is cut to fit, and appends after that add nothing.
template <int Capacity>
class TetraText {
public:
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        AppendV(format, args);
        va_end(args);
    }
    // Appends one character when room remains.
    void Put(char c) {
        if (size_ < Capacity) {
            text_[size_++] = c;
            text_[size_] = '\0';
        }
    }
    const char* CStr() const { return text_; }
    int Size() const { return size_; }
    int Room() const { return Capacity - size_; }

private:
    void AppendV(const char* format, va_list args);

    char text_[Capacity + 1] = {};
    int size_ = 0;
};

void tetra_text_append(char* text, int* size, int capacity, const char* format, va_list args);

template <int Capacity>
void TetraText<Capacity>::AppendV(const char* format, va_list args) {
    tetra_text_append(text_, &size_, Capacity, format, args);
}

// An air text placed in a line: framing characters that a monitor splits records on ('[', ']',
// the start of the "TETMON" tokens) and everything outside 0x20..0x7E are written as "\xHH", so
// no message can close a record or forge another one.
void tetra_append_air_text(TetraText<1024>& out, const char* text, std::size_t count);
