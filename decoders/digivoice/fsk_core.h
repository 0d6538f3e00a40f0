#pragma once
// The four-level FSK core shared by the DMR, dPMR and NXDN decoders: the sample store, symbol
// recovery (GetSymbol), the dibit reader (fsk_get_dibit), the sync search (dmr_frame_sync, one
// search for all modes, driven by the mode's traits) and the resumable loop (ProcessSamples) that
// alternates between searching and handing a synchronised position to the mode's frame layer.
//
// Input: FM-discriminator samples at 48,000 samples/s as int32, already scaled by the feeding
// thread, of which the low 16 bits are used. The decode thread appends 16,384 per block and the
// sound-card path 4,096 per call; both run the loop at once.
//
// Threads: a decoder is driven by one thread at a time (the decode thread, or with the sound-card
// source the demodulation agent), each under its own lock; nothing inside locks. RequestTraits may
// be called from any thread and takes effect when ProcessSamples next starts, so no switch lands
// between a fill check and the search or frame it guards. The status texts go to their holder
// under its lock; the scatter sink locks for itself.
//
// Memory: Init allocates everything (sample store, dibit buffer); the per-sample path allocates
// nothing.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "decoders/digivoice/fsk_filter.h"
#include "decoders/digivoice/fsk_printer.h"
#include "decoders/digivoice/fsk_sample_store.h"
#include "decoders/digivoice/fsk_state.h"
#include "decoders/digivoice/fsk_status.h"
#include "decoders/digivoice/fsk_traits.h"
#include "platform/rand15.h"
#include "signal/core/scatter_sink.h"
#include "signal/decode/decoder_inputs.h"

class FskDecoderCore;
class FskSymbolReader;

// What a mode adds on top of the core: its frame handling and its status texts.
class IFskFrameLayer {
public:
    virtual ~IFskFrameLayer() = default;

    // The mode's frame dispatch, entered with the reader just behind the sync pattern of
    // state.syncType. Returns false, having read nothing, when fewer samples are buffered
    // (reader.BufferedSamples()) than the frame needs. The loop then calls it again for the same
    // sync once more samples have arrived; reader.FrameAttempt() counts the earlier calls for this
    // sync (0 on the first), so whatever a dispatch prints before its check is printed once.
    virtual bool ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) = 0;

    // The loop is about to search after a loss of sync: "No Sync" and "No Voice" by default.
    virtual void OnSearching(FskStatusTexts& texts) { texts.SetSearching(); }
    // The loop has reached its frame step (NXDN shows "Sync" here); nothing by default.
    virtual void OnFrameStep(FskStatusTexts& texts) { (void)texts; }
};

// The frame layers' view of the core: dibits, the look-back into the dibit buffer, the store's
// fill and threshold, the records, the printer and the status texts. It also collects the DMR
// scatter points (batches of 20) for the scatter sink.
class FskSymbolReader {
public:
    static constexpr int kScatterBatch = 20;
    static constexpr double kScatterXSpan = 32768.0;    // x of max minus x of min
    static constexpr double kScatterXOffset = 16384.0;  // x of max
    static constexpr int kScatterRows = 20;             // rows -4500 to 5000
    static constexpr double kScatterRowStep = 500.0;

    explicit FskSymbolReader(FskDecoderCore& core) : core_(core) {}
    FskSymbolReader(const FskSymbolReader&) = delete;
    FskSymbolReader& operator=(const FskSymbolReader&) = delete;

    // One symbol sliced into a dibit (fsk_get_dibit on the core's records).
    int GetDibit();
    // The count dibits before the current position, oldest first (count at most
    // FskDecoderState::kDibitStart); null otherwise.
    const int* PrecedingDibits(int count) const;
    int PrecedingDibit(int back) const;

    // Unread samples in the store.
    int BufferedSamples() const;
    // The read index at which the store next moves its unread samples to the front.
    void SetCompactionThreshold(int samples);
    int SamplesPerSymbol() const;
    // The sync type the frame is handled for, and the earlier calls of the dispatch for it.
    int SyncType() const;
    int FrameAttempt() const;

    FskDecoderOptions& Options();
    FskDecoderState& State();
    FskPrinter& Printer();
    FskStatusTexts& Texts();
    const FskModeTraits& Traits() const;

    // Scatter points go to the sink (null: no points are computed).
    void SetScatterSink(IScatterSink* sink) { scatter_ = sink; }
    void SetScatterSeed(std::uint32_t seed) { rand_.Seed(seed); }
    // The point of one sliced symbol; skipped when max <= min (no scale exists).
    void AddScatterPoint(int symbol, const FskDecoderState& state);

private:
    friend int fsk_get_dibit(FskSymbolReader& reader, const FskDecoderOptions& options, FskDecoderState& state);

    FskDecoderCore& core_;
    IScatterSink* scatter_ = nullptr;
    int batchPos_ = 0;
    std::array<double, kScatterBatch> x_{};
    std::array<double, kScatterBatch> y_{};
    platform::Rand15 rand_;
};

// The symbols of the level tracker's window: options.levelWindow within 2..kWindowStorage.
inline int fsk_level_window(const FskDecoderOptions& options) {
    return std::clamp(options.levelWindow, 2, FskDecoderState::kWindowStorage);
}

// Reads one symbol with the have-sync flag set, tracks the levels, slices the symbol into a dibit
// (1 = +3, 0 = +1, 2 = -1, 3 = -3), stores it in the dibit buffer and returns it.
int fsk_get_dibit(FskSymbolReader& reader, const FskDecoderOptions& options, FskDecoderState& state);

// The sync search of every mode, as the decoder's traits say: up to 1800 symbols; returns the sync
// type, or -1 when none was found.
int dmr_frame_sync(FskDecoderCore& decoder, const FskDecoderOptions& options, FskDecoderState& state);

class FskDecoderCore : public IFskSampleInput {
public:
    explicit FskDecoderCore(const FskModeTraits& traits, IFskFrameLayer* layer = nullptr);
    ~FskDecoderCore() override = default;
    FskDecoderCore(const FskDecoderCore&) = delete;
    FskDecoderCore& operator=(const FskDecoderCore&) = delete;

    // Set before the decoder is driven. A null layer handles every frame by reading nothing.
    void SetFrameLayer(IFskFrameLayer* layer) { layer_ = layer; }
    void SetScatterSink(IScatterSink* sink) { reader_.SetScatterSink(sink); }
    void SetPrinterOutput(std::FILE* out) { printer_.SetOutput(out); }
    void BindStatus(DecoderStatus<SyncVoiceTexts>* holder) { texts_.Bind(holder); }

    // fsk_init_options, fsk_init_state and the sample store for the current traits. Returns 1 when
    // ready, 0 when a buffer could not be allocated: the decoder then drops whatever it is given.
    int Init();
    // Init for a decoder that plays voice: the state keeps the voice layer and one set of its
    // parameter sets (made on the first call), which every loss of sync re-initialises.
    int InitWithVoice(IAmbeVoiceDecoder& voice);
    bool Ready() const { return ready_; }

    // IFskSampleInput: append the samples behind the unread ones, then ProcessSamples.
    void AppendAndProcess(const std::int32_t* samples, int count) override;
    void FeedAudio(const std::int32_t* samples, int count) override;

    // Appends samples (what does not fit is dropped and counted); returns how many were stored.
    int Append(const std::int32_t* samples, int count);
    // Consumes the buffered samples as far as they go; resumes where it stopped on the next call.
    void ProcessSamples();

    // Reads one symbol's worth of samples and returns the symbol value. With haveSync false (the
    // search) the timing is corrected from the jitter of the previous symbol, so a symbol may take
    // one sample more or one fewer than samples-per-symbol.
    int GetSymbol(const FskDecoderOptions& options, FskDecoderState& state, bool haveSync);

    // The mode record to use from the next ProcessSamples on (the NXDN rate switch). Any thread.
    void RequestTraits(const FskModeTraits& traits) { pending_.store(&traits, std::memory_order_release); }
    const FskModeTraits& Traits() const { return *traits_; }

    // Samples a sync search may take: one more than samples-per-symbol for each of its symbols.
    int SearchSamplesNeeded() const;

    FskDecoderOptions& Options() { return options_; }
    FskDecoderState& State() { return state_; }
    const FskDecoderState& State() const { return state_; }
    FskSampleStore& Store() { return store_; }
    const FskSampleStore& Store() const { return store_; }
    FskSymbolReader& Reader() { return reader_; }
    FskPrinter& Printer() { return printer_; }
    FskStatusTexts& Texts() { return texts_; }
    int FrameAttempt() const { return frameAttempt_; }
    bool FramePending() const { return framePending_; }
    // Samples dropped because they did not fit the store or arrived before Init succeeded.
    std::int64_t DroppedSamples() const { return store_.Dropped() + droppedUnready_; }

private:
    void ApplyPendingTraits();
    void ApplyTraits(const FskModeTraits& traits);
    int Shape(int sample, const FskDecoderOptions& options, const FskDecoderState& state);
    // The search with its compaction threshold and the decision levels that follow it.
    void Search();

    const FskModeTraits* traits_;
    std::atomic<const FskModeTraits*> pending_{nullptr};
    IFskFrameLayer* layer_;
    FskDecoderOptions options_;
    FskDecoderState state_;
    FskSampleStore store_;
    FskSymbolReader reader_{*this};
    FskPrinter printer_;
    FskStatusTexts texts_;
    FskShapingFilter rrc61_;
    FskShapingFilter nxdn135_;
    bool ready_ = false;
    bool framePending_ = true;
    bool frameDone_ = false;
    int frameAttempt_ = 0;
    std::int64_t droppedUnready_ = 0;
};
