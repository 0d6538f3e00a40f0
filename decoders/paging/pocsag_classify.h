#pragma once
// How a POCSAG message is shown. The code does not say whether a page carries digits or 7-bit
// characters, so the decoder assembles both readings and scores each by how unlikely its characters
// are in a real page; the better one is shown, or nothing when both look like noise.

#include <cstdint>
#include <vector>

namespace pocsag {

// The display flags.
inline constexpr int kShowNothing = 0;
inline constexpr int kShowAddressOnly = 1;
inline constexpr int kShowNumeric = 2;
inline constexpr int kShowAlpha = 4;

// The numeric digits, in order of their 4-bit value.
inline constexpr char kNumericDigits[] = "0123456789*U -][";

// Both readings of one message, as the classifier leaves them: trailing spaces dropped from the
// digits and trailing fill characters (NUL, ETX, EOT, LF, CR, ETB, EM) from the characters.
struct MessageReadings {
    std::vector<std::uint8_t> numeric;  // characters of kNumericDigits
    std::vector<std::uint8_t> alpha;    // 7-bit character codes
    int messageCodewords = 0;
    bool tailHasOne = false;  // the tail bits of the last message codeword hold a 1
};

// The scores, 0 (noise) to 100, and what each reading was charged.
struct Classification {
    int flags = kShowNothing;
    int numericQuality = 0;
    int alphaQuality = 0;
    int numericPenalty = 0;
    int alphaPenalty = 0;
};

// Trims the readings and decides how the message is shown (kShowNothing, kShowNumeric or kShowAlpha).
Classification ClassifyMessage(MessageReadings& readings);

// The character as it goes into the message text: a line feed becomes 0xBB; the other control
// characters except NUL, EOT and ETB become '?'; the rest is kept.
std::uint8_t DisplayChar(std::uint8_t c);

}  // namespace pocsag
