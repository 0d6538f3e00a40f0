#pragma once
// Where the ADS-B decoder echoes its message descriptions: the standard output stream, through a
// buffer that is written in one piece per block, so that a busy channel costs one write per 8 ms
// block and not one per line. Tests substitute a sink that keeps the text.

#include <string>
#include <string_view>

class IAdsbConsole {
public:
    virtual ~IAdsbConsole() = default;
    virtual void Write(std::string_view text) = 0;
    // The end of a block: what was written so far goes out.
    virtual void Flush() = 0;
};

class CBufferedStdout final : public IAdsbConsole {
public:
    // Written out early once the buffer holds this many bytes.
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    CBufferedStdout();
    ~CBufferedStdout() override;
    void Write(std::string_view text) override;
    void Flush() override;

private:
    std::string buffer_;
};
