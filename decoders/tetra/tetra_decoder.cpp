#include "decoders/tetra/tetra_decoder.h"

#include <cstdio>
#include <cstring>

#include <talloc.h>

#include "decoders/tetra/tetra_texts.h"

namespace {

template <typename T>
T* TallocZeroNamed(const char* name) {
    auto* p = static_cast<T*>(talloc_zero_size(nullptr, sizeof(T)));
    if (p) talloc_set_name_const(p, name);
    return p;
}

}  // namespace

CTetraDecoder::CTetraDecoder() {
    sinks_.log = &logFiles_;
    sinks_.traffic = &logFiles_;
    sinks_.events = &events_;
    log_ = &logFiles_;
    lowerMac_.SetLog(log_);
    lowerMac_.SetSpeechPath(&speech_);
    upperMac_.SetSinks(sinks_);
}

CTetraDecoder::~CTetraDecoder() {
    // The lower MAC lets go of the MAC state before it goes. The states are released here too, so
    // that a decoder leaves no live talloc block behind.
    lowerMac_.Release();
    talloc_free(rx_);
    talloc_free(mac_);
}

int CTetraDecoder::Init() {
    if (!mac_) mac_ = TallocZeroNamed<tetra_mac_state>("struct tetra_mac_state");
    if (!rx_) rx_ = TallocZeroNamed<tetra_rx_state>("struct tetra_rx_state");
    if (rx_) rx_->mac_state = mac_;
    // Only memory can run out here; then no block is decoded, and the user is told so once.
    const bool firstSetup = !initialised_;
    initialised_ = true;
    speech_.Init();
    if (lowerMac_.Setup(mac_) != 1) {
        std::printf("TETRA decoder could not be set up (out of memory): no block will be decoded\n");
        return 0;
    }
    if (firstSetup) lowerMac_.SetUpperMac(&upperMac_);
    return 1;
}

void CTetraDecoder::BurstSyncIn(const std::uint8_t* bits, int count) {
    if (!rx_ || !bits) return;
    for (int i = 0; i < count;) {
        const int take = count - i < kTetraSyncInBits - stagingFill_ ? count - i : kTetraSyncInBits - stagingFill_;
        std::memcpy(staging_ + stagingFill_, bits + i, static_cast<std::size_t>(take));
        stagingFill_ += take;
        i += take;
        if (stagingFill_ == kTetraSyncInBits) {
            SyncRun(staging_);
            stagingFill_ = 0;
        }
    }
}

void CTetraDecoder::SyncRun(const std::uint8_t* bits) {
    burst_sync_in(rx_, bits, &step_);
    if (step_.hunted) {
        syncSet_.store(0, std::memory_order_relaxed);
        speech_.ClearVoice();
    }
    if (step_.found_at >= 0)
        tetra_log_write(log_, "found SYNC training sequence in bit #%u\n", static_cast<unsigned>(step_.found_at));
    if (!step_.locked_burst) return;
    lowerMac_.AdvanceTime();
    tetra_log_write(log_, "\nBURST");
    tetra_log_write(log_, "\n");
    // The burst's problems come after its log lines, as the burst is logged before it is scanned.
    if (step_.misplaced_at >= 0)
        std::fprintf(stderr, "#### SYNC burst at offset %u?!?\n", static_cast<unsigned>(step_.misplaced_at));
    if (step_.no_training) std::fprintf(stderr, "#### could not find successive burst training sequence\n");
    if (step_.sync >= 0) syncSet_.store(step_.sync, std::memory_order_relaxed);
    for (int i = 0; i < step_.blocks.count; ++i) lowerMac_.Process(step_.blocks.type[i], step_.blocks.bits[i]);
}
