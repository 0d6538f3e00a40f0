#pragma once
// NXDN (common air interface) frames for NXDN48 (2400 symbols/s) and NXDN96 (4800 symbols/s), as
// dibits for the four-level FSK modulator (fsk4_modulator.h, mode Nxdn48 or Nxdn96). Both rates
// use the same 192-symbol frame here (80 ms at 2400 symbols/s, 40 ms at 4800):
//
//   symbols   0..9    FSW, 0xCDF59 (20 bits, 10 dibits, most significant first)
//            10..17   LICH: 8 bits b7..b0, each sent as the dibit (b, 1), so 0 -> +3 and 1 -> -3
//            18..47   SACCH, 60 bits
//            48..191  voice: 4 AMBE frames of 36 dibits (ambe_frame.h order), frame k at 48 + 36 k;
//                     or data: 288 bits
//
// LICH bits: b7 b6 RF channel type (0 RCCH, 1 RTCH, 2 RDCH, 3 composite RTCH), b5 b4 functional
// channel type, b3 b2 option (3: both halves voice; 0: both halves FACCH1 / data), b1 direction
// (0 inbound, 1 outbound), b0 even parity of b7..b4.
//
// Scrambling: a PN9 sequence (fsk4_modulator.h, seed 0x0E4) restarted at every frame; its bit n
// (n = 0..181) belongs to symbol 10 + n, and a 1 flips that symbol's sign (the dibit's high bit).
// The FSW is not scrambled. So LICH symbol i uses PN bit i, SACCH symbol j bit 8 + j, and voice
// frame k's dibit d bit 38 + 36 k + d.
//
// Polarity: a frame built with invertPolarity has every symbol negated after scrambling (FSW
// included), the opposite-polarity images of the FSW and LICH.
//
// The SACCH and data payloads are not coded per the standard: their bits are what the caller gives
// (pseudo-random by default). The preamble (AddPreamble) is an alternating +3 +3 -3 -3 pattern of
// this generator's choosing; a receiver needs none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/gen/ambe_frame.h"
#include "tests/gen/fsk4_modulator.h"

namespace gen {

inline constexpr std::uint32_t kNxdnFsw = 0xCDF59;
inline constexpr int kNxdnFswDibits = 10;
inline constexpr int kNxdnLichDibits = 8;
inline constexpr int kNxdnSacchDibits = 30;
inline constexpr int kNxdnFrameDibits = 192;
inline constexpr int kNxdnVoiceFrames = 4;
inline constexpr int kNxdnPayloadDibit = 48;   // first voice / data dibit
inline constexpr int kNxdnDataBits = 288;
inline constexpr int kNxdnSacchBits = 60;
inline constexpr std::uint32_t kNxdnScramblerSeed = 0x0E4;

enum class NxdnRate { Nxdn48, Nxdn96 };
Fsk4Mode NxdnMode(NxdnRate rate);

struct NxdnLich {
    int rfChannel = 2;   // RDCH
    int functional = 2;
    int option = 3;      // voice in both halves
    int direction = 1;   // outbound
};
// Voice (both halves voice) and data (both halves FACCH1) LICHs on the RDCH, outbound and inbound.
inline constexpr NxdnLich kNxdnVoiceOutbound{2, 2, 3, 1};
inline constexpr NxdnLich kNxdnVoiceInbound{2, 2, 3, 0};
inline constexpr NxdnLich kNxdnDataOutbound{2, 2, 0, 1};
inline constexpr NxdnLich kNxdnDataInbound{2, 2, 0, 0};

// The 8 LICH bits b7..b0 as a byte (parity in bit 0).
std::uint8_t NxdnLichByte(const NxdnLich& lich);
// The 8 LICH dibits before scrambling.
std::array<std::uint8_t, kNxdnLichDibits> NxdnLichDibits(const NxdnLich& lich);
// The scrambler's 182 bits of a frame (PN9 from 0x0E4).
std::vector<std::uint8_t> NxdnScramblerBits();

enum class NxdnFrameKind { Voice, Data };

struct NxdnFrameSpec {
    NxdnFrameKind kind = NxdnFrameKind::Voice;
    NxdnLich lich = kNxdnVoiceOutbound;  // set a data LICH for data frames
    bool invertPolarity = false;
    bool scramble = true;
    std::vector<std::uint8_t> sacch;     // 60 bits; empty: pseudo-random
    std::vector<AmbeParams> params;      // voice: 4 parameter sets; empty: AmbeRandomParams(next seed)
    std::vector<std::uint8_t> data;      // data: 288 bits; empty: pseudo-random
    // Called with the builder's running voice frame index and each frame before it is sent.
    std::function<void(int frameIndex, AmbeFrame& frame)> frameHook;
};

struct NxdnFrameRecord {
    std::size_t offset = 0;  // index in Dibits() of the FSW's first dibit
    NxdnFrameKind kind = NxdnFrameKind::Voice;
    std::uint8_t lich = 0;   // NxdnLichByte
    bool inverted = false;
    bool scrambled = true;
    int firstFrame = -1;     // voice: index into NxdnSent::frames of the frame's first AMBE frame
    std::vector<std::uint8_t> sacch;  // the 60 bits sent (before scrambling)
    std::vector<std::uint8_t> data;   // data frames: the 288 bits (before scrambling)
};

struct NxdnSent {
    std::vector<NxdnFrameRecord> frames;
    std::vector<AmbeFrame> voice;     // every AMBE frame in order, as built (before scrambling)
    std::vector<AmbeParams> params;   // their parameters
};

class NxdnStreamBuilder {
public:
    explicit NxdnStreamBuilder(NxdnRate rate, std::uint64_t seed = 11, std::uint64_t voiceSeed = 2000);

    // `symbols` preamble symbols (see above).
    void AddPreamble(int symbols = 24);
    void AddFrame(const NxdnFrameSpec& spec);
    // `count` frames like spec (voice parameters from the running seed when spec.params is empty).
    void AddFrames(int count, const NxdnFrameSpec& spec);
    // `symbols` dibits of pseudo-random filler without sync (gaps, lead-in).
    void AddFiller(int symbols);

    NxdnRate Rate() const { return rate_; }
    Fsk4Mode Mode() const { return NxdnMode(rate_); }
    const std::vector<std::uint8_t>& Dibits() const { return dibits_; }
    const NxdnSent& Sent() const { return sent_; }

private:
    NxdnRate rate_;
    std::uint64_t seed_;
    std::uint64_t voice_seed_;
    std::uint64_t fill_counter_ = 0;
    std::vector<std::uint8_t> dibits_;
    NxdnSent sent_;
};

// ---- Reading a stream back (for tests) -----------------------------------------------------------

// The 36 dibits of voice frame k (0..3) of the frame at frameOffset, sign-corrected for an inverted
// frame and descrambled when `descramble` (what AmbeFrameFromDibits takes to give the frame sent).
AmbeDibits NxdnVoiceFrameDibits(const std::vector<std::uint8_t>& dibits, std::size_t frameOffset, int k,
                                bool inverted = false, bool descramble = true);
// The LICH byte read from the frame at frameOffset (descrambled, polarity corrected, parity unchecked).
std::uint8_t NxdnReadLich(const std::vector<std::uint8_t>& dibits, std::size_t frameOffset, bool inverted = false);

}  // namespace gen
