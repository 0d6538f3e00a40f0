#pragma once
// DpmrFrameDecoder: the frame layer of the dPMR decoder. When the sync search has found FS2, a
// payload frame follows: 372 dibits of control-channel block 1, four voice frames, the colour code,
// control-channel block 2 and four more voice frames (12 + 372 symbols, 160 ms). The two blocks are
// decoded and printed (colour code, talkgroup, source, scrambling, voice or data); the eight AMBE
// frames go through the voice layer's split steps (corrections and parameter extraction for all
// eight, then synthesis) into blocks on the audio ring.
//
// A frame whose control channel fails its CRC in both blocks is played from the parameters of the
// last good frame, but only as a short bridge inside one transmission: a block must still decode
// its first code word, the frame must follow the previous payload frame directly, and the good
// frame must be at most kDpmrReplayFrames payload frames back. Noise that matches the short FS2
// pattern now and then therefore never replays an earlier call.
//
// Threads: everything runs on the thread that drives the decoder.

#include <array>
#include <cstdint>

#include "decoders/digivoice/dpmr_control.h"
#include "decoders/digivoice/fsk_core.h"
#include "decoders/digivoice/voice/ambe_voice.h"

class CBlockRing;

inline constexpr int kDpmrPayloadSymbols = 372;  // dibits of a payload frame after FS2
inline constexpr int kDpmrSyncSymbols = 12;      // FS2
inline constexpr int kDpmrCchDibits = 36;
inline constexpr int kDpmrColourDibits = 12;
inline constexpr int kDpmrVoiceFrames = 8;
inline constexpr int kDpmrVoiceFramesPerBlock = 4;
inline constexpr int kDpmrAmbeFrameDibits = 36;
// The audio ring's wait for space (ms) before a block is dropped.
inline constexpr int kDpmrAudioWaitMs = 5;
// Payload frames without a good control channel that may still be bridged by the last good
// frame's speech.
inline constexpr int kDpmrReplayFrames = 2;
// Symbols the search may take between one payload frame and the next of the same transmission:
// FS2 and as many again of slack.
inline constexpr int kDpmrFollowOnSymbols = 2 * kDpmrSyncSymbols;

// The voice parameters of one payload frame, kept for the next ones.
struct DpmrStoredVoice {
    std::array<std::array<char, kAmbeParamBits>, kDpmrVoiceFrames> params{};
    std::array<int, kDpmrVoiceFrames> errC0{};     // E0 of each frame
    std::array<int, kDpmrVoiceFrames> errTotal{};  // E0 + E1 of each frame
    bool valid = false;
};

class DpmrFrameDecoder final : public IFskFrameLayer {
public:
    // store: the decoder's sample store, whose count of samples read tells whether a payload frame
    // follows the previous one directly.
    DpmrFrameDecoder(IAmbeVoiceDecoder& voice, const FskSampleStore& store) : voice_(voice), store_(store) {}
    DpmrFrameDecoder(const DpmrFrameDecoder&) = delete;
    DpmrFrameDecoder& operator=(const DpmrFrameDecoder&) = delete;

    bool ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) override;

    // Ring 4 (null: the blocks are dropped).
    void SetAudioRing(CBlockRing* ring) { ring_ = ring; }
    IAmbeVoiceDecoder& Voice() { return voice_; }

    // What the last payload frames left (for the tests and the bench).
    const DpmrCallState& Call() const { return call_; }
    const std::array<DpmrControlBlock, 2>& Blocks() const { return blocks_; }
    int ColourCode() const { return colourCode_; }
    const DpmrStoredVoice& StoredVoice() const { return stored_; }
    // Audio blocks handed to the ring, and payload frames bridged from stored parameters.
    std::int64_t BlocksPlayed() const { return blocksPlayed_; }
    std::int64_t FramesReplayed() const { return framesReplayed_; }

private:
    friend void dpmr_payload_frame(DpmrFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                                   FskDecoderState& state);

    // Whether a voice frame without a good control channel may be bridged from the stored
    // parameters (stored in this transmission, recent enough, a block still readable).
    bool MayReplay(bool anyUsable) const;
    // Synthesises the eight stored frames into the audio ring and prints their error texts.
    void PlayStored(FskSymbolReader& reader, const FskDecoderOptions& options, FskDecoderState& state);

    IAmbeVoiceDecoder& voice_;
    const FskSampleStore& store_;
    CBlockRing* ring_ = nullptr;
    DpmrCallState call_;
    std::array<DpmrControlBlock, 2> blocks_{};
    int colourCode_ = -1;
    DpmrStoredVoice stored_;
    // Samples read when the last payload frame ended (-1: none yet), and payload frames handled
    // since the one the stored parameters came from.
    std::int64_t lastFrameEnd_ = -1;
    int framesSinceGood_ = 0;
    std::int64_t blocksPlayed_ = 0;
    std::int64_t framesReplayed_ = 0;
};

// The dispatch by sync type: FS2 starts a payload frame (false, having read nothing, while fewer
// than 372 symbols are buffered; its two prints come once per sync); FS1, FS3 and FS4 only print.
bool dpmr_process_frame(DpmrFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                        FskDecoderState& state);
// One payload frame after its FS2.
void dpmr_payload_frame(DpmrFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                        FskDecoderState& state);
