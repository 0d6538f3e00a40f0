#pragma once
// dPMR (ETSI TS 102 658) voice transmissions at 2400 symbols/s, as dibits for the four-level FSK
// modulator (fsk4_modulator.h, mode Dpmr).
//
// Frame syncs, most significant dibit first: FS1 57FF5F75D577 (24 symbols), FS2 5FF77D (12),
// FS3 7DDFF5 (12), FS4 FD55F5DF7FDD (24).
//
// A transmission: preamble, header (FS1 and header information), payload-frame pairs, end frame.
//   payload-frame pair (384 symbols, 160 ms; symbol offsets from its first dibit):
//     0..11    FS2
//     12..47   CCH1 (72 bits): the control channel of the first 80 ms frame
//     48..191  4 voice frames of 36 dibits (ambe_frame.h order), frame k at 48 + 36 k
//     192..203 colour code (12 dibits)
//     204..239 CCH2: the control channel of the second 80 ms frame
//     240..383 4 voice frames, frame k at 240 + 36 k
// Frames are numbered 0, 1, 2, 3, 0, ... in transmission order, so pair p carries frame numbers
// 2p mod 4 (CCH1) and 2p + 1 mod 4 (CCH2).
//
// CCH: 41 information bits, most significant first: frame number (2), ID half (12), communications
// mode (3), version (2), communications format (2), emergency (1), reserved (1), slow data (18);
// then the CRC-7 of those 41 bits (x^7 + x^3 + 1, initial 0, most significant first: CRC-7/MMC),
// 48 bits. The ID half is the called (talkgroup) ID's upper 12 bits in frame 0, its lower 12 bits
// in frame 1, the own (source) ID's upper and lower halves in frames 2 and 3. The 48 bits are cut
// into 6 bytes, each sent as a Hamming(12,8) codeword (data(8) | parity(4), the shortened cyclic
// code with g(x) = x^4 + x + 1, syndrome columns 14 7 10 5 11 12 6 3 8 4 2 1); the 72 bits are
// interleaved 12 x 6 (written by codeword, read by bit: air bit 6 j + i = bit j of codeword i) and
// XORed with the PN9 sequence seeded with all ones (fsk4_modulator.h), restarted for every CCH.
// Voice frames and the colour code are not scrambled.
//
// Communications modes: 0 and 1 voice, 2 data, 5 voice with appended data.
//
// Fields of this generator's own choosing (the standard's tables were not at hand): the colour-code
// field is a 12-dibit pattern the caller gives (no table of the 64 codes is built in); the preamble
// is an alternating +3 +3 -3 -3 pattern; the header information after FS1 and the end information
// after the end sync are pseudo-random filler of 120 and 36 symbols; the end sync is FS3 unless
// FS4 is asked for; "scrambled" sets the communications format to kDpmrFormatScrambled.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tests/gen/ambe_frame.h"

namespace gen {

inline constexpr std::uint64_t kDpmrFs1 = 0x57FF5F75D577ULL;
inline constexpr std::uint64_t kDpmrFs2 = 0x5FF77DULL;
inline constexpr std::uint64_t kDpmrFs3 = 0x7DDFF5ULL;
inline constexpr std::uint64_t kDpmrFs4 = 0xFD55F5DF7FDDULL;
inline constexpr int kDpmrFs1Dibits = 24;
inline constexpr int kDpmrFs2Dibits = 12;
inline constexpr int kDpmrFs3Dibits = 12;
inline constexpr int kDpmrFs4Dibits = 24;

inline constexpr int kDpmrPairDibits = 384;
inline constexpr int kDpmrCchDibits = 36;
inline constexpr int kDpmrCch1Dibit = 12;
inline constexpr int kDpmrColourCodeDibit = 192;
inline constexpr int kDpmrCch2Dibit = 204;
inline constexpr int kDpmrVoiceFramesPerPair = 8;
inline constexpr int kDpmrHeaderInfoDibits = 120;
inline constexpr int kDpmrEndInfoDibits = 36;
inline constexpr std::uint32_t kDpmrScramblerSeed = 0x1FF;

inline constexpr int kDpmrModeVoice = 0;
inline constexpr int kDpmrModeVoiceSlowData = 1;
inline constexpr int kDpmrModeData = 2;
inline constexpr int kDpmrModeVoiceAppendedData = 5;
inline constexpr int kDpmrFormatScrambled = 2;

using DpmrColourCode = std::array<std::uint8_t, 12>;  // 12 dibits
// +3 -3 +3 -3 ...: a placeholder pattern, not one of the standard's codes.
DpmrColourCode DpmrPlaceholderColourCode();

// The CCH information fields.
struct DpmrCch {
    int frameNumber = 0;     // 0..3
    std::uint32_t idHalf = 0;  // 12 bits
    int mode = kDpmrModeVoice;  // 3 bits
    int version = 0;         // 2 bits
    int format = 0;          // 2 bits
    int emergency = 0;       // 1 bit
    int reserved = 0;        // 1 bit
    std::uint32_t slowData = 0;  // 18 bits
};

// ---- Codes -------------------------------------------------------------------------------------------

std::vector<std::uint8_t> DpmrCchInfoBits(const DpmrCch& cch);  // 41 bits
// CRC-7 (x^7 + x^3 + 1, initial 0, most significant first) of bits.
std::uint32_t DpmrCrc7(const std::vector<std::uint8_t>& bits);
// The same over bytes, most significant bit first ("123456789" gives 0x75).
std::uint32_t DpmrCrc7Bytes(const std::uint8_t* bytes, std::size_t n);
std::uint32_t DpmrHamming128(std::uint32_t data8);  // 12 bits
// 72-bit interleave and its inverse.
std::vector<std::uint8_t> DpmrInterleave(const std::vector<std::uint8_t>& codewordBits72);
std::vector<std::uint8_t> DpmrDeinterleave(const std::vector<std::uint8_t>& airBits72);
// The 72 air bits of a CCH (coded, interleaved, scrambled).
std::vector<std::uint8_t> DpmrCchAirBits(const DpmrCch& cch);
// The plain inverse: descramble, deinterleave, check every Hamming(12,8) codeword (no correction)
// and the CRC-7; nullopt when any check fails.
std::optional<DpmrCch> DpmrReadCch(const std::vector<std::uint8_t>& airBits72);

// ---- Transmission builder ----------------------------------------------------------------------

// A CCH to corrupt: pair `pair` (0-based), `cch` 0 (CCH1) or 1 (CCH2), air bit `bit` (0..71)
// flipped; flip two bits of one codeword (bits 6 j + i for two j) to defeat correction.
struct DpmrCchFlip {
    int pair = 0;
    int cch = 0;
    int bit = 0;
};

struct DpmrCall {
    std::uint32_t talkgroup = 1;  // called ID, 24 bits
    std::uint32_t source = 1;     // own ID, 24 bits
    int mode = kDpmrModeVoice;
    int format = 0;
    bool scrambled = false;       // format = kDpmrFormatScrambled
    int version = 0;
    std::uint32_t slowData = 0;
    DpmrColourCode colourCode = DpmrPlaceholderColourCode();
    int pairs = 4;                // payload-frame pairs
    int preambleSymbols = 72;     // 0: none
    bool header = true;           // FS1 and header information
    bool end = true;              // end frame
    bool endWithFs4 = false;
    std::vector<DpmrCchFlip> cchFlips;
    // Voice parameters for frame i of the call (i = 0 .. 8 pairs - 1), else AmbeRandomParams(voiceSeed + i).
    std::vector<AmbeParams> params;
    std::uint64_t voiceSeed = 3000;
    std::function<void(int frameIndex, AmbeFrame& frame)> frameHook;
};

struct DpmrPairRecord {
    std::size_t offset = 0;     // index in Dibits() of the pair's FS2
    DpmrCch cch[2];             // the fields sent in CCH1 and CCH2
    bool corrupted[2] = {false, false};
    int firstFrame = 0;         // index into DpmrSent::frames of the pair's first voice frame
    int call = 0;
};

struct DpmrCallRecord {
    std::uint32_t talkgroup = 0;
    std::uint32_t source = 0;
    int mode = 0;
    int format = 0;
    std::size_t headerOffset = 0;  // FS1's first dibit (when a header was sent)
    std::size_t endOffset = 0;     // the end sync's first dibit (when an end was sent)
    std::size_t firstPair = 0;     // index into DpmrSent::pairs
    int pairs = 0;
};

struct DpmrSent {
    std::vector<DpmrPairRecord> pairs;
    std::vector<DpmrCallRecord> calls;
    std::vector<AmbeFrame> frames;   // every voice frame in order, as sent
    std::vector<AmbeParams> params;
};

class DpmrStreamBuilder {
public:
    explicit DpmrStreamBuilder(std::uint64_t seed = 13);

    void AddCall(const DpmrCall& call);
    // `symbols` dibits of pseudo-random filler without sync.
    void AddFiller(int symbols);

    const std::vector<std::uint8_t>& Dibits() const { return dibits_; }
    const DpmrSent& Sent() const { return sent_; }

private:
    std::uint64_t seed_;
    std::uint64_t fill_counter_ = 0;
    std::vector<std::uint8_t> dibits_;
    DpmrSent sent_;
};

// ---- Reading a stream back (for tests) -----------------------------------------------------------

// The 36 dibits of voice frame k (0..7) of the pair at pairOffset.
AmbeDibits DpmrVoiceFrameDibits(const std::vector<std::uint8_t>& dibits, std::size_t pairOffset, int k);
// The 72 air bits of CCH `which` (0, 1) of the pair at pairOffset.
std::vector<std::uint8_t> DpmrCchAirBitsAt(const std::vector<std::uint8_t>& dibits, std::size_t pairOffset, int which);

}  // namespace gen
