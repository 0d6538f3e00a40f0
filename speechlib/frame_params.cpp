/*
 * Turns one-bit words into integers with a single cursor running across the parameters; the widths
 * sum to 137, so it stops after the last word.
 */
#include "speechlib/frame_params.h"

namespace vostrel {

bool UnpackFrame(const std::int16_t frame[kFrameWords], std::int16_t params[kParameterCount]) {
    int word = 1;
    for (int p = 0; p < kParameterCount; ++p) {
        std::int16_t value = 0;
        for (int b = 0; b < kParameterBits[p]; ++b, ++word) {
            value = static_cast<std::int16_t>(value * 2 + (frame[word] == 1 ? 1 : 0));
        }
        params[p] = value;
    }
    return frame[0] != 0;
}

}  // namespace vostrel
