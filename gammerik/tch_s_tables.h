#pragma once
// The structure of TETRA speech-traffic channel coding (TCH/S): one 60 ms full-slot burst carries
// two 137-bit speech frames in 432 channel bits. This header is the one place where the block
// layout, the code, the puncturing, the interleaver, the CRC and the bit classes are defined; the
// channel decoder and the test encoder both read it, so the two always agree.
//
// The chain, per burst (bits one per byte, 0/1):
//   type-1: two frames of 137 bits, in the order of the speech parameters (each MSB first).
//   classes: each frame's bits fall into class 0 (51, unprotected), class 1 (56) and class 2 (30,
//     the most sensitive, also covered by the CRC).
//   type-2 (184 bits): class 1 of frame 1, class 1 of frame 2, class 2 of frame 1, class 2 of
//     frame 2, the 8 CRC bits over those 60 class-2 bits, 4 zero tail bits.
//   mother code: rate 1/3, constraint length 5, register starting at zero: 552 bits.
//   puncturing: the class-1 section (112 steps) to rate 8/12 (168 bits), the class-2 section (CRC
//     and tail included, 72 steps) to rate 8/18 (162 bits).
//   type-3 (432 bits): class 0 of frame 1, class 0 of frame 2, the 168, the 162.
//   type-4 (432 bits): the interleaved type-3 bits; this is what the air carries after scrambling,
//     and what the lower MAC hands over once it has descrambled it.
//
// The sizes, the class structure, the kind of code (rate 1/3, K = 5, punctured) and the rates follow
// the speech channel coding of EN 300 395-2. That standard's own tables are not reproduced here:
// the generator polynomials, the bit-class assignment, the puncturing patterns, the interleaving
// step and the CRC polynomial and preset are this project's own choices, marked as such below.
// Nothing outside this library and its tests depends on them; replacing them by the standard's
// tables changes only this file.

#include <array>
#include <cstdint>

namespace gammerik {

// --- Frames and bursts ---------------------------------------------------------------------------

inline constexpr int kFrameBits = 137;
inline constexpr int kFrameWords = 138;  // speech_serial_frame: word 0 the bad-frame flag, then the bits
inline constexpr int kFramesPerBurst = 2;
inline constexpr int kBurstBits = 432;

inline constexpr int kClass0PerFrame = 51;
inline constexpr int kClass1PerFrame = 56;
inline constexpr int kClass2PerFrame = 30;
static_assert(kClass0PerFrame + kClass1PerFrame + kClass2PerFrame == kFrameBits);

// --- Type-2 block (the convolutional encoder's input) --------------------------------------------

inline constexpr int kCrcBits = 8;
inline constexpr int kTailBits = 4;
inline constexpr int kClass1Start = 0;
inline constexpr int kClass2Start = kClass1Start + kFramesPerBurst * kClass1PerFrame;  // 112
inline constexpr int kCrcStart = kClass2Start + kFramesPerBurst * kClass2PerFrame;     // 172
inline constexpr int kDataBits = kCrcStart + kCrcBits;                                 // 180
inline constexpr int kType2Bits = kDataBits + kTailBits;                               // 184

// --- Mother code ---------------------------------------------------------------------------------

inline constexpr int kMotherOutputs = 3;
inline constexpr int kConstraint = 5;
inline constexpr int kMotherBits = kMotherOutputs * kType2Bits;  // 552
// Generator polynomials (project's own choice), bit i = tap on D^i (D^0 the newest input), outputs
// sent in this order: G1 = 1 + D + D^2 + D^3 + D^4, G2 = 1 + D + D^3 + D^4, G3 = 1 + D^2 + D^4
// (octal 37, 33, 25: the rate-1/3, K = 5 code of the largest free distance, 12).
inline constexpr std::array<std::uint8_t, kMotherOutputs> kGenerators = {0b11111, 0b11011, 0b10101};

// --- Puncturing (project's own patterns) ---------------------------------------------------------

// Period 8 trellis steps; entry [phase][output] is 1 where the mother bit is sent. Rate compatible:
// every bit sent at rate 8/12 is also sent at rate 8/18. Free distances: 4 at 8/12 (the best among
// the patterns that send G1 at every step) and 8 at 8/18 (the best among the supersets of that one).
inline constexpr int kPuncturePeriod = 8;
using PuncturePattern = std::array<std::array<std::uint8_t, kMotherOutputs>, kPuncturePeriod>;
// G1 at every step, G2 at the even steps: 12 of 24.
inline constexpr PuncturePattern kClass1Pattern = {{
    {1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}}};
// Adds G3 at steps 1, 3, 4, 5, 6 and 7: 18 of 24.
inline constexpr PuncturePattern kClass2Pattern = {{
    {1, 1, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}, {1, 0, 1}, {1, 1, 1}, {1, 0, 1}}};

constexpr int SentPerPeriod(const PuncturePattern& p) {
    int n = 0;
    for (const auto& step : p)
        for (std::uint8_t kept : step) n += kept;
    return n;
}
static_assert(SentPerPeriod(kClass1Pattern) == 12 && SentPerPeriod(kClass2Pattern) == 18);
static_assert(kClass2Start % kPuncturePeriod == 0 && (kType2Bits - kClass2Start) % kPuncturePeriod == 0,
              "both sections hold whole puncturing periods");

inline constexpr int kClass1Coded = kClass2Start / kPuncturePeriod * SentPerPeriod(kClass1Pattern);  // 168
inline constexpr int kClass2Coded =
    (kType2Bits - kClass2Start) / kPuncturePeriod * SentPerPeriod(kClass2Pattern);  // 162
inline constexpr int kCodedBits = kClass1Coded + kClass2Coded;                       // 330

// --- Type-3 block --------------------------------------------------------------------------------

inline constexpr int kType3Class0Start = 0;
inline constexpr int kType3CodedStart = kFramesPerBurst * kClass0PerFrame;  // 102
static_assert(kType3CodedStart + kCodedBits == kBurstBits);

// kSentMotherIndex[c]: the mother-code bit (0..551) that coded bit c (0..329, the 168 class-1
// bits then the 162 class-2 bits) carries. Increasing in c.
constexpr std::array<std::int16_t, kCodedBits> MakeSentMotherIndex() {
    std::array<std::int16_t, kCodedBits> map{};
    int c = 0;
    for (int step = 0; step < kType2Bits; ++step) {
        const PuncturePattern& p = step < kClass2Start ? kClass1Pattern : kClass2Pattern;
        const int phase = (step < kClass2Start ? step : step - kClass2Start) % kPuncturePeriod;
        for (int out = 0; out < kMotherOutputs; ++out)
            if (p[static_cast<std::size_t>(phase)][static_cast<std::size_t>(out)] != 0)
                map[static_cast<std::size_t>(c++)] = static_cast<std::int16_t>(kMotherOutputs * step + out);
    }
    return map;
}
inline constexpr std::array<std::int16_t, kCodedBits> kSentMotherIndex = MakeSentMotherIndex();

// --- Interleaver (project's own step) ------------------------------------------------------------

// Block interleaving over the burst: type-3 bit i (1-based) goes to type-4 position
// 1 + (kInterleaveStep * i mod 432). 133 is prime to 432, so this is a permutation, and of the
// steps prime to 432 it spreads neighbours widest: type-3 bits up to 12 apart land at least 33
// positions apart (circularly).
inline constexpr int kInterleaveStep = 133;
// The 0-based type-4 position of 0-based type-3 bit i.
constexpr int InterleavedPosition(int i) { return (kInterleaveStep * (i + 1)) % kBurstBits; }

// --- CRC (project's own polynomial and preset) ---------------------------------------------------

// 8-bit CRC over the 60 class-2 bits, sent MSB first after them: generator x^8 + x^2 + x + 1
// (the x + 1 factor catches every odd number of errors), register preset to all ones so that an
// all-zero block (a silent or erased burst) never passes.
inline constexpr std::uint8_t kCrcPolynomial = 0x07;  // the generator without its x^8 term
inline constexpr std::uint8_t kCrcPreset = 0xFF;

// The CRC of count bits (0/1, one per byte; only bit 0 of each byte is read).
constexpr std::uint8_t Crc8(const std::uint8_t* bits, int count) {
    std::uint8_t reg = kCrcPreset;
    for (int i = 0; i < count; ++i) {
        const bool feedback = ((reg >> 7) ^ (bits[i] & 1u)) != 0;
        reg = static_cast<std::uint8_t>(reg << 1);
        if (feedback) reg = static_cast<std::uint8_t>(reg ^ kCrcPolynomial);
    }
    return reg;
}

// --- Bit classes (project's own assignment) ------------------------------------------------------

// How each speech parameter's bits are protected: its most significant `class2` bits go to class
// 2, the next `class1` bits to class 1, the rest to class 0. The spectrum (LSP indices), the pitch
// lags and the gains are the most sensitive; the pulse positions mostly ride unprotected.
struct ParameterClasses {
    std::uint8_t width;
    std::uint8_t class2;
    std::uint8_t class1;
};
inline constexpr int kSpeechParameters = 23;
inline constexpr std::array<ParameterClasses, kSpeechParameters> kParameterClasses = {{
    {8, 4, 4},   // LSP index 1
    {9, 3, 4},   // LSP index 2
    {9, 3, 4},   // LSP index 3
    {8, 5, 3},   // subframe 1: pitch lag
    {14, 0, 3},  //   pulse positions
    {1, 0, 1},   //   sign
    {1, 0, 1},   //   shift
    {6, 3, 3},   //   gain
    {5, 1, 3},   // subframe 2: pitch lag difference
    {14, 0, 3},
    {1, 0, 1},
    {1, 0, 1},
    {6, 3, 3},
    {5, 1, 3},   // subframe 3
    {14, 0, 3},
    {1, 0, 1},
    {1, 0, 1},
    {6, 3, 3},
    {5, 1, 3},   // subframe 4
    {14, 0, 3},
    {1, 0, 1},
    {1, 0, 1},
    {6, 3, 3},
}};

// kClassOrder[p]: the frame bit (0..136, word p + 1 of a speech_serial_frame) at class position p.
// Positions 0..50 are class 0, 51..106 class 1, 107..136 class 2; within a class the bits keep
// their frame order.
inline constexpr int kClass1Offset = kClass0PerFrame;                    // 51
inline constexpr int kClass2Offset = kClass0PerFrame + kClass1PerFrame;  // 107

constexpr int BitClass(int frameBit) {
    int first = 0;
    for (const ParameterClasses& p : kParameterClasses) {
        if (frameBit < first + p.width) {
            const int rank = frameBit - first;  // 0 = the parameter's MSB
            return rank < p.class2 ? 2 : rank < p.class2 + p.class1 ? 1 : 0;
        }
        first += p.width;
    }
    return -1;
}

constexpr std::array<std::int16_t, kFrameBits> MakeClassOrder() {
    std::array<std::int16_t, kFrameBits> order{};
    int p = 0;
    for (int cls = 0; cls <= 2; ++cls)
        for (int bit = 0; bit < kFrameBits; ++bit)
            if (BitClass(bit) == cls) order[static_cast<std::size_t>(p++)] = static_cast<std::int16_t>(bit);
    return order;
}
inline constexpr std::array<std::int16_t, kFrameBits> kClassOrder = MakeClassOrder();

constexpr bool ClassSizesHold() {
    int total = 0, n[3] = {0, 0, 0};
    for (const ParameterClasses& p : kParameterClasses) {
        if (p.class2 + p.class1 > p.width) return false;
        total += p.width;
    }
    for (int bit = 0; bit < kFrameBits; ++bit) ++n[BitClass(bit)];
    return total == kFrameBits && n[0] == kClass0PerFrame && n[1] == kClass1PerFrame && n[2] == kClass2PerFrame;
}
static_assert(ClassSizesHold());

}  // namespace gammerik
