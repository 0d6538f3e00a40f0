/*
 * Encodes two speech frames into one burst in three stages. The class 1 and class 2 bits of both
 * frames, with a CRC over the class 2 area, form the type-2 block; a convolutional code expands it
 * and puncturing thins it out. Class 0 bits bypass the code and join at the type-3 stage, after
 * which the whole block is interleaved.
 */
#include "tests/gen/tetra_speech_coder.h"

#include <array>

#include "gammerik/tch_s_tables.h"

using namespace gammerik;

namespace {

std::uint8_t FrameBit(const std::int16_t frame[138], int bit) { return frame[1 + bit] == 1 ? 1 : 0; }

// The frame bit at class position p.
std::uint8_t ClassBit(const std::int16_t frame[138], int p) {
    return FrameBit(frame, kClassOrder[static_cast<std::size_t>(p)]);
}

}  // namespace

void TetraEncodeSpeechBurst(const std::int16_t frames[2][138], std::uint8_t bits[432]) {
    std::array<std::uint8_t, kType2Bits> type2{};  // the tail stays zero
    for (int f = 0; f < kFramesPerBurst; ++f) {
        for (int k = 0; k < kClass1PerFrame; ++k)
            type2[static_cast<std::size_t>(kClass1Start + f * kClass1PerFrame + k)] = ClassBit(frames[f], kClass1Offset + k);
        for (int k = 0; k < kClass2PerFrame; ++k)
            type2[static_cast<std::size_t>(kClass2Start + f * kClass2PerFrame + k)] = ClassBit(frames[f], kClass2Offset + k);
    }
    // Must follow the loop above, which fills the class 2 bits of both frames that the CRC reads.
    const std::uint8_t crc = Crc8(type2.data() + kClass2Start, kCrcStart - kClass2Start);
    for (int k = 0; k < kCrcBits; ++k)
        type2[static_cast<std::size_t>(kCrcStart + k)] = static_cast<std::uint8_t>((crc >> (kCrcBits - 1 - k)) & 1u);

    // Shift register: d bit i = the input i steps ago.
    std::array<std::uint8_t, kMotherBits> mother{};
    unsigned d = 0;
    for (int step = 0; step < kType2Bits; ++step) {
        // The mask keeps the newest kConstraint inputs: after inputs 1, 0, 1 from the zero start,
        // d is binary 101. Each output is the parity of the bits its generator selects.
        d = ((d << 1) | type2[static_cast<std::size_t>(step)]) & ((1u << kConstraint) - 1);
        for (int g = 0; g < kMotherOutputs; ++g)
            mother[static_cast<std::size_t>(kMotherOutputs * step + g)] =
                static_cast<std::uint8_t>(__builtin_popcount(d & kGenerators[static_cast<std::size_t>(g)]) & 1);
    }

    std::array<std::uint8_t, kBurstBits> type3{};
    for (int f = 0; f < kFramesPerBurst; ++f)
        for (int k = 0; k < kClass0PerFrame; ++k)
            type3[static_cast<std::size_t>(kType3Class0Start + f * kClass0PerFrame + k)] = ClassBit(frames[f], k);
    for (int c = 0; c < kCodedBits; ++c)
        type3[static_cast<std::size_t>(kType3CodedStart + c)] =
            mother[static_cast<std::size_t>(kSentMotherIndex[static_cast<std::size_t>(c)])];

    // The output is not cleared first, so InterleavedPosition must hit every position exactly once
    // for the burst to be complete.
    for (int i = 0; i < kBurstBits; ++i) bits[InterleavedPosition(i)] = type3[static_cast<std::size_t>(i)];
}

void TetraSoftBits(const std::uint8_t bits[432], std::int16_t soft[432]) {
    for (int i = 0; i < kBurstBits; ++i) soft[i] = bits[i] != 0 ? -127 : 127;
}
