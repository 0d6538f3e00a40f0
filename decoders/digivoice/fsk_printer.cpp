#include "decoders/digivoice/fsk_printer.h"

#include <cstdarg>

void FskPrinter::Printf(const char* format, ...) {
    if (!out_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out_, format, args);
    va_end(args);
}

void FskPrinter::Write(std::string_view text) {
    if (!out_ || text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), out_);
}
