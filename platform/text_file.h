#pragma once
// Text output shared by every log of the system: each "\n" of a text becomes CR LF on disk (a
// "\r\n" already in the text stays one CR LF), and the file is opened in append mode for each write
// and closed again, so an external viewer always sees whole lines.

#include <string>
#include <string_view>

namespace platform {

// Converts every lone "\n" into "\r\n"; an existing "\r\n" is kept as it is.
std::string ToCrLf(std::string_view text);

// Appends text (converted by ToCrLf) to the file at path, creating it when absent; false when the
// file cannot be opened or written, or is not a regular file (a named pipe is refused at once).
bool AppendText(const std::string& path, std::string_view text);

// Writes the file anew with the converted text; false on failure, with the same refusals.
bool WriteTextFile(const std::string& path, std::string_view text);

}  // namespace platform
