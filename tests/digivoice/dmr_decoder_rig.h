#pragma once
// A DMR decoder wired for the tests: the recording voice layer, its own call table, an audio ring
// that the rig empties after every feed (so that no block is dropped), the printer in memory, the
// log in a private folder and a scatter sink that keeps the sliced symbols. Streams come from the
// DMR generator (tests/gen), as the decode thread feeds them (ring-3 doubles x 131,072 in blocks of
// 16,384) or as the sound-card path does (sound-card floats x 4096 in calls of 4096).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decoders/digivoice/dmr_decoder.h"
#include "signal/core/block_ring.h"
#include "signal/dsp/int32_sample.h"
#include "tests/ambe_voice/recording_voice_decoder.h"
#include "tests/gen/dmr_signal.h"
#include "tests/gen/fsk4_modulator.h"
#include "tests/support/memory_stream.h"
#include "tests/support/temp_dir.h"

namespace dmrtest {

// The decode thread's scale for DMR.
inline constexpr double kDecodeScale = 131072.0;
inline constexpr std::size_t kDecodeBlock = 16384;
inline constexpr std::size_t kSoundCardBlock = 4096;
// Zeros after a stream, so that the loop gets past the last frame and its search ends.
inline constexpr std::size_t kTrailingZeros = 30000;

class SymbolScatter : public IScatterSink {
public:
    bool AddPoints(const double* x, const double* y, int n) override {
        for (int i = 0; i < n; ++i) {
            xs.push_back(x[i]);
            ys.push_back(y ? y[i] : 0.0);
        }
        return true;
    }
    std::vector<double> xs, ys;
};

// The integers the decode thread hands over, a stream's ring-3 form followed by zeros.
inline std::vector<std::int32_t> DecodeInts(const std::vector<double>& ring3, std::size_t zeros = kTrailingZeros) {
    std::vector<std::int32_t> out;
    out.reserve(ring3.size() + zeros);
    for (double x : ring3) out.push_back(TruncToInt32(x * kDecodeScale));
    out.insert(out.end(), zeros, 0);
    return out;
}

// A whole stream as samples for the decoder: generated dibits through the modulator.
inline std::vector<std::int32_t> StreamInts(const std::vector<std::uint8_t>& dibits, const gen::Fsk4Options& options = {},
                                            std::size_t zeros = kTrailingZeros) {
    return DecodeInts(gen::Fsk4Ring3(dibits, options), zeros);
}

// The stream's symbols without pulse shaping: each dibit's level held for one symbol period (10
// samples) at the decode thread's scale (one level unit = the inner deviation, 648 Hz, 1042 after
// the scale), behind an unmodulated lead. With no intersymbol interference the symbol recovery
// slices every symbol right, so what the frame layer makes of them can be compared bit for bit.
inline constexpr int kHeldLevelUnit = 1042;
inline constexpr int kSamplesPerSymbol = 10;
inline std::vector<std::int32_t> HeldInts(const std::vector<std::uint8_t>& dibits, std::size_t zeros = kTrailingZeros) {
    std::vector<std::int32_t> out(8 * kSamplesPerSymbol, 0);
    out.reserve(out.size() + dibits.size() * kSamplesPerSymbol + zeros);
    for (std::uint8_t d : dibits) out.insert(out.end(), kSamplesPerSymbol, gen::Fsk4Level(d) * kHeldLevelUnit);
    out.insert(out.end(), zeros, 0);
    return out;
}

struct Rig {
    explicit Rig(bool withTable = true) {
        dec.SetCallTable(withTable ? &table : nullptr);
        dec.SetAudioRing(&ring);
        dec.SetPrinterOutput(out.File());
        dec.SetScatterSink(&scatter);
        dec.Reader().SetScatterSeed(1);
        dec.SetLogPath(dir.File("DMRLog.txt"));
        EXPECT_EQ(dec.Init(), 1);
    }

    // Empties the audio ring: the first sample of each block, and whether the rest of its first 160
    // are the same and the samples after them 0.
    void Drain() {
        std::vector<float> block(kAudioSlotBytes / sizeof(float));
        while (ring.PopBlock(block.data(), kAudioSlotBytes, 0)) {
            played.push_back(block[0]);
            bool whole = true;
            for (std::size_t i = 0; i < block.size(); ++i)
                if (block[i] != (i < 160 ? block[0] : 0.0f)) whole = false;
            if (!whole) ++malformedBlocks;
        }
    }
    // The decode thread's way: blocks through AppendAndProcess.
    void Feed(const std::vector<std::int32_t>& samples, std::size_t block = kDecodeBlock) {
        for (std::size_t at = 0; at < samples.size(); at += block) {
            const int n = static_cast<int>(std::min(block, samples.size() - at));
            dec.AppendAndProcess(samples.data() + at, n);
            Drain();
        }
    }
    // The sound-card way: FeedAudio with 4096 at a time.
    void FeedSoundCard(const std::vector<std::int32_t>& samples, std::size_t block = kSoundCardBlock) {
        for (std::size_t at = 0; at < samples.size(); at += block) {
            const int n = static_cast<int>(std::min(block, samples.size() - at));
            dec.FeedAudio(samples.data() + at, n);
            Drain();
        }
    }
    std::vector<DmrCallTable::Row> Rows() {
        std::vector<DmrCallTable::Row> rows;
        table.CopyChanged(rows);
        return rows;
    }
    std::string Log() const { return ReadBytes(dir.File("DMRLog.txt")); }
    bool LogExists() const { return FileExists(dir.File("DMRLog.txt")); }

    TempDir dir;
    RecordingVoiceDecoder voice;
    DmrCallTable table;
    CBlockRing ring{kAudioSlotBytes};
    MemoryStream out;
    SymbolScatter scatter;
    CDmrDecoder dec{voice};
    std::vector<float> played;
    int malformedBlocks = 0;
};

// The frame array of a generated frame, as the recording voice layer keeps it.
inline RecordingVoiceDecoder::Frame FrameOf(const gen::AmbeFrame& f) { return RecordingVoiceDecoder::ToFrame(f.bits); }

// The frames a call sends, in order, as the recording layer would keep them.
inline std::vector<RecordingVoiceDecoder::Frame> CallFrames(const gen::DmrSent& sent, int call, int from = 0) {
    const gen::DmrCallRecord& c = sent.calls[static_cast<std::size_t>(call)];
    std::vector<RecordingVoiceDecoder::Frame> frames;
    for (int i = c.firstFrame + from; i < c.firstFrame + c.frameCount; ++i)
        frames.push_back(FrameOf(sent.frames[c.slot][static_cast<std::size_t>(i)]));
    return frames;
}

// The lines of a text (without their "\n"; a last line without one is left out).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at)) {
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

inline int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace dmrtest
