#pragma once
// CTetraDecoder: the TETRA downlink decoder. It takes the demodulator's bit stream (one bit per
// byte), finds the 510-bit timeslot bursts by their training sequences (burst_sync_in), cuts each
// into its coded blocks (split_burst) and decodes every block in the lower MAC (decode_block), which
// hands the results to the speech path and the upper MAC. Driven by the decode thread only; the
// status texts may be read from any thread.

#include <atomic>
#include <cstdint>

#include "decoders/tetra/lower_mac_coding.h"
#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_types.h"
#include "signal/decode/decoder_inputs.h"

// Training sequences, bits in transmission order.
inline constexpr int kTetraSyncTrainingBits = 38;
inline constexpr int kTetraNormalTrainingBits = 22;
extern const std::uint8_t kTetraSyncTraining[kTetraSyncTrainingBits];
extern const std::uint8_t kTetraNormalTraining1[kTetraNormalTrainingBits];  // full-slot burst
extern const std::uint8_t kTetraNormalTraining2[kTetraNormalTrainingBits];  // split burst

// Burst geometry in bits.
inline constexpr int kTetraBurstBits = 510;
inline constexpr int kTetraSyncInBits = 64;          // bits per burst_sync_in call
inline constexpr int kTetraHuntMinBits = 1020;       // hunting waits for this many buffered bits
inline constexpr int kTetraSyncTrainingPos = 214;    // in a synchronisation burst
inline constexpr int kTetraNormalTrainingPos = 244;  // in a normal burst
// From a synchronisation training sequence at p the next burst starts at p - 214 + 510.
inline constexpr int kTetraSyncToNextBurst = kTetraBurstBits - kTetraSyncTrainingPos;

enum class TetraBurstKind { Sync, FullSlot, Split };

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

    // Allocates the receiver and MAC states and sets up the Viterbi decoders. Returns 1; a second
    // call keeps what the first made.
    int Init();

    // Where results go (each may be null: dropped). Set before decoding starts.
    void SetUpperMac(ITetraUpperMac* upperMac) { upperMac_ = upperMac; }
    void SetSpeechPath(ITetraSpeechPath* speech) { speech_ = speech; }
    void SetLog(ITetraLog* log) { log_ = log; }

    // The decode step's entry: any number of bits, handed on to burst_sync_in in runs of 64 (a
    // partial run waits for the next call), so the result does not depend on how the stream is cut.
    void BurstSyncIn(const std::uint8_t* bits, int count) override;

    // Consumes 64 bits. Returns 64, 0 (found: waiting for the next burst start) or -1 (hunting and
    // no synchronisation training sequence in the buffer).
    int burst_sync_in(tetra_rx_state* rx, const std::uint8_t* bits);
    // Cuts one aligned 510-bit burst into its blocks and decodes them, broadcast block first.
    void split_burst(const std::uint8_t* burst, TetraBurstKind kind, tetra_mac_state* mac);
    // Decodes one block of the given type from its type-5 bits and dispatches it.
    void decode_block(int type, const std::uint8_t* bits, tetra_mac_state* mac);

    const char* SyncText() const { return syncSet_.load(std::memory_order_relaxed) ? kTetraTextSync : kTetraTextNoSync; }
    const char* VoiceText() const {
        return voiceSet_.load(std::memory_order_relaxed) ? kTetraTextVoice : kTetraTextNoVoice;
    }

    tetra_rx_state* RxState() const { return rx_; }
    tetra_mac_state* MacState() const { return mac_; }
    // The decoder's TDMA counters (1-based once a SYNC PDU has been decoded).
    tetra_tdma_time Counters() const { return {tn_, fn_, mn_, 0}; }

    // "%02u/%02u/%u/%03u": multiframe, frame, timeslot, fourth count.
    static void tdma_time_text(const tetra_tdma_time& t, char* out, int capacity);
    // Renders bits into the object's text buffer ('0', '1', '?' for 255, 'E' otherwise), at most
    // 4095 characters.
    const char* bits_to_text(const std::uint8_t* bits, int count);

private:
    void AdvanceCounters();
    void HandleLockedBurst(tetra_rx_state* rx);
    void ParseSyncPdu(const std::uint8_t* type1, bool crcOk, tetra_mac_state* mac);
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Dispatch(tetra_tmvsap_prim* prim, tetra_mac_state* mac);

    tetra_rx_state* rx_ = nullptr;
    tetra_mac_state* mac_ = nullptr;
    std::uint32_t tn_ = 0;
    std::uint32_t fn_ = 0;
    std::uint32_t mn_ = 0;

    // One Viterbi decoder per block length (SB1, the half-slot blocks, SCH/F).
    CTetraViterbi viterbiSb1_;
    CTetraViterbi viterbiHalf_;
    CTetraViterbi viterbiFull_;

    std::uint8_t staging_[kTetraSyncInBits] = {};
    int stagingFill_ = 0;

    std::atomic<int> syncSet_{0};
    std::atomic<int> voiceSet_{0};

    ITetraUpperMac* upperMac_ = nullptr;
    ITetraSpeechPath* speech_ = nullptr;
    ITetraLog* log_ = nullptr;

    char bitText_[4096] = {};
};
