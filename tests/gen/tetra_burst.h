#pragma once
// TETRA continuous downlink bursts (510 bits, 255 symbols) and the TDMA schedule of a generated
// cell, written from ETSI EN 300 392-2: the normal downlink burst (two 216-bit blocks, the broadcast
// block in two parts around normal training sequence 1 or 2), the synchronisation downlink burst
// (frequency correction field, synchronisation block, synchronisation training sequence, broadcast
// block, block 2), both framed by the extended training sequence.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tests/gen/tetra_coding.h"
#include "tests/gen/tetra_pdu.h"

namespace gen {

inline constexpr int kTetraBurstBits = 510;
inline constexpr int kTetraSymbolsPerBurst = 255;

// Training sequences, bits in transmission order.
extern const char* const kTetraNormalTraining1;     // 22 bits, full-slot normal burst
extern const char* const kTetraNormalTraining2;     // 22 bits, split normal burst
extern const char* const kTetraSyncTraining;        // 38 bits
extern const char* const kTetraExtendedTraining;    // 22 bits: q11..q22 open a burst, q1..q10 close it
TetraBits TetraBitsFromText(const char* text);

// Burst layout (bit positions from 0).
inline constexpr int kTetraBlock1Start = 14;     // normal burst block 1, 216 bits
inline constexpr int kTetraBroadcast1Start = 230;  // normal burst broadcast block, first 14 bits
inline constexpr int kTetraNormalTrainingStart = 244;
inline constexpr int kTetraBroadcast2Start = 266;  // normal burst broadcast block, last 16 bits
inline constexpr int kTetraBlock2Start = 282;      // block 2 of both bursts, 216 bits
inline constexpr int kTetraFrequencyCorrectionStart = 14;  // synchronisation burst, 80 bits
inline constexpr int kTetraSyncBlockStart = 94;            // 120 bits
inline constexpr int kTetraSyncTrainingStart = 214;
inline constexpr int kTetraSyncBroadcastStart = 252;       // 30 bits

// Assembles a burst from type-5 blocks. A full-slot burst's 432-bit block is split over block 1 and
// block 2. The phase adjustment bits are sent as zeros.
TetraBits TetraNormalBurst(const TetraBits& block1, const TetraBits& broadcast30, const TetraBits& block2, bool split);
TetraBits TetraFullSlotBurst(const TetraBits& block432, const TetraBits& broadcast30);
TetraBits TetraSyncBurst(const TetraBits& syncBlock120, const TetraBits& broadcast30, const TetraBits& block2);

// What one timeslot carries, as type-1 bits (the traffic burst as its type-5 bits).
struct TetraSlotPlan {
    enum class Kind { Sync, FullSlot, Split, Traffic };
    Kind kind = Kind::FullSlot;
    TetraTime time;
    TetraBits aach;       // 14 bits
    TetraBits sync;       // Sync: the 60-bit SYNC PDU
    TetraBits block1;     // Sync: the 124-bit block 2 content; Split: first half-slot; FullSlot: 268 bits
    TetraBits block2;     // Split: second half-slot (124 bits)
    TetraBits traffic;    // Traffic: 432 bits sent as they are (scrambled, no coding)
};

// A generated cell: identity, broadcast contents and the slots that carry traffic.
struct TetraCellConfig {
    TetraCellId id{262, 1, 1};
    TetraSysinfoPdu sysinfo{};
    // Timeslots (1..4) of frames 1..17 that carry speech, with their usage marker (4..63); 0 = none.
    unsigned trafficUsage[5] = {0, 0, 0, 0, 0};
    std::uint64_t seed = 1;  // filler and traffic bits
    // What a traffic slot sends: its 432 bits as the receiver's lower MAC hands them on
    // (descrambled type-5 bits). Unset: pattern bits from the seed.
    std::function<TetraBits(const TetraTime& time, unsigned usageMarker)> trafficBits;
    // Full-slot signalling blocks (268 type-1 bits: MAC PDUs) sent in place of the filler of the
    // named timeslots; a time in frame 18, in timeslot 1 or in a traffic slot is not used.
    std::vector<std::pair<TetraTime, TetraBits>> signalling;
    // Signalling blocks that carry nothing are null PDUs (MAC-RESOURCE, address type 0) instead of
    // filler bits, as a cell sends them.
    bool nullFiller = false;
};

// The generator's schedule: frame 18 carries synchronisation bursts in every timeslot (SYNC PDU,
// SYSINFO in block 2); timeslot 1 of frames 1..17 carries split bursts (SYSINFO, then a filler
// half-slot block); the other timeslots carry full-slot signalling blocks of filler bits, or traffic
// where trafficUsage names a marker. The AACH holds ACCESS-ASSIGN with field 1 = 2 (common control)
// or the traffic marker: header 01 (field 1 the downlink usage) in frames 1..17, header 00 in 18.
TetraSlotPlan TetraScheduleSlot(const TetraCellConfig& cell, const TetraTime& time);
// The 510 bits of one slot.
TetraBits TetraEncodeSlot(const TetraCellConfig& cell, const TetraSlotPlan& plan);
// `slots` consecutive slots from `start`, with their plans (if plans is not null).
TetraBits TetraBuildDownlink(const TetraCellConfig& cell, const TetraTime& start, int slots,
                             std::vector<TetraSlotPlan>* plans = nullptr);

}  // namespace gen
