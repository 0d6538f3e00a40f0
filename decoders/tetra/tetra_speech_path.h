#pragma once
// CTetraSpeechPath: TETRA speech out of the decoder. The lower MAC hands it the full-slot traffic
// blocks of every call the cell carries; it follows one call (the one the user selected, else the
// lowest usage marker heard), channel-decodes that call's bursts into two speech frames each,
// decodes the frames into 8 kHz PCM and writes each burst's 480 samples, scaled to floats, into one
// slot of the audio ring. The decode thread hands the blocks; the user-interface thread drops the
// followed call on its voice-follow timer and selects a call. Both libraries it calls keep state of
// their own and are called from the decode thread only.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_voice_follow.h"

class CBlockRing;

// A traffic burst: 432 coded bits -> two speech_serial_frames of 138 words (the bad-frame flag,
// then 137 bit words) -> 240 PCM samples each at 8000 samples/s.
inline constexpr int kTetraSpeechBurstBits = 432;
inline constexpr int kTetraSpeechFrameWords = 138;
inline constexpr int kTetraSpeechFramesPerBurst = 2;
inline constexpr int kTetraSpeechFramePcm = 240;
// One ring-4 block: the 480 samples (60 ms) of one burst, which the audio thread plays as one
// output buffer in TETRA mode.
inline constexpr int kTetraSpeechBlockSamples = kTetraSpeechFramesPerBurst * kTetraSpeechFramePcm;
// PCM word -> float sample: x 2^-10, so samples lie within -32..+32.
inline constexpr float kTetraSpeechPcmScale = 1.0f / 1024.0f;
// How long a block waits for room in a full audio ring before it is dropped (ms).
inline constexpr int kTetraSpeechPushWaitMs = 5;
// Usage markers are 6 bits; 0 is never traffic.
inline constexpr int kTetraUsageMarkers = 64;
// The followed call is dropped on a voice-follow tick only when none of its blocks arrived during
// this many tick intervals (3 x 50 ms). A call sends one block per TDMA frame (56.7 ms) and none in
// frame 18, so its blocks come at most 113 ms apart: a call that is still on the air is never
// dropped, and two calls on the air do not take turns feeding the one speech decoder state.
inline constexpr int kTetraVoiceQuietTicks = 3;

// The two decoding libraries behind one seam, so that the following logic can be tested without
// them. The default is the libraries themselves (TetraLibraryCodec).
class ITetraSpeechCodec {
public:
    virtual ~ITetraSpeechCodec() = default;
    // Restarts the speech decoder (its state is process-wide).
    virtual void ResetSpeechDecoder() = 0;
    // soft: 432 soft bits (bit 1 -> -127, bit 0 -> +127) in transmission order; frames: room for
    // 2 x 138 words, filled with the burst's two speech frames.
    virtual void DecodeBurst(const std::int16_t* soft, std::int16_t* frames) = 0;
    // One speech frame -> pcm (room for 240 words); count receives the samples written.
    virtual void DecodeFrame(const std::int16_t* frame, std::int16_t* pcm, int& count) = 0;
};

// libgammerik's DecodeData and libvostrel's Init_DecoderS and DecodeDataS.
ITetraSpeechCodec& TetraLibraryCodec();

class CTetraSpeechPath : public ITetraSpeechPath, public ITetraVoiceFollow {
public:
    explicit CTetraSpeechPath(ITetraSpeechCodec& codec = TetraLibraryCodec());
    CTetraSpeechPath(const CTetraSpeechPath&) = delete;
    CTetraSpeechPath& operator=(const CTetraSpeechPath&) = delete;

    // Forgets every heard marker, follows nobody, clears the selection and the partly filled
    // output block. The first call also restarts the speech decoder; it must run before any thread
    // decodes, and later calls leave the decoder's state alone.
    void Init();

    // Ring 4. May be set while the decode thread runs; null: played blocks go nowhere.
    void SetAudioRing(CBlockRing* ring) { ring_.store(ring, std::memory_order_release); }

    // Decode thread: one full-slot traffic block of the call with this usage marker (1..63; other
    // values and blocks shorter than 432 bits are ignored).
    void TrafficBlock(const std::uint8_t* bits, int count, int usageMarker) override;

    // User-interface thread, on every voice-follow tick.
    void DropCurrentUsage() override;
    // Any thread: the marker to play from now on; -1 for none.
    void SelectUsage(int usageMarker) override { selected_.store(usageMarker, std::memory_order_relaxed); }

    // The followed marker (0: none), the selection (-1: none) and whether a marker was heard since
    // it was last dropped.
    int CurrentUsage() const;
    int SelectedUsage() const { return selected_.load(std::memory_order_relaxed); }
    bool Seen(int usageMarker) const;

    // True once a burst was played, until ClearVoice (the burst synchroniser lost the signal).
    bool VoiceHeard() const { return voice_.load(std::memory_order_relaxed); }
    void ClearVoice() { voice_.store(false, std::memory_order_relaxed); }

private:
    // Notes the marker as heard and decides whether this block is played.
    bool Follows(int usageMarker);
    void Play(const std::uint8_t* bits);

    ITetraSpeechCodec& codec_;
    bool decoderStarted_ = false;  // the speech decoder was restarted by an Init

    // Guards the voice-following state below: the decode thread's decision and the
    // user-interface thread's tick.
    mutable std::mutex followMutex_;
    int seen_[kTetraUsageMarkers] = {};
    int current_ = 0;
    std::uint64_t ticks_ = 0;                             // voice-follow ticks since Init
    std::uint64_t heardAtTick_[kTetraUsageMarkers] = {};  // ticks_ when each marker's last block came

    std::atomic<int> selected_{-1};
    std::atomic<CBlockRing*> ring_{nullptr};
    std::atomic<bool> voice_{false};

    // Decode thread only.
    std::int16_t soft_[kTetraSpeechBurstBits] = {};
    std::int16_t frames_[kTetraSpeechFramesPerBurst][kTetraSpeechFrameWords] = {};
    std::int16_t pcm_[kTetraSpeechFramesPerBurst][kTetraSpeechFramePcm] = {};
    float out_[kTetraSpeechBlockSamples] = {};
    int fill_ = 0;
};
