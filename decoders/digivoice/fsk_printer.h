#pragma once
// Where a four-level FSK decoder prints its sync and frame lines: the standard output unless a
// stream is set (tests capture it with open_memstream). A null stream prints nothing.

#include <cstdio>
#include <string_view>

class FskPrinter {
public:
    void SetOutput(std::FILE* out) { out_ = out; }
    std::FILE* Output() const { return out_; }

    // A line piece from a format of the program's own (never from decoded data).
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A text as it is (decoded texts go here, never into a format).
    void Write(std::string_view text);

private:
    std::FILE* out_ = stdout;
};
