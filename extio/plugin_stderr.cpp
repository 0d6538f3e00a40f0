/*
 * Prints a headless error as one line and flushes it at once.
 */
#include <cstdio>

#include "extio/plugin_ui.h"

namespace extio {

void WriteErrorToStderr(const char* caption, const char* text) {
  std::fprintf(stderr, "ExtIO_Vantix52R: %s: %s\n", caption, text);
  std::fflush(stderr);
}

}  // namespace extio
