/*
 * Hands blocks from a writer thread to a reader thread through one zeroed buffer cut into equal
 * slots. The mutex guards both indexes and the slot contents, while the events only wake a waiter,
 * so each wake-up is followed by a fresh look at the indexes. Both calls run in the same order:
 * drop an old signal, apply a requested reset, wait with the mutex released, copy, advance, signal
 * the other side.
 */
#include "signal/core/block_ring.h"

#include <algorithm>
#include <chrono>
#include <cstring>

CBlockRing::CBlockRing(std::size_t slotBytes)
    : slotBytes_(slotBytes), slots_(new unsigned char[static_cast<std::size_t>(kSlots) * slotBytes]()) {}

// Runs with the mutex held. Old bytes stay in the slots, which is harmless because a push
// overwrites its whole slot; the space signal wakes a writer waiting on a full ring.
void CBlockRing::ApplyPendingResetLocked() {
    if (resetEvent_.Wait(0)) {
        readIndex_ = 0;
        writeIndex_ = 0;
        spaceEvent_.Set();
    }
}

bool CBlockRing::PushBlock(const void* block, std::size_t bytes, int waitMs) {
    // Fixed once, so repeated wake-ups cannot stretch the wait; a negative wait counts as zero.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    std::unique_lock<std::mutex> lock(mutex_);
    // A space signal left over from earlier pops must not end the wait below early.
    spaceEvent_.Wait(0);
    ApplyPendingResetLocked();
    while (FullLocked()) {
        lock.unlock();
        const bool signalled = spaceEvent_.WaitUntil(deadline);
        lock.lock();
        // A pop may have made room between the timeout and retaking the mutex, so the ring is
        // tested again before the block is dropped.
        if (!signalled && FullLocked()) return false;
        ApplyPendingResetLocked();
    }
    unsigned char* slot = slots_.get() + static_cast<std::size_t>(writeIndex_) * slotBytes_;
    const std::size_t n = std::min(bytes, slotBytes_);
    if (n > 0) std::memcpy(slot, block, n);
    if (n < slotBytes_) std::memset(slot + n, 0, slotBytes_ - n);
    writeIndex_ = (writeIndex_ + 1) % kSlots;
    dataEvent_.Set();
    return true;
}

bool CBlockRing::PopBlock(void* buffer, std::size_t bytes, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    std::unique_lock<std::mutex> lock(mutex_);
    // Nothing is lost by dropping this signal: the push that set it has already moved writeIndex_,
    // which the loop tests.
    dataEvent_.Wait(0);
    ApplyPendingResetLocked();
    while (EmptyLocked()) {
        lock.unlock();
        const bool signalled = dataEvent_.WaitUntil(deadline);
        lock.lock();
        if (!signalled && EmptyLocked()) return false;
        ApplyPendingResetLocked();
    }
    unsigned char* slot = slots_.get() + static_cast<std::size_t>(readIndex_) * slotBytes_;
    const std::size_t n = std::min(bytes, slotBytes_);
    if (n > 0) std::memcpy(buffer, slot, n);
    std::memset(slot, 0, slotBytes_);
    readIndex_ = (readIndex_ + 1) % kSlots;
    spaceEvent_.Set();
    return true;
}

int CBlockRing::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding kSlots keeps the difference from going negative: write 3 and read 98 give 5.
    return (writeIndex_ - readIndex_ + kSlots) % kSlots;
}
