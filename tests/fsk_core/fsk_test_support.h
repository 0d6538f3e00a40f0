#pragma once
// Shared pieces of the four-level FSK core tests: symbol streams built in the test (each symbol held
// for a whole symbol period), a captured printer stream and a frame layer that records every call.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "decoders/digivoice/fsk_core.h"
#include "signal/dsp/int32_sample.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/gen/nxdn_signal.h"
#include "tests/support/memory_stream.h"

namespace fsk_test {

// The symbol of a dibit: 01 -> +3, 00 -> +1, 10 -> -1, 11 -> -3.
inline int DibitLevel(int dibit) {
    switch (dibit & 3) {
        case 1: return 3;
        case 0: return 1;
        case 2: return -1;
        default: return -3;
    }
}

// Each sign held for sps samples: '1' at +outer, '3' at -outer.
inline void AppendSigns(std::vector<std::int32_t>& out, std::string_view signs, int sps, int outer) {
    for (char c : signs) out.insert(out.end(), static_cast<std::size_t>(sps), c == '1' ? outer : -outer);
}


struct FrameCall {
    int syncType = -1;
    int attempt = 0;
    int samplesPerSymbol = 0;
    std::int64_t consumedAtEntry = 0;   // samples the core had read when the dispatch was entered
    bool handled = false;
    std::vector<int> dibits;           // read through the reader when handled
};

// Records each dispatch. A frame reads dibitsPerFrame dibits through the reader when that many
// symbols are buffered, else it returns false having read nothing.
class RecordingLayer : public IFskFrameLayer {
public:
    explicit RecordingLayer(int dibitsPerFrame = 0) : dibitsPerFrame(dibitsPerFrame) {}

    bool ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) override {
        FrameCall call;
        call.syncType = state.syncType;
        call.attempt = reader.FrameAttempt();
        call.samplesPerSymbol = reader.SamplesPerSymbol();
        call.consumedAtEntry = core ? core->Store().Consumed() : 0;
        EXPECT_EQ(state.syncType, reader.SyncType());
        EXPECT_EQ(&options, &reader.Options());
        if (onEntry) onEntry(reader);
        const int need = reader.SamplesPerSymbol() * dibitsPerFrame;
        if (reader.BufferedSamples() < need) {
            calls.push_back(call);
            return false;
        }
        reader.SetCompactionThreshold(need > 0 ? need : 1);
        state.SetFrameReferences();
        call.handled = true;
        for (int i = 0; i < dibitsPerFrame; ++i) call.dibits.push_back(reader.GetDibit());
        calls.push_back(std::move(call));
        return true;
    }
    void OnSearching(FskStatusTexts& texts) override {
        ++searching;
        IFskFrameLayer::OnSearching(texts);
    }
    void OnFrameStep(FskStatusTexts& texts) override {
        ++frameSteps;
        IFskFrameLayer::OnFrameStep(texts);
    }

    std::vector<FrameCall> Handled() const {
        std::vector<FrameCall> out;
        for (const FrameCall& c : calls)
            if (c.handled) out.push_back(c);
        return out;
    }

    int dibitsPerFrame = 0;
    FskDecoderCore* core = nullptr;
    std::function<void(FskSymbolReader&)> onEntry;
    std::vector<FrameCall> calls;
    int searching = 0;
    int frameSteps = 0;
};

// A core of the mode with a recording layer, initialised, printing into its own capture.
struct CoreRig {
    explicit CoreRig(const FskModeTraits& traits, int dibitsPerFrame = 0)
        : layer(dibitsPerFrame), core(traits, &layer) {
        layer.core = &core;
        core.SetPrinterOutput(out.File());
        EXPECT_EQ(core.Init(), 1);
    }
    MemoryStream out;
    RecordingLayer layer;
    FskDecoderCore core;
};

// Feeds samples in blocks of the given size through the decode thread's entry (or FeedAudio).
inline void FeedInBlocks(FskDecoderCore& core, const std::vector<std::int32_t>& samples, std::size_t block,
                         bool soundCard = false) {
    for (std::size_t at = 0; at < samples.size(); at += block) {
        const int n = static_cast<int>(std::min(block, samples.size() - at));
        if (soundCard)
            core.FeedAudio(samples.data() + at, n);
        else
            core.AppendAndProcess(samples.data() + at, n);
    }
}

// ---- Generated signals ----------------------------------------------------------------------

inline gen::Fsk4Mode GenMode(FskMode mode) {
    switch (mode) {
        case FskMode::Dmr: return gen::Fsk4Mode::Dmr;
        case FskMode::Dpmr: return gen::Fsk4Mode::Dpmr;
        case FskMode::Nxdn48: return gen::Fsk4Mode::Nxdn48;
        case FskMode::Nxdn96: return gen::Fsk4Mode::Nxdn96;
    }
    return gen::Fsk4Mode::Dmr;
}

// The decode thread's scale of the mode's ring-3 values.
inline double DecodeScale(FskMode mode) {
    return (mode == FskMode::Dmr || mode == FskMode::Nxdn48) ? 131072.0 : 16384.0;
}

// The generated ring-3 samples of the dibits as the decode thread hands them to the decoder.
inline std::vector<std::int32_t> Ring3Ints(const std::vector<std::uint8_t>& dibits, FskMode mode,
                                           const gen::Fsk4Impairments& impairments = {}) {
    gen::Fsk4Options options;
    options.mode = GenMode(mode);
    options.impairments = impairments;
    const std::vector<double> ring3 = gen::Fsk4Ring3(dibits, options);
    std::vector<std::int32_t> out(ring3.size());
    const double scale = DecodeScale(mode);
    for (std::size_t i = 0; i < ring3.size(); ++i) out[i] = TruncToInt32(ring3[i] * scale);
    return out;
}

// The first 18 symbols of a generated NXDN frame: the frame sync word and the scrambled link
// information.
inline std::vector<std::uint8_t> NxdnSyncDibits(const gen::NxdnLich& lich, bool inverted) {
    gen::NxdnStreamBuilder builder(gen::NxdnRate::Nxdn48);
    gen::NxdnFrameSpec spec;
    spec.kind = lich.option == 0 ? gen::NxdnFrameKind::Data : gen::NxdnFrameKind::Voice;
    spec.lich = lich;
    spec.invertPolarity = inverted;
    builder.AddFrame(spec);
    const auto& d = builder.Dibits();
    return std::vector<std::uint8_t>(d.begin(), d.begin() + gen::kNxdnFswDibits + gen::kNxdnLichDibits);
}

inline void AppendDibits(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& from) {
    for (std::uint8_t d : from) to.push_back(d);
}

inline std::vector<std::uint8_t> RandomDibits(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> d(0, 3);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    for (auto& x : out) x = static_cast<std::uint8_t>(d(rng));
    return out;
}

// A channel of back-to-back DMR data bursts: per 144-symbol period 12 CACH and 54 information
// dibits, the BS-sourced data sync word, 54 information dibits (all but the sync random), and
// after the last burst the 66 dibits that a data-burst handler reads beyond it. syncEnds gets the
// index (in the returned dibits) just behind each sync word.
inline std::vector<std::uint8_t> DmrDataChannel(int bursts, std::uint32_t seed, std::vector<std::size_t>* syncEnds = nullptr) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> dibits;
    const std::vector<std::uint8_t> sync = gen::WordDibits(gen::kDmrBsDataSync, 24);
    for (int b = 0; b < bursts; ++b) {
        auto head = RandomDibits(rng, 66);
        dibits.insert(dibits.end(), head.begin(), head.end());
        dibits.insert(dibits.end(), sync.begin(), sync.end());
        if (syncEnds) syncEnds->push_back(dibits.size());
        auto tail = RandomDibits(rng, 54);
        dibits.insert(dibits.end(), tail.begin(), tail.end());
    }
    auto after = RandomDibits(rng, 66);
    dibits.insert(dibits.end(), after.begin(), after.end());
    return dibits;
}

}  // namespace fsk_test
