#include "bench/program/paced_sound_card.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// The card's clock: it takes one tick's worth of bytes per tick.
constexpr auto kTick = std::chrono::milliseconds(5);
constexpr double kTicksPerSecond = 200.0;
// A writer that fell behind gets silence, not a faster card afterwards: unused takings are kept
// for this many ticks only.
constexpr double kMaxCreditTicks = 4.0;

}  // namespace

CPacedSoundCard::CPacedSoundCard(std::filesystem::path fifo, int rate, std::size_t keepSamples)
    : fifo_(std::move(fifo)), rate_(rate), keepSamples_(keepSamples), recent_(keepSamples, 0.0) {}

CPacedSoundCard::~CPacedSoundCard() { Stop(); }

std::string CPacedSoundCard::AlsaConfig() const {
    return "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + fifo_.string() +
           "\"\n  format \"raw\"\n}\n";
}

bool CPacedSoundCard::Start(std::string* error) {
    if (::mkfifo(fifo_.c_str(), 0600) != 0) {
        *error = "cannot make the FIFO " + fifo_.string() + ": " + std::strerror(errno);
        return false;
    }
    // Not blocking: the reading end opens before any writer, and a read with no writer returns 0.
    const int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open the FIFO " + fifo_.string() + ": " + std::strerror(errno);
        return false;
    }
    stop_ = false;
    drainer_ = std::thread(&CPacedSoundCard::Drain, this, fd);
    return true;
}

void CPacedSoundCard::Stop() {
    stop_ = true;
    if (drainer_.joinable()) drainer_.join();
}

std::vector<double> CPacedSoundCard::Recent() const {
    std::lock_guard<std::mutex> g(mutex_);
    std::vector<double> out(recent_.begin() + static_cast<std::ptrdiff_t>(recentNext_), recent_.end());
    out.insert(out.end(), recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(recentNext_));
    return out;
}

void CPacedSoundCard::Drain(int fd) {
    const double bytesPerTick = static_cast<double>(rate_) * sizeof(float) / kTicksPerSecond;
    std::vector<unsigned char> buf(static_cast<std::size_t>(bytesPerTick * kMaxCreditTicks) + sizeof(float));
    std::size_t carry = 0;  // bytes of an incomplete sample at the front of buf
    double credit = 0.0;
    auto next = std::chrono::steady_clock::now();
    while (!stop_.load()) {
        next += kTick;
        std::this_thread::sleep_until(next);
        credit = std::min(credit + bytesPerTick, bytesPerTick * kMaxCreditTicks);
        const auto want = std::min(static_cast<std::size_t>(credit), buf.size() - carry);
        const ssize_t n = ::read(fd, buf.data() + carry, want);
        if (n <= 0) continue;  // no writer yet, or nothing written
        credit -= static_cast<double>(n);
        const std::size_t total = carry + static_cast<std::size_t>(n);
        const std::size_t whole = total / sizeof(float) * sizeof(float);
        Keep(buf.data(), whole);
        carry = total - whole;
        std::memmove(buf.data(), buf.data() + whole, carry);
    }
    ::close(fd);
}

void CPacedSoundCard::Keep(const unsigned char* bytes, std::size_t count) {
    std::uint64_t nonZero = 0;
    std::lock_guard<std::mutex> g(mutex_);
    for (std::size_t at = 0; at < count; at += sizeof(float)) {
        float x;
        std::memcpy(&x, bytes + at, sizeof x);
        if (x != 0.0f) ++nonZero;
        if (keepSamples_ > 0) {
            recent_[recentNext_] = x;
            recentNext_ = (recentNext_ + 1) % keepSamples_;
        }
    }
    taken_ += count / sizeof(float);
    nonZero_ += nonZero;
}
