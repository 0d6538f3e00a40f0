#include "tests/dpmr_nxdn/fsk_feed.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "decoders/digivoice/voice/ambe_voice.h"
#include "signal/dsp/int32_sample.h"

namespace fsktest {

std::vector<std::int32_t> DecoderSamples(const std::vector<double>& ring3, double scale, int tail) {
    std::vector<std::int32_t> out;
    out.reserve(ring3.size() + static_cast<std::size_t>(tail));
    for (double x : ring3) out.push_back(TruncToInt32(x * scale));
    out.insert(out.end(), static_cast<std::size_t>(tail), 0);
    return out;
}

std::vector<std::int32_t> DecoderSamples(const std::vector<std::uint8_t>& dibits, gen::Fsk4Mode mode, double scale,
                                         const gen::Fsk4Impairments& impairments, int tail) {
    gen::Fsk4Options options;
    options.mode = mode;
    options.impairments = impairments;
    return DecoderSamples(dibits, options, scale, tail);
}

std::vector<std::int32_t> DecoderSamples(const std::vector<std::uint8_t>& dibits, const gen::Fsk4Options& options,
                                         double scale, int tail) {
    return DecoderSamples(gen::Fsk4Ring3(dibits, options), scale, tail);
}

const char* ChunkingName(Chunking c) {
    switch (c) {
        case Chunking::Ring3Blocks: return "ring-3 blocks";
        case Chunking::SoundCardCalls: return "sound-card calls";
        case Chunking::OneBlock: return "one block";
    }
    return "?";
}

void Feed(FskDecoderCore& decoder, const std::vector<std::int32_t>& samples, Chunking chunking,
          const std::function<void()>& afterEach) {
    const int total = static_cast<int>(samples.size());
    auto look = [&] {
        if (afterEach) afterEach();
    };
    switch (chunking) {
        case Chunking::Ring3Blocks:
            for (int at = 0; at < total; at += kRing3Block) {
                decoder.AppendAndProcess(samples.data() + at, std::min(kRing3Block, total - at));
                look();
            }
            break;
        case Chunking::SoundCardCalls:
            for (int at = 0; at < total; at += kSoundCardBlock) {
                decoder.FeedAudio(samples.data() + at, std::min(kSoundCardBlock, total - at));
                look();
            }
            break;
        case Chunking::OneBlock:
            decoder.AppendAndProcess(samples.data(), total);
            look();
            break;
    }
}

void SeenTexts::Look(const DecoderStatus<SyncVoiceTexts>& status) {
    const SyncVoiceTexts t = status.CopyStatus();
    sync.insert(std::string(t.sync.View()));
    voice.insert(std::string(t.voice.View()));
}

std::vector<float> DrainFirstSamples(CBlockRing& ring) {
    std::vector<float> firsts;
    float block[kAmbeFrameSamples];
    while (ring.PopBlock(block, sizeof block, 0)) firsts.push_back(block[0]);
    return firsts;
}

RecordedFrame ToRecorded(const gen::AmbeFrame& frame) {
    RecordedFrame out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 24; ++c) out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = frame.bits[r][c];
    return out;
}

std::string FrameDiff(const std::vector<RecordedFrame>& got, const std::vector<RecordedFrame>& want) {
    std::ostringstream diff;
    if (got.size() != want.size()) diff << got.size() << " frames instead of " << want.size() << "; ";
    const std::size_t n = std::min(got.size(), want.size());
    int shown = 0;
    for (std::size_t i = 0; i < n && shown < 8; ++i) {
        if (got[i] == want[i]) continue;
        ++shown;
        diff << "frame " << i << " differs at";
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 24; ++c)
                if (got[i][static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != want[i][static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    diff << " " << r << ":" << c;
        diff << "; ";
    }
    return diff.str();
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace fsktest
