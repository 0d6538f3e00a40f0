#pragma once
// DmrFrameDecoder: the frame layer of the DMR decoder. When the sync search has found a DMR sync
// word, it handles the burst around it:
//  - a data or control burst (sync type 10): its slot and data type are read back from the dibit
//    buffer, the type is printed and, while "Save Output" is on, logged to "DMRLog.txt"; then the
//    rest of the burst and the first half of the next one are read, so that the search finds the
//    next sync word at once;
//  - a voice burst (sync type 12): a superframe of six bursts of that slot is read (1704 dibits,
//    the other slot's bursts skipped), its AMBE frames go through the voice layer to the audio ring
//    and its embedded signalling gives the link control from which the call table is filled.
//
// A DMR period is 12 CACH dibits and a burst of 132: 54 (information, then slot type), 24 (sync word
// or embedded signalling), 54 (slot type, then information). The two slots alternate.
//
// Threads: everything runs on the thread that drives the decoder; "Save Output" may be switched
// from any thread.

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "decoders/digivoice/dmr_link_control.h"
#include "decoders/digivoice/fsk_core.h"
#include "decoders/digivoice/voice/ambe_voice.h"

class CBlockRing;

inline constexpr const char* kDmrLogFile = "DMRLog.txt";

// Dibits of the burst layout.
inline constexpr int kDmrCachDibits = 12;
inline constexpr int kDmrHalfDibits = 54;
inline constexpr int kDmrSyncDibits = 24;
inline constexpr int kDmrAmbeFrameDibits = 36;
// What the data-burst handler reads back from the dibit buffer (CACH, first half, sync word) and
// then reads on (second half, next CACH, first half of the next burst).
inline constexpr int kDmrDataLookBack = kDmrCachDibits + kDmrHalfDibits + kDmrSyncDibits;  // 90
inline constexpr int kDmrDataBurstSymbols = kDmrHalfDibits + kDmrCachDibits + kDmrHalfDibits;  // 120
// The voice superframe: burst A from 144 dibits of look-back (the other slot's second half, CACH,
// frame 1, half of frame 2, sync), then 1704 dibits read.
inline constexpr int kDmrVoiceLookBack = kDmrHalfDibits + kDmrCachDibits + kDmrAmbeFrameDibits + 18 + kDmrSyncDibits;
inline constexpr int kDmrSuperframeSymbols = 1704;
inline constexpr int kDmrSuperframeBursts = 6;
// The audio ring's wait for space (ms) before a block is dropped.
inline constexpr int kDmrAudioWaitMs = 5;

// The sync words' sign images ('1' positive, '3' negative), as the search compares them.
inline constexpr std::string_view kDmrBsDataSigns = "313333111331131131331131";
inline constexpr std::string_view kDmrMsDataSigns = "311131133313133331131113";
inline constexpr std::string_view kDmrBsVoiceSigns = "131111333113313313113313";
inline constexpr std::string_view kDmrMsVoiceSigns = "133313311131311113313331";

// Where dibit i (0 to 35) of an AMBE frame puts its bits in the 4 x 24 frame array: the high bit at
// row W[i], column X[i], the low bit at row Y[i], column Z[i].
struct DmrAmbeInterleave {
    std::array<std::uint8_t, kDmrAmbeFrameDibits> w, x, y, z;
};
extern const DmrAmbeInterleave kDmrAmbeInterleave;
// Puts dibits first..last-1 of a frame into frame (the entries they name).
void dmr_ambe_place(char frame[4][24], const int* dibits, int first, int last);

// The data-burst part: the log switch and the log's place.
struct DmrDataBurstPart {
    std::atomic<int> saveOutput{0};  // 1: each data burst appends its type to the log
    std::string logPath = kDmrLogFile;
};

// The voice part: the voice layer, the audio ring and the embedded signalling.
struct DmrVoicePart {
    explicit DmrVoicePart(IAmbeVoiceDecoder& v) : voice(&v) {}
    IAmbeVoiceDecoder* voice;
    CBlockRing* audioRing = nullptr;  // ring 4; null: the blocks are dropped
    DmrVoiceSignalling signalling;
};

class DmrFrameDecoder final : public IFskFrameLayer {
public:
    explicit DmrFrameDecoder(IAmbeVoiceDecoder& voice) : voicePart_(voice) {}
    DmrFrameDecoder(const DmrFrameDecoder&) = delete;
    DmrFrameDecoder& operator=(const DmrFrameDecoder&) = delete;

    bool ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) override;

    DmrDataBurstPart& DataBursts() { return dataPart_; }
    const DmrDataBurstPart& DataBursts() const { return dataPart_; }
    DmrVoicePart& Voice() { return voicePart_; }
    const DmrVoicePart& Voice() const { return voicePart_; }

private:
    DmrDataBurstPart dataPart_;
    DmrVoicePart voicePart_;
};

// The frame dispatch: the outer-crossing references for the frame, then, when enough samples are
// buffered for it (1704 symbols for a voice superframe, 120 for a data burst), the "inlvl" print,
// the compaction threshold and the handler. False, having printed and read nothing, with fewer.
bool dmr_process_frame(DmrFrameDecoder& decoder, FskSymbolReader& reader, FskDecoderOptions& options,
                       FskDecoderState& state);
// A data or control burst; returns the 120 symbols it read.
int dmr_data_burst(DmrDataBurstPart& part, FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state);
// A voice superframe of six bursts.
void dmr_voice_superframe(DmrVoicePart& part, FskSymbolReader& reader, FskDecoderOptions& options,
                          FskDecoderState& state);
// One AMBE frame through the voice layer (quality from the options) to the audio ring; the error
// counts, text and samples stay in the state and the text is printed.
void dmr_play_ambe_frame(DmrVoicePart& part, FskSymbolReader& reader, const FskDecoderOptions& options,
                         FskDecoderState& state, char frame[4][24]);
