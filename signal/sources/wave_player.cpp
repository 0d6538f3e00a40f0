#include "signal/sources/wave_player.h"

#include <cmath>
#include <thread>

namespace {
// The pause before a rewind.
constexpr auto kRewindPause = std::chrono::milliseconds(1);
}  // namespace

CWavePlayer::CWavePlayer()
    : clock_([] { return Clock::now(); }), sleepUntil_([](Clock::time_point t) { std::this_thread::sleep_until(t); }) {}

WaveLoadStatus CWavePlayer::Open(const std::string& path) {
    Close();
    const WaveLoadStatus status = wave_.Load(path, maxDataBytes_);
    sampleRate_ = wave_.SampleRate();
    open_ = loop_ = status == WaveLoadStatus::Ok;
    const unsigned bytesPerValue = wave_.BitsPerSample() / 8u;
    valueCount_ = open_ && bytesPerValue > 0 ? wave_.DataBytes() / bytesPerValue : 0;
    position_.store(0);
    return status;
}

void CWavePlayer::Close() {
    open_ = false;
    wave_.Close();
    valueCount_ = 0;
    position_.store(0);
}

bool CWavePlayer::ReadBlock(std::uint16_t* raw) {
    if (!open_ || valueCount_ < kReadValues) return false;
    std::uint64_t pos = position_.load();
    // A seek may leave the position at or past the end; both rewind like a short tail.
    if (pos >= valueCount_ || valueCount_ - pos < kReadValues) {
        if (!loop_) return false;
        sleepUntil_(clock_() + kRewindPause);
        pos = 0;
        position_.store(0);
    }
    if (!wave_.ReadValues(pos, kReadValues, raw)) return false;
    // A seek made during the read wins over the advance.
    std::uint64_t expected = pos;
    position_.compare_exchange_strong(expected, pos + kReadValues);
    Pace();
    return true;
}

void CWavePlayer::Pace() {
    const double ms = PaceMs();
    if (!stamped_) {
        stamp_ = clock_();
        stamped_ = true;
    }
    if (ms <= 0) {
        stamp_ = clock_();
        return;
    }
    // Each block leaves one block duration after the previous deadline, not after the previous
    // return, so the time spent reading, rewinding, or waking up a little late does not add up to
    // drift. A pass that falls more than a block behind (a stall, a pause of the agent) starts
    // afresh instead of hurrying through the backlog.
    const auto wait = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    const Clock::time_point deadline = stamp_ + wait;
    sleepUntil_(deadline);
    const Clock::time_point now = clock_();
    stamp_ = now - deadline > wait ? now : deadline;
}

void CWavePlayer::SetPosition(double x) {
    if (!(x >= 0.0 && x <= 1.0)) x = 0.0;
    auto pos = static_cast<std::uint64_t>(static_cast<double>(valueCount_) * x);
    if (pos & 1u) ++pos;
    position_.store(pos);
}
