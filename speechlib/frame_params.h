// The 137-bit speech frame and its 23 codec parameters.
#pragma once

#include <cstdint>

namespace vostrel {

// speech_serial_frame: word 0 is the bad-frame flag (0 = good), words 1..137 the frame's bits in
// transmission order; a word counts as bit 1 only if it equals 1.
inline constexpr int kFrameWords = 138;
inline constexpr int kFrameBits = 137;
inline constexpr int kParameterCount = 23;

// Width in bits of each parameter, in unpacking order (each most significant bit first): three LSP
// indexes, then per subframe the lag (index or difference), pulse positions, sign, shift, gain index.
inline constexpr int kParameterBits[kParameterCount] = {
    8, 9, 9,             // LSP indexes 1, 2, 3
    8, 14, 1, 1, 6,      // subframe 1: lag index, positions, sign, shift, gain index
    5, 14, 1, 1, 6,      // subframe 2: lag difference index, ...
    5, 14, 1, 1, 6,      // subframe 3
    5, 14, 1, 1, 6};     // subframe 4

// Index of the first parameter of a subframe (0..3) and of the LSP indexes.
inline constexpr int kLspParameter = 0;
constexpr int SubframeParameter(int subframe) { return subframe == 0 ? 3 : 8 + 5 * (subframe - 1); }

// Fills params[0..22] from frame words 1..137 and returns true when the bad-frame flag is set.
bool UnpackFrame(const std::int16_t frame[kFrameWords], std::int16_t params[kParameterCount]);

}  // namespace vostrel
