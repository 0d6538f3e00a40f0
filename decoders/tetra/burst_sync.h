#pragma once
// The burst synchroniser: finds the 510-bit timeslot bursts in the demodulator's bit stream (one bit
// per byte) by their training sequences, classifies each burst and cuts it into the coded blocks
// that the lower MAC decodes. Plain functions over the receiver record: what a call found is
// reported in a step record, which the decoder acts on.

#include <cstdint>

#include "decoders/tetra/tetra_types.h"

// Training sequences, bits in transmission order.
inline constexpr int kTetraSyncTrainingBits = 38;
inline constexpr int kTetraNormalTrainingBits = 22;
extern const std::uint8_t kTetraSyncTraining[kTetraSyncTrainingBits];
extern const std::uint8_t kTetraNormalTraining1[kTetraNormalTrainingBits];  // full-slot burst
extern const std::uint8_t kTetraNormalTraining2[kTetraNormalTrainingBits];  // split burst

// ---- Burst layout: bit positions from the start of a burst, lengths in bits -------------------------
inline constexpr int kTetraBurstBits = 510;
inline constexpr int kTetraHalfSlotBits = kTetraBlockTable[kTetraBlockHalfNdb].type5;     // 216
inline constexpr int kTetraBroadcastBits = kTetraBlockTable[kTetraBlockBroadcast].type5;  // 30
inline constexpr int kTetraSyncBlockBits = kTetraBlockTable[kTetraBlockSb1].type5;        // 120
// Normal burst: block 1, the broadcast block's first part, the normal training sequence, the
// broadcast block's second part, block 2. A full-slot burst's one block fills blocks 1 and 2.
inline constexpr int kTetraBlock1At = 14;
inline constexpr int kTetraBroadcast1At = 230;
inline constexpr int kTetraBroadcast1Bits = 14;
inline constexpr int kTetraNormalTrainingPos = 244;
inline constexpr int kTetraBroadcast2At = 266;
inline constexpr int kTetraBroadcast2Bits = 16;
inline constexpr int kTetraBlock2At = 282;  // block 2 of both kinds of burst
// Synchronisation burst: the synchronisation block, the synchronisation training sequence, the
// broadcast block in one piece, block 2.
inline constexpr int kTetraSyncBlockAt = 94;
inline constexpr int kTetraSyncTrainingPos = 214;
inline constexpr int kTetraSyncBroadcastAt = 252;

static_assert(kTetraBlock1At + kTetraHalfSlotBits == kTetraBroadcast1At);
static_assert(kTetraBroadcast1At + kTetraBroadcast1Bits == kTetraNormalTrainingPos);
static_assert(kTetraNormalTrainingPos + kTetraNormalTrainingBits == kTetraBroadcast2At);
static_assert(kTetraBroadcast2At + kTetraBroadcast2Bits == kTetraBlock2At);
static_assert(kTetraBroadcast1Bits + kTetraBroadcast2Bits == kTetraBroadcastBits);
static_assert(2 * kTetraHalfSlotBits == kTetraBlockTable[kTetraBlockFullSlot].type5);
static_assert(kTetraSyncBlockAt + kTetraSyncBlockBits == kTetraSyncTrainingPos);
static_assert(kTetraSyncTrainingPos + kTetraSyncTrainingBits == kTetraSyncBroadcastAt);
static_assert(kTetraSyncBroadcastAt + kTetraBroadcastBits == kTetraBlock2At);
static_assert(kTetraBlock2At + kTetraHalfSlotBits <= kTetraBurstBits);

// ---- Synchronisation -----------------------------------------------------------------------------------
inline constexpr int kTetraSyncInBits = 64;     // bits per burst_sync_in call
inline constexpr int kTetraHuntMinBits = 1020;  // hunting waits for this many buffered bits
// From a synchronisation training sequence at p the next burst starts at p - 214 + 510.
inline constexpr int kTetraSyncToNextBurst = kTetraBurstBits - kTetraSyncTrainingPos;

enum class TetraBurstKind { Sync, FullSlot, Split };

// The coded blocks of one burst in decoding order, the broadcast block first (its usage marker
// decides whether the full-slot block of the same burst is speech). Each is a copy of its type-5
// bits, so it outlives the receiver buffer that it was cut from.
inline constexpr int kTetraMaxBlocksPerBurst = 3;
struct tetra_burst_blocks {
    int count;
    int type[kTetraMaxBlocksPerBurst];  // TetraBlockType
    std::uint8_t bits[kTetraMaxBlocksPerBurst][kTetraMaxType5];
};

// What one call of burst_sync_in did, in the order the decoder acts on it.
struct tetra_sync_step {
    std::int32_t hunted;        // a hunting pass searched the buffer: the status texts go to "No Sync" / "No Voice"
    std::int32_t found_at;      // where that pass found the synchronisation training sequence; -1 when it did not
    std::int32_t locked_burst;  // a burst left the buffer while locked: the TDMA counters advance by one timeslot
    std::int32_t sync;          // the sync text after that burst: 1 "Sync", 0 "No Sync", -1 unchanged
    // What was wrong with that burst, for the decoder to report after the burst's log lines: the
    // offset of a training sequence found away from its place (-1: none), or no training sequence
    // at all (1), after which the receiver hunts again.
    std::int32_t misplaced_at;
    std::int32_t no_training;
    tetra_burst_blocks blocks;  // that burst's blocks when its training sequence sat where it belongs
};

// Consumes 64 bits. Returns 64, 0 (found: waiting for the next burst start) or -1 (hunting and no
// synchronisation training sequence in the buffer). At most one burst is handled per call.
// Misplaced or missing training sequences are left in step for the caller to report.
int burst_sync_in(tetra_rx_state* rx, const std::uint8_t* bits, tetra_sync_step* step);

// Cuts one aligned 510-bit burst into its blocks, broadcast block first.
void split_burst(const std::uint8_t* burst, TetraBurstKind kind, tetra_burst_blocks* out);
