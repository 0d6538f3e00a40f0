// The decisions a dPMR payload frame's two control-channel blocks make: which identifier they carry
// and whether it is marked OK, when the kept texts stay, the scrambling flag, voice or data. The
// blocks are given as decoded, so each row of a table names exactly the checks that passed.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "decoders/digivoice/dpmr_control.h"
#include "tests/gen/dpmr_signal.h"

namespace {

// A decoded block: CRC result, the first three code words' results, and the fields.
DpmrControlBlock Block(bool crc, std::array<bool, 3> firstWords, int frameNumber, int idHalf, int mode = 0, int format = 0) {
    // The block is set by hand and never decoded, so its flags and fields can contradict each
    // other: a row may pair a failed CRC with sound code words.
    DpmrControlBlock b;
    b.crcGood = crc;
    // The last three words always pass, so a row can fail a block only through its CRC or words 0
    // to 2.
    b.hammingOk = {firstWords[0], firstWords[1], firstWords[2], true, true, true};
    b.frameNumber = frameNumber;
    b.idHalf = idHalf;
    b.commMode = mode;
    b.commFormat = format;
    return b;
}

constexpr std::array<bool, 3> kAllOk = {true, true, true};
// Word 1 alone fails here; word 2 still passes. The block stays usable through word 0, but the
// identifier it helps to form loses its OK mark.
constexpr std::array<bool, 3> kFirstOnly = {true, false, true};
constexpr std::array<bool, 3> kNone = {false, false, false};

// Text and mark are expected separately because they move independently: an identifier can be
// stored while its mark is false, or kept while its mark is cleared.
struct IdCase {
    const char* name;
    DpmrControlBlock b0, b1;
    std::string talkgroup, source;  // the kept texts afterwards
    bool talkgroupOk, sourceOk;
};

// An unusable block's frame number is ignored but its half still counts. In the row with frame
// numbers 3 and 1, block 1 alone selects the talkgroup, yet 0x001 from block 0 still gives
// 0x001002 = 4098.
TEST(DpmrControlDecision, IdentifiersByFrameNumberAndTheirMarks) {
    // Kept from before: talkgroup "0000001" and source "0000002", both marked OK. Halves 0x001 and
    // 0x002 make 4098 = 3*1331 + 0*121 + 9*11 + 6: "0003096".
    const std::vector<IdCase> cases = {
        {"both good, frame numbers 0 and 1: talkgroup", Block(true, kAllOk, 0, 1), Block(true, kAllOk, 1, 2),
         "0003096", "0000002", true, true},
        {"both good, frame numbers 2 and 3: source", Block(true, kAllOk, 2, 1), Block(true, kAllOk, 3, 2),
         "0000001", "0003096", true, true},
        {"block 0 fails its CRC but decodes both words it spans", Block(false, kAllOk, 0, 1), Block(true, kAllOk, 1, 2),
         "0003096", "0000002", true, true},
        {"block 0 decodes only its first word: stored but not OK", Block(false, kFirstOnly, 0, 1),
         Block(true, kAllOk, 1, 2), "0003096", "0000002", false, true},
        {"block 0 unusable, block 1 usable with frame number 1", Block(false, kNone, 3, 1), Block(true, kAllOk, 1, 2),
         "0003096", "0000002", false, true},
        {"block 1 unusable, block 0 usable with frame number 2", Block(true, kAllOk, 2, 1), Block(false, kNone, 0, 2),
         "0000001", "0003096", true, false},
        {"neither usable: both marks cleared, texts kept", Block(false, kNone, 0, 1), Block(false, kNone, 1, 2),
         "0000001", "0000002", false, false},
        {"usable but frame numbers out of place: both marks cleared", Block(true, kAllOk, 1, 1),
         Block(true, kAllOk, 0, 2), "0000001", "0000002", false, false},
    };
    for (const IdCase& c : cases) {
        DpmrCallState state;
        std::strcpy(state.talkgroup, "0000001");
        std::strcpy(state.source, "0000002");
        // Both marks start true, so a row that expects false shows that the call cleared the mark,
        // not that it was never set.
        state.talkgroupOk = state.sourceOk = true;
        dpmr_apply_control_blocks(c.b0, c.b1, state);
        EXPECT_EQ(std::string(state.talkgroup), c.talkgroup) << c.name;
        EXPECT_EQ(std::string(state.source), c.source) << c.name;
        EXPECT_EQ(state.talkgroupOk, c.talkgroupOk) << c.name;
        EXPECT_EQ(state.sourceOk, c.sourceOk) << c.name;
    }
}

TEST(DpmrControlDecision, TheIdentifierJoinsBlockZeroHighAndBlockOneLow) {
    DpmrCallState state;
    // Dividing 16773120 by the first place value, 1464100, gives 11, one more than the highest
    // digit, '*' for 10. That place prints as '?', and the remainder 668020 gives 456991.
    dpmr_apply_control_blocks(Block(true, kAllOk, 0, 0xFFF), Block(true, kAllOk, 1, 0x000), state);
    // 0xFFF000 = 16773120 is above the largest identifier.
    EXPECT_EQ(std::string(state.talkgroup), "?456991");
    // The same state is used again, so the out-of-range text must be replaced. The value is 10, a
    // single '*' in the last place; with the halves swapped it would be 0x00A000 = 40960.
    dpmr_apply_control_blocks(Block(true, kAllOk, 0, 0x000), Block(true, kAllOk, 1, 0x00A), state);
    EXPECT_EQ(std::string(state.talkgroup), "000000*");
}

struct ScrambleCase {
    const char* name;
    bool before;
    DpmrControlBlock b0, b1;
    bool after;
};

// The first block that passes its checks ends the decision even when its format changes nothing:
// format 1 in block 0 keeps format 3 in block 1 from setting the flag. A good CRC alone is not
// enough, as the row with word 2 failing shows.
TEST(DpmrControlDecision, ScramblingFollowsTheFirstCheckedBlock) {
    const std::vector<ScrambleCase> cases = {
        {"format 3 sets", false, Block(true, kAllOk, 0, 0, 0, 3), Block(true, kAllOk, 1, 0, 0, 3), true},
        {"format 0 clears", true, Block(true, kAllOk, 0, 0, 0, 0), Block(true, kAllOk, 1, 0, 0, 0), false},
        {"formats 1 and 2 leave it", true, Block(true, kAllOk, 0, 0, 0, 1), Block(true, kAllOk, 1, 0, 0, 2), true},
        {"block 0 decides before block 1", false, Block(true, kAllOk, 0, 0, 0, 1), Block(true, kAllOk, 1, 0, 0, 3), false},
        {"a block with a bad CRC has no say", false, Block(false, kAllOk, 0, 0, 0, 3), Block(true, kAllOk, 1, 0, 0, 1), false},
        {"block 1 decides when block 0 fails word 2", false, Block(true, {true, true, false}, 0, 0, 0, 0),
         Block(true, kAllOk, 1, 0, 0, 3), true},
        {"no block checked: unchanged", true, Block(false, kAllOk, 0, 0, 0, 0), Block(false, kAllOk, 1, 0, 0, 0), true},
    };
    for (const ScrambleCase& c : cases) {
        DpmrCallState state;
        // The flag carries over from earlier frames, so each row states its starting value; "leave
        // it" could not be told from "clear" if it started false.
        state.scrambled = c.before;
        dpmr_apply_control_blocks(c.b0, c.b1, state);
        EXPECT_EQ(state.scrambled, c.after) << c.name;
    }
}

struct VoiceCase {
    int mode0, mode1;
    bool crc0, crc1;
    // A block can be usable without a good CRC when its code words decode, so anyUsable may be
    // true while anyCrcGood is false, as in the row with modes 3 and 4.
    bool voice, voiceData, anyCrcGood, anyUsable;
};

TEST(DpmrControlDecision, VoiceAndDataByCommunicationsMode) {
    const std::vector<VoiceCase> cases = {
        {0, 0, true, true, true, false, true, true},
        {1, 2, true, true, true, false, true, true},
        {2, 2, true, true, false, false, true, true},
        {2, 5, true, true, true, true, true, true},
        {5, 2, false, true, true, false, true, true},   // mode 5 in a block that fails its CRC: voice only
        {3, 4, false, false, false, false, false, true},
        {6, 7, false, false, false, false, false, true},
    };
    for (const VoiceCase& c : cases) {
        DpmrCallState state;
        // Frame numbers 0 and 1 are in their proper places and all code words pass, so only the
        // modes and CRC results differ between rows.
        const DpmrFrameDecision d =
            dpmr_apply_control_blocks(Block(c.crc0, kAllOk, 0, 0, c.mode0), Block(c.crc1, kAllOk, 1, 0, c.mode1), state);
        EXPECT_EQ(d.voice, c.voice) << c.mode0 << "," << c.mode1;
        EXPECT_EQ(d.voiceData, c.voiceData) << c.mode0 << "," << c.mode1;
        EXPECT_EQ(d.anyCrcGood, c.anyCrcGood) << c.mode0 << "," << c.mode1;
        EXPECT_EQ(d.anyUsable, c.anyUsable) << c.mode0 << "," << c.mode1;
    }
    DpmrCallState state;
    // Every table row has sound code words, so only this call reaches the case where no block is
    // usable.
    EXPECT_FALSE(dpmr_apply_control_blocks(Block(false, kNone, 0, 0), Block(false, kNone, 1, 0), state).anyUsable);
}

// A block as the generator sends it (its codes written from the standard).
std::vector<std::uint8_t> SendBlock(int frameNumber, int idHalf, int mode, int format) {
    gen::DpmrCch cch;
    cch.frameNumber = frameNumber;
    cch.idHalf = static_cast<std::uint32_t>(idHalf);
    cch.mode = mode;
    cch.format = format;
    // No test here reads the slow data back; the alternating bits just give the block's remaining
    // field a content other than zero.
    cch.slowData = 0x2AAAA;
    return gen::DpmrCchAirBits(cch);
}

TEST(DpmrControlBlockDecode, ReadsTheFieldsOfASentBlock) {
    // The four values all differ, so exchanged fields would show. 0xABC also reveals a reversed
    // bit order, which would read as 0x3D5.
    const auto sent = SendBlock(2, 0xABC, 5, 3);
    const DpmrControlBlock b = dpmr_decode_control_block(sent.data());
    EXPECT_TRUE(b.crcGood);
    for (bool ok : b.hammingOk) EXPECT_TRUE(ok);
    EXPECT_EQ(b.frameNumber, 2);
    EXPECT_EQ(b.idHalf, 0xABC);
    EXPECT_EQ(b.commMode, 5);
    EXPECT_EQ(b.commFormat, 3);
}

TEST(DpmrControlBlockDecode, ABitErrorIsCorrectedAndTwoInOneWordFailTheCrc) {
    auto sent = SendBlock(1, 0x123, 0, 0);
    // Received bit 6r + c carries bit 12c + r of the code words (the scrambler is a plain XOR), so
    // received bits 0 and 6 are bits 0 and 1 of word 0.
    sent[0] ^= 1;
    DpmrControlBlock one = dpmr_decode_control_block(sent.data());
    // A true result means the word was intact or could be corrected, not that it arrived without
    // errors.
    EXPECT_TRUE(one.hammingOk[0]);
    EXPECT_TRUE(one.crcGood);
    EXPECT_EQ(one.idHalf, 0x123);
    // Bit 0 is still flipped from above, so word 0 now holds two errors. This relies on the first
    // decode leaving the received bits as they were.
    sent[6] ^= 1;
    DpmrControlBlock two = dpmr_decode_control_block(sent.data());
    EXPECT_FALSE(two.hammingOk[0]);
    // The CRC covers the failed word too, so its uncorrected bits spoil the check although the
    // other five words are intact.
    EXPECT_FALSE(two.crcGood);
}

}  // namespace
