/*
 * Steers ALSA's default device through a generated configuration file, either to a null sink or to
 * a FIFO that a background thread drains. The thread reassembles the raw bytes into floats and
 * stores the non-zero ones under a mutex, so that Played can copy them while audio is still
 * arriving. The environment variable must be set before the code under test opens its device.
 */
#include "tests/support/alsa_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

void UseSilentAlsa(const std::filesystem::path& dir) {
    const std::filesystem::path conf = dir / "asound-silent.conf";
    std::ofstream f(conf);
    f << "pcm.!default {\n  type null\n}\n";
    f.close();
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

AlsaCapture::AlsaCapture(const std::filesystem::path& dir, std::size_t maxSamples)
    : fifo_(dir / "alsa_out.fifo"), maxSamples_(maxSamples) {
    ::mkfifo(fifo_.c_str(), 0600);
    const std::filesystem::path conf = dir / "asound.conf";
    std::ofstream f(conf);
    f << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" << fifo_.string()
      << "\"\n  format \"raw\"\n}\n";
    f.close();
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    // Started last, because the thread opens the FIFO created above.
    reader_ = std::thread(&AlsaCapture::ReadLoop, this);
}

AlsaCapture::~AlsaCapture() { Stop(); }

void AlsaCapture::Stop() {
    stop_ = true;
    // The joinable check allows a second call, such as the destructor's after an explicit Stop.
    if (reader_.joinable()) reader_.join();
}

std::vector<float> AlsaCapture::Played() const {
    std::lock_guard<std::mutex> g(mutex_);
    return played_;
}

void AlsaCapture::ReadLoop() {
    // Without O_NONBLOCK the open would wait for a writer, and Stop would hang in join if none
    // ever came.
    const int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    std::vector<unsigned char> buf(1 << 20);
    std::size_t carry = 0;  // bytes of an incomplete float kept at the front of buf
    while (!stop_.load()) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 20);
        const ssize_t n = ::read(fd, buf.data() + carry, buf.size() - carry);
        if (n <= 0) {
            // No writer yet, or nothing written: wait a little.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        bytesRead_ += static_cast<std::size_t>(n);
        const std::size_t total = carry + static_cast<std::size_t>(n);
        const std::size_t whole = total / sizeof(float);
        {
            std::lock_guard<std::mutex> g(mutex_);
            // Samples past the limit are dropped but still read, so the pipe does not fill up and
            // block the writer.
            for (std::size_t i = 0; i < whole && played_.size() < maxSamples_; ++i) {
                float x;
                std::memcpy(&x, buf.data() + i * sizeof(float), sizeof x);
                if (x != 0.0f) played_.push_back(x);
            }
        }
        // Ten bytes give two floats and carry two bytes over to the next read.
        carry = total - whole * sizeof(float);
        if (carry) std::memmove(buf.data(), buf.data() + whole * sizeof(float), carry);
    }
    ::close(fd);
}
