/*
 * Turns the symbols behind a dPMR sync into printed call details and speech. ProcessFrame passes
 * to dpmr_process_frame, which picks by sync type and lets dpmr_payload_frame run once enough
 * samples are buffered. That function reads the whole frame in transmission order before decoding,
 * then corrects the voice frames into stored_. PlayStored synthesises from stored_ alone, so fresh
 * speech and a replay share one path.
 */
#include "decoders/digivoice/dpmr_frame_decoder.h"

#include <cstring>

#include "decoders/digivoice/dmr_frame_decoder.h"
#include "decoders/digivoice/dmr_voice_play.h"

namespace {

// The +3 level in percent of full scale: 16384 / 100, rounded.
constexpr int kInputLevelDivisor = 164;

using VoiceFrame = char[4][24];
// A voice frame is deinterleaved as DMR's.
static_assert(kDpmrAmbeFrameDibits == kDmrAmbeFrameDibits);

// Reads count dibits into bits, high bit first.
void ReadBits(FskSymbolReader& reader, std::uint8_t* bits, int dibits) {
    // Dibit 2 becomes the bits 1, 0. The caller's array must hold twice the dibit count: 72 bits
    // for a control block's 36 dibits.
    for (int i = 0; i < dibits; ++i) {
        const int d = reader.GetDibit();
        bits[2 * i] = static_cast<std::uint8_t>((d >> 1) & 1);
        bits[2 * i + 1] = static_cast<std::uint8_t>(d & 1);
    }
}

// Reads the four voice frames of a traffic block into frames[0..3].
void ReadVoiceFrames(FskSymbolReader& reader, VoiceFrame* frames) {
    for (int k = 0; k < kDpmrVoiceFramesPerBlock; ++k) {
        int dibits[kDpmrAmbeFrameDibits];
        for (int& d : dibits) d = reader.GetDibit();
        // A frame's 36 dibits carry 72 bits but the array has 96 cells, so clearing gives the
        // cells that receive no bit a defined value.
        std::memset(frames[k], 0, sizeof(VoiceFrame));
        dmr_ambe_place(frames[k], dibits, 0, kDpmrAmbeFrameDibits);
    }
}

// Both marks are 11 characters wide, which keeps the columns after them aligned.
const char* IdMark(bool ok) { return ok ? " (OK)      " : " (CRC ERR) "; }

}  // namespace

bool DpmrFrameDecoder::ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) {
    return dpmr_process_frame(*this, reader, options, state);
}

bool DpmrFrameDecoder::MayReplay(bool anyUsable) const {
    // The caller has already counted the present frame, so the first bad frame arrives here with
    // 1. With a limit of 2, two frames are bridged and the third is refused.
    return stored_.valid && anyUsable && framesSinceGood_ <= kDpmrReplayFrames;
}

void DpmrFrameDecoder::PlayStored(FskSymbolReader& reader, const FskDecoderOptions& options, FskDecoderState& state) {
    if (!state.voiceParams) return;
    for (int k = 0; k < kDpmrVoiceFrames; ++k) {
        const auto at = static_cast<std::size_t>(k);
        state.errorsFirstWord = stored_.errC0[at];
        state.errorsTotal = stored_.errTotal[at];
        char text[kAmbeErrTextSize] = {};
        voice_.Synthesize(state.voiceOutput.data(), stored_.errC0[at], stored_.errTotal[at], text,
                          stored_.params[at].data(), *state.voiceParams, options.voiceQuality);
        text[kAmbeErrTextSize - 1] = '\0';
        std::memcpy(state.errorText.data(), text, sizeof text);
        fsk_push_voice_block(state.voiceOutput.data(), ring_, kDpmrAudioWaitMs);
        // Counts the block whatever became of the push, so blocks dropped for a null or full ring
        // are included.
        ++blocksPlayed_;
        reader.Printer().Write(text);
    }
}

bool dpmr_process_frame(DpmrFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                        FskDecoderState& state) {
    state.SetFrameReferences();
    FskPrinter& out = reader.Printer();
    switch (reader.SyncType()) {
        case kDpmrSyncFs2: {
            // A retry for the same sync (too few samples before) prints nothing again.
            if (reader.FrameAttempt() == 0) {
                out.Printf("dPMR Frame sync 2 ");
                // A max of 8200 prints as 50%, and 16384 as 99% because the division truncates.
                out.Printf("inlvl: %2i%% ", state.max / kInputLevelDivisor);
            }
            state.modulation = FskModulation::Gfsk;
            // At 20 samples per symbol this is 7440. The figure is exact, not an estimate: symbols
            // read in sync get no timing correction, so none takes an extra sample.
            const int needed = reader.SamplesPerSymbol() * kDpmrPayloadSymbols;
            if (reader.BufferedSamples() < needed) return false;
            reader.SetCompactionThreshold(needed);
            dpmr_payload_frame(decoder, reader, options, state);
            return true;
        }
        case kDpmrSyncFs3:
            out.Printf("dPMR Frame sync 3 ");
            out.Printf("\n");
            return true;
        case kDpmrSyncFs4:
            out.Printf("dPMR Frame sync 4 ");
            return true;
        case kDpmrSyncFs1:
            out.Printf("\n");
            return true;
        default: return true;
    }
}

void dpmr_payload_frame(DpmrFrameDecoder& d, FskSymbolReader& reader, FskDecoderOptions& options,
                        FskDecoderState& state) {
    // Whether this frame's FS2 came right behind the previous payload frame.
    const std::int64_t begin = d.store_.Consumed();
    // Both counts are taken just behind a sync or a frame, so the distance includes FS2 itself. At
    // 20 samples per symbol the limit is 24 * 21 = 504 samples, while an FS2 directly behind the
    // frame takes about 240.
    const bool followsOn = d.lastFrameEnd_ >= 0 &&
                           begin - d.lastFrameEnd_ <= static_cast<std::int64_t>(kDpmrFollowOnSymbols) *
                                                          (reader.SamplesPerSymbol() + 1);
    FskPrinter& out = reader.Printer();
    reader.Texts().SetSync(kFskTextSync);
    out.Printf("VOICE e:");

    std::uint8_t cch[2][kDpmrCchBits];
    std::uint8_t colour[kDpmrColourBits];
    VoiceFrame frames[kDpmrVoiceFrames];
    ReadBits(reader, cch[0], kDpmrCchDibits);
    ReadVoiceFrames(reader, frames);
    ReadBits(reader, colour, kDpmrColourDibits);
    ReadBits(reader, cch[1], kDpmrCchDibits);
    ReadVoiceFrames(reader, frames + kDpmrVoiceFramesPerBlock);
    d.lastFrameEnd_ = d.store_.Consumed();

    d.blocks_[0] = dpmr_decode_control_block(cch[0]);
    d.blocks_[1] = dpmr_decode_control_block(cch[1]);
    d.colourCode_ = dpmr_colour_code(colour);
    const DpmrFrameDecision decision = dpmr_apply_control_blocks(d.blocks_[0], d.blocks_[1], d.call_);

    if (d.colourCode_ >= 0)
        out.Printf(" | Color Code=%02d ", d.colourCode_);
    else
        out.Printf(" | Color Code=?? ");
    out.Printf("| TG=%s", d.call_.talkgroup);
    out.Printf("%s", IdMark(d.call_.talkgroupOk));
    out.Printf("| Src=%s", d.call_.source);
    out.Printf("%s", IdMark(d.call_.sourceOk));
    if (d.call_.scrambled) out.Printf("| Scrambler ");

    // A gap ends the transmission that the stored speech belongs to.
    if (!followsOn) d.stored_.valid = false;
    if (decision.voice) {
        out.Printf(decision.voiceData ? "| Voice+Data " : "| Voice ");
    } else {
        out.Printf("| Data ");
    }
    // Only a frame with a good CRC overwrites stored_, so a bad one leaves the last good speech
    // intact for a replay.
    if (decision.voice && decision.anyCrcGood) {
        reader.Texts().SetVoice(kFskTextVoice);
        for (int k = 0; k < kDpmrVoiceFrames; ++k) {
            const auto at = static_cast<std::size_t>(k);
            // The order matters: AMBE scrambles its second code word with a sequence derived from
            // the first, so the first must be corrected before descrambling.
            const int e0 = d.voice_.CorrectC0(frames[k]);
            d.voice_.Descramble(frames[k]);
            const int e1 = d.voice_.CorrectData(frames[k], d.stored_.params[at].data());
            d.stored_.errC0[at] = e0;
            d.stored_.errTotal[at] = e0 + e1;
        }
        d.stored_.valid = true;
        d.framesSinceGood_ = 0;
        d.PlayStored(reader, options, state);
    } else {
        // Counted only as far as it matters, so that it never overflows.
        if (d.framesSinceGood_ <= kDpmrReplayFrames) ++d.framesSinceGood_;
        if (decision.voice && d.MayReplay(decision.anyUsable)) {
            ++d.framesReplayed_;
            d.PlayStored(reader, options, state);
        }
    }
    out.Printf("\n");
}
