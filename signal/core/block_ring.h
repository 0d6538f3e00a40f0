#pragma once
// CBlockRing: the fixed-capacity blocking queue between the threads of the signal path. 100 slots of
// one fixed size, at most 99 in use (full when the write index is one behind the read index); one
// writer thread and one reader thread at a time. A push into a full ring waits up to its wait for
// space and then drops the block; a pop waits up to its wait for data, copies the slot out and
// zeroes it. RequestReset empties the ring at its next push or pop.

#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/auto_reset_event.h"

// Slot sizes of the five rings (bytes; KB = 1,024 bytes).
inline constexpr std::size_t kRawIqSlotBytes = 131072;        // ring 1: 32,768 float32 I/Q values
inline constexpr std::size_t kTetraBitsSlotBytes = 32768;     // ring 2: 4,096 bits, one per byte
inline constexpr std::size_t kDemodSlotBytes = 262144;        // ring 3: up to 32,768 float64
inline constexpr std::size_t kAudioSlotBytes = 16384;         // ring 4: up to 4,096 float32
inline constexpr std::size_t kNetIqSlotBytes = 65536;         // ring 5: 32,768 int16 I/Q values

// Writer waits (milliseconds).
inline constexpr int kRingPushWaitMs = 10;       // rings 1, 2, 5 and NXDN voice into ring 4
inline constexpr int kRingPushWaitShortMs = 5;   // rings 3 and 4

class CBlockRing {
public:
    static constexpr int kSlots = 100;

    explicit CBlockRing(std::size_t slotBytes);
    CBlockRing(const CBlockRing&) = delete;
    CBlockRing& operator=(const CBlockRing&) = delete;

    std::size_t SlotBytes() const { return slotBytes_; }

    // Copies bytes (at most one slot; the rest of the slot is zeroed) from block into the next slot.
    // False, with the block dropped and the ring unchanged, when the ring stayed full for waitMs.
    bool PushBlock(const void* block, std::size_t bytes, int waitMs);

    // Copies the oldest block (its first `bytes` bytes, at most one slot) into buffer and zeroes the
    // slot. False, with buffer untouched, when the ring stayed empty for waitMs.
    bool PopBlock(void* buffer, std::size_t bytes, int waitMs);

    // Empties the ring at its next push or pop. Needs no lock: the request is an event.
    void RequestReset() { resetEvent_.Set(); }

    // Blocks held now (for tests and diagnostics only; the answer may be stale at once).
    int Count() const;

private:
    void ApplyPendingResetLocked();
    bool FullLocked() const { return (writeIndex_ + 1) % kSlots == readIndex_; }
    bool EmptyLocked() const { return writeIndex_ == readIndex_; }

    const std::size_t slotBytes_;
    std::unique_ptr<unsigned char[]> slots_;
    int readIndex_ = 0;
    int writeIndex_ = 0;
    mutable std::mutex mutex_;
    platform::AutoResetEvent dataEvent_;
    platform::AutoResetEvent spaceEvent_;
    platform::AutoResetEvent resetEvent_;
};
