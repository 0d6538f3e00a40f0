/*
 * Maps the result of loading a recording to the texts a user reads: one message for a failed load,
 * a list of reasons against playing a loaded file, or its rate, depth and duration as text. The
 * functions keep no state, so they can be called in any order.
 */
#include "signal/sources/wave_file_info.h"

#include <cstdio>

#include "signal/sources/wave_player.h"

namespace sources {

namespace {

std::string FormatInt(const char* format, long long value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

const char* LoadFailureMessage(WaveLoadStatus status) {
    switch (status) {
        // Only the size and channel failures have a text of their own; CannotOpen, NotWave and
        // BadFormat share the default.
        case WaveLoadStatus::TooLarge: return kMsgTooLarge;
        case WaveLoadStatus::NotTwoChannels: return kMsgChannels;
        default: return kMsgNoFile;
    }
}

std::vector<std::string> WaveFileProblems(const CWave& wave, std::uint64_t valueCount) {
    std::vector<std::string> problems;
    if (wave.SampleRate() != static_cast<std::uint32_t>(kFileRate)) {
        // %d of the stored 32-bit field, as it reads in the file.
        char text[128];
        std::snprintf(text, sizeof text, kMsgRate, static_cast<int>(static_cast<std::int32_t>(wave.SampleRate())));
        problems.emplace_back(text);
    }
    const int bits = wave.BitsPerSample();
    if (bits != kFileBitsLow && bits != kFileBitsHigh) problems.emplace_back(kMsgBits);
    // Less than one read cannot be played without reading past the data.
    if (problems.empty() && valueCount < CWavePlayer::kReadValues) problems.emplace_back(kMsgTooShort);
    return problems;
}

WaveFileInfo DescribeWaveFile(std::uint32_t rate, int bits, std::uint64_t valueCount) {
    WaveFileInfo info;
    info.rate = FormatInt("%lld", static_cast<long long>(rate));
    info.bits = FormatInt("%lld", bits);
    // Two values make one I/Q pair, hence the halving: 20,480,000 values at 1,024,000 Hz give 20 /
    // 2 + 1 = 11.
    const std::uint64_t seconds = rate > 0 ? valueCount / rate / 2 + 1 : 0;
    info.duration = FormatInt("%lld", static_cast<long long>(seconds));
    return info;
}

}  // namespace sources
