// The dibit reader: slicing at the decision levels, the look-back into the dibit buffer across its
// wrap, the sign decisions the search leaves there, the QPSK level tracker and the scatter points.
#include <cmath>
#include <random>
#include <vector>

#include "tests/fsk_core/fsk_test_support.h"

namespace {

using namespace fsk_test;

// A DMR core whose levels are +-9000: centre 0, umid 5625, lmid -5625.
struct FixedLevels : CoreRig {
    // The order matters: the decision levels are derived from max and min, so both are set before
    // RecomputeDecisionLevels runs.
    FixedLevels() : CoreRig(kFskDmrTraits) {
        FskDecoderState& st = core.State();
        st.max = 9000;
        st.min = -9000;
        st.RecomputeDecisionLevels();
        st.SetFrameReferences();
    }
    // Appends whole symbols of 10 equal samples, so averaging within a symbol returns the value
    // itself. One held symbol feeds one GetDibit call.
    void Hold(int value, int symbols = 1) {
        std::vector<std::int32_t> s(static_cast<std::size_t>(10 * symbols), value);
        core.Append(s.data(), static_cast<int>(s.size()));
    }
};

TEST(FskDibitReader, SlicesAtTheCentreAndTheFiveEighthsLevels) {
    // Both sides of each boundary: 5/8 of 9000 is 5625, which still reads as 0 while 5626 reads as
    // 1. The centre itself falls to the negative side, and -5625 stays 2 while -5626 becomes 3.
    const struct {
        int symbol;
        int dibit;
    } cases[] = {
        {9000, 1}, {5626, 1}, {5625, 0}, {1, 0},      {0, 2},
        {-5625, 2}, {-5626, 3}, {-9000, 3}, {12000, 1},  // C4FM holds a sample within [min, max]
    };
    FixedLevels rig;
    ASSERT_EQ(rig.core.State().umid, 5625);
    ASSERT_EQ(rig.core.State().lmid, -5625);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        rig.Hold(c.symbol);
        EXPECT_EQ(rig.core.Reader().GetDibit(), c.dibit);
        // The dibit just read is at distance 1, so each read also has to be stored for the
        // look-back.
        EXPECT_EQ(rig.core.Reader().PrecedingDibit(1), c.dibit);
    }
}

TEST(FskDibitReader, TheLookBackStaysValidAcrossTheBufferWrap) {
    FixedLevels rig;
    FskDecoderState& st = rig.core.State();
    // Starts 100 entries short of the wrap, so that the 500 reads below cross it early and then go
    // on well beyond it.
    st.dibitPos = FskDecoderState::kDibitWrapAt - 100;
    std::mt19937 rng(4);
    const int levels[4] = {9000, 3000, -3000, -9000};  // dibits 1, 0, 2, 3
    const int dibitOf[4] = {1, 0, 2, 3};
    std::vector<int> read;
    bool wrapped = false;
    for (int k = 0; k < 500; ++k) {
        const int which = static_cast<int>(rng() % 4);
        rig.Hold(levels[which]);
        const int d = rig.core.Reader().GetDibit();
        ASSERT_EQ(d, dibitOf[which]);
        read.push_back(d);
        // Only a wrap can bring the position this low, as it started just below kDibitWrapAt.
        if (st.dibitPos < 1000) wrapped = true;
        for (int count : {90, 144, FskDecoderState::kDibitStart}) {
            // Entries older than the first read were not written by this loop, so there is nothing
            // to compare them with yet.
            if (static_cast<int>(read.size()) < count) continue;
            const int* back = rig.core.Reader().PrecedingDibits(count);
            ASSERT_NE(back, nullptr);
            // The look-back is one contiguous run, oldest dibit first, even when the entries were
            // written on both sides of the wrap.
            ASSERT_TRUE(std::equal(back, back + count, read.end() - count)) << "after " << k << ", " << count;
        }
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LT(st.dibitPos, FskDecoderState::kDibitStart + 500);
    // Beyond the kept entries there is no look-back.
    EXPECT_EQ(rig.core.Reader().PrecedingDibits(FskDecoderState::kDibitStart + 1), nullptr);
    // A negative count gives null as well, so callers have to test the pointer before using it.
    EXPECT_EQ(rig.core.Reader().PrecedingDibits(-1), nullptr);
}

TEST(FskDibitReader, TheSearchLeavesTheSignsOfThePatternBehindTheReader) {
    CoreRig rig(kFskDmrTraits);
    const std::string pattern = gen::SignImage(gen::WordDibits(gen::kDmrMsDataSync, 24));
    std::vector<std::int32_t> samples;
    AppendSigns(samples, std::string(30, '1'), 10, 3000);
    AppendSigns(samples, pattern, 10, 3000);
    // 20000 zero samples, 2000 symbols, give the search input to read beyond the pattern.
    samples.resize(samples.size() + 20000, 0);
    rig.core.Append(samples.data(), static_cast<int>(samples.size()));
    ASSERT_EQ(dmr_frame_sync(rig.core, rig.core.Options(), rig.core.State()), kDmrSyncData);
    // The 24 entries match the pattern only if the search stops with the reader directly behind
    // its last symbol.
    const int* back = rig.core.Reader().PrecedingDibits(24);
    ASSERT_NE(back, nullptr);
    // The search stores signs, not sliced levels: positive symbols become 1 and negative ones 3,
    // so 0 and 2 do not occur here.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(back[i], pattern[static_cast<std::size_t>(i)] == '1' ? 1 : 3) << i;
}

TEST(FskDibitReader, QpskTracksTheLevelsFromTheSortedWindow) {
    FixedLevels rig;
    FskDecoderState& st = rig.core.State();
    st.modulation = FskModulation::Qpsk;
    // The levels start at +-9000 and nothing here sets them again, so only the reads themselves
    // can bring them to +-6000.
    for (int k = 0; k < 60; ++k) {
        rig.Hold(k % 2 ? -6000 : 6000);
        rig.core.Reader().GetDibit();
    }
    // The window holds both levels and the rings have turned over.
    EXPECT_EQ(st.max, 6000);
    EXPECT_EQ(st.min, -6000);
    EXPECT_EQ(st.center, 0);
    // The same 5/8 rule as for fixed levels: 6000 * 5 / 8 = 3750.
    EXPECT_EQ(st.umid, 3750);
    EXPECT_EQ(st.lmid, -3750);
    // The references lie at 80 % of the extremes: 6000 * 0.8 = 4800.
    EXPECT_EQ(st.maxref, 4800);
    EXPECT_EQ(st.minref, -4800);
}

class RecordingSink : public IScatterSink {
public:
    // Keeps the size of each batch apart from the points, so a test can check how they were
    // grouped as well as their values.
    bool AddPoints(const double* x, const double* y, int n) override {
        counts.push_back(n);
        for (int i = 0; i < n; ++i) {
            xs.push_back(x[i]);
            ys.push_back(y[i]);
        }
        return true;
    }
    std::vector<int> counts;
    std::vector<double> xs, ys;
};

TEST(FskDibitReader, DmrScatterPointsGoOutInBatchesOfTwenty) {
    FixedLevels rig;
    RecordingSink sink;
    rig.core.SetScatterSink(&sink);
    const int levels[4] = {9000, 3000, -3000, -9000};
    // x maps [min, max] linearly onto +-16384: 32768 / (max - min) * (symbol - max) + 16384. With
    // max 9000 and a spread of 18000, symbol 3000 gives about 5461.3 and -3000 gives about
    // -5461.3.
    const double expectedX[4] = {16384.0, 32768.0 / 18000.0 * -6000.0 + 16384.0, 32768.0 / 18000.0 * -12000.0 + 16384.0,
                                 -16384.0};
    // 45 symbols fill two batches of 20; the last 5 points stay pending and do not reach the sink.
    for (int k = 0; k < 45; ++k) {
        rig.Hold(levels[k % 4]);
        rig.core.Reader().GetDibit();
    }
    EXPECT_EQ(sink.counts, (std::vector<int>{20, 20}));
    ASSERT_EQ(sink.xs.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_NEAR(sink.xs[i], expectedX[i % 4], 1e-6) << i;
        // y is a multiple of 500 from -4500 to 5000, which makes twenty possible rows.
        const double row = sink.ys[i] / 500.0;
        EXPECT_EQ(row, std::round(row));
        EXPECT_GE(sink.ys[i], -4500.0);
        EXPECT_LE(sink.ys[i], 5000.0);
    }
}

TEST(FskDibitReader, NoScatterPointWithoutASpreadBetweenTheLevels) {
    // The scale divides by max - min, so 0 has no valid result; -200 puts min at 5200, above max.
    for (int spread : {0, -200}) {
        SCOPED_TRACE(spread);
        FixedLevels rig;
        RecordingSink sink;
        rig.core.SetScatterSink(&sink);
        rig.core.State().max = 5000;
        rig.core.State().min = 5000 - spread;
        // 100 reads would fill five batches, so an empty sink means that no points were made, not
        // that a batch was still open.
        for (int k = 0; k < 100; ++k) {
            rig.Hold(k % 2 ? 5000 : -5000);
            rig.core.Reader().GetDibit();
        }
        EXPECT_TRUE(sink.counts.empty());
    }
    // QPSK on a constant signal brings max and min together; every point handed on is finite.
    FixedLevels rig;
    RecordingSink sink;
    rig.core.SetScatterSink(&sink);
    rig.core.State().modulation = FskModulation::Qpsk;
    // The levels start at +-9000 and close in on 2000, so early reads may still give points. Once
    // max equals min they stop, which keeps the total below 400.
    for (int k = 0; k < 400; ++k) {
        rig.Hold(2000);
        rig.core.Reader().GetDibit();
    }
    EXPECT_EQ(rig.core.State().max, rig.core.State().min);
    for (double x : sink.xs) EXPECT_TRUE(std::isfinite(x));
    EXPECT_LT(sink.xs.size(), 400u);
}

TEST(FskDibitReader, OnlyDmrComputesScatterPoints) {
    for (const FskModeTraits* traits : {&kFskDpmrTraits, &kFskNxdn48Traits, &kFskNxdn96Traits}) {
        SCOPED_TRACE(traits->name);
        CoreRig rig(*traits);
        RecordingSink sink;
        rig.core.SetScatterSink(&sink);
        // Sized by each mode's own samples per symbol, so all 50 reads have input; 50 points would
        // have filled two batches.
        std::vector<std::int32_t> s(static_cast<std::size_t>(traits->samplesPerSymbol * 50), 3000);
        rig.core.Append(s.data(), static_cast<int>(s.size()));
        for (int k = 0; k < 50; ++k) rig.core.Reader().GetDibit();
        EXPECT_TRUE(sink.counts.empty());
    }
}

}  // namespace
