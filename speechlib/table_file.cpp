/*
 * Reads quantiser tables from a text file and hands them over only once the whole file has proved
 * well formed. LoadTableFile opens the path, gathers its bytes under a size limit and passes the
 * text to ParseTableText, which draws tokens in order through one shared Tokens cursor. The
 * sections must come as lsp1, lsp2, lsp3 and gain, each with its name, its two dimensions and then
 * its values. Failures come back as a result plus a message in error, and the caller's tables then
 * keep their old contents.
 */
#include "speechlib/table_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vostrel {
namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
public:
    // Takes ownership of fd; copying is deleted because two owners would close the same descriptor
    // twice.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

private:
    int fd_;
};

// Walks the text token by token, skipping white space and comments.
class Tokens {
public:
    // Keeps a reference, and Next returns views into the same string, so the text must outlive
    // both the cursor and its tokens.
    explicit Tokens(const std::string& text) : text_(text) {}

    // The next token, or an empty view at the end of the text.
    std::string_view Next() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                ++pos_;
            } else {
                break;
            }
        }
        const std::size_t start = pos_;
        // A '#' ends a token even without white space before it: "12#x" gives "12", and the next
        // call skips the rest of that line.
        while (pos_ < text_.size() && !IsSeparator(text_[pos_])) {
            ++pos_;
        }
        return std::string_view(text_).substr(start, pos_ - start);
    }

private:
    static bool IsSeparator(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '#';
    }
    const std::string& text_;
    std::size_t pos_ = 0;
};

// Succeeds when the number takes up the whole token: "12x" fails because parsing stops before the
// end, a lone "+" because nothing is left, and a value too large for long through ec.
bool ParseInt(std::string_view token, long& value) {
    if (token.empty()) {
        return false;
    }
    const char* first = token.data();
    const char* last = first + token.size();
    if (*first == '+') {
        ++first;  // from_chars takes no leading plus
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc{} && end == last && first != last;
}

// On failure, out may already hold the values read before the faulty one, so callers should pass
// scratch storage.
bool ReadSection(Tokens& tokens, const char* name, int rows, int cols, std::int16_t* out,
                 std::string& error) {
    const std::string_view header = tokens.Next();
    long r = 0, c = 0;
    if (header != name) {
        error = std::string("expected section '") + name + "', found '" + std::string(header) + "'";
        return false;
    }
    if (!ParseInt(tokens.Next(), r) || !ParseInt(tokens.Next(), c) || r != rows || c != cols) {
        error = std::string("section '") + name + "' must be " + std::to_string(rows) + " x " +
                std::to_string(cols);
        return false;
    }
    // Values run row by row: with 3 columns, value 4 lands in row 1, column 1. The index in the
    // messages counts from 0.
    for (int i = 0; i < rows * cols; ++i) {
        const std::string_view token = tokens.Next();
        long v = 0;
        if (token.empty()) {
            error = std::string("section '") + name + "' ends after " + std::to_string(i) + " values";
            return false;
        }
        if (!ParseInt(token, v) || v < -32768 || v > 32767) {
            error = std::string("section '") + name + "' value " + std::to_string(i) + " ('" +
                    std::string(token) + "') is not a 16-bit integer";
            return false;
        }
        out[i] = static_cast<std::int16_t>(v);
    }
    return true;
}

}  // namespace

bool ParseTableText(const std::string& text, QuantiserTables& tables, std::string& error) {
    // Staging copy: a fault in a late section must not leave the caller with a mix of old and new
    // tables.
    auto parsed = std::make_unique<QuantiserTables>();
    Tokens tokens(text);
    // The short-circuit stops at the first bad section, so error keeps that section's message.
    if (!ReadSection(tokens, "lsp1", kLsp1Rows, kLsp1Cols, &parsed->lsp1[0][0], error) ||
        !ReadSection(tokens, "lsp2", kLsp2Rows, kLsp2Cols, &parsed->lsp2[0][0], error) ||
        !ReadSection(tokens, "lsp3", kLsp3Rows, kLsp3Cols, &parsed->lsp3[0][0], error) ||
        !ReadSection(tokens, "gain", kGainRows, kGainCols, &parsed->gain[0][0], error)) {
        return false;
    }
    const std::string_view extra = tokens.Next();
    if (!extra.empty()) {
        error = "unexpected '" + std::string(extra) + "' after the gain table";
        return false;
    }
    tables = *parsed;
    return true;
}

TableFileResult LoadTableFile(const std::string& path, QuantiserTables& tables, std::string& error) {
    error.clear();
    // Opened without blocking, so that a named pipe of that name cannot hold up Init_DecoderS
    // waiting for a writer; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is reported apart from a refused one, with error left empty.
        if (errno == ENOENT) {
            return TableFileResult::Absent;
        }
        error = std::string("cannot open: ") + std::strerror(errno);
        return TableFileResult::Refused;
    }
    // Created after the check for a negative fd, so it holds an open descriptor and closes it on
    // each return below.
    const Descriptor file(fd);
    struct stat info {};
    // Queries the open descriptor rather than the path, so the file checked is the one read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return TableFileResult::Refused;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "read error";
            return TableFileResult::Refused;
        }
        if (n == 0) {
            break;
        }
        // Tested before appending, so text never grows past the limit; a file of exactly that size
        // is still accepted.
        if (text.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kTableFileMaxBytes)) {
            error = "larger than " + std::to_string(kTableFileMaxBytes) + " bytes";
            return TableFileResult::Refused;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!ParseTableText(text, tables, error)) {
        return TableFileResult::Refused;
    }
    return TableFileResult::Loaded;
}

}  // namespace vostrel
