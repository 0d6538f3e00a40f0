#pragma once
// CTetraDecoder: the TETRA downlink decoder. It owns the receiver and MAC states, runs the burst
// synchroniser over the demodulator's bit stream (one bit per byte) and hands every block of a
// located burst to the lower MAC, which passes the results on to the speech path and the upper MAC.
// Driven by the decode thread only; the status texts may be read from any thread.

#include <atomic>
#include <cstdint>

#include <string_view>

#include "decoders/tetra/burst_sync.h"
#include "decoders/tetra/lower_mac.h"
#include "decoders/tetra/tetra_call_table.h"
#include "decoders/tetra/tetra_event_client.h"
#include "decoders/tetra/tetra_log_files.h"
#include "decoders/tetra/tetra_upper_mac.h"
#include "decoders/tetra/tetra_sinks.h"
#include "decoders/tetra/tetra_speech_path.h"
#include "decoders/tetra/tetra_voice_follow.h"
#include "decoders/tetra/tetra_types.h"
#include "signal/decode/decoder_inputs.h"

// Status texts.
inline constexpr const char* kTetraTextNoSync = "No Sync";
inline constexpr const char* kTetraTextSync = "Sync";
inline constexpr const char* kTetraTextNoVoice = "No Voice";
inline constexpr const char* kTetraTextVoice = "Voice";

class CTetraDecoder : public ITetraBitInput, public ITetraVoiceFollow {
public:
    CTetraDecoder();
    ~CTetraDecoder() override;
    CTetraDecoder(const CTetraDecoder&) = delete;
    CTetraDecoder& operator=(const CTetraDecoder&) = delete;

    // Allocates the receiver and MAC states and sets up the lower MAC with the decoder's own upper
    // MAC; clears the speech path's voice following. Returns 1; a second call keeps the states the
    // first made. The first call also restarts the process-wide speech decoder, so it runs before
    // any worker thread does.
    int Init();

    // Where results go (each may be null: dropped). Set before decoding starts. By default the
    // blocks go to the decoder's own upper MAC, the logs to "LogOutput.txt" (while "Save Output" is
    // on) and "TrafficLog.txt" in the working directory, the event lines to the event-line client.
    void SetUpperMac(ITetraUpperMac* upperMac) { lowerMac_.SetUpperMac(upperMac); }
    // By default the decoder's own speech path (SpeechPath()) takes the traffic blocks.
    void SetSpeechPath(ITetraSpeechPath* speech) { lowerMac_.SetSpeechPath(speech); }
    // Ring 4, where the speech path writes its audio blocks. Any thread.
    void SetAudioRing(CBlockRing* ring) { speech_.SetAudioRing(ring); }
    // What the main window's voice-follow timer and a click on a call in the TETRA list steer (user-
    // interface thread); the speech path keeps the following state and its lock.
    void DropCurrentUsage() override { speech_.DropCurrentUsage(); }
    void SelectUsage(int usageMarker) override { speech_.SelectUsage(usageMarker); }
    const CTetraSpeechPath& SpeechPath() const { return speech_; }
    void SetLog(ITetraLog* log) {
        log_ = log;
        lowerMac_.SetLog(log);
        sinks_.log = log;
        upperMac_.SetSinks(sinks_);
    }
    void SetTrafficLog(ITetraTrafficLog* traffic) {
        sinks_.traffic = traffic;
        upperMac_.SetSinks(sinks_);
    }
    void SetEventSink(ITetraEventSink* events) {
        sinks_.events = events;
        upperMac_.SetSinks(sinks_);
    }
    // The call table the call-control handlers fill (it outlives the decoder's use of it).
    void SetCallTable(TetraCallTable* table) {
        sinks_.table = table;
        upperMac_.SetSinks(sinks_);
    }
    // Connects the event-line client to "host:port" (settings line 21); empty: no event lines.
    // Called before the decode thread runs. False when the endpoint is set but cannot be reached.
    bool OpenEventLine(std::string_view endpoint) { return endpoint.empty() || events_.Open(endpoint); }

    // "Save Output": the decoder log goes to "LogOutput.txt" while it is on. Any thread.
    void SetSaveOutput(bool on) { logFiles_.SetSaveOutput(on); }
    bool SaveOutput() const { return logFiles_.SaveOutput(); }

    const CTetraUpperMac& UpperMac() const { return upperMac_; }

    // The decode step's entry: any number of bits, handed on to the burst synchroniser in runs of
    // 64 (a partial run waits for the next call), so the result does not depend on how the stream
    // is cut.
    void BurstSyncIn(const std::uint8_t* bits, int count) override;

    const char* SyncText() const {
        return syncSet_.load(std::memory_order_relaxed) ? kTetraTextSync : kTetraTextNoSync;
    }
    const char* VoiceText() const {
        return speech_.VoiceHeard() ? kTetraTextVoice : kTetraTextNoVoice;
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
    CTetraSpeechPath speech_;
    CTetraLowerMac lowerMac_;
    tetra_sync_step step_{};

    std::uint8_t staging_[kTetraSyncInBits] = {};
    int stagingFill_ = 0;

    std::atomic<int> syncSet_{0};

    bool initialised_ = false;
    CTetraLogFiles logFiles_;
    CTetraEventLineClient events_;
    CTetraUpperMac upperMac_;
    ITetraLog* log_ = nullptr;
    TetraUpperSinks sinks_;
};
