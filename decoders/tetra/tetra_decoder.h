#pragma once
// CTetraDecoder: the TETRA downlink decoder. It owns the receiver and MAC states, runs the burst
// synchroniser over the demodulator's bit stream (one bit per byte) and hands every block of a
// located burst to the lower MAC, which passes the results on to the speech path and the upper MAC.
// Driven by the decode thread only; the status texts may be read from any thread.

#include <atomic>
#include <cstdint>

#include "decoders/tetra/burst_sync.h"
#include "decoders/tetra/lower_mac.h"
#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_types.h"
#include "signal/decode/decoder_inputs.h"

// Status texts.
inline constexpr const char* kTetraTextNoSync = "No Sync";
inline constexpr const char* kTetraTextSync = "Sync";
inline constexpr const char* kTetraTextNoVoice = "No Voice";
inline constexpr const char* kTetraTextVoice = "Voice";

class CTetraDecoder : public ITetraBitInput {
public:
    CTetraDecoder();
    ~CTetraDecoder() override;
    CTetraDecoder(const CTetraDecoder&) = delete;
    CTetraDecoder& operator=(const CTetraDecoder&) = delete;

    // Allocates the receiver and MAC states and sets up the lower MAC. Returns 1; a second call
    // keeps the states the first made.
    int Init();

    // Where results go (each may be null: dropped). Set before decoding starts.
    void SetUpperMac(ITetraUpperMac* upperMac) { lowerMac_.SetUpperMac(upperMac); }
    void SetSpeechPath(ITetraSpeechPath* speech) { lowerMac_.SetSpeechPath(speech); }
    void SetLog(ITetraLog* log) {
        log_ = log;
        lowerMac_.SetLog(log);
    }

    // The decode step's entry: any number of bits, handed on to the burst synchroniser in runs of
    // 64 (a partial run waits for the next call), so the result does not depend on how the stream
    // is cut.
    void BurstSyncIn(const std::uint8_t* bits, int count) override;

    const char* SyncText() const {
        return syncSet_.load(std::memory_order_relaxed) ? kTetraTextSync : kTetraTextNoSync;
    }
    const char* VoiceText() const {
        return voiceSet_.load(std::memory_order_relaxed) ? kTetraTextVoice : kTetraTextNoVoice;
    }

    tetra_rx_state* RxState() const { return rx_; }
    tetra_mac_state* MacState() const { return mac_; }
    // The TDMA counters (1-based once a SYNC PDU has been decoded).
    tetra_tdma_time Counters() const { return lowerMac_.Time(); }

private:
    // One run of 64 bits through the synchroniser, and what it found acted on.
    void SyncRun(const std::uint8_t* bits);

    tetra_rx_state* rx_ = nullptr;
    tetra_mac_state* mac_ = nullptr;
    CTetraLowerMac lowerMac_;
    tetra_sync_step step_{};

    std::uint8_t staging_[kTetraSyncInBits] = {};
    int stagingFill_ = 0;

    std::atomic<int> syncSet_{0};
    std::atomic<int> voiceSet_{0};

    ITetraLog* log_ = nullptr;
};
