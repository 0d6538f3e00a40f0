#pragma once
// NxdnFrameDecoder: the frame layer of the NXDN decoder, for NXDN48 and NXDN96 alike. The sync
// search returns a type once it has seen the frame sync word and the link information (18
// symbols) of two frames of the same polarity; 174 symbols follow: 30 of the slow associated
// control channel and 144 of payload. A voice frame's payload is four AMBE frames, whose bits are
// freed of the air interface's scrambling and played through the voice layer into the audio ring;
// a data frame is skipped.
//
// The opposite-polarity types (9 and 17) are handled like the others, the dibits taken as read.
//
// Threads: everything runs on the thread that drives the decoder.

#include <cstdint>

#include "decoders/digivoice/fsk_core.h"
#include "decoders/digivoice/voice/ambe_voice.h"

class CBlockRing;

inline constexpr int kNxdnFrameSymbols = 174;   // read after the 18-symbol pattern
inline constexpr int kNxdnSacchDibits = 30;
inline constexpr int kNxdnPayloadDibits = 144;
// The audio ring's wait for space (ms) before a block is dropped.
inline constexpr int kNxdnAudioWaitMs = 10;

class NxdnFrameDecoder final : public IFskFrameLayer {
public:
    explicit NxdnFrameDecoder(IAmbeVoiceDecoder& voice) : voice_(voice) {}
    NxdnFrameDecoder(const NxdnFrameDecoder&) = delete;
    NxdnFrameDecoder& operator=(const NxdnFrameDecoder&) = delete;

    bool ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) override;
    // The loop's frame step shows "Sync".
    void OnFrameStep(FskStatusTexts& texts) override;

    // Ring 4 (null: the blocks are dropped).
    void SetAudioRing(CBlockRing* ring) { ring_ = ring; }
    CBlockRing* AudioRing() const { return ring_; }
    IAmbeVoiceDecoder& Voice() { return voice_; }

    // Frames handled since construction, for the tests and the bench.
    std::int64_t VoiceFrames() const { return voiceFrames_; }
    std::int64_t DataFrames() const { return dataFrames_; }

private:
    friend void nxdn_voice_frame(NxdnFrameDecoder&, FskSymbolReader&, FskDecoderOptions&, FskDecoderState&);
    friend void nxdn_data_frame(NxdnFrameDecoder&, FskSymbolReader&, FskDecoderOptions&, FskDecoderState&);

    IAmbeVoiceDecoder& voice_;
    CBlockRing* ring_ = nullptr;
    std::int64_t voiceFrames_ = 0;
    std::int64_t dataFrames_ = 0;
};

// The dispatch by sync type: voice (8, 9) and data (16, 17) frames need 174 symbols buffered
// (false, having read nothing, with fewer); other types read nothing.
bool nxdn_process_frame(NxdnFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                        FskDecoderState& state);
void nxdn_voice_frame(NxdnFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                      FskDecoderState& state);
void nxdn_data_frame(NxdnFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                     FskDecoderState& state);
