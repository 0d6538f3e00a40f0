// Text form of the quantiser tables, so that tables other than the built-in ones can be used.
//
// The file holds four sections in this order, each a header line "<name> <rows> <columns>"
// followed by rows * columns integers (-32768..32767), row by row:
//     lsp1 256 3      lsp2 512 3      lsp3 512 4      gain 64 2
// Numbers are separated by any white space; '#' starts a comment that runs to the end of the line.
// Anything else (another name, another shape, a value that is not an integer in range, a missing
// or an extra value) makes the whole file malformed.
#pragma once

#include <string>

#include "speechlib/quantiser_tables.h"

namespace vostrel {

// The file name looked for beside the library and in the working directory.
inline constexpr const char* kTableFileName = "vostrel_tables.txt";
// Larger files are refused unread (the longest well-formed file is about 40 KB).
inline constexpr long kTableFileMaxBytes = 1 << 20;

// Parses the text form into tables. On failure returns false, leaves tables unchanged and sets
// error to a one-line reason.
bool ParseTableText(const std::string& text, QuantiserTables& tables, std::string& error);

enum class TableFileResult { Loaded, Absent, Refused };

// Reads and parses the file at path. A file that does not exist is Absent (error stays empty); one
// that cannot be read, is malformed or is not a regular file (a folder, a named pipe: refused at
// once, never waited on) is Refused with the reason in error.
TableFileResult LoadTableFile(const std::string& path, QuantiserTables& tables, std::string& error);

}  // namespace vostrel
