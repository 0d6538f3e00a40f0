// The slicer: the bit rate from the spacing of level crossings, the burst countdown, the bit
// instant, and what the byte re-centring does with the level of a sample.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/paging/paging_test_support.h"

namespace {

using paging_test::DecoderHarness;

// Values the slicer reads as the low level (0 to 120 re-centre below -7) and the high level.
constexpr double kLow = 20.0;
constexpr double kHigh = -20.0;

// A long low stretch, then `crossings` segments of `interval` samples of alternating level (each
// begins with a level change; the first change breaks any run, having come after the long
// stretch), then the last level held for at least `hold` samples, to a whole number of blocks.
std::vector<double> Square(int interval, int crossings, int hold = 3000) {
    std::vector<double> x(500, kLow);
    bool high = true;
    for (int k = 0; k < crossings; ++k) {
        x.insert(x.end(), static_cast<std::size_t>(interval), high ? kHigh : kLow);
        high = !high;
    }
    const double last = x.back();
    x.insert(x.end(), static_cast<std::size_t>(hold), last);
    while (x.size() % CPagingDecoder::kBlockSamples != 0) x.push_back(last);
    return x;
}

TEST(PagingSlicer, DetectsTheRateFromTheCrossingIntervalsAtTheWindowEdges) {
    struct Case {
        int interval;
        int rate;  // 1600: no burst
    };
    const std::vector<Case> cases = {
        {14, 1600}, {15, 2400}, {21, 2400}, {22, 1600}, {28, 1600}, {29, 1200},
        {43, 1200}, {44, 1600}, {64, 1600}, {65, 512},  {107, 512}, {108, 1600},
    };
    for (const Case& c : cases) {
        DecoderHarness h;
        h.Samples(Square(c.interval, 60), 1.0);
        EXPECT_EQ(h.decoder->BitRate(), c.rate) << "interval " << c.interval;
        EXPECT_EQ(h.decoder->BurstCountdown() > 0, c.rate != 1600) << "interval " << c.interval;
    }
}

TEST(PagingSlicer, StartsTheBurstOnTheFiftyFirstInterval) {
    struct Case {
        int interval;
        int rate;
        int countdown;
    };
    for (const Case& c : {Case{93, 512, 1300}, Case{40, 1200, 1250}, Case{20, 2400, 1250}}) {
        SCOPED_TRACE(c.rate);
        DecoderHarness fifty;
        // The first change ends the long low stretch; the next 50 are at the interval.
        fifty.Samples(Square(c.interval, 51, 0), 1.0);
        EXPECT_EQ(fifty.decoder->BitRate(), 1600);
        DecoderHarness fiftyOne;
        fiftyOne.Samples(Square(c.interval, 52, 0), 1.0);
        EXPECT_EQ(fiftyOne.decoder->BitRate(), c.rate);
        // From the start (the 51st interval) to the end of the last block, a bit per bit length.
        const double start = 500.0 + 51.0 * c.interval;
        const double end = std::ceil((start + c.interval) / 4096.0) * 4096.0;
        EXPECT_NEAR(fiftyOne.decoder->BurstCountdown(), c.countdown - (end - start) * c.rate / 48000.0, 2.0);
    }
}

TEST(PagingSlicer, ABurstWithoutCodewordsEndsAfterItsCountdownAndTheRateReturnsToIdle) {
    DecoderHarness h;
    // 600 preamble bits at 1200 bit/s (40 samples each), then 1300 bit lengths of one level.
    h.Samples(Square(40, 600, 1300 * 40), 1.0);
    EXPECT_EQ(h.decoder->BitRate(), 1600);
    EXPECT_EQ(h.decoder->BurstCountdown(), 0);
}

TEST(PagingSlicer, DeliversOneBitPerBitLengthDuringTheBurst) {
    DecoderHarness h;
    // 1200 bit/s alternation: the burst starts at the 51st 40-sample interval, at sample
    // 500 + 51 * 40, and a bit follows every 40 samples to the end of the fifth block.
    std::vector<double> x = Square(40, 600, 0);
    x.resize(5 * CPagingDecoder::kBlockSamples);
    h.Samples(x, 1.0);
    const int delivered = 1250 - h.decoder->BurstCountdown();
    EXPECT_NEAR(delivered, (5.0 * 4096 - (500 + 51 * 40)) / 40.0, 2.0);
}

TEST(PagingSlicer, ABlockWithoutCrossingsLeavesNoBitInstant) {
    DecoderHarness h;
    h.Samples(std::vector<double>(3 * 4096, kLow), 1.0);
    EXPECT_LT(h.decoder->NextInstant(), 0.0);
    EXPECT_EQ(h.decoder->BurstCountdown(), 0);
}

TEST(PagingSlicer, SamplesOfAnyValueAreReadSafelyAndDecodingGoesOn) {
    DecoderHarness h;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x = {std::nan(""), inf, -inf, 1e300, -1e300, 2147483648.0, -2147483649.0, 0.0};
    x.resize(CPagingDecoder::kBlockSamples, kLow);
    h.Samples(x, 1.0);
    EXPECT_EQ(h.decoder->BitRate(), 1600);
    h.Samples(Square(40, 60), 1.0);
    EXPECT_EQ(h.decoder->BitRate(), 1200);
}

TEST(PagingSlicer, LevelsWrapAsBytesAroundTheCentre) {
    // The sample's low eight bits re-centred by 128: small magnitudes of either sign read far from
    // the centre (the sign decides), magnitudes of 121 to 135 fall inside the hysteresis and from
    // 136 on they read as the other side.
    const std::vector<std::pair<double, bool>> cases = {  // value, reads as high
        {0.5, false}, {20.0, false}, {120.9, false}, {121.0, false}, {136.0, true}, {-0.5, false}, {-1.0, true}, {-120.0, true}, {-121.0, false}, {-136.0, false},
    };
    for (const auto& [value, high] : cases) {
        DecoderHarness h;
        // Start low, then one stretch of the value: a crossing to high shows as a level change
        // that the rate detection counts; a run of 60 alternations with it starts a burst.
        std::vector<double> x(500, kLow);
        for (int k = 0; k < 60; ++k) x.insert(x.end(), 40, k % 2 ? kLow : value);
        x.resize(2 * CPagingDecoder::kBlockSamples, kLow);
        h.Samples(x, 1.0);
        EXPECT_EQ(h.decoder->BitRate() == 1200, high) << value;
    }
}

}  // namespace
