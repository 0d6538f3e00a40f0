/*
 * Recovers four-level symbols from buffered samples, slices them into dibits, and alternates
 * between searching for a sync and running the mode's frame layer. ProcessSamples drives this and
 * returns when the store runs short, keeping its place in members for the next call. GetSymbol
 * serves both phases, with timing correction only outside sync. Levels, jitter and the last sample
 * carry over in the shared state, so symbols have to be read in sequence. Init must succeed before
 * samples are accepted.
 */
#include "decoders/digivoice/fsk_core.h"

#include <algorithm>

// ---- Symbol reader -------------------------------------------------------------------------

int FskSymbolReader::GetDibit() { return fsk_get_dibit(*this, core_.Options(), core_.State()); }
const int* FskSymbolReader::PrecedingDibits(int count) const { return core_.State().PrecedingDibits(count); }
int FskSymbolReader::PrecedingDibit(int back) const { return core_.State().PrecedingDibit(back); }
int FskSymbolReader::BufferedSamples() const { return core_.Store().Fill(); }
void FskSymbolReader::SetCompactionThreshold(int samples) { core_.Store().SetThreshold(samples); }
int FskSymbolReader::SamplesPerSymbol() const { return core_.Store().SamplesPerSymbol(); }
int FskSymbolReader::SyncType() const { return core_.State().syncType; }
int FskSymbolReader::FrameAttempt() const { return core_.FrameAttempt(); }
FskDecoderOptions& FskSymbolReader::Options() { return core_.Options(); }
FskDecoderState& FskSymbolReader::State() { return core_.State(); }
FskPrinter& FskSymbolReader::Printer() { return core_.Printer(); }
FskStatusTexts& FskSymbolReader::Texts() { return core_.Texts(); }
const FskModeTraits& FskSymbolReader::Traits() const { return core_.Traits(); }

void FskSymbolReader::AddScatterPoint(int symbol, const FskDecoderState& state) {
    if (!scatter_) return;
    // Without a spread between the levels there is no scale to place the point on.
    if (state.max <= state.min) return;
    // Converting before subtracting avoids integer overflow. With max 8000 and min -8000, a symbol
    // of 8000 lands at x = 16384, 0 at 0 and -8000 at -16384.
    const double span = static_cast<double>(state.max) - static_cast<double>(state.min);
    x_[static_cast<std::size_t>(batchPos_)] =
        kScatterXSpan / span * (static_cast<double>(symbol) - static_cast<double>(state.max)) + kScatterXOffset;
    // The points are spread over 20 rows so that the four levels show as bands.
    y_[static_cast<std::size_t>(batchPos_)] = (10 - rand_.Next() % kScatterRows) * kScatterRowStep;
    // Points go out in full batches; a partial one waits here for later symbols.
    if (++batchPos_ == kScatterBatch) {
        scatter_->AddPoints(x_.data(), y_.data(), kScatterBatch);
        batchPos_ = 0;
    }
}

int fsk_get_dibit(FskSymbolReader& reader, const FskDecoderOptions& options, FskDecoderState& state) {
    // Cleared first, so that afterwards it holds the level crossings of this symbol alone.
    state.flipCount = 0;
    const int symbol = reader.core_.GetSymbol(options, state, true);
    const int window = fsk_level_window(options);
    // An index left from a longer window would otherwise write outside the part that is sorted
    // below.
    if (state.windowIndex < 0 || state.windowIndex >= window) state.windowIndex = 0;
    state.symbolWindow[static_cast<std::size_t>(state.windowIndex)] = symbol;
    if (state.modulation == FskModulation::Qpsk) {
        std::array<int, FskDecoderState::kWindowStorage> sorted;
        std::copy_n(state.symbolWindow.begin(), window, sorted.begin());
        std::sort(sorted.begin(), sorted.begin() + window);
        // Averaging the two lowest and the two highest symbols halves the pull of a single
        // outlier: -9000 and -7000 give -8000. The window is at least 2, so both indices exist.
        // The present symbol is already in the window and thus affects its own slicing.
        const int lmin = (sorted[0] + sorted[1]) / 2;
        const int lmax = (sorted[static_cast<std::size_t>(window - 1)] + sorted[static_cast<std::size_t>(window - 2)]) / 2;
        state.PushRingLevels(lmin, lmax, options.levelAverages);
        state.RecomputeDecisionLevels();
    } else {
        // C4FM and GFSK levels change only at a sync.
        state.maxref = state.max;
        state.minref = state.min;
    }
    state.windowIndex = (state.windowIndex + 1) % window;

    int dibit;
    // With center 0, umid 5000 and lmid -5000, the symbols 6000, 3000, -3000 and -6000 give 1, 0,
    // 2 and 3. A symbol equal to center falls in the lower half and gives 2.
    if (symbol > state.center)
        dibit = symbol > state.umid ? 1 : 0;   // +3 : +1
    else
        dibit = symbol < state.lmid ? 3 : 2;   // -3 : -1
    state.StoreDibit(dibit);
    if (reader.core_.Traits().scatter) reader.AddScatterPoint(symbol, state);
    return dibit;
}

// ---- Decoder core --------------------------------------------------------------------------

FskDecoderCore::FskDecoderCore(const FskModeTraits& traits, IFskFrameLayer* layer)
    : traits_(&traits), layer_(layer), rrc61_(kFskRrc61HalfTaps), nxdn135_(kFskNxdn135HalfTaps) {}

int FskDecoderCore::Init() {
    // A switch requested earlier has to be taken first, because the options, state and store below
    // are all set up from traits_.
    ApplyPendingTraits();
    ready_ = false;
    fsk_init_options(options_, *traits_);
    if (!fsk_init_state(state_, *traits_)) return 0;
    if (!store_.Allocate()) {
        // A failed Init should not hold on to the dibit buffer; clear alone would keep its
        // capacity.
        state_.dibits.clear();
        state_.dibits.shrink_to_fit();
        return 0;
    }
    store_.SetSamplesPerSymbol(traits_->samplesPerSymbol);
    store_.SetThreshold(traits_->samplesPerSymbol * kFskSearchSymbols);
    rrc61_.Clear();
    nxdn135_.Clear();
    framePending_ = true;
    frameDone_ = false;
    frameAttempt_ = 0;
    ready_ = true;
    return 1;
}

int FskDecoderCore::InitWithVoice(IAmbeVoiceDecoder& voice) {
    state_.voiceDecoder = &voice;
    // Made once; a repeated call reuses the same parameter set.
    if (!state_.voiceParams) state_.voiceParams = voice.NewParams();
    return Init();
}

int FskDecoderCore::Append(const std::int32_t* samples, int count) {
    if (count <= 0 || !samples) return 0;
    // Counted apart from the store's own losses; DroppedSamples adds the two.
    if (!ready_) {
        droppedUnready_ += count;
        return 0;
    }
    return store_.Append(samples, count);
}

void FskDecoderCore::AppendAndProcess(const std::int32_t* samples, int count) {
    Append(samples, count);
    ProcessSamples();
}

// The qualified name bypasses virtual dispatch, so an override of AppendAndProcess in a derived
// class is not run for this input.
void FskDecoderCore::FeedAudio(const std::int32_t* samples, int count) { FskDecoderCore::AppendAndProcess(samples, count); }

void FskDecoderCore::ApplyPendingTraits() {
    // The exchange takes and clears the request in one step, so it is applied once. Of several
    // requests made between two calls, the last one wins. Acquire pairs with the release in
    // RequestTraits, making the record's contents visible here.
    const FskModeTraits* traits = pending_.exchange(nullptr, std::memory_order_acq_rel);
    if (traits) ApplyTraits(*traits);
}

void FskDecoderCore::ApplyTraits(const FskModeTraits& traits) {
    // Only the address is kept, so the record must outlive its use. The sample rate per symbol
    // goes to both store and state: fill checks use the store's copy and GetSymbol the state's,
    // and a mismatch would let reads outrun the check.
    traits_ = &traits;
    fsk_set_mode_options(options_, traits);
    store_.SetSamplesPerSymbol(traits.samplesPerSymbol);
    state_.samplesPerSymbol = traits.samplesPerSymbol;
    state_.symbolCentre = traits.symbolCentre;
    state_.modulation = traits.startModulation;
}

// For 1800 symbols of 20 samples this gives 37,800 rather than 36,000.
int FskDecoderCore::SearchSamplesNeeded() const {
    // A symbol of the search takes one sample more when its timing is corrected.
    return (store_.SamplesPerSymbol() + 1) * kFskSearchSymbols;
}

int FskDecoderCore::Shape(int sample, const FskDecoderOptions& options, const FskDecoderState& state) {
    // The filter is used from the first sync of the mode on.
    if (!options.useFilter || !FskTypeIn(traits_->filterAfterTypes, state.lastSyncType)) return sample;
    switch (traits_->shaping) {
        case FskShaping::Rrc61: return dmr_rrc_filter(rrc61_, sample);
        case FskShaping::Nxdn135: return dmr_rrc_filter(nxdn135_, sample);
        case FskShaping::None: break;
    }
    return sample;
}

int FskDecoderCore::GetSymbol(const FskDecoderOptions& options, FskDecoderState& state, bool haveSync) {
    const int sps = state.samplesPerSymbol;
    const int c = state.symbolCentre;
    const FskModulation mod = state.modulation;
    // The outer limits lie a quarter beyond the reference levels: a maxref of 8000 gives 10000.
    const double upper = state.maxref * 1.25;
    const double lower = state.minref * 1.25;
    int sum = 0;
    int count = 0;
    for (int i = 0; i < sps; ++i) {
        if (i == 0 && !haveSync) {
            // Timing: the first crossing of the previous symbol shows whether this one starts a
            // sample early (take one more, i = -1) or late (take one fewer, i = 1).
            const int j = state.jitter;
            // At 20 samples per symbol, a crossing at 8 makes this symbol 21 samples long, one at
            // 12 makes it 19, and one at 5 leaves it at 20.
            if (sps == 20) {
                if (j >= 7 && j <= 10) i = -1;
                else if (j >= 11 && j <= 14) i = 1;
            } else if (mod == FskModulation::Qpsk) {
                if (j >= 0 && j < c) i = 1;
                else if (j > c && j < 10) i = -1;
            } else if (mod == FskModulation::Gfsk) {
                if (j >= c - 1 && j <= c) i = -1;
                else if (j >= c + 1 && j <= c + 2) i = 1;
            } else {
                if (j > 0 && j <= c) i = -1;
                else if (j > c && j < sps) i = 1;
            }
            // Must be cleared here: after i = -1 the loop reaches i = 0 and enters this block
            // again, and an old value would add another sample each time without end.
            state.jitter = -1;
        }

        // There is no fill check at this point; the caller must have made sure that the samples
        // are there.
        int sample = Shape(store_.Read(), options, state);
        // Clipping before the averaging keeps a spike from pulling the symbol beyond the levels
        // measured at the sync.
        if (haveSync && mod == FskModulation::C4fm) {
            if (sample > state.max) sample = state.max;
            else if (sample < state.min) sample = state.min;
        }

        const int last = state.lastSample;
        // Crossings of center and of the outer limits are counted; jitter keeps the first one that
        // suits the modulation. Qpsk takes it from an outer limit, the others from center. Outside
        // Qpsk, a jump from below center straight past upper leaves jitter unset.
        if (sample > state.center) {
            if (last < state.center) ++state.flipCount;
            if (sample > upper) {
                if (last < upper) {
                    ++state.flipCount;
                    if (mod == FskModulation::Qpsk && state.jitter < 0) state.jitter = i;
                }
            } else if (state.jitter < 0 && last < state.center && mod != FskModulation::Qpsk) {
                state.jitter = i;
            }
        } else {
            if (last > state.center) ++state.flipCount;
            if (sample < lower) {
                if (last > lower) {
                    ++state.flipCount;
                    if (mod == FskModulation::Qpsk && state.jitter < 0) state.jitter = i;
                }
            } else if (state.jitter < 0 && last > state.center && mod != FskModulation::Qpsk) {
                state.jitter = i;
            }
        }

        // The averaging window around the symbol centre. With 20 samples per symbol both rules
        // apply, so samples 9 and 11 count twice.
        if (sps == 20 && i >= 9 && i <= 11) {
            sum += sample;
            ++count;
        }
        if (sps == 5) {
            if (i == 2) {
                sum += sample;
                ++count;
            }
        } else if (mod == FskModulation::C4fm) {
            // C4FM averages four samples, so c = 4 takes 3 to 6. The other modulations take just
            // the two beside the centre.
            if (i >= c - 1 && i <= c + 2) {
                sum += sample;
                ++count;
            }
        } else if (i == c - 1 || i == c + 1) {
            sum += sample;
            ++count;
        }
        // Kept across symbols, so a crossing between the last sample of one and the first of the
        // next is still seen.
        state.lastSample = sample;
    }
    return count > 0 ? sum / count : 0;
}

void FskDecoderCore::Search() {
    // A frame may have raised the threshold for its own length, so each search sets it back.
    store_.SetThreshold(store_.SamplesPerSymbol() * kFskSearchSymbols);
    state_.syncType = dmr_frame_sync(*this, options_, state_);
    state_.RecomputeDecisionLevels();
    frameAttempt_ = 0;
}

void FskDecoderCore::ProcessSamples() {
    // A rate switch takes effect here, never between a fill check and what it guards.
    ApplyPendingTraits();
    if (!ready_) return;
    const int minimum = traits_->minimumFill;
    if (store_.Fill() <= minimum) return;
    do {
        if (state_.syncType == kFskSyncNone) {
            // Also runs on every call that returns below for lack of samples, so it has to bear
            // repetition.
            fsk_lost_sync(options_, state_);
            if (layer_) layer_->OnSearching(texts_);
            else texts_.SetSearching();
            if (store_.Fill() < SearchSamplesNeeded()) return;
            Search();
            // In a do-while loop, continue goes to the condition, so the fill is tested again
            // before another search.
            if (state_.syncType == kFskSyncNone) continue;
        }
        if (layer_) layer_->OnFrameStep(texts_);
        // False when this sync's frame was already handled and only the next search was short of
        // samples; running it again would consume symbols belonging to what follows.
        if (framePending_) {
            frameDone_ = layer_ ? layer_->ProcessFrame(reader_, options_, state_) : true;
            // Too few samples for the frame: nothing was read, so the frame is tried again for the
            // same sync once the next samples are in.
            if (!frameDone_) {
                ++frameAttempt_;
                return;
            }
        }
        if (store_.Fill() < SearchSamplesNeeded()) {
            // The next call searches for the next sync without re-running this frame.
            framePending_ = false;
            return;
        }
        // Searches directly behind the frame with the sync state still in place; fsk_lost_sync
        // follows only if this search finds nothing.
        Search();
        framePending_ = true;
    } while (store_.Fill() > minimum);
}
