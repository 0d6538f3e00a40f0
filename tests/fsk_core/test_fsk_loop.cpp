// The resumable loop: silence, the sync lines, a frame retried when too few samples are buffered,
// a search that needs more than samples-per-symbol x 1800 samples, the NXDN rate switch applied
// only when the loop starts, and the same stream fed in different pieces.
#include <string>
#include <vector>

#include "tests/fsk_core/fsk_test_support.h"
#include "tests/gen/dpmr_signal.h"

namespace {

using namespace fsk_test;

constexpr int kOuter = 3000;

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

const std::string kBsData = gen::SignImage(gen::WordDibits(gen::kDmrBsDataSync, 24));
const std::string kBsVoice = gen::SignImage(gen::WordDibits(gen::kDmrBsVoiceSync, 24));

TEST(FskLoop, SilenceKeepsResettingEvery1800SymbolsAndShowsNoSync) {
    CoreRig rig(kFskDmrTraits);
    StandaloneStatus<SyncVoiceTexts> status;
    rig.core.BindStatus(&status);
    std::vector<std::int32_t> block(16384, 0);
    for (int b = 0; b < 12; ++b) {
        rig.core.AppendAndProcess(block.data(), 16384);
        // The loop went as far as the samples allow, in whole searches of 1800 symbols.
        EXPECT_LT(rig.core.Store().Fill(), rig.core.SearchSamplesNeeded());
        EXPECT_EQ(rig.core.Store().Consumed() % (10 * kFskSearchSymbols), 0);
        EXPECT_EQ(status.CopyStatus().sync.View(), "No Sync");
        EXPECT_EQ(status.CopyStatus().voice.View(), "No Voice");
    }
    const std::int64_t searches = rig.core.Store().Consumed() / (10 * kFskSearchSymbols);
    // Each search needs 1800 x 11 samples at its start, so the last one left fewer than that.
    EXPECT_EQ(searches, (12 * 16384 - 19800) / 18000 + 1);
    EXPECT_GE(rig.layer.searching, searches);
    EXPECT_TRUE(rig.layer.calls.empty());
    EXPECT_EQ(rig.out.Text(), "");
    const FskDecoderState& st = rig.core.State();
    EXPECT_EQ(st.syncType, kFskSyncNone);
    EXPECT_EQ(st.lastSyncType, -1);
    EXPECT_EQ(st.carrier, 0);
    EXPECT_EQ(st.max, 15000);
    EXPECT_EQ(st.min, -15000);
    EXPECT_EQ(st.dibitPos, FskDecoderState::kDibitStart);
}

// Counts the re-initialisations of the parameter sets; the rest is never called here.
class CountingVoice : public IAmbeVoiceDecoder {
public:
    class Params : public AmbeVoiceParams {};
    std::unique_ptr<AmbeVoiceParams> NewParams() override { return std::make_unique<Params>(); }
    void ResetParams(AmbeVoiceParams&) override { ++resets; }
    int CorrectC0(char[4][24]) override { return 0; }
    void Descramble(char[4][24]) override {}
    int CorrectData(char[4][24], char[49]) override { return 0; }
    void Synthesize(float[160], int, int, char[64], const char[49], AmbeVoiceParams&, int) override {}
    int resets = 0;
};

TEST(FskLoop, LossOfSyncResetsTheFrameFieldsAndKeepsTheTracker) {
    CoreRig rig(kFskDmrTraits);
    CountingVoice voice;
    FskDecoderState& st = rig.core.State();
    st.voiceParams = voice.NewParams();
    st.voiceDecoder = &voice;
    st.dibitPos = 5000;
    st.dibits[10] = 3;
    st.jitter = 4;
    st.carrier = 1;
    st.center = 77;
    st.lastSyncType = kDmrSyncVoice;
    st.max = 3000;
    st.min = -2000;
    st.errorText[0] = '=';
    st.errorsFirstWord = 2;
    st.errorsTotal = 5;
    st.slotText[0][0] = '[';
    st.firstFrame = 1;
    st.maxref = 2400;
    st.modulation = FskModulation::Gfsk;
    st.symbolWindow[3] = 1234;
    st.minRing[2] = -99;
    fsk_lost_sync(rig.core.Options(), st);
    EXPECT_EQ(st.dibitPos, FskDecoderState::kDibitStart);
    EXPECT_EQ(st.dibits[10], 0);
    EXPECT_EQ(st.jitter, -1);
    EXPECT_EQ(st.carrier, 0);
    EXPECT_EQ(st.center, 0);
    EXPECT_EQ(st.lastSyncType, -1);
    EXPECT_EQ(st.max, 15000);
    EXPECT_EQ(st.min, -15000);
    EXPECT_EQ(st.errorText[0], '\0');
    EXPECT_EQ(st.errorsFirstWord, 0);
    EXPECT_EQ(st.errorsTotal, 0);
    EXPECT_STREQ(st.slotText[0].data(), " slot0 ");
    EXPECT_STREQ(st.slotText[1].data(), " slot1 ");
    EXPECT_EQ(st.firstFrame, 0);
    EXPECT_EQ(voice.resets, 1);
    // Kept: the references, the modulation, the window and the rings.
    EXPECT_EQ(st.maxref, 2400);
    EXPECT_EQ(st.modulation, FskModulation::Gfsk);
    EXPECT_EQ(st.symbolWindow[3], 1234);
    EXPECT_EQ(st.minRing[2], -99);
    // The loop resets on every search after a loss of sync.
    std::vector<std::int32_t> block(16384, 0);
    for (int b = 0; b < 4; ++b) rig.core.AppendAndProcess(block.data(), 16384);
    EXPECT_GE(voice.resets, 1 + rig.layer.searching);
}

// Lead symbols held at +3, the pattern, then silence.
std::vector<std::int32_t> PatternThenSilence(int lead, const std::string& pattern, int sps, int silence) {
    std::vector<std::int32_t> samples;
    AppendSigns(samples, Repeat('1', lead), sps, kOuter);
    AppendSigns(samples, pattern, sps, kOuter);
    samples.insert(samples.end(), static_cast<std::size_t>(silence), 0);
    return samples;
}

TEST(FskLoop, EachModePrintsItsOwnSyncLine) {
    const struct {
        const FskModeTraits* traits;
        std::string pattern;
        int type;
        std::string printed;
    } cases[] = {
        // The pattern's own 13 sign changes and the one into it keep the flip count at or below
        // 18: C4FM. The DMR search resets itself and says so once when the carrier is lost.
        {&kFskDmrTraits, kBsData, kDmrSyncData, "Sync:  +DMR       mod: C4FM Sync: no sync\n"},
        // No "no sync" line: the dPMR search does not reset itself.
        {&kFskDpmrTraits, gen::SignImage(gen::WordDibits(gen::kDpmrFs2, 12)), kDpmrSyncFs2,
         "Sync:  +dPMR      mod: GFSK "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traits->name);
        CoreRig rig(*c.traits);
        const auto samples = PatternThenSilence(48, c.pattern, c.traits->samplesPerSymbol, 5 * 16384);
        FeedInBlocks(rig.core, samples, 16384);
        ASSERT_EQ(rig.layer.calls.size(), 1u);
        EXPECT_EQ(rig.layer.calls[0].syncType, c.type);
        EXPECT_EQ(rig.out.Text(), c.printed);
    }
}

TEST(FskLoop, NoSearchStartsWithoutRoomForEverySymbolToTakeAnExtraSample) {
    CoreRig rig(kFskDmrTraits);
    // Above the loop's minimum of 18,000 but below 1800 x 11.
    std::vector<std::int32_t> samples(19799, 0);
    rig.core.AppendAndProcess(samples.data(), static_cast<int>(samples.size()));
    EXPECT_EQ(rig.core.Store().Consumed(), 0);
    EXPECT_EQ(rig.layer.searching, 1);  // it got as far as the reset before the search
    const std::int32_t one = 0;
    rig.core.AppendAndProcess(&one, 1);
    EXPECT_EQ(rig.core.Store().Consumed(), 18000);
}

// A dPMR signal (20 samples per symbol) whose first crossing in each symbol lies where the
// timing correction adds a sample: low for 9 samples, high for 12, repeated. Nearly every
// searched symbol takes 21 samples.
TEST(FskLoop, ASearchWhoseSymbolsTakeAnExtraSampleNeverReadsAnEmptyStore) {
    CoreRig rig(kFskDpmrTraits);
    std::vector<std::int64_t> atSearch;
    struct Layer : RecordingLayer {
        std::vector<std::int64_t>* marks = nullptr;
        void OnSearching(FskStatusTexts& texts) override {
            marks->push_back(core->Store().Consumed());
            RecordingLayer::OnSearching(texts);
        }
    } layer;
    layer.core = &rig.core;
    layer.marks = &atSearch;
    rig.core.SetFrameLayer(&layer);
    std::vector<std::int32_t> block(16384);
    std::size_t phase = 0;
    for (int b = 0; b < 30; ++b) {
        for (auto& x : block) x = (phase++ % 21) < 9 ? -1000 : 1000;
        rig.core.AppendAndProcess(block.data(), 16384);
        ASSERT_GE(rig.core.Store().Fill(), 0);
    }
    EXPECT_EQ(rig.core.Store().Underruns(), 0);
    // Some search took more than 20 x 1800 = 36,000 samples: the check for 21 x 1800 was needed.
    std::int64_t longest = 0;
    for (std::size_t i = 1; i < atSearch.size(); ++i) longest = std::max(longest, atSearch[i] - atSearch[i - 1]);
    EXPECT_GT(longest, 36000);
    EXPECT_LE(longest, 37800);
}

TEST(FskLoop, AFrameWithTooFewSamplesIsRetriedForTheSameSyncAndKnowsItIsARetry) {
    CoreRig rig(kFskDmrTraits, 1704);
    // The voice sync ends 1624 symbols into the stream, so after the search fewer than 17,040
    // samples are left of the second block.
    const auto samples = PatternThenSilence(1600, kBsVoice, 10, 2 * 16384);
    FeedInBlocks(rig.core, samples, 16384);
    ASSERT_GE(rig.layer.calls.size(), 2u);
    const FrameCall& first = rig.layer.calls[0];
    const FrameCall& retry = rig.layer.calls[1];
    EXPECT_EQ(first.syncType, kDmrSyncVoice);
    EXPECT_EQ(first.attempt, 0);
    EXPECT_FALSE(first.handled);
    EXPECT_EQ(retry.syncType, kDmrSyncVoice);
    EXPECT_EQ(retry.attempt, 1);
    EXPECT_TRUE(retry.handled);
    // The failed attempt read nothing: both start right behind the sync word.
    EXPECT_EQ(first.consumedAtEntry, 16240);
    EXPECT_EQ(retry.consumedAtEntry, 16240);
    EXPECT_EQ(retry.dibits.size(), 1704u);
    // The sync line was printed once, by the search, however often the frame was tried.
    const std::string text = rig.out.Text();
    EXPECT_EQ(text.rfind("Sync:  +DMR"), 0u);
}

TEST(FskLoop, TheFrameStepHookRunsBeforeEveryDispatch) {
    CoreRig rig(kFskDmrTraits, 120);
    auto samples = Ring3Ints(DmrDataChannel(20, 3), FskMode::Dmr);
    samples.resize(samples.size() + 2 * 16384, 0);
    FeedInBlocks(rig.core, samples, 16384);
    ASSERT_EQ(rig.layer.Handled().size(), 20u);
    EXPECT_GE(rig.layer.frameSteps, static_cast<int>(rig.layer.calls.size()));
}

// ---- NXDN rate switch -------------------------------------------------------------------------

// NXDN frames of 192 symbols: frame sync word, link information (voice, outbound, scrambled) and
// 174 random dibits.
std::vector<std::uint8_t> NxdnFrames(int frames, std::uint32_t seed, bool inverted = false) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> dibits = RandomDibits(rng, 30);
    const std::vector<std::uint8_t> sync = NxdnSyncDibits(gen::kNxdnVoiceOutbound, inverted);
    for (int f = 0; f < frames; ++f) {
        dibits.insert(dibits.end(), sync.begin(), sync.end());
        auto body = RandomDibits(rng, 174);
        dibits.insert(dibits.end(), body.begin(), body.end());
    }
    return dibits;
}

TEST(FskLoop, NxdnHandlesAFrameOnlyAfterTwoFramesOfTheSamePolarity) {
    for (FskMode mode : {FskMode::Nxdn48, FskMode::Nxdn96}) {
        const FskModeTraits& traits = GetFskModeTraits(mode);
        SCOPED_TRACE(traits.name);
        {
            // One frame: its pattern becomes the last sync type and nothing is handled.
            CoreRig rig(traits, 174);
            auto samples = Ring3Ints(NxdnFrames(1, 5), mode);
            samples.resize(samples.size() + 3 * 16384, 0);
            FeedInBlocks(rig.core, samples, 16384);
            EXPECT_TRUE(rig.layer.calls.empty());
        }
        {
            // An inverted frame, then normal ones: the first normal one is still not handled.
            CoreRig rig(traits, 174);
            auto dibits = NxdnFrames(1, 6, true);
            auto normal = NxdnFrames(4, 7);
            dibits.insert(dibits.end(), normal.begin() + 30, normal.end());
            auto samples = Ring3Ints(dibits, mode);
            samples.resize(samples.size() + 3 * 16384, 0);
            FeedInBlocks(rig.core, samples, 16384);
            const auto handled = rig.layer.Handled();
            ASSERT_EQ(handled.size(), 3u);
            for (const FrameCall& c : handled) EXPECT_EQ(c.syncType, kNxdnSyncVoice);
            // Frames 2 to 4 of the normal ones: the first handled starts behind the third pattern
            // (the generator's 8 lead symbols before it, and the shaping filter's delay, which is
            // on from the first pattern).
            const int sps = traits.samplesPerSymbol;
            const int filterDelay = mode == FskMode::Nxdn48 ? 67 : 30;
            const double thirdPatternEnd = (8 + 30 + 2 * 192 + 18) * sps + filterDelay;
            EXPECT_NEAR(static_cast<double>(handled[0].consumedAtEntry), thirdPatternEnd, sps);
            EXPECT_EQ(rig.out.Text(), "");  // NXDN prints no sync line
        }
    }
}

TEST(FskLoop, DpmrReturnsTheLongSyncsOnlyAfterAnEarlierDpmrSync) {
    const auto fs1 = gen::WordDibits(gen::kDpmrFs1, 24);
    const auto fs2 = gen::WordDibits(gen::kDpmrFs2, 12);
    // Filler of +3 +3 -3 -3 (no sync in it), long enough at the start for the symbol timing to
    // settle.
    auto Preamble = [](int symbols) {
        std::vector<std::uint8_t> d;
        for (int i = 0; i < symbols; ++i) d.push_back((i / 2) % 2 ? 3 : 1);
        return d;
    };
    auto Build = [&](bool withFs2First) {
        std::vector<std::uint8_t> d = Preamble(200);
        if (withFs2First) {
            AppendDibits(d, fs2);
            AppendDibits(d, Preamble(100));
        }
        AppendDibits(d, fs1);
        AppendDibits(d, Preamble(40));
        auto s = Ring3Ints(d, FskMode::Dpmr);
        s.resize(s.size() + 4 * 16384, 0);
        return s;
    };
    {
        CoreRig rig(kFskDpmrTraits);
        FeedInBlocks(rig.core, Build(false), 16384);
        EXPECT_TRUE(rig.layer.calls.empty());
    }
    {
        CoreRig rig(kFskDpmrTraits);
        FeedInBlocks(rig.core, Build(true), 16384);
        ASSERT_EQ(rig.layer.calls.size(), 2u);
        EXPECT_EQ(rig.layer.calls[0].syncType, kDpmrSyncFs2);
        EXPECT_EQ(rig.layer.calls[1].syncType, kDpmrSyncFs1);
    }
}

TEST(FskLoop, ARequestedRateTakesEffectOnlyWhenTheLoopNextStarts) {
    CoreRig rig(kFskNxdn48Traits, 174);
    int callIndex = 0;
    int requestedIn = -1;
    std::vector<std::pair<int, int>> seen;  // (call index, samples per symbol) at each dispatch
    rig.layer.onEntry = [&](FskSymbolReader& reader) {
        seen.emplace_back(callIndex, reader.SamplesPerSymbol());
        EXPECT_EQ(reader.State().samplesPerSymbol, reader.SamplesPerSymbol());
        if (requestedIn < 0) {
            requestedIn = callIndex;
            rig.core.RequestTraits(kFskNxdn96Traits);
        }
    };
    auto samples = Ring3Ints(NxdnFrames(30, 11), FskMode::Nxdn48);
    for (std::size_t at = 0; at < samples.size(); at += 16384) {
        ++callIndex;
        const int n = static_cast<int>(std::min<std::size_t>(16384, samples.size() - at));
        rig.core.AppendAndProcess(samples.data() + at, n);
        if (requestedIn >= 0) break;
    }
    ASSERT_GE(requestedIn, 1);
    // Every dispatch of the call that asked ran at 20 samples per symbol, and more than one did.
    int inThatCall = 0;
    for (const auto& [call, sps] : seen) {
        EXPECT_EQ(sps, 20);
        if (call == requestedIn) ++inThatCall;
    }
    EXPECT_GE(inThatCall, 2);
    EXPECT_EQ(&rig.core.Traits(), &kFskNxdn48Traits);
    // Appending alone applies nothing; the next loop does.
    rig.core.Append(samples.data(), 10);
    EXPECT_EQ(rig.core.State().samplesPerSymbol, 20);
    rig.core.ProcessSamples();
    EXPECT_EQ(&rig.core.Traits(), &kFskNxdn96Traits);
    EXPECT_EQ(rig.core.State().samplesPerSymbol, 10);
    EXPECT_EQ(rig.core.State().symbolCentre, 4);
    EXPECT_EQ(rig.core.Store().SamplesPerSymbol(), 10);
    EXPECT_EQ(rig.core.State().modulation, FskModulation::Gfsk);
    EXPECT_EQ(rig.core.Options().frameNxdn48, 0);
    EXPECT_EQ(rig.core.Options().frameNxdn96, 1);
    // And back.
    rig.core.RequestTraits(kFskNxdn48Traits);
    rig.core.ProcessSamples();
    EXPECT_EQ(rig.core.State().samplesPerSymbol, 20);
    EXPECT_EQ(rig.core.State().symbolCentre, 10);
    EXPECT_EQ(rig.core.Options().frameNxdn48, 1);
    EXPECT_EQ(rig.core.Options().frameNxdn96, 0);
}

// ---- Chunking -----------------------------------------------------------------------------------

struct RunResult {
    std::vector<FrameCall> frames;
    std::string printed;
    std::int64_t consumed = 0;
    int max = 0, min = 0, lastSyncType = 0, dibitPos = 0;
};

RunResult RunCore(const std::vector<std::int32_t>& samples, std::size_t block, bool soundCard) {
    CoreRig rig(kFskDmrTraits, 120);
    FeedInBlocks(rig.core, samples, block, soundCard);
    RunResult r;
    r.frames = rig.layer.Handled();
    r.printed = rig.out.Text();
    r.consumed = rig.core.Store().Consumed();
    r.max = rig.core.State().max;
    r.min = rig.core.State().min;
    r.lastSyncType = rig.core.State().lastSyncType;
    r.dibitPos = rig.core.State().dibitPos;
    return r;
}

TEST(FskLoop, TheSameStreamInAnyPiecesGivesTheSameFramesAndLines) {
    auto samples = Ring3Ints(DmrDataChannel(36, 21), FskMode::Dmr, {.timingPhase = 0.3});
    samples.resize(samples.size() + 40000, 0);
    ASSERT_LE(samples.size(), static_cast<std::size_t>(FskSampleStore::kCapacity));

    const RunResult blocks = RunCore(samples, 16384, false);
    const RunResult audio = RunCore(samples, 4096, true);
    const RunResult whole = RunCore(samples, samples.size(), false);
    ASSERT_GE(blocks.frames.size(), 30u);
    for (const RunResult* other : {&audio, &whole}) {
        ASSERT_EQ(other->frames.size(), blocks.frames.size());
        for (std::size_t i = 0; i < blocks.frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(other->frames[i].syncType, blocks.frames[i].syncType);
            EXPECT_EQ(other->frames[i].consumedAtEntry, blocks.frames[i].consumedAtEntry);
            EXPECT_EQ(other->frames[i].dibits, blocks.frames[i].dibits);
        }
        EXPECT_EQ(other->printed, blocks.printed);
        EXPECT_EQ(other->consumed, blocks.consumed);
        EXPECT_EQ(other->max, blocks.max);
        EXPECT_EQ(other->min, blocks.min);
        EXPECT_EQ(other->lastSyncType, blocks.lastSyncType);
        EXPECT_EQ(other->dibitPos, blocks.dibitPos);
    }
}

}  // namespace
