/*
 * Consumes the 174 symbols that follow an NXDN sync. The dispatch picks voice or data by the
 * reader's sync type, once the whole frame is buffered. The voice branch drops the control
 * channel, then unmasks, deinterleaves and plays four AMBE frames in turn; the data branch reads
 * its dibits only to move past them. Both count the frames they finish.
 */
#include "decoders/digivoice/nxdn_frame_decoder.h"

#include <cstring>

#include "decoders/digivoice/dmr_frame_decoder.h"
#include "decoders/digivoice/dmr_voice_play.h"
#include "decoders/digivoice/nxdn_scrambler.h"

// A voice frame is deinterleaved as DMR's.
static_assert(kNxdnVoiceFrameDibits == kDmrAmbeFrameDibits);

bool NxdnFrameDecoder::ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) {
    return nxdn_process_frame(*this, reader, options, state);
}

void NxdnFrameDecoder::OnFrameStep(FskStatusTexts& texts) { texts.SetSync(kFskTextSync); }

bool nxdn_process_frame(NxdnFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                        FskDecoderState& state) {
    // Done before the type is tested, so references and modulation are set even when no symbol is
    // read.
    state.SetFrameReferences();
    state.modulation = FskModulation::Gfsk;
    const int type = reader.SyncType();
    const bool voice = type == kNxdnSyncVoice || type == kNxdnSyncVoiceInverted;
    const bool data = type == kNxdnSyncData || type == kNxdnSyncDataInverted;
    if (!voice && !data) return true;
    // 174 symbols are 3480 samples at 20 per symbol and 1740 at 10; returning here leaves the
    // frame unread.
    if (reader.BufferedSamples() < reader.SamplesPerSymbol() * kNxdnFrameSymbols) return false;
    if (voice)
        nxdn_voice_frame(decoder, reader, options, state);
    else
        nxdn_data_frame(decoder, reader, options, state);
    return true;
}

void nxdn_voice_frame(NxdnFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                      FskDecoderState& state) {
    reader.Printer().Printf("VOICE e:");
    // Discarded, but they must be read so that mask bit 0 meets the first payload dibit.
    for (int i = 0; i < kNxdnSacchDibits; ++i) reader.GetDibit();
    const NxdnVoiceMask& mask = nxdn_voice_mask();
    for (int k = 0; k < kNxdnVoiceFrames; ++k) {
        // The mask bit goes into each dibit's high bit.
        int dibits[kNxdnVoiceFrameDibits];
        // Dibit 5 of frame 2 takes mask bit 77; a set bit turns dibit 1 into 3 and 2 into 0.
        for (int i = 0; i < kNxdnVoiceFrameDibits; ++i)
            dibits[i] = reader.GetDibit() ^ (mask[static_cast<std::size_t>(kNxdnVoiceFrameDibits * k + i)] << 1);
        char frame[4][24] = {};
        dmr_ambe_place(frame, dibits, 0, kNxdnVoiceFrameDibits);
        reader.Texts().SetVoice(kFskTextVoice);
        // Without a parameter set nothing is played, yet the 36 dibits are already read, so the
        // next frame stays aligned.
        if (state.voiceParams) {
            AmbeFrameResult result;
            fsk_play_ambe_frame(decoder.voice_, *state.voiceParams, frame, options.voiceQuality,
                                state.voiceOutput.data(), result, decoder.ring_, kNxdnAudioWaitMs);
            state.errorsFirstWord = result.errC0;
            state.errorsTotal = result.errTotal;
            std::memcpy(state.errorText.data(), result.errText, sizeof result.errText);
            state.errorText[sizeof result.errText - 1] = '\0';
        }
    }
    ++decoder.voiceFrames_;
    reader.Printer().Printf("\n");
}

void nxdn_data_frame(NxdnFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                     FskDecoderState& state) {
    (void)options;
    (void)state;
    reader.Texts().SetSync(kFskTextSync);
    reader.Printer().Printf("DATA    ");
    for (int i = 0; i < kNxdnSacchDibits + kNxdnPayloadDibits; ++i) reader.GetDibit();
    ++decoder.dataFrames_;
    reader.Printer().Printf("\n");
}
