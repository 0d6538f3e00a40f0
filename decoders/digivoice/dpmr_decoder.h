#pragma once
// CDpmrDecoder: the dPMR decoder. The four-level FSK core with the dPMR traits (20 samples per
// symbol, GFSK, no shaping filter, the FS1 to FS4 patterns) drives the dPMR frame layer. The decode
// thread feeds it ring-3 samples scaled by 16,384; with the sound-card source the demodulation
// agent feeds it through FeedAudio. It keeps no call table: its sync and voice texts go to the
// holder the dialog hands it.
//
// Threads: driven by one thread at a time (see the core); Setup and the Set* calls come before.

#include "decoders/digivoice/dpmr_frame_decoder.h"
#include "decoders/digivoice/fsk_core.h"
#include "decoders/digivoice/voice/ambe_voice.h"

class CBlockRing;

class CDpmrDecoder final : public FskDecoderCore {
public:
    explicit CDpmrDecoder(IAmbeVoiceDecoder& voice = DefaultAmbeVoiceDecoder());

    // The options, the state, the buffers and the voice parameter sets. 1 when ready, 0 when a
    // buffer could not be allocated (the decoder then drops whatever it is given).
    int Setup();
    // Where the sync and voice texts go (the dialog's holder; null: kept here only).
    void SetStatus(DecoderStatus<SyncVoiceTexts>* status) { BindStatus(status); }
    // Ring 4 (null: the voice blocks are dropped).
    void SetAudioRing(CBlockRing* ring) { frames_.SetAudioRing(ring); }

    DpmrFrameDecoder& Frames() { return frames_; }
    const DpmrFrameDecoder& Frames() const { return frames_; }

private:
    DpmrFrameDecoder frames_;
};
