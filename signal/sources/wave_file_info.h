#pragma once
// What loading a recording tells the user: the message of a file that did not load, the messages of
// a loaded file that cannot be played, and the three file-information texts (rate, bits, duration)
// of one that can. Plain text in, plain text out; the file source shows them.

#include <cstdint>
#include <string>
#include <vector>

#include "signal/sources/wave_reader.h"

namespace sources {

// The only rate a file may have, Hz.
inline constexpr int kFileRate = 1024000;
inline constexpr int kFileBitsLow = 8;
inline constexpr int kFileBitsHigh = 16;

inline constexpr const char* kMsgNoFile = "No File Selected!";
// %d: the file's rate field as a signed 32-bit value.
inline constexpr const char* kMsgRate = "SymbolRate %d Not Supported.\r\n(only 1024000 supported)";
inline constexpr const char* kMsgBits = "only 8 or 16 bits Sample is allowed!)";
inline constexpr const char* kMsgTooShort =
    "The file is too short to play: it must hold at least 65536 sample values.";
inline constexpr const char* kMsgTooLarge = "The file is too large to play: at most 2 GB of sample data.";
inline constexpr const char* kMsgChannels = "The file must have two channels (I and Q).";

// The information texts while a file loads, and of a field with nothing to show.
inline constexpr const char* kLoadingText = "Loading...";
inline constexpr const char* kEmptyInfoText = "---";

// The message for a load that did not succeed.
const char* LoadFailureMessage(WaveLoadStatus status);

// The messages for a loaded file of valueCount sample values, in the order they are shown; none when
// it can be played. A wrong rate and a wrong depth are both reported; a file too short for one read
// only when its rate and depth are right.
std::vector<std::string> WaveFileProblems(const CWave& wave, std::uint64_t valueCount);

struct WaveFileInfo {
    std::string rate;      // Hz
    std::string bits;      // bits per sample
    std::string duration;  // whole seconds: (values / rate) / 2 + 1, in integer divisions (0 at rate 0)
};
WaveFileInfo DescribeWaveFile(std::uint32_t rate, int bits, std::uint64_t valueCount);

}  // namespace sources
