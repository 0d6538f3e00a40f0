#pragma once
// The IF recording: the raw data of every source block appended, without a header, to a file in
// "../IF DATA" named after the local date and time at which it started and the working sample rate.
// The folder is never created here: without it no recording starts.

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>

class CIfRecording {
public:
    CIfRecording() = default;
    CIfRecording(const CIfRecording&) = delete;
    CIfRecording& operator=(const CIfRecording&) = delete;
    ~CIfRecording() { Stop(); }

    // "../IF DATA/<%Y_%m_%d>__<%H;%M;%S>_<rate in MHz, %3.3f>M.iq" in local time.
    static std::string MakeFileName(std::time_t when, double sampleRateHz);

    // Creates (or replaces) the file; false, with nothing recording, when it cannot be created, is
    // not a regular file (a named pipe is refused at once) or a recording already runs.
    bool Start(const std::string& fileName);
    void Stop();
    bool IsRecording() const { return file_ != nullptr; }
    // Appends bytes; nothing while not recording.
    void Append(const void* data, std::size_t bytes);

private:
    std::FILE* file_ = nullptr;
};
