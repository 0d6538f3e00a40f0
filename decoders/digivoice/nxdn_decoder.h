#pragma once
// CNxdnDecoder: the NXDN decoder for NXDN48 (2400 symbols/s: 20 samples per symbol, the 135-tap
// shaping filter) and NXDN96 (4800 symbols/s: 10 samples per symbol, the 61-tap filter). The
// four-level FSK core drives the NXDN frame layer; ConfigureNxdn chooses the rate, which takes
// effect when the decoder is next driven, so a switch from the user-interface thread never lands
// in the middle of a pass of the driving thread. It starts as NXDN48. It keeps no call table: its
// sync and voice texts go to the holder the dialog hands it (one pair for both rates).
//
// Threads: driven by one thread at a time (see the core); ConfigureNxdn from any thread; Setup and
// the Set* calls come before the decoder is driven.

#include "decoders/digivoice/fsk_core.h"
#include "decoders/digivoice/nxdn_frame_decoder.h"
#include "decoders/digivoice/voice/ambe_voice.h"
#include "signal/decode/decoder_inputs.h"

class CBlockRing;

class CNxdnDecoder final : public FskDecoderCore, public INxdnConfig {
public:
    explicit CNxdnDecoder(IAmbeVoiceDecoder& voice = DefaultAmbeVoiceDecoder());

    // The options, the state, the buffers and the voice parameter sets. 1 when ready, 0 when a
    // buffer could not be allocated (the decoder then drops whatever it is given).
    int Setup();
    // INxdnConfig: NXDN48 or NXDN96 from the next pass on.
    void ConfigureNxdn(bool nxdn48) override;
    void SetStatus(DecoderStatus<SyncVoiceTexts>* status) { BindStatus(status); }
    // Ring 4 (null: the voice blocks are dropped).
    void SetAudioRing(CBlockRing* ring) { frames_.SetAudioRing(ring); }

    NxdnFrameDecoder& Frames() { return frames_; }
    const NxdnFrameDecoder& Frames() const { return frames_; }

private:
    NxdnFrameDecoder frames_;
};
