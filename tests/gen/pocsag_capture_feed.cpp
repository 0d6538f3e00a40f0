#include "tests/gen/pocsag_capture_feed.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>

namespace gen {

namespace {
constexpr std::size_t kChunk = 4096;                          // samples per write
constexpr auto kChunkPause = std::chrono::milliseconds(40);   // 4096 samples are 85 ms at 48 kHz
constexpr auto kReaderPoll = std::chrono::milliseconds(5);
constexpr int kWritePollMs = 20;
}  // namespace

std::string WriteFifoCaptureAlsaConfig(const std::filesystem::path& dir, const std::string& confName,
                                       std::filesystem::path* fifo) {
    const std::filesystem::path pipe = dir / "capture.fifo";
    if (::mkfifo(pipe.c_str(), 0600) != 0 && errno != EEXIST) return {};
    const std::filesystem::path conf = dir / confName;
    std::ofstream f(conf, std::ios::binary | std::ios::trunc);
    // Playback goes to /dev/null; capture reads the pipe's raw bytes as the stream's own sample
    // format (float32 for PortAudio's streams here).
    f << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"/dev/null\"\n  infile \"" << pipe.string()
      << "\"\n  format \"raw\"\n}\n";
    f.close();
    if (!f) return {};
    if (fifo) *fifo = pipe;
    return conf.string();
}

CaptureFeeder::CaptureFeeder(std::filesystem::path fifo, std::vector<float> samples)
    : fifo_(std::move(fifo)), samples_(std::move(samples)), thread_([this] { Run(); }) {}

CaptureFeeder::~CaptureFeeder() {
    stop_ = true;
    thread_.join();
}

void CaptureFeeder::Run() {
    // A write after the reader has gone then fails with EPIPE instead of ending the process (the
    // signal is directed at this thread, and stays blocked here).
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    const std::vector<float> silence(kChunk, 0.0f);
    while (!stop_) {
        // Opening for writing without blocking fails until a reader has the pipe open.
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) {
            std::this_thread::sleep_for(kReaderPoll);
            continue;
        }
        ++readers_;
        for (std::size_t pos = 0; !stop_;) {
            const bool inSignal = pos < samples_.size();
            const std::size_t n = inSignal ? std::min(kChunk, samples_.size() - pos) : kChunk;
            if (!WriteAll(fd, inSignal ? samples_.data() + pos : silence.data(), n)) break;
            pos += n;
            std::this_thread::sleep_for(kChunkPause);
        }
        ::close(fd);
    }
}

bool CaptureFeeder::WriteAll(int fd, const float* data, std::size_t n) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t left = n * sizeof(float);
    while (left > 0) {
        if (stop_) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kWritePollMs) <= 0) continue;
        if (p.revents & (POLLERR | POLLHUP)) return false;  // the reader has gone
        const ssize_t w = ::write(fd, bytes, left);
        if (w < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        bytes += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace gen
