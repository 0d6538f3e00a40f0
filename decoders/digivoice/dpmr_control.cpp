#include "decoders/digivoice/dpmr_control.h"

#include <cstring>

namespace {

constexpr int kHammingWordBits = 12;
constexpr int kHammingDataBits = 8;
constexpr int kCrcFieldBits = 7;
constexpr int kIdHalfBits = 12;

// Field positions within the 48 data bits (first bit most significant).
constexpr int kFrameNumberAt = 0, kFrameNumberBits = 2;
constexpr int kIdHalfAt = 2;
constexpr int kCommModeAt = 14, kCommModeBits = 3;
constexpr int kCommFormatAt = 19, kCommFormatBits = 2;

// Communications modes that carry voice; kVoiceAndData adds data when its block passes the CRC.
constexpr int kVoiceOnlyModes[] = {0, 1};
constexpr int kVoiceAndData = 5;
// Communications formats that clear and set the scrambling flag.
constexpr int kFormatClear = 0;
constexpr int kFormatScrambled = 3;
// The code word whose success lets a block's communications format change the scrambling flag.
constexpr int kFormatCodeWord = 2;

int Field(const std::uint8_t* data, int at, int bits) {
    int v = 0;
    for (int i = 0; i < bits; ++i) v = (v << 1) | (data[at + i] & 1);
    return v;
}

bool CarriesVoice(int mode) {
    for (int m : kVoiceOnlyModes)
        if (m == mode) return true;
    return mode == kVoiceAndData;
}

}  // namespace

DpmrControlBlock dpmr_decode_control_block(const std::uint8_t received[kDpmrCchBits]) {
    std::uint8_t plain[kDpmrCchBits];
    std::uint8_t ordered[kDpmrCchBits];
    dpmr_descramble(kDpmrScramblerSeed, received, plain);
    dpmr_deinterleave(plain, ordered);
    DpmrControlBlock block;
    for (int k = 0; k < kDpmrCchCodeWords; ++k)
        block.hammingOk[static_cast<std::size_t>(k)] =
            dpmr_hamming_12_8(ordered + kHammingWordBits * k, block.data.data() + kHammingDataBits * k);
    const std::uint8_t* d = block.data.data();
    block.crcGood = dpmr_crc7(d, kDpmrCrcBits) == Field(d, kDpmrCrcBits, kCrcFieldBits);
    block.frameNumber = Field(d, kFrameNumberAt, kFrameNumberBits);
    block.idHalf = Field(d, kIdHalfAt, kIdHalfBits);
    block.commMode = Field(d, kCommModeAt, kCommModeBits);
    block.commFormat = Field(d, kCommFormatAt, kCommFormatBits);
    return block;
}

DpmrFrameDecision dpmr_apply_control_blocks(const DpmrControlBlock& b0, const DpmrControlBlock& b1,
                                            DpmrCallState& state) {
    const bool usable0 = b0.crcGood || b0.hammingOk[0];
    const bool usable1 = b1.crcGood || b1.hammingOk[0];
    // The identifier spans code words 0 and 1 of each block.
    const bool idOk = (b0.crcGood || (b0.hammingOk[0] && b0.hammingOk[1])) &&
                      (b1.crcGood || (b1.hammingOk[0] && b1.hammingOk[1]));
    const std::uint32_t id = (static_cast<std::uint32_t>(b0.idHalf) << kIdHalfBits) | static_cast<std::uint32_t>(b1.idHalf);
    if ((usable0 && b0.frameNumber == 0) || (usable1 && b1.frameNumber == 1)) {
        dpmr_id_to_digits(id, state.talkgroup);
        state.talkgroupOk = idOk;
    } else if ((usable0 && b0.frameNumber == 2) || (usable1 && b1.frameNumber == 3)) {
        dpmr_id_to_digits(id, state.source);
        state.sourceOk = idOk;
    } else {
        state.talkgroupOk = false;
        state.sourceOk = false;
    }

    for (const DpmrControlBlock* b : {&b0, &b1}) {
        if (!b->hammingOk[kFormatCodeWord] || !b->crcGood) continue;
        if (b->commFormat == kFormatClear) state.scrambled = false;
        if (b->commFormat == kFormatScrambled) state.scrambled = true;
        break;
    }

    DpmrFrameDecision decision;
    decision.anyCrcGood = b0.crcGood || b1.crcGood;
    decision.anyUsable = usable0 || usable1;
    for (const DpmrControlBlock* b : {&b0, &b1}) {
        if (!CarriesVoice(b->commMode)) continue;
        decision.voice = true;
        if (b->commMode == kVoiceAndData && b->crcGood) decision.voiceData = true;
    }
    return decision;
}
