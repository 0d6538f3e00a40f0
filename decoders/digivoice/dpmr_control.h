#pragma once
// What a dPMR payload frame's two control-channel blocks say: each block's checks and fields, and
// the identifiers, scrambling and voice decisions that the pair makes together. Pure functions over
// the received bits, so that the frame layer only reads dibits, prints and plays.

#include <array>
#include <cstdint>

#include "decoders/digivoice/dpmr_codes.h"

// One control-channel block after descrambling, deinterleaving and the six Hamming code words.
struct DpmrControlBlock {
    bool crcGood = false;                                  // CRC-7 over data bits 0-40 matches 41-47
    std::array<bool, kDpmrCchCodeWords> hammingOk{};       // each code word clean or corrected
    std::array<std::uint8_t, kDpmrCchDataBits> data{};     // the 48 data bits
    int frameNumber = 0;         // bits 0-1
    int idHalf = 0;              // bits 2-13: half of a talkgroup or source identifier
    int commMode = 0;            // bits 14-16
    int commFormat = 0;          // bits 19-20
};

// Decodes one block as received (72 bits off the air).
DpmrControlBlock dpmr_decode_control_block(const std::uint8_t received[kDpmrCchBits]);

// What the pair of blocks decides for the frame.
struct DpmrFrameDecision {
    bool voice = false;      // a block's communications mode is 0, 1 or 5
    bool voiceData = false;  // a block with a good CRC carries mode 5
    bool anyCrcGood = false;
    bool anyUsable = false;  // a block has a good CRC or a correct first code word
};

// The identifiers and the scrambling flag that the decoder keeps from frame to frame.
struct DpmrCallState {
    char talkgroup[kDpmrIdTextBytes] = {};
    char source[kDpmrIdTextBytes] = {};
    bool talkgroupOk = false;
    bool sourceOk = false;
    bool scrambled = false;
};

// Applies a payload frame's two blocks to the kept identifiers and scrambling flag. A block is
// usable when its CRC is good or its first code word decoded; the usable block's frame number
// says whether the pair carries the talkgroup (0 or 1) or the source (2 or 3). The identifier is
// marked OK when each block either passes its CRC or decodes both code words it spans. Without
// such a block both identifiers lose their OK mark and keep their texts.
DpmrFrameDecision dpmr_apply_control_blocks(const DpmrControlBlock& block0, const DpmrControlBlock& block1,
                                            DpmrCallState& state);
