#pragma once
// CDmrDecoder: the DMR decoder. The four-level FSK core (sample store, symbol recovery, sync search
// and the resumable loop) with the DMR traits, and the DMR frame layer on top of it. Its results:
// the call table rows and the status texts ("Sync" / "No Sync", "V-Traffic" / "No Voice") in the
// DMR call table, 160-sample voice blocks on the audio ring, "DMRLog.txt" while "Save Output" is on,
// the sync and frame lines on the printer and the scatter points of the sliced symbols.
//
// Threads: driven by one thread at a time (the decode thread, or the demodulation agent with the
// sound-card source). Everything set here is set before decoding starts, except "Save Output",
// which any thread may switch.

#include <string>
#include <string_view>

#include "decoders/digivoice/dmr_call_table.h"
#include "decoders/digivoice/dmr_frame_decoder.h"
#include "decoders/digivoice/fsk_core.h"
#include "decoders/digivoice/voice/ambe_voice.h"

class CBlockRing;

class CDmrDecoder : public FskDecoderCore {
public:
    explicit CDmrDecoder(IAmbeVoiceDecoder& voice = DefaultAmbeVoiceDecoder());
    CDmrDecoder(const CDmrDecoder&) = delete;
    CDmrDecoder& operator=(const CDmrDecoder&) = delete;

    // The core's initialisation and the voice parameter sets. 1 when ready, 0 when a buffer could not
    // be allocated (the decoder then drops what it is given).
    int Init();

    // The rows and the status texts go to the table; null: rows are dropped and the texts are kept
    // here only.
    void SetCallTable(DmrCallTable* table);
    // Ring 4; null: voice blocks are dropped.
    void SetAudioRing(CBlockRing* ring) { frames_.Voice().audioRing = ring; }
    // "DMRLog.txt" by default, in the working directory.
    void SetLogPath(std::string path) { frames_.DataBursts().logPath = std::move(path); }

    // "Save Output": each data burst's type goes to the log.
    void SetSaveOutput(bool on) { frames_.DataBursts().saveOutput.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool SaveOutput() const { return frames_.DataBursts().saveOutput.load(std::memory_order_relaxed) != 0; }
    void ToggleSaveOutput() { SetSaveOutput(!SaveOutput()); }

    // The status texts as last set, on the driving thread.
    std::string_view SyncText() { return Texts().Sync(); }
    std::string_view VoiceText() { return Texts().Voice(); }

    DmrFrameDecoder& Frames() { return frames_; }
    const DmrFrameDecoder& Frames() const { return frames_; }

private:
    IAmbeVoiceDecoder& voice_;
    DmrFrameDecoder frames_;
};
