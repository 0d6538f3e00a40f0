// The ADS-B decoder's clock and standard-output echo.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "decoders/adsb/adsb_clock.h"
#include "decoders/adsb/adsb_console.h"
#include "platform/clock_text.h"

std::int64_t CAdsbSystemClock::NowSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

int CAdsbSystemClock::NowMinuteMs() const {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms % 60000);
}

std::string CAdsbSystemClock::LocalTimeText(std::int64_t seconds) const {
    return platform::FormatCtimeLocal(static_cast<std::time_t>(seconds));
}

CBufferedStdout::CBufferedStdout() { buffer_.reserve(kFlushBytes * 2); }

CBufferedStdout::~CBufferedStdout() { Flush(); }

void CBufferedStdout::Write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushBytes) Flush();
}

void CBufferedStdout::Flush() {
    if (buffer_.empty()) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    std::fflush(stdout);
    buffer_.clear();
}
