#pragma once
// CTchSDecoder: the channel decoder of one TETRA speech-traffic burst (432 soft bits) into two
// speech_serial_frames, with the layout of tch_s_tables.h. Set up once; decoding a burst allocates
// nothing. One object must not be used from two threads at once.

#include <array>
#include <cstdint>

// The library's header has no C++ linkage block of its own.
extern "C" {
#include <osmocom/core/conv.h>
}

#include "gammerik/tch_s_tables.h"

namespace gammerik {

class CTchSDecoder {
public:
    CTchSDecoder();
    ~CTchSDecoder() { Release(); }
    CTchSDecoder(const CTchSDecoder&) = delete;
    CTchSDecoder& operator=(const CTchSDecoder&) = delete;

    // Allocates the Viterbi decoder's state. 1 when ready; 0, with nothing held, when it cannot.
    int Setup();
    // soft: 432 soft bits in type-4 (transmission) order, -127 a sure 1, +127 a sure 0, 0 erased;
    // larger magnitudes count as 127. frames: room for 2 * 138 words, always filled in full with two
    // speech_serial_frames (word 0 the bad-frame flag, 0 or 1, shared by both frames because the
    // one CRC covers the class-2 bits of both; words 1..137 the bits, 0 or 1).
    // Returns the number of received coded bits (of the 330, erasures not counted) whose hard
    // decision differs from the re-encoded decoded block: the bits the code corrected. Without a
    // successful Setup both frames are all zero and flagged bad, and the result is -1.
    int Process(const std::int16_t* soft, std::int16_t* frames);
    void Release();

private:
    int CorrectedBits() const;

    osmo_conv_code code_{};
    osmo_conv_decoder decoder_{};
    bool ready_ = false;
    std::uint8_t nextOutput_[16][2];
    std::uint8_t nextState_[16][2];
    std::array<std::int8_t, kBurstBits> type3_{};
    std::array<std::int8_t, kMotherBits> mother_{};
    std::array<std::uint8_t, kType2Bits> decoded_{};
};

}  // namespace gammerik
