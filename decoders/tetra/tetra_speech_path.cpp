#include "decoders/tetra/tetra_speech_path.h"

#include <algorithm>

#include "gammerik/gammerik.h"
#include "signal/core/block_ring.h"
#include "speechlib/vostrel.h"

namespace {

// Soft values towards the channel decoder: a sure 1 and a sure 0.
constexpr std::int16_t kSoftOne = -127;
constexpr std::int16_t kSoftZero = 127;

class CLibraryCodec : public ITetraSpeechCodec {
public:
    void ResetSpeechDecoder() override { Init_DecoderS(); }
    void DecodeBurst(const std::int16_t* soft, std::int16_t* frames) override {
        int status = 0;  // the library's own report; nothing here depends on it
        DecodeData(soft, frames, status);
    }
    void DecodeFrame(const std::int16_t* frame, std::int16_t* pcm, int& count) override {
        DecodeDataS(frame, pcm, count);
    }
};

}  // namespace

ITetraSpeechCodec& TetraLibraryCodec() {
    static CLibraryCodec codec;
    return codec;
}

CTetraSpeechPath::CTetraSpeechPath(ITetraSpeechCodec& codec) : codec_(codec) {}

void CTetraSpeechPath::Init() {
    {
        std::lock_guard<std::mutex> lock(followMutex_);
        std::fill(std::begin(seen_), std::end(seen_), 0);
        std::fill(std::begin(heardAtTick_), std::end(heardAtTick_), 0);
        current_ = 0;
        ticks_ = 0;
    }
    selected_.store(-1, std::memory_order_relaxed);
    fill_ = 0;
    if (!decoderStarted_) {
        codec_.ResetSpeechDecoder();
        decoderStarted_ = true;
    }
}

int CTetraSpeechPath::CurrentUsage() const {
    std::lock_guard<std::mutex> lock(followMutex_);
    return current_;
}

bool CTetraSpeechPath::Seen(int usageMarker) const {
    if (usageMarker < 0 || usageMarker >= kTetraUsageMarkers) return false;
    std::lock_guard<std::mutex> lock(followMutex_);
    return seen_[usageMarker] != 0;
}

void CTetraSpeechPath::TrafficBlock(const std::uint8_t* bits, int count, int usageMarker) {
    // The lower MAC hands only blocks of a 6-bit marker other than 0, always 432 bits long.
    if (!bits || count < kTetraSpeechBurstBits) return;
    if (usageMarker <= 0 || usageMarker >= kTetraUsageMarkers) return;
    if (Follows(usageMarker)) Play(bits);
}

bool CTetraSpeechPath::Follows(int usageMarker) {
    std::lock_guard<std::mutex> lock(followMutex_);
    seen_[usageMarker] = 1;
    heardAtTick_[usageMarker] = ticks_;
    const int selected = selected_.load(std::memory_order_relaxed);
    if (selected >= 0) return usageMarker == selected;
    if (current_ != 0) return usageMarker == current_;
    // Nobody followed: the lowest marker heard since it was last dropped (this one, if no other),
    // and this block is played whoever it belongs to.
    for (int j = 0; j < kTetraUsageMarkers; ++j) {
        if (seen_[j]) {
            current_ = j;
            break;
        }
    }
    return true;
}

void CTetraSpeechPath::DropCurrentUsage() {
    std::lock_guard<std::mutex> lock(followMutex_);
    ++ticks_;
    if (current_ == 0) return;
    // heardAtTick_ is the count of ticks before the block came, so the block lies in the interval
    // that tick heardAtTick_ + 1 closed; quiet for the last kTetraVoiceQuietTicks intervals means
    // that interval is older than those.
    if (ticks_ - heardAtTick_[current_] <= static_cast<std::uint64_t>(kTetraVoiceQuietTicks)) return;
    seen_[current_] = 0;
    current_ = 0;
}

void CTetraSpeechPath::Play(const std::uint8_t* bits) {
    for (int i = 0; i < kTetraSpeechBurstBits; ++i) soft_[i] = bits[i] != 0 ? kSoftOne : kSoftZero;
    codec_.DecodeBurst(soft_, &frames_[0][0]);
    for (int f = 0; f < kTetraSpeechFramesPerBurst; ++f) {
        int count = 0;
        codec_.DecodeFrame(frames_[f], pcm_[f], count);
        // The decoder reports 240; never take more than the PCM buffer or the output block holds.
        const int n = std::clamp(count, 0, std::min(kTetraSpeechFramePcm, kTetraSpeechBlockSamples - fill_));
        for (int i = 0; i < n; ++i) out_[fill_ + i] = static_cast<float>(pcm_[f][i]) * kTetraSpeechPcmScale;
        fill_ += n;
    }
    if (fill_ >= kTetraSpeechBlockSamples) {
        // A ring that stays full drops the block; the next burst starts a new one either way.
        if (CBlockRing* ring = ring_.load(std::memory_order_acquire))
            ring->PushBlock(out_, sizeof out_, kTetraSpeechPushWaitMs);
        fill_ -= kTetraSpeechBlockSamples;
    }
    voice_.store(true, std::memory_order_relaxed);
}
