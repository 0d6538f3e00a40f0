#include "decoders/tetra/tetra_decoder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <talloc.h>

const std::uint8_t kTetraSyncTraining[kTetraSyncTrainingBits] = {1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1,
                                                                 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1};
const std::uint8_t kTetraNormalTraining1[kTetraNormalTrainingBits] = {1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1,
                                                                      0, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0};
const std::uint8_t kTetraNormalTraining2[kTetraNormalTrainingBits] = {0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0,
                                                                      0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0};

namespace {

template <typename T>
T* TallocZeroNamed(const char* name) {
    auto* p = static_cast<T*>(talloc_zero_size(nullptr, sizeof(T)));
    if (p) talloc_set_name_const(p, name);
    return p;
}

bool Matches(const std::uint8_t* at, const std::uint8_t* seq, int n) { return std::memcmp(at, seq, static_cast<std::size_t>(n)) == 0; }

}  // namespace

CTetraDecoder::CTetraDecoder() = default;

CTetraDecoder::~CTetraDecoder() {
    // The states are released here too, so that a decoder leaves no live talloc block behind.
    talloc_free(rx_);
    talloc_free(mac_);
}

int CTetraDecoder::Init() {
    if (!mac_) mac_ = TallocZeroNamed<tetra_mac_state>("struct tetra_mac_state");
    if (!rx_) rx_ = TallocZeroNamed<tetra_rx_state>("struct tetra_rx_state");
    if (rx_) rx_->mac_state = mac_;
    viterbiSb1_.Setup(kTetraBlockTable[kTetraBlockSb1].type2);
    viterbiHalf_.Setup(kTetraBlockTable[kTetraBlockHalfNdb].type2);
    viterbiFull_.Setup(kTetraBlockTable[kTetraBlockFullSlot].type2);
    return 1;
}

void CTetraDecoder::Log(const char* format, ...) {
    if (!log_) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    log_->Write(text);
}

void CTetraDecoder::BurstSyncIn(const std::uint8_t* bits, int count) {
    if (!rx_ || !bits) return;
    for (int i = 0; i < count;) {
        const int take = count - i < kTetraSyncInBits - stagingFill_ ? count - i : kTetraSyncInBits - stagingFill_;
        std::memcpy(staging_ + stagingFill_, bits + i, static_cast<std::size_t>(take));
        stagingFill_ += take;
        i += take;
        if (stagingFill_ == kTetraSyncInBits) {
            burst_sync_in(rx_, staging_);
            stagingFill_ = 0;
        }
    }
}

int CTetraDecoder::burst_sync_in(tetra_rx_state* rx, const std::uint8_t* bits) {
    // 1. Make room for 64 more bits by dropping the oldest.
    if (kTetraRxBufferBits - rx->bit_count < static_cast<std::uint32_t>(kTetraSyncInBits)) {
        const std::uint32_t drop = rx->bit_count - (kTetraRxBufferBits - kTetraSyncInBits);
        std::memmove(rx->bitbuf, rx->bitbuf + drop, rx->bit_count - drop);
        rx->bit_count -= drop;
        rx->bits_consumed += drop;
    }
    // 2. Append.
    std::memcpy(rx->bitbuf + rx->bit_count, bits, kTetraSyncInBits);
    rx->bit_count += kTetraSyncInBits;

    if (rx->state == kTetraRxHunting) {
        if (rx->bit_count < static_cast<std::uint32_t>(kTetraHuntMinBits)) return kTetraSyncInBits;
        syncSet_.store(0, std::memory_order_relaxed);
        voiceSet_.store(0, std::memory_order_relaxed);
        for (std::uint32_t p = 0; p + kTetraSyncTrainingBits <= rx->bit_count; ++p) {
            if (!Matches(rx->bitbuf + p, kTetraSyncTraining, kTetraSyncTrainingBits)) continue;
            Log("found SYNC training sequence in bit #%u\n", p);
            rx->state = kTetraRxFound;
            rx->next_burst_start = rx->bits_consumed + p + kTetraSyncToNextBurst;
            return kTetraSyncInBits;
        }
        return -1;
    }
    if (rx->state == kTetraRxFound) {
        // Distance from the buffer start to the next burst, in wrapping stream positions.
        const std::uint32_t ahead = rx->next_burst_start - rx->bits_consumed;
        if (ahead > rx->bit_count) return 0;
        std::memmove(rx->bitbuf, rx->bitbuf + ahead, rx->bit_count - ahead);
        rx->bit_count -= ahead;
        rx->bits_consumed += ahead;
        rx->next_burst_start += kTetraBurstBits;
        rx->state = kTetraRxLocked;
    }
    if (rx->bit_count < static_cast<std::uint32_t>(kTetraBurstBits)) return kTetraSyncInBits;
    HandleLockedBurst(rx);
    std::memmove(rx->bitbuf, rx->bitbuf + kTetraBurstBits, rx->bit_count - kTetraBurstBits);
    rx->bit_count -= kTetraBurstBits;
    rx->bits_consumed += kTetraBurstBits;
    rx->next_burst_start += kTetraBurstBits;
    return kTetraSyncInBits;
}

void CTetraDecoder::AdvanceCounters() {
    tn_ += 1;
    if (tn_ > 4) {
        fn_ += tn_ / 4;
        tn_ %= 4;
    }
    if (fn_ > 18) {
        mn_ += fn_ / 18;
        fn_ %= 18;
    }
    if (mn_ > 60) mn_ %= 60;
}

void CTetraDecoder::HandleLockedBurst(tetra_rx_state* rx) {
    AdvanceCounters();
    Log("\nBURST");
    Log("\n");
    const std::uint8_t* buf = rx->bitbuf;
    for (std::uint32_t p = 0; p + kTetraNormalTrainingBits <= rx->bit_count; ++p) {
        if (p + kTetraSyncTrainingBits <= rx->bit_count && Matches(buf + p, kTetraSyncTraining, kTetraSyncTrainingBits)) {
            if (p == static_cast<std::uint32_t>(kTetraSyncTrainingPos)) {
                syncSet_.store(1, std::memory_order_relaxed);
                split_burst(buf, TetraBurstKind::Sync, rx->mac_state);
            } else {
                std::fprintf(stderr, "#### SYNC burst at offset %u?!?\n", p);
                rx->state = kTetraRxHunting;
                syncSet_.store(0, std::memory_order_relaxed);
            }
            return;
        }
        const bool n1 = Matches(buf + p, kTetraNormalTraining1, kTetraNormalTrainingBits);
        const bool n2 = !n1 && Matches(buf + p, kTetraNormalTraining2, kTetraNormalTrainingBits);
        if (!n1 && !n2) continue;
        if (p == static_cast<std::uint32_t>(kTetraNormalTrainingPos))
            split_burst(buf, n1 ? TetraBurstKind::FullSlot : TetraBurstKind::Split, rx->mac_state);
        else
            std::fprintf(stderr, "#### SYNC burst at offset %u?!?\n", p);
        return;
    }
    std::fprintf(stderr, "#### could not find successive burst training sequence\n");
    rx->state = kTetraRxHunting;
}

void CTetraDecoder::split_burst(const std::uint8_t* burst, TetraBurstKind kind, tetra_mac_state* mac) {
    std::uint8_t bb[30];
    std::uint8_t full[432];
    switch (kind) {
        case TetraBurstKind::FullSlot:
        case TetraBurstKind::Split:
            std::memcpy(bb, burst + 230, 14);
            std::memcpy(bb + 14, burst + 266, 16);
            decode_block(kTetraBlockBroadcast, bb, mac);
            if (kind == TetraBurstKind::FullSlot) {
                std::memcpy(full, burst + 14, 216);
                std::memcpy(full + 216, burst + 282, 216);
                decode_block(kTetraBlockFullSlot, full, mac);
            } else {
                decode_block(kTetraBlockHalfNdb, burst + 14, mac);
                decode_block(kTetraBlockHalfNdb, burst + 282, mac);
            }
            break;
        case TetraBurstKind::Sync:
            decode_block(kTetraBlockSb1, burst + 94, mac);
            decode_block(kTetraBlockBroadcast, burst + 252, mac);
            decode_block(kTetraBlockSyncNdb, burst + 282, mac);
            break;
    }
}

void CTetraDecoder::tdma_time_text(const tetra_tdma_time& t, char* out, int capacity) {
    if (!out || capacity <= 0) return;
    std::snprintf(out, static_cast<std::size_t>(capacity), "%02u/%02u/%u/%03u", t.mn, t.fn, t.tn, t.hn);
}

const char* CTetraDecoder::bits_to_text(const std::uint8_t* bits, int count) {
    const int n = count < static_cast<int>(sizeof(bitText_)) - 1 ? count : static_cast<int>(sizeof(bitText_)) - 1;
    int i = 0;
    for (; i < n; ++i) bitText_[i] = bits[i] == 0 ? '0' : bits[i] == 1 ? '1' : bits[i] == 255 ? '?' : 'E';
    bitText_[i > 0 ? i : 0] = '\0';
    return bitText_;
}
