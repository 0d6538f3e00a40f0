#include "decoders/tetra/burst_sync.h"

#include <cstring>

const std::uint8_t kTetraSyncTraining[kTetraSyncTrainingBits] = {
    1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1};
const std::uint8_t kTetraNormalTraining1[kTetraNormalTrainingBits] = {1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1,
                                                                      0, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0};
const std::uint8_t kTetraNormalTraining2[kTetraNormalTrainingBits] = {0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0,
                                                                      0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0};

namespace {

bool Matches(const std::uint8_t* at, const std::uint8_t* seq, int n) {
    return std::memcmp(at, seq, static_cast<std::size_t>(n)) == 0;
}

void Drop(tetra_rx_state* rx, std::uint32_t count) {
    std::memmove(rx->bitbuf, rx->bitbuf + count, rx->bit_count - count);
    rx->bit_count -= count;
    rx->bits_consumed += count;
}

// Classifies the locked burst at the start of the buffer by the first training sequence found in the
// buffer, and cuts it when that sequence sits where its kind of burst carries it.
void HandleLockedBurst(tetra_rx_state* rx, tetra_sync_step* step) {
    const std::uint8_t* buf = rx->bitbuf;
    for (std::uint32_t p = 0; p + kTetraNormalTrainingBits <= rx->bit_count; ++p) {
        if (p + kTetraSyncTrainingBits <= rx->bit_count &&
            Matches(buf + p, kTetraSyncTraining, kTetraSyncTrainingBits)) {
            if (p == static_cast<std::uint32_t>(kTetraSyncTrainingPos)) {
                step->sync = 1;
                split_burst(buf, TetraBurstKind::Sync, &step->blocks);
            } else {
                step->misplaced_at = static_cast<std::int32_t>(p);
                rx->state = kTetraRxHunting;
                step->sync = 0;
            }
            return;
        }
        const bool n1 = Matches(buf + p, kTetraNormalTraining1, kTetraNormalTrainingBits);
        const bool n2 = !n1 && Matches(buf + p, kTetraNormalTraining2, kTetraNormalTrainingBits);
        if (!n1 && !n2) continue;
        if (p == static_cast<std::uint32_t>(kTetraNormalTrainingPos))
            split_burst(buf, n1 ? TetraBurstKind::FullSlot : TetraBurstKind::Split, &step->blocks);
        else
            step->misplaced_at = static_cast<std::int32_t>(p);
        return;
    }
    step->no_training = 1;
    rx->state = kTetraRxHunting;
}

std::uint8_t* NextBlock(tetra_burst_blocks* out, int type) {
    out->type[out->count] = type;
    return out->bits[out->count++];
}

void Cut(std::uint8_t* to, const std::uint8_t* burst, int at, int count) {
    std::memcpy(to, burst + at, static_cast<std::size_t>(count));
}

}  // namespace

int burst_sync_in(tetra_rx_state* rx, const std::uint8_t* bits, tetra_sync_step* step) {
    step->hunted = 0;
    step->found_at = -1;
    step->locked_burst = 0;
    step->sync = -1;
    step->misplaced_at = -1;
    step->no_training = 0;
    step->blocks.count = 0;

    // 1. Make room for 64 more bits by dropping the oldest.
    if (kTetraRxBufferBits - rx->bit_count < static_cast<std::uint32_t>(kTetraSyncInBits))
        Drop(rx, rx->bit_count - (kTetraRxBufferBits - kTetraSyncInBits));
    // 2. Append.
    std::memcpy(rx->bitbuf + rx->bit_count, bits, kTetraSyncInBits);
    rx->bit_count += kTetraSyncInBits;

    if (rx->state == kTetraRxHunting) {
        if (rx->bit_count < static_cast<std::uint32_t>(kTetraHuntMinBits)) return kTetraSyncInBits;
        step->hunted = 1;
        // The buffer's bits never change while hunting, so the earlier passes' start positions need
        // no second look: the first match is the same as that of a search from 0.
        const std::uint32_t searched = rx->hunt_next - rx->bits_consumed;  // wrapping stream positions
        std::uint32_t p = rx->hunt_resumes && searched <= rx->bit_count ? searched : 0;
        for (; p + kTetraSyncTrainingBits <= rx->bit_count; ++p) {
            if (!Matches(rx->bitbuf + p, kTetraSyncTraining, kTetraSyncTrainingBits)) continue;
            step->found_at = static_cast<std::int32_t>(p);
            rx->state = kTetraRxFound;
            rx->next_burst_start = rx->bits_consumed + p + kTetraSyncToNextBurst;
            rx->hunt_resumes = 0;
            return kTetraSyncInBits;
        }
        rx->hunt_next = rx->bits_consumed + p;
        rx->hunt_resumes = 1;
        return -1;
    }
    if (rx->state == kTetraRxFound) {
        // Distance from the buffer start to the next burst, in wrapping stream positions.
        const std::uint32_t ahead = rx->next_burst_start - rx->bits_consumed;
        if (ahead > rx->bit_count) return 0;
        Drop(rx, ahead);
        rx->next_burst_start += kTetraBurstBits;
        rx->state = kTetraRxLocked;
    }
    if (rx->bit_count < static_cast<std::uint32_t>(kTetraBurstBits)) return kTetraSyncInBits;
    step->locked_burst = 1;
    HandleLockedBurst(rx, step);
    Drop(rx, kTetraBurstBits);
    rx->next_burst_start += kTetraBurstBits;
    return kTetraSyncInBits;
}

void split_burst(const std::uint8_t* burst, TetraBurstKind kind, tetra_burst_blocks* out) {
    out->count = 0;
    switch (kind) {
        case TetraBurstKind::FullSlot:
        case TetraBurstKind::Split: {
            std::uint8_t* broadcast = NextBlock(out, kTetraBlockBroadcast);
            Cut(broadcast, burst, kTetraBroadcast1At, kTetraBroadcast1Bits);
            Cut(broadcast + kTetraBroadcast1Bits, burst, kTetraBroadcast2At, kTetraBroadcast2Bits);
            if (kind == TetraBurstKind::FullSlot) {
                std::uint8_t* full = NextBlock(out, kTetraBlockFullSlot);
                Cut(full, burst, kTetraBlock1At, kTetraHalfSlotBits);
                Cut(full + kTetraHalfSlotBits, burst, kTetraBlock2At, kTetraHalfSlotBits);
            } else {
                Cut(NextBlock(out, kTetraBlockHalfNdb), burst, kTetraBlock1At, kTetraHalfSlotBits);
                Cut(NextBlock(out, kTetraBlockHalfNdb), burst, kTetraBlock2At, kTetraHalfSlotBits);
            }
            break;
        }
        case TetraBurstKind::Sync:
            Cut(NextBlock(out, kTetraBlockSb1), burst, kTetraSyncBlockAt, kTetraSyncBlockBits);
            Cut(NextBlock(out, kTetraBlockBroadcast), burst, kTetraSyncBroadcastAt, kTetraBroadcastBits);
            Cut(NextBlock(out, kTetraBlockSyncNdb), burst, kTetraBlock2At, kTetraHalfSlotBits);
            break;
    }
}
