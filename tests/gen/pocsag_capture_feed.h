#pragma once
// Generated audio for a sound-card capture without a sound card: an ALSA configuration whose
// default device captures raw float32 samples from a named pipe (and discards what is played), and
// a feeder thread that writes the samples into that pipe at about twice real time, so that the
// capture is paced by the feed and nothing is dropped. Whenever the pipe's reader goes (PortAudio
// opens the device once to probe it, then for the stream) the samples start again for the next
// reader; after the samples the feed goes on with silence.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace gen {

// Makes the pipe dir/capture.fifo and writes dir/<confName> for it; the configuration's path, or
// empty when either cannot be made.
std::string WriteFifoCaptureAlsaConfig(const std::filesystem::path& dir, const std::string& confName,
                                       std::filesystem::path* fifo);

class CaptureFeeder {
public:
    CaptureFeeder(std::filesystem::path fifo, std::vector<float> samples);
    ~CaptureFeeder();
    CaptureFeeder(const CaptureFeeder&) = delete;
    CaptureFeeder& operator=(const CaptureFeeder&) = delete;

    // How many times a reader took the feed from the start.
    int Readers() const { return readers_.load(); }

private:
    void Run();
    bool WriteAll(int fd, const float* data, std::size_t n);

    std::filesystem::path fifo_;
    std::vector<float> samples_;
    std::atomic<bool> stop_{false};
    std::atomic<int> readers_{0};
    std::thread thread_;
};

}  // namespace gen
