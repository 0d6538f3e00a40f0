#include "decoders/digivoice/dmr_frame_decoder.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "decoders/digivoice/dmr_texts.h"
#include "decoders/digivoice/dmr_voice_play.h"
#include "platform/text_file.h"

const DmrAmbeInterleave kDmrAmbeInterleave = {
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2},
    {23, 10, 22, 9, 21, 8, 20, 7, 19, 6, 18, 5, 17, 4, 16, 3, 15, 2, 14, 1, 13, 0, 12, 10, 11, 9, 10, 8, 9, 7, 8, 6, 7, 5, 6, 4},
    {0, 2, 0, 2, 0, 2, 0, 2, 0, 3, 0, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3},
    {5, 3, 4, 2, 3, 1, 2, 0, 1, 13, 0, 12, 22, 11, 21, 10, 20, 9, 19, 8, 18, 7, 17, 6, 16, 5, 15, 4, 14, 3, 13, 2, 12, 1, 11, 0},
};

// The frame layer keeps its slot texts in the shared state.
static_assert(std::is_same_v<DmrSlotTexts, decltype(FskDecoderState::slotText)>);

namespace {

// The AMBE frame dibits of a voice burst: frame 1, the halves of frame 2 around the centre, frame 3.
constexpr int kFrame2FirstHalf = 18;
// In the 24-dibit centre of voice bursts B to F: EMB dibits 0-3 and 20-23, link control 4-19.
constexpr int kEmbFirstPart = 4;
constexpr int kEmbSecondStart = 20;

// '1' for a positive decision (dibit 0 or 1), '3' for a negative one: the dibit with its low bit set.
char SignChar(int dibit) { return (dibit | 1) == 1 ? '1' : '3'; }

bool SignsAre(const char signs[kDmrSyncDibits], std::string_view word) {
    return std::memcmp(signs, word.data(), kDmrSyncDibits) == 0;
}

// Reads dibits either back from a look-back span or on through the reader.
class DibitSource {
public:
    explicit DibitSource(FskSymbolReader& reader) : reader_(reader) {}
    void UseLookBack(const int* dibits, int count) {
        back_ = dibits;
        backLeft_ = count;
    }
    int Next() {
        if (backLeft_ > 0) {
            --backLeft_;
            return back_ ? (*back_++ & 3) : 0;
        }
        return reader_.GetDibit();
    }
    void Skip(int count) {
        for (int i = 0; i < count; ++i) Next();
    }

private:
    FskSymbolReader& reader_;
    const int* back_ = nullptr;
    int backLeft_ = 0;
};

int SlotOfCach(const int cach[kDmrCachDibits]) { return (cach[2] >> 1) & 1; }

}  // namespace

void dmr_ambe_place(char frame[4][24], const int* dibits, int first, int last) {
    const DmrAmbeInterleave& t = kDmrAmbeInterleave;
    for (int i = first; i < last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int dibit = dibits[i - first];
        frame[t.w[k]][t.x[k]] = static_cast<char>((dibit >> 1) & 1);
        frame[t.y[k]][t.z[k]] = static_cast<char>(dibit & 1);
    }
}

bool DmrFrameDecoder::ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) {
    return dmr_process_frame(*this, reader, options, state);
}

bool dmr_process_frame(DmrFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                       FskDecoderState& state) {
    state.SetFrameReferences();
    const int sps = reader.SamplesPerSymbol();
    const int type = reader.SyncType();
    int symbols = 0;
    if (type == kDmrSyncVoice) symbols = kDmrSuperframeSymbols;
    else if (type == kDmrSyncData) symbols = kDmrDataBurstSymbols;
    else return true;  // no DMR frame to handle
    // The check comes before the print, so that a frame retried with the next block prints once.
    if (reader.BufferedSamples() < sps * symbols) return false;
    reader.Printer().Printf("inlvl: %2i%% ", state.max / 164);
    reader.SetCompactionThreshold(sps * symbols);
    if (type == kDmrSyncVoice) dmr_voice_superframe(decoder.Voice(), reader, options, state);
    else dmr_data_burst(decoder.DataBursts(), reader, options, state);
    return true;
}

int dmr_data_burst(DmrDataBurstPart& part, FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) {
    (void)options;
    // The burst up to the sync word is behind the reader: CACH, first half, sync word.
    const int* back = reader.PrecedingDibits(kDmrDataLookBack);
    int cach[kDmrCachDibits] = {};
    int firstHalf[kDmrHalfDibits] = {};
    if (back) {
        for (int i = 0; i < kDmrCachDibits; ++i) cach[i] = back[i] & 3;
        for (int i = 0; i < kDmrHalfDibits; ++i) firstHalf[i] = back[kDmrCachDibits + i] & 3;
    }
    DmrSlotTexts& texts = state.slotText;
    const int slot = SlotOfCach(cach);
    state.currentSlot = slot;
    dmr_mark_slot(texts, slot);

    // The data type: slot-type dibits 51 and 52 of the first half (after the colour code).
    const int dataType = (firstHalf[51] << 2) | firstHalf[52];
    const char* text = dmr_data_type_text(dataType);
    reader.Texts().SetSync(kFskTextSync);
    if (part.saveOutput.load(std::memory_order_relaxed) == 1) {
        // A log that cannot be written loses the line; decoding goes on.
        platform::AppendText(part.logPath, std::string(text) + "\n");
    }
    dmr_set_slot_text(texts[static_cast<std::size_t>(slot)].data(), slot, true, false);
    reader.Printer().Printf("%s %s ", texts[0].data(), texts[1].data());

    // The second half, the next CACH and the first half of the next burst: the search then finds the
    // next sync word at once.
    for (int i = 0; i < kDmrDataBurstSymbols; ++i) reader.GetDibit();

    if (dmr_data_type_known(dataType)) {
        reader.Printer().Printf("%s\n", text);
    } else {
        char bits[5];
        dmr_data_type_bits(dataType, bits);
        reader.Printer().Printf(" Unknown burst type: %s\n", bits);
    }
    return kDmrDataBurstSymbols;
}

void dmr_play_ambe_frame(DmrVoicePart& part, FskSymbolReader& reader, const FskDecoderOptions& options,
                         FskDecoderState& state, char frame[4][24]) {
    if (!state.voiceParams) state.voiceParams = part.voice->NewParams();
    AmbeFrameResult result;
    fsk_play_ambe_frame(*part.voice, *state.voiceParams, frame, options.voiceQuality, state.voiceOutput.data(), result,
                        part.audioRing, kDmrAudioWaitMs);
    state.errorsFirstWord = result.errC0;
    state.errorsTotal = result.errTotal;
    static_assert(sizeof result.errText <= FskDecoderState::kErrorTextBytes + 1);
    std::memcpy(state.errorText.data(), result.errText, sizeof result.errText);
    state.errorText[sizeof result.errText - 1] = '\0';
    reader.Printer().Printf("%s", state.errorText.data());
}

void dmr_voice_superframe(DmrVoicePart& part, FskSymbolReader& reader, FskDecoderOptions& options,
                          FskDecoderState& state) {
    DmrVoiceSignalling& sig = part.signalling;
    FskPrinter& out = reader.Printer();
    DmrSlotTexts& texts = state.slotText;
    DibitSource in(reader);
    bool mute = false;    // this burst carried a data sync word: its frames are not played
    bool mobile = false;  // an MS-sourced sync word was seen in this superframe
    bool reported[2] = {false, false};

    // Burst A up to its sync word is behind the reader.
    in.UseLookBack(reader.PrecedingDibits(kDmrVoiceLookBack), kDmrVoiceLookBack);

    for (int j = 0; j < kDmrSuperframeBursts; ++j) {
        char frame1[4][24] = {};
        char frame2[4][24] = {};
        char frame3[4][24] = {};
        int dibits[kDmrAmbeFrameDibits];

        // 1. The other slot's second half.
        in.Skip(kDmrHalfDibits);
        // 2. CACH: the slot of this burst.
        int cach[kDmrCachDibits];
        for (int& d : cach) d = in.Next();
        const int slot = SlotOfCach(cach);
        state.currentSlot = slot;
        dmr_mark_slot(texts, slot);
        // 3. and 4. Frame 1 and the first half of frame 2.
        for (int& d : dibits) d = in.Next();
        dmr_ambe_place(frame1, dibits, 0, kDmrAmbeFrameDibits);
        for (int i = 0; i < kFrame2FirstHalf; ++i) dibits[i] = in.Next();
        dmr_ambe_place(frame2, dibits, 0, kFrame2FirstHalf);
        // 5. The centre: sync word or embedded signalling.
        int centre[kDmrSyncDibits];
        char signs[kDmrSyncDibits];
        for (int i = 0; i < kDmrSyncDibits; ++i) {
            centre[i] = in.Next();
            signs[i] = SignChar(centre[i]);
        }
        for (int i = 0; i < kEmbFirstPart; ++i) {
            sig.emb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(centre[i]);
            sig.emb[static_cast<std::size_t>(kEmbFirstPart + i)] = static_cast<std::uint8_t>(centre[kEmbSecondStart + i]);
        }
        for (int i = 0; i < kDmrLcBurstDibits; ++i)
            sig.lcDibits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(centre[kEmbFirstPart + i]);
        const bool bsData = SignsAre(signs, kDmrBsDataSigns);
        const bool msData = SignsAre(signs, kDmrMsDataSigns);
        const bool bsVoice = SignsAre(signs, kDmrBsVoiceSigns);
        const bool msVoice = SignsAre(signs, kDmrMsVoiceSigns);
        if (bsData || msData) {
            mute = true;
            dmr_set_slot_text(texts[static_cast<std::size_t>(slot)].data(), slot, true, false);
        } else if (bsVoice || msVoice) {
            mute = false;
            dmr_set_slot_text(texts[static_cast<std::size_t>(slot)].data(), slot, true, true);
        }
        if (msData || msVoice) mobile = true;

        // 6. The line's start.
        if (j == 0) out.Printf("%s %s  VOICE e:", texts[0].data(), texts[1].data());

        // 7. Embedded signalling of bursts B to F.
        if (j >= 1) {
            DmrLcAccumulator& acc = sig.accumulators[mute ? 1 : 0];
            if (dmr_emb_decode(sig)) {
                dmr_write_colour_code(texts[0].data(), sig.colourCode);
                if (dmr_lc_gather(sig, acc)) {
                    const std::size_t k = mute ? 1 : 0;
                    dmr_lc_report(sig, acc, sig.summaries[k].data());
                    reported[k] = true;
                }
            } else {
                // The fragment of this burst is lost, so the order of fragments is broken.
                dmr_lc_restart(acc);
            }
        }

        // 8. The second half of frame 2.
        for (int i = kFrame2FirstHalf; i < kDmrAmbeFrameDibits; ++i) dibits[i - kFrame2FirstHalf] = in.Next();
        dmr_ambe_place(frame2, dibits, kFrame2FirstHalf, kDmrAmbeFrameDibits);
        // 9. Frames 1 and 2, except those right after a new voice sync.
        if (!mute) {
            if (state.firstFrame == 1) {
                state.firstFrame = 0;
            } else {
                reader.Texts().SetVoice(kFskTextVoice);
                dmr_play_ambe_frame(part, reader, options, state, frame1);
                dmr_play_ambe_frame(part, reader, options, state, frame2);
            }
        }
        // 10. Frame 3.
        for (int& d : dibits) d = in.Next();
        dmr_ambe_place(frame3, dibits, 0, kDmrAmbeFrameDibits);
        if (!mute) dmr_play_ambe_frame(part, reader, options, state, frame3);

        // 11. and 12. The other slot's CACH and first half, and its centre.
        in.Skip(kDmrCachDibits + kDmrHalfDibits);
        char otherSigns[kDmrSyncDibits];
        for (char& c : otherSigns) c = SignChar(in.Next());
        const int other = 1 - slot;
        if (SignsAre(otherSigns, kDmrBsDataSigns) || mobile)
            dmr_set_slot_text(texts[static_cast<std::size_t>(other)].data(), other, false, false);
        else if (SignsAre(otherSigns, kDmrBsVoiceSigns))
            dmr_set_slot_text(texts[static_cast<std::size_t>(other)].data(), other, false, true);

        // 13. After burst F: up to the sync word of this slot's next superframe.
        if (j == kDmrSuperframeBursts - 1) in.Skip(kDmrHalfDibits + kDmrCachDibits + kDmrHalfDibits);
    }
    for (std::size_t k = 0; k < 2; ++k)
        if (reported[k]) out.Printf(" LC %s", sig.summaries[k].data());
    out.Printf("\n");
}
