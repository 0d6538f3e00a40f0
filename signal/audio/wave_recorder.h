#pragma once
// The audio recorder: demodulated audio as 16-bit PCM mono RIFF WAVE files in the folder "Records",
// named after the mode and the local time at which the recording started. Samples are collected in
// memory and written when the recording ends; a file never holds more than 2,880,000 samples (a new
// one is started), and a recording shorter than 0.5 s writes no file. Only a regular file is
// written: a named pipe or a device under the file's name is left alone, without waiting.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWaveRecorder {
public:
    static constexpr int kMaxSamplesPerFile = 2880000;
    static constexpr int kBufferSamples = 2884800;  // the 5,769,600-byte buffer
    static constexpr double kMinSeconds = 0.5;

    // Creates the folder "Records" in the working directory when it is absent.
    CWaveRecorder();

    void SetNamePrefix(const std::string& prefix) { prefix_ = prefix; }
    const std::string& NamePrefix() const { return prefix_; }

    // Appends n samples recorded at rate Hz, starting a recording (or the next file) as needed.
    void AppendSamples(const std::int16_t* samples, int n, int rate);
    // Ends the recording: writes its file (when long enough) and frees the buffer.
    void Finish();

    bool IsRecording() const { return recording_; }
    int SampleCount() const { return count_; }
    const std::string& FileName() const { return fileName_; }

    // "Records//<prefix>__<y>_<m>_<d>__<h>_<min>_<s>.wav" at the given local time (-1 for each
    // field when the time cannot be converted).
    std::string MakeRecordName(std::time_t when) const;

    // The clock that names the files; tests replace it.
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    // The 44-byte header and samples of a 16-bit mono PCM file.
    static std::vector<std::uint8_t> MakeFileBytes(const std::int16_t* samples, int count, int rate);

private:
    void StartRecording(int rate);
    bool SaveFile();

    std::string prefix_;
    bool recording_ = false;
    int rate_ = 0;
    int count_ = 0;
    std::unique_ptr<std::int16_t[]> buffer_;
    std::string fileName_;
    std::function<std::time_t()> clock_;
};
