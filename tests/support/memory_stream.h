#pragma once
// A stdio stream that writes into memory, for tests that capture what a decoder prints to the
// FILE* it is given.

#include <cstdio>
#include <cstdlib>
#include <string>

class MemoryStream {
public:
    MemoryStream() { file_ = open_memstream(&data_, &size_); }
    ~MemoryStream() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* File() const { return file_; }
    // Everything written so far.
    std::string Text() {
        if (!file_) return {};
        std::fflush(file_);
        return std::string(data_ ? data_ : "", size_);
    }

private:
    std::FILE* file_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};
