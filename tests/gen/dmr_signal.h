#pragma once
// DMR (ETSI TS 102 361-1) base-station downlink streams, as dibits for the four-level FSK modulator
// (fsk4_modulator.h, mode Dmr). The stream is a sequence of 30 ms periods of 144 dibits, the two
// TDMA channels (slots 0 and 1) alternating, slot 0 first:
//
//   CACH (12 dibits) | burst (132 dibits): payload 54 | centre 24 | payload 54
//
// CACH: 24 bits; the TACT (AT, TC, LCSS1, LCSS0 and their Hamming(7,4) parity, 7 bits) at CACH
// bits 0, 4, 8, 12, 14, 18, 22 and 17 signalling bits at the other positions. TC is the slot of the
// burst that follows (so CACH bit 4, the high bit of CACH dibit 2, is the slot). The signalling bits
// are not a coded short LC: they are what DmrBuilderOptions::cachPayload says (0 by default) with
// LCSS 0.
//
// Data and control bursts: 98 info bits | slot type 10 bits | sync 48 bits | slot type 10 bits |
// 98 info bits. Slot type = colour code (4 bits) | data type (4 bits) | Golay(20,8) parity (12
// bits), most significant first. The 196 info bits are BPTC(196,96) of 96 bits.
//   BPTC(196,96): a 13 x 15 matrix plus one leading reserved bit (196 positions, index 0 the
//   reserved bit); matrix row r, column c is index 1 + 15 r + c. Row 0 columns 0..2 are reserved
//   (0); the 96 info bits fill columns 0..10 of rows 0..8 in order, skipping the reserved places;
//   columns 11..14 of rows 0..8 hold Hamming(15,11,3) parity of the row; rows 9..12 hold
//   Hamming(13,9,3) parity of each column (all 15 columns). Index a is sent at air position
//   (181 a) mod 196.
//   Full LC in a voice LC header (data type 0001) or terminator (0010): the 9 LC octets and the 3
//   RS(12,9) parity octets (GF(256), x^8 + x^4 + x^3 + x^2 + 1, g(x) = (x + a)(x + a^2)(x + a^3))
//   XORed with 96 96 96 (header) or 99 99 99 (terminator), most significant bit first.
//   Idle bursts (1001) and data bursts without given info carry BPTC of pseudo-random info bits.
//   Other data types than 0001, 0010 and 1001 carry BPTC of the given info bits whatever coding
//   the standard gives that type; only the slot type says what they are.
//
// Voice bursts (superframe A..F, 6 bursts of one slot, 360 ms): payload 54 dibits | centre 24 |
// payload 54, the 216 payload bits being 3 AMBE frames of 72 bits in the vocoder's interleaved
// order (ambe_frame.h): frame 1 = payload dibits 0..35, frame 2 = payload dibits 36..53 followed by
// the second half's dibits 0..17, frame 3 = second half dibits 18..53. Burst A's centre is the
// voice sync; B..F carry EMB (16 bits: colour code 4, PI 1, LCSS 2, QR(16,7,6) parity 9) split 8 |
// 32 embedded signalling bits | 8.
//   Embedded LC: the 72 LC bits and a 5-bit checksum (sum of the 9 octets mod 31) in an 8 x 16
//   matrix: rows 0..6 hold 11 data bits each and Hamming(16,11,4) parity in columns 11..15; LC
//   bits 0..10 fill row 0, 11..21 row 1, and rows 2..6 take 10 LC bits each in columns 0..9 with
//   checksum bits 4..0 in column 10; row 7 is the even parity of each column. The 128 bits are
//   sent column by column (bit k = row k mod 8, column k / 8): B carries bits 0..31 (LCSS 1),
//   C 32..63 (LCSS 3), D 64..95 (LCSS 3), E 96..127 (LCSS 2). F carries LCSS 0 and a null
//   embedded field (32 zero bits).
//
// Codes, most significant bit first where a word is written:
//   Golay(20,8): the Golay(23,12) code with g(x) = x^11 + x^10 + x^6 + x^5 + x^4 + x^2 + 1
//     shortened to 8 data bits, plus an even-parity bit: data(8) | remainder(11) | parity(1).
//   QR(16,7,6): the quadratic-residue (17,9) code with g(x) = x^8 + x^5 + x^4 + x^3 + 1 shortened
//     to 7 data bits, plus an even-parity bit: data(7) | remainder(8) | parity(1).
//   Hamming(16,11,4): g(x) = x^4 + x + 1: data(11) | remainder(4) | parity(1).
//   Hamming(15,11,3), Hamming(13,9,3): g(x) = x^4 + x + 1 (the latter shortened): data | remainder.
//   Hamming(7,4,3): g(x) = x^3 + x + 1: data(4) | remainder(3).
//
// Sync words (48 bits, 24 dibits): BS data DFF57D75DF5D, BS voice 755FD7DF75F7, MS data
// D5D7F77FD757, MS voice 7F7D5DD57DFD.
//
// The builder records what it sent (DmrSent) for the tests to compare a decoder's output with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/gen/ambe_frame.h"

namespace gen {

inline constexpr std::uint64_t kDmrBsDataSync = 0xDFF57D75DF5DULL;
inline constexpr std::uint64_t kDmrBsVoiceSync = 0x755FD7DF75F7ULL;
inline constexpr std::uint64_t kDmrMsDataSync = 0xD5D7F77FD757ULL;
inline constexpr std::uint64_t kDmrMsVoiceSync = 0x7F7D5DD57DFDULL;

inline constexpr int kDmrCachDibits = 12;
inline constexpr int kDmrBurstDibits = 132;
inline constexpr int kDmrPeriodDibits = kDmrCachDibits + kDmrBurstDibits;  // 144, 30 ms
inline constexpr int kDmrCentreDibit = 54;  // first dibit of the sync / EMB field in a burst
inline constexpr int kDmrSuperframeBursts = 6;
inline constexpr int kDmrFramesPerBurst = 3;

// Data types of the slot type (4 bits).
enum class DmrDataType : int {
    PiHeader = 0,
    VoiceLcHeader = 1,
    TerminatorWithLc = 2,
    Csbk = 3,
    MbcHeader = 4,
    MbcContinuation = 5,
    DataHeader = 6,
    Rate12Data = 7,
    Rate34Data = 8,
    Idle = 9,
    Rate1Data = 10,
    Reserved11 = 11,
    Reserved12 = 12,
    Reserved13 = 13,
    Reserved14 = 14,
    Reserved15 = 15,
};

enum class DmrSyncSource { BaseStation, MobileStation };

// Full link control (72 bits): PF, R, FLCO (6), FID (8), service options (8), destination (24),
// source (24). FLCO 0 is a group voice channel user, 3 a unit-to-unit voice channel user.
struct DmrLc {
    bool protect = false;
    bool reserved = false;
    int flco = 0;
    int fid = 0;
    int serviceOptions = 0;
    std::uint32_t destination = 1;
    std::uint32_t source = 1;
};
inline constexpr int kDmrFlcoGroup = 0;
inline constexpr int kDmrFlcoUnitToUnit = 3;

std::array<std::uint8_t, 9> DmrLcOctets(const DmrLc& lc);
std::vector<std::uint8_t> DmrLcBits(const DmrLc& lc);  // 72 bits
// Sum of the nine octets mod 31.
int DmrLcChecksum(const std::array<std::uint8_t, 9>& octets);

// ---- Codes (codewords as integers, most significant bit sent first) ---------------------------------

std::uint32_t DmrGolay2087(std::uint32_t data8);    // 20 bits
std::uint32_t DmrQr1676(std::uint32_t data7);       // 16 bits
std::uint32_t DmrHamming16114(std::uint32_t data11);  // 16 bits
std::uint32_t DmrHamming15113(std::uint32_t data11);  // 15 bits
std::uint32_t DmrHamming1393(std::uint32_t data9);    // 13 bits
std::uint32_t DmrHamming743(std::uint32_t data4);     // 7 bits
// The three RS(12,9) parity octets of nine data octets (no mask).
std::array<std::uint8_t, 3> DmrRs129Parity(const std::array<std::uint8_t, 9>& data);
inline constexpr std::uint8_t kDmrVoiceHeaderMask = 0x96;
inline constexpr std::uint8_t kDmrTerminatorMask = 0x99;

// BPTC(196,96): 96 info bits -> 196 bits in air order, and the plain inverse (deinterleave and take
// the info bits, no correction).
std::vector<std::uint8_t> DmrBptc19696Encode(const std::vector<std::uint8_t>& info96);
std::vector<std::uint8_t> DmrBptc19696Info(const std::vector<std::uint8_t>& air196);
// The 96 info bits of a full LC for a voice LC header (mask 0x96) or terminator (0x99).
std::vector<std::uint8_t> DmrFullLcInfo(const DmrLc& lc, std::uint8_t mask);

// Slot type (20 bits) and EMB (16 bits).
std::uint32_t DmrSlotType(int colourCode, int dataType);
std::uint32_t DmrEmb(int colourCode, int pi, int lcss);
// TACT (7 bits) and the whole CACH (24 bits, air order, bit 0 first, as 0/1 values).
std::uint32_t DmrTact(int accessType, int slot, int lcss);
std::array<std::uint8_t, 24> DmrCachBits(int accessType, int slot, int lcss, std::uint32_t payload17);

// The embedded LC matrix in send order (128 bits, column by column): bits 32 f .. 32 f + 31 are the
// fragment of burst B + f.
std::array<std::uint8_t, 128> DmrEmbeddedLcBits(const DmrLc& lc);

// ---- Stream builder --------------------------------------------------------------------------------

// One data or control burst.
struct DmrDataBurst {
    int slot = 0;
    int colourCode = 1;
    int dataType = static_cast<int>(DmrDataType::Csbk);  // 0..15
    DmrSyncSource source = DmrSyncSource::BaseStation;
    std::vector<std::uint8_t> info;    // 96 info bits for BPTC; empty: pseudo-random
    std::vector<std::uint8_t> air196;  // when 196 bits are given they are sent as they are
};

// A bit to flip in a voice call: in superframe `superframe` (0-based), burst `burst` (0 = A .. 5 = F),
// bit `bit` of the field (EMB: 0..15 of the 16-bit EMB, 0 = its first bit sent; embedded: 0..31 of
// the burst's 32 embedded signalling bits in send order).
struct DmrBitFlip {
    int superframe = 0;
    int burst = 1;
    int bit = 0;
};

// One voice call in one slot: optional voice LC headers, superframes A..F, optional terminator.
struct DmrVoiceCall {
    int slot = 0;
    int colourCode = 1;
    DmrLc lc;
    int superframes = 6;
    int headerBursts = 1;     // voice LC header bursts before superframe 0 (0: none)
    bool terminator = true;   // a terminator with LC after the last superframe
    DmrSyncSource source = DmrSyncSource::BaseStation;  // for the voice and data syncs of the call
    int pi = 0;               // the EMB PI bit
    bool lcssZero = false;    // LCSS 0 in every EMB of B..F (no LC can be gathered)
    bool nullEmbeddedEverywhere = false;  // B..E carry the null embedded field too
    std::vector<DmrBitFlip> embFlips;       // bits flipped in EMBs
    std::vector<DmrBitFlip> embeddedFlips;  // bits flipped in the embedded signalling (LC fragments)
    // Voice parameters: params[i] for frame i of the call when given (i = 0 .. 18 x superframes - 1),
    // else AmbeRandomParams(voiceSeed + i).
    std::vector<AmbeParams> params;
    std::uint64_t voiceSeed = 1000;
    // Called with the call's frame index and the built frame before it is sent (e.g. to add bit
    // errors with AmbeFlipRow0Bits); the record keeps the frame as sent and its parameters.
    std::function<void(int frameIndex, AmbeFrame& frame)> frameHook;
};

enum class DmrBurstKind { Idle, Data, VoiceHeader, Voice, Terminator };

struct DmrBurstRecord {
    std::size_t periodOffset = 0;  // index in Dibits() of the CACH's first dibit
    std::size_t burstOffset = 0;   // index of the burst's first dibit (periodOffset + 12)
    int slot = 0;
    DmrBurstKind kind = DmrBurstKind::Idle;
    int dataType = -1;       // slot type data type (data, header, terminator, idle); -1 for voice
    int voiceBurst = -1;     // 0 = A .. 5 = F for voice
    int superframe = -1;     // for voice
    int colourCode = 0;
    int lcss = -1;           // the EMB's LCSS for voice B..F
    int call = -1;           // index into DmrSent::calls, -1 outside a call
    int firstFrame = -1;     // index into DmrSent::frames[slot] of the burst's first AMBE frame
    std::uint64_t sync = 0;  // the 48-bit sync word sent (0 for voice B..F)
};

struct DmrCallRecord {
    int slot = 0;
    int colourCode = 0;
    DmrLc lc;
    int superframes = 0;
    int headerBursts = 0;
    bool terminator = false;
    std::size_t firstBurst = 0;  // index into DmrSent::bursts of the call's first burst
    std::size_t lastBurst = 0;   // and of its last
    int firstFrame = 0;          // index into DmrSent::frames[slot] of the call's first frame
    int frameCount = 0;          // 18 x superframes
};

struct DmrSent {
    std::vector<DmrBurstRecord> bursts;     // in air order, both slots
    std::vector<AmbeFrame> frames[2];       // per slot, in the order sent (after any frameHook)
    std::vector<AmbeParams> params[2];      // their parameter bits
    std::vector<DmrCallRecord> calls;
    // The data types sent in a slot's data, header, terminator and idle bursts, in order.
    std::vector<int> DataTypes(int slot) const;
};

struct DmrBuilderOptions {
    int idleColourCode = 1;         // colour code of the idle bursts
    int accessType = 1;             // the CACH AT bit
    std::uint32_t cachPayload = 0;  // the 17 CACH signalling bits
    std::uint64_t seed = 7;         // of the pseudo-random info bits of idle and data bursts
};

class DmrStreamBuilder {
public:
    explicit DmrStreamBuilder(const DmrBuilderOptions& options = {});

    // `periods` 30 ms periods of idle bursts (both slots in turn).
    void AddIdle(int periods);
    // One data burst in its slot (an idle burst first when the next period belongs to the other
    // slot), followed by an idle burst in the other slot.
    void AddDataBurst(const DmrDataBurst& burst);
    // A voice call in its slot, the other slot idle. Begins in the next period of the call's slot.
    void AddVoiceCall(const DmrVoiceCall& call);
    // Two calls at once, slot0 in slot 0 and slot1 in slot 1 (their slot fields are ignored); the
    // shorter is followed by idle bursts.
    void AddVoiceCalls(const DmrVoiceCall& slot0, const DmrVoiceCall& slot1);

    // The slot the next period carries.
    int NextSlot() const { return static_cast<int>(periods_ % 2); }
    const std::vector<std::uint8_t>& Dibits() const { return dibits_; }
    const DmrSent& Sent() const { return sent_; }

private:
    // One burst of 132 dibits with its record and the AMBE frames it carries.
    struct Burst {
        std::vector<std::uint8_t> dibits;
        DmrBurstRecord record;
        std::vector<AmbeFrame> frames;
        std::vector<AmbeParams> params;
    };
    void Emit(int slot, const Burst& burst);
    Burst IdleBurst();
    std::vector<Burst> CallBursts(const DmrVoiceCall& call, int slot, int callIndex);
    int RecordCall(const DmrVoiceCall& call, int slot);

    DmrBuilderOptions options_;
    std::vector<std::uint8_t> dibits_;
    DmrSent sent_;
    std::size_t periods_ = 0;
    std::uint64_t bursts_made_ = 0;
};

// ---- Reading a stream back (for tests) -----------------------------------------------------------

// The 36 air dibits of AMBE frame `frame` (0..2) of the voice burst starting at burstOffset.
AmbeDibits DmrVoiceFrameDibits(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset, int frame);
// The 196 BPTC bits of the data burst at burstOffset (air order), its 20 slot-type bits, and the
// 24 dibits of its centre field.
std::vector<std::uint8_t> DmrBurstInfoBits(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset);
std::uint32_t DmrBurstSlotType(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset);
std::uint64_t DmrBurstCentre(const std::vector<std::uint8_t>& dibits, std::size_t burstOffset);

}  // namespace gen
