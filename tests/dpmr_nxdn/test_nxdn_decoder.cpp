// The NXDN decoder on generated NXDN48 and NXDN96 streams at the levels the decode thread delivers
// (+3 at 1,689 and 482): the frames after the levels have settled reach the voice layer as they
// were sent (the voice scrambling removed), with "Sync" and "V-Traffic"; a frame, voice or data,
// takes exactly its 174 symbols; a frame is handled only after a pattern of the same polarity;
// the rate switch takes effect when the decoder is next driven; the way the samples are handed
// over changes nothing.
//
// Where frames are compared bit for bit the stream is shaped by the root-raised-cosine pulse alone,
// a quarter symbol off the sample grid: the symbol recovery slices it without errors, so what is
// compared is the frame layer's work. With the mode's own shaping (the x / sin x boost on top) the
// symbol recovery leaves a few bit errors per voice frame; the tests of frame handling use that.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "decoders/digivoice/nxdn_decoder.h"
#include "tests/ambe_voice/recording_voice_decoder.h"
#include "tests/dpmr_nxdn/fsk_feed.h"
#include "tests/gen/nxdn_signal.h"

using namespace fsktest;

namespace {

// The sent AMBE frames of frames first.. of the stream (four each).
std::vector<RecordingVoiceDecoder::Frame> SentFrom(const gen::NxdnStreamBuilder& b, std::size_t first) {
    std::vector<RecordingVoiceDecoder::Frame> out;
    for (std::size_t f = first; f < b.Sent().frames.size(); ++f) {
        const gen::NxdnFrameRecord& r = b.Sent().frames[f];
        if (r.kind != gen::NxdnFrameKind::Voice) continue;
        for (int k = 0; k < 4; ++k) out.push_back(ToRecorded(b.Sent().voice[static_cast<std::size_t>(r.firstFrame + k)]));
    }
    return out;
}

struct Rate {
    gen::NxdnRate rate;
    double scale;
    int samplesPerSymbol;
    const char* name;
};
void PrintTo(const Rate& r, std::ostream* os) { *os << r.name; }
const Rate kNxdn48{gen::NxdnRate::Nxdn48, kScaleNxdn48, 20, "Nxdn48"};
const Rate kNxdn96{gen::NxdnRate::Nxdn96, kScaleNxdn96, 10, "Nxdn96"};

// An outbound data frame (the generator's default frame is voice).
gen::NxdnFrameSpec DataFrame() {
    gen::NxdnFrameSpec data;
    data.kind = gen::NxdnFrameKind::Data;
    data.lich = gen::kNxdnDataOutbound;
    return data;
}

// Frames that let the levels settle from their start values.
constexpr int kWarmUpFrames = 12;

class NxdnHarness {
public:
    explicit NxdnHarness(const Rate& rate) : rate_(rate) {
        EXPECT_EQ(decoder.Setup(), 1);
        decoder.ConfigureNxdn(rate.rate == gen::NxdnRate::Nxdn48);
        decoder.SetPrinterOutput(out.File());
        decoder.SetStatus(&status);
    }
    // The stream with clean symbols (see above), or with the mode's own shaping.
    void Run(const gen::NxdnStreamBuilder& b, bool modeShaping = false) {
        Feed(decoder, Samples(b, modeShaping), Chunking::Ring3Blocks, [this] { seen.Look(status); });
        text = out.Text();
    }
    std::vector<std::int32_t> Samples(const gen::NxdnStreamBuilder& b, bool modeShaping, double scaleFactor = 1.0,
                                      int tail = kTailSamples) const {
        gen::Fsk4Options options;
        options.mode = b.Mode();
        if (!modeShaping) {
            options.shaping = gen::Fsk4Shaping::kRootRaisedCosine;
            options.impairments.timingPhase = 0.25;
        }
        return DecoderSamples(b.Dibits(), options, rate_.scale * scaleFactor, tail);
    }
    std::vector<RecordingVoiceDecoder::Frame> LastHanded(std::size_t n) const {
        if (voice.frames.size() < n) return voice.frames;
        return {voice.frames.end() - static_cast<std::ptrdiff_t>(n), voice.frames.end()};
    }

    RecordingVoiceDecoder voice;
    CNxdnDecoder decoder{voice};
    StandaloneStatus<SyncVoiceTexts> status;
    MemoryStream out;
    std::string text;
    SeenTexts seen;

private:
    Rate rate_;
};

class NxdnRates : public ::testing::TestWithParam<Rate> {};

TEST_P(NxdnRates, VoiceFramesReachTheVoiceLayerAsSentAndTheRingInOrder) {
    NxdnHarness h(GetParam());
    CBlockRing ring(kAudioSlotBytes);
    h.decoder.SetAudioRing(&ring);
    h.voice.e0 = 2;  // the error text is not printed
    gen::NxdnStreamBuilder b(GetParam().rate);
    b.AddPreamble();
    gen::NxdnFrameSpec voice;
    b.AddFrames(kWarmUpFrames + 4, voice);
    b.AddFiller(100);
    h.Run(b);
    // The last four frames, after the levels have settled: 16 AMBE frames as sent.
    const std::vector<RecordingVoiceDecoder::Frame> sent = SentFrom(b, kWarmUpFrames);
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(FrameDiff(h.LastHanded(16), sent), "");
    // Every frame but the first (which only shows the polarity) was handled: four frames each.
    EXPECT_EQ(h.decoder.Frames().VoiceFrames(), kWarmUpFrames + 3);
    EXPECT_EQ(h.voice.frames.size(), 4u * (kWarmUpFrames + 3));
    const std::vector<std::string> lines = LinesWith(h.text, "VOICE");
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kWarmUpFrames + 3));
    for (const std::string& line : lines) EXPECT_EQ(line, "VOICE e:");
    // The whole chain per frame, then the scaled block on the ring.
    for (const RecordingVoiceDecoder::Synthesis& s : h.voice.syntheses) {
        EXPECT_EQ(s.errC0, 2);
        EXPECT_EQ(s.quality, 3);
    }
    const std::vector<float> blocks = DrainFirstSamples(ring);
    ASSERT_EQ(blocks.size(), h.voice.syntheses.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_FLOAT_EQ(blocks[i], static_cast<float>(i + 1) / 128.0f);
    EXPECT_TRUE(h.seen.sync.count("Sync"));
    EXPECT_TRUE(h.seen.voice.count("V-Traffic"));
    // Silence: the search gives up and the texts go back.
    Feed(h.decoder, std::vector<std::int32_t>(120000, 0));
    const SyncVoiceTexts t = h.status.CopyStatus();
    EXPECT_EQ(t.sync.View(), "No Sync");
    EXPECT_EQ(t.voice.View(), "No Voice");
}

// Measures what the frame layer reads for each frame it handles.
class MeasuringLayer final : public IFskFrameLayer {
public:
    MeasuringLayer(NxdnFrameDecoder& inner, const FskSampleStore& store) : inner_(inner), store_(store) {}
    bool ProcessFrame(FskSymbolReader& reader, FskDecoderOptions& options, FskDecoderState& state) override {
        const std::int64_t before = store_.Consumed();
        const bool done = inner_.ProcessFrame(reader, options, state);
        if (done) consumed.push_back({reader.SyncType(), store_.Consumed() - before});
        return done;
    }
    void OnSearching(FskStatusTexts& texts) override { inner_.OnSearching(texts); }
    void OnFrameStep(FskStatusTexts& texts) override { inner_.OnFrameStep(texts); }

    std::vector<std::pair<int, std::int64_t>> consumed;

private:
    NxdnFrameDecoder& inner_;
    const FskSampleStore& store_;
};

TEST_P(NxdnRates, EachFrameVoiceOrDataTakesExactly174Symbols) {
    NxdnHarness h(GetParam());
    MeasuringLayer layer(h.decoder.Frames(), h.decoder.Store());
    h.decoder.SetFrameLayer(&layer);
    gen::NxdnStreamBuilder b(GetParam().rate);
    b.AddPreamble();
    gen::NxdnFrameSpec voice;
    const gen::NxdnFrameSpec data = DataFrame();
    b.AddFrames(kWarmUpFrames, data);
    b.AddFrames(3, voice);
    b.AddFrames(3, data);
    b.AddFiller(100);
    h.Run(b, true);
    ASSERT_EQ(layer.consumed.size(), static_cast<std::size_t>(kWarmUpFrames + 5)) << h.text;
    int voiceFrames = 0;
    for (const auto& [type, samples] : layer.consumed) {
        EXPECT_EQ(samples, 174 * GetParam().samplesPerSymbol) << "type " << type;
        voiceFrames += type == 8;
    }
    EXPECT_EQ(voiceFrames, 3);
    EXPECT_EQ(h.decoder.Frames().DataFrames(), kWarmUpFrames - 1 + 3);
    EXPECT_EQ(static_cast<int>(LinesWith(h.text, "DATA    ").size()), kWarmUpFrames - 1 + 3);
    // A data frame sets "Sync" and plays nothing; the voice frames between played theirs.
    EXPECT_TRUE(h.seen.sync.count("Sync"));
    EXPECT_EQ(h.voice.frames.size(), 12u);
}

struct PolarityCase {
    const char* name;
    std::vector<std::pair<gen::NxdnFrameKind, bool>> frames;  // kind, inverted
    int handled;
};

TEST_P(NxdnRates, AFrameIsHandledOnlyAfterAPatternOfTheSamePolarity) {
    using K = gen::NxdnFrameKind;
    const std::vector<PolarityCase> cases = {
        {"one voice frame", {{K::Voice, false}}, 0},
        {"two voice frames", {{K::Voice, false}, {K::Voice, false}}, 1},
        {"voice then data", {{K::Voice, false}, {K::Data, false}}, 1},
        {"two inverted voice frames", {{K::Voice, true}, {K::Voice, true}}, 1},
        {"alternating polarity", {{K::Voice, false}, {K::Voice, true}, {K::Voice, false}, {K::Voice, true}}, 0},
        {"inverted then three upright", {{K::Data, true}, {K::Voice, false}, {K::Voice, false}, {K::Voice, false}}, 2},
    };
    for (const PolarityCase& c : cases) {
        NxdnHarness h(GetParam());
        gen::NxdnStreamBuilder b(GetParam().rate);
        b.AddPreamble();
        for (const auto& [kind, inverted] : c.frames) {
            gen::NxdnFrameSpec spec;
            spec.kind = kind;
            spec.lich = kind == K::Voice ? gen::kNxdnVoiceOutbound : gen::kNxdnDataOutbound;
            spec.invertPolarity = inverted;
            b.AddFrame(spec);
        }
        b.AddFiller(200);
        h.Run(b, true);
        const NxdnFrameDecoder& f = h.decoder.Frames();
        EXPECT_EQ(f.VoiceFrames() + f.DataFrames(), c.handled) << c.name << "\n" << h.text;
        EXPECT_EQ(h.voice.frames.size(), 4u * static_cast<std::size_t>(f.VoiceFrames())) << c.name;
        // "Sync" only once a frame was reached.
        EXPECT_EQ(h.seen.sync.count("Sync") == 1, c.handled > 0) << c.name;
    }
}

TEST_P(NxdnRates, TheSameSamplesGiveTheSameLinesAndFramesHoweverTheyAreHandedOver) {
    // A loud signal (+3 near 10,000) settles within a few syncs, so a stream that fits the sample
    // store in one block still carries decoded frames.
    const double loud = GetParam().rate == gen::NxdnRate::Nxdn48 ? 6.0 : 21.0;
    gen::NxdnStreamBuilder b(GetParam().rate);
    b.AddPreamble();
    gen::NxdnFrameSpec voice;
    const gen::NxdnFrameSpec data = DataFrame();
    b.AddFrames(4, voice);
    b.AddFrame(data);
    b.AddFrames(3, voice);
    const std::vector<std::int32_t> samples = NxdnHarness(GetParam()).Samples(b, false, loud, 40000);
    ASSERT_LE(samples.size(), static_cast<std::size_t>(FskSampleStore::kCapacity));
    struct Result {
        std::string text;
        std::vector<RecordingVoiceDecoder::Frame> frames;
        std::int64_t consumed = 0;
    };
    auto run = [&](Chunking c) {
        NxdnHarness h(GetParam());
        Feed(h.decoder, samples, c);
        return Result{h.out.Text(), h.voice.frames, h.decoder.Store().Consumed()};
    };
    const Result reference = run(Chunking::Ring3Blocks);
    // Not vacuous: every frame after the first was handled, and once the levels have settled (a
    // few syncs) the frames are those sent.
    EXPECT_EQ(Count(reference.text, "VOICE e:"), 6) << reference.text;
    EXPECT_EQ(Count(reference.text, "DATA    "), 1);
    const std::vector<RecordingVoiceDecoder::Frame> sent = SentFrom(b, 1);
    ASSERT_EQ(reference.frames.size(), sent.size());
    EXPECT_EQ(FrameDiff({reference.frames.end() - 8, reference.frames.end()}, {sent.end() - 8, sent.end()}), "");
    for (Chunking c : {Chunking::SoundCardCalls, Chunking::OneBlock}) {
        const Result r = run(c);
        EXPECT_EQ(r.text, reference.text) << ChunkingName(c);
        EXPECT_EQ(FrameDiff(r.frames, reference.frames), "") << ChunkingName(c);
        EXPECT_EQ(r.consumed, reference.consumed) << ChunkingName(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, NxdnRates, ::testing::Values(kNxdn48, kNxdn96),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NxdnRateSwitch, TakesEffectWhenTheDecoderIsNextDrivenAndDecodesTheNewRate) {
    NxdnHarness h(kNxdn48);
    gen::NxdnFrameSpec voice;
    gen::NxdnStreamBuilder b48(gen::NxdnRate::Nxdn48);
    b48.AddPreamble();
    b48.AddFrames(kWarmUpFrames, voice);
    h.Run(b48);
    const std::int64_t frames48 = h.decoder.Frames().VoiceFrames();
    EXPECT_EQ(frames48, kWarmUpFrames - 1);
    EXPECT_EQ(FrameDiff(h.LastHanded(4), SentFrom(b48, kWarmUpFrames - 1)), "");

    h.decoder.ConfigureNxdn(false);
    // Nothing changes until the decoder runs again.
    EXPECT_EQ(h.decoder.Traits().mode, FskMode::Nxdn48);
    EXPECT_EQ(h.decoder.Store().SamplesPerSymbol(), 20);
    gen::NxdnStreamBuilder b96(gen::NxdnRate::Nxdn96);
    b96.AddPreamble();
    b96.AddFrames(kWarmUpFrames + 2, voice);
    h.Run(b96);
    EXPECT_EQ(h.decoder.Traits().mode, FskMode::Nxdn96);
    EXPECT_EQ(h.decoder.Store().SamplesPerSymbol(), 10);
    EXPECT_EQ(h.decoder.State().samplesPerSymbol, 10);
    EXPECT_EQ(h.decoder.State().symbolCentre, 4);
    EXPECT_EQ(FrameDiff(h.LastHanded(8), SentFrom(b96, kWarmUpFrames)), "");
    EXPECT_GT(h.decoder.Frames().VoiceFrames(), frames48 + kWarmUpFrames / 2);

    // And back.
    h.decoder.ConfigureNxdn(true);
    h.Run(b48);
    EXPECT_EQ(h.decoder.Traits().mode, FskMode::Nxdn48);
    EXPECT_EQ(FrameDiff(h.LastHanded(4), SentFrom(b48, kWarmUpFrames - 1)), "");
}

TEST(NxdnRateSwitch, SwitchesFromAnotherThreadWhileFedNeverOverrunTheStore) {
    NxdnHarness h(kNxdn48);
    gen::NxdnFrameSpec voice;
    gen::NxdnStreamBuilder b(gen::NxdnRate::Nxdn48);
    b.AddPreamble();
    b.AddFrames(40, voice);
    const std::vector<std::int32_t> samples = DecoderSamples(b.Dibits(), b.Mode(), kScaleNxdn48);
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int i = 0; !done.load(); ++i) {
            h.decoder.ConfigureNxdn(i % 2 == 0);
            std::this_thread::yield();
        }
    });
    Feed(h.decoder, samples, Chunking::SoundCardCalls);
    done.store(true);
    switcher.join();
    // Whatever the rate of each pass, no read found the store empty and nothing was dropped.
    EXPECT_EQ(h.decoder.Store().Underruns(), 0);
    EXPECT_EQ(h.decoder.DroppedSamples(), 0);
    // Settled on NXDN48 again, the decoder decodes.
    h.decoder.ConfigureNxdn(true);
    gen::NxdnStreamBuilder again(gen::NxdnRate::Nxdn48);
    again.AddPreamble();
    again.AddFrames(kWarmUpFrames, voice);
    h.Run(again);
    EXPECT_EQ(FrameDiff(h.LastHanded(4), SentFrom(again, kWarmUpFrames - 1)), "");
}

}  // namespace
