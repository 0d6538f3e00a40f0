// Overlap-add FFT filter: agreement with direct convolution, the forced-zero spectrum bin, block
// counts and independence from how the stream is split, and the creation results.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "signal/dsp/fft_filter.h"

namespace {
constexpr double kPi = std::numbers::pi;

// The seed fixes the sequence, so a failing comparison can be repeated with the same samples.
std::vector<double> RandomVector(std::size_t n, unsigned seed, double scale = 1.0) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> u(-scale, scale);
    std::vector<double> v(n);
    for (auto& x : v) x = u(engine);
    return v;
}

// Reference result straight from the definition, y[n] = sum of h[k] * x[n - k], with x taken as
// zero past its end. The test k <= n keeps the unsigned n - k from wrapping round.
std::vector<double> DirectConvolution(const std::vector<double>& x, const std::vector<double>& h, std::size_t outLen) {
    std::vector<double> y(outLen, 0.0);
    for (std::size_t n = 0; n < outLen; ++n) {
        double sum = 0.0;
        for (std::size_t k = 0; k < h.size() && k <= n; ++k)
            if (n - k < x.size()) sum += h[k] * x[n - k];
        y[n] = sum;
    }
    return y;
}

// Feeds x in calls of the given sizes and returns everything the filter wrote.
std::vector<double> FeedCalls(CFftFilter& f, const std::vector<double>& x, const std::vector<int>& calls,
                        std::vector<int>* counts = nullptr) {
    std::vector<double> out;
    // One call can return more than it was given, because samples held from earlier calls come out
    // with it: 11256 samples in may give 16128 out. Less than one block is held between calls, so
    // one extra block of room is enough.
    std::vector<double> buf(x.size() + static_cast<std::size_t>(f.BlockLength()));
    std::size_t p = 0;
    for (int len : calls) {
        if (p + static_cast<std::size_t>(len) > x.size()) {  // the fixture's own call sizes
            ADD_FAILURE() << "calls exceed the input";
            break;
        }
        int count = -1;
        EXPECT_EQ(f.Process(x.data() + p, len, buf.data(), count), 0);
        out.insert(out.end(), buf.begin(), buf.begin() + count);
        if (counts) counts->push_back(count);
        p += static_cast<std::size_t>(len);
    }
    return out;
}

// 256 random taps convolved with [1, 1]: 257 taps whose response at Nyquist is zero, so dropping
// the Nyquist bin changes nothing.
std::vector<double> TapsWithNyquistZero(unsigned seed) {
    const std::vector<double> r = RandomVector(256, seed);
    std::vector<double> h(257, 0.0);
    // Each r[k] lands on two neighbouring taps. At Nyquist the taps are summed with alternating
    // signs, so the pair contributes r[k] - r[k] = 0.
    for (int k = 0; k < 256; ++k) {
        h[k] += r[k];
        h[k + 1] += r[k];
    }
    return h;
}
}  // namespace

TEST(FftFilter, EqualsDirectConvolutionForTapsWithZeroNyquistResponse) {
    const std::vector<double> h = TapsWithNyquistZero(7);
    CFftFilter f;
    ASSERT_EQ(f.Create(16384, 257, h.data()), kFftFilterOk);
    // The block length is N - L + 1 = 16384 - 257 + 1, the longest input whose convolution with
    // the taps still fits the transform without wrapping.
    ASSERT_EQ(f.BlockLength(), 16128);
    const std::vector<double> x = RandomVector(3 * 16128 + 500, 11);
    // The call sizes hit several boundaries: 1 + 16127 fills a block exactly, 5000 only collects,
    // 20000 completes a block and leaves a rest, and 7256 brings the total to 48384 = 3 * 16128.
    // The last 500 samples stay in the filter, so the output is three blocks long.
    const std::vector<double> y = FeedCalls(f, x, {1, 16127, 5000, 20000, 7256, 500});
    ASSERT_EQ(y.size(), 3u * 16128u);
    const std::vector<double> want = DirectConvolution(x, h, y.size());
    double peak = 0.0;
    for (double v : want) peak = std::max(peak, std::fabs(v));
    // The tolerance scales with the largest output value, since the rounding error of a transform
    // follows the size of the data and not that of each single sample.
    for (std::size_t n = 0; n < y.size(); ++n) ASSERT_NEAR(y[n], want[n], 1e-9 * peak) << n;
}

// With a unit impulse as taps the output is the input minus the one spectrum bin floor(N/2) of
// each block (the bin the product never sets): for even N that is (X[N/2]/N)(-1)^n, for odd N the
// pair at +-floor(N/2).
TEST(FftFilter, DropsExactlyTheMiddleBinOfEachBlock) {
    struct Case {
        int n, l;
    };
    // One even and one odd transform size; the odd one gives blocks of 2955 - 49 + 1 = 2907
    // samples.
    for (const Case c : {Case{16384, 257}, Case{2955, 49}}) {
        SCOPED_TRACE(c.n);
        std::vector<double> h(static_cast<std::size_t>(c.l), 0.0);
        h[0] = 1.0;
        CFftFilter f;
        ASSERT_EQ(f.Create(c.n, c.l, h.data()), kFftFilterOk);
        const int b = f.BlockLength();
        const int blocks = 3;
        const std::vector<double> x = RandomVector(static_cast<std::size_t>(b * blocks), 5);
        const std::vector<double> y = FeedCalls(f, x, {b * blocks});
        ASSERT_EQ(static_cast<int>(y.size()), b * blocks);

        // The extra c.n elements take the overhang of the last block. Blocks start b apart but
        // each inverse transform is c.n long, so the dropped bin of one block also reaches into
        // the next.
        std::vector<double> want(static_cast<std::size_t>(b * blocks + c.n), 0.0);
        const int half = c.n / 2;
        for (int blk = 0; blk < blocks; ++blk) {
            std::complex<double> bin = 0.0;
            // The block's spectrum value at index half, by direct summation. Only b terms are
            // needed because the rest of the transform input is zero padding.
            for (int i = 0; i < b; ++i) bin += x[blk * b + i] * std::polar(1.0, -2.0 * kPi * half * i / c.n);
            for (int i = 0; i < c.n; ++i) {
                const double xi = i < b ? x[blk * b + i] : 0.0;
                const std::complex<double> e = std::polar(1.0, 2.0 * kPi * half * i / c.n);
                // For even N the middle bin is its own mirror image and counts once. For odd N the
                // bins half and N - half are complex conjugates, so together they give twice the
                // real part.
                const double dropped = (c.n % 2 == 0) ? (bin * e).real() / c.n : 2.0 * (bin * e).real() / c.n;
                want[blk * b + i] += xi - dropped;
            }
        }
        for (int i = 0; i < b * blocks; ++i) ASSERT_NEAR(y[i], want[i], 1e-12) << i;
    }
}

TEST(FftFilter, OutputDoesNotDependOnHowTheStreamIsSplit) {
    const std::vector<double> h = TapsWithNyquistZero(3);
    const std::vector<double> x = RandomVector(32256, 9);
    CFftFilter whole, split;
    ASSERT_EQ(whole.Create(16384, 257, h.data()), kFftFilterOk);
    ASSERT_EQ(split.Create(16384, 257, h.data()), kFftFilterOk);
    std::vector<int> wholeCounts, splitCounts;
    const std::vector<double> a = FeedCalls(whole, x, {32256}, &wholeCounts);
    const std::vector<double> b = FeedCalls(split, x, {1000, 20000, 11256}, &splitCounts);
    EXPECT_EQ(wholeCounts, (std::vector<int>{32256}));
    // 1000 fills no block; 1000 + 20000 = 21000 gives one and keeps 4872; 4872 + 11256 = 16128
    // gives the second and keeps nothing.
    EXPECT_EQ(splitCounts, (std::vector<int>{0, 16128, 16128}));
    // Exact equality is intended: the split must not change which samples share a block, so the
    // arithmetic is the same.
    EXPECT_EQ(a, b);
}

TEST(FftFilter, CollectsShortCallsUntilABlockIsFull) {
    const std::vector<double> h = TapsWithNyquistZero(1);
    CFftFilter f;
    ASSERT_EQ(f.Create(16384, 257, h.data()), kFftFilterOk);
    const std::vector<double> x = RandomVector(24000, 2);
    std::vector<int> counts;
    FeedCalls(f, x, {8000, 8000, 8000}, &counts);
    // After two calls 16000 samples are held, 128 short of a block; the third call makes 24000,
    // which yields one block and leaves 7872.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 16128}));
    EXPECT_EQ(f.Fill(), 24000 - 16128);
}

TEST(FftFilter, ChannelStageReturnsOneBlockPerCallUntilTheRemainderMakesTwo) {
    // 16384 samples per call into B = 16128: each call returns 16128 and keeps 256 more, until the
    // 63rd call returns 32256 and keeps nothing.
    const std::vector<double> h = TapsWithNyquistZero(4);
    CFftFilter f;
    ASSERT_EQ(f.Create(16384, 257, h.data()), kFftFilterOk);
    const std::vector<double> x(16384, 0.5);
    std::vector<double> out(2 * 16128);
    for (int call = 1; call <= 64; ++call) {
        int count = 0;
        f.Process(x.data(), 16384, out.data(), count);
        // After 62 calls 62 * 256 = 15872 samples are held, and 15872 + 16384 = 32256 is exactly
        // two blocks. Call 64 starts the cycle again with 256 held.
        const int want = call == 63 ? 32256 : 16128;
        ASSERT_EQ(count, want) << "call " << call;
        ASSERT_EQ(f.Fill(), call == 63 ? 0 : (256 * call) % 16128) << "call " << call;
    }
}

TEST(FftFilter, ResetRestartsTheStreamAndKeepsTheTaps) {
    const std::vector<double> h = TapsWithNyquistZero(8);
    const std::vector<double> x = RandomVector(16128, 12);
    const std::vector<double> junk = RandomVector(20000, 13);
    CFftFilter fresh, reused;
    ASSERT_EQ(fresh.Create(16384, 257, h.data()), kFftFilterOk);
    ASSERT_EQ(reused.Create(16384, 257, h.data()), kFftFilterOk);
    // 20000 samples leave 3872 held and an overlap tail from the finished block. Either one
    // surviving Reset would make the output differ from that of the fresh filter.
    FeedCalls(reused, junk, {20000});
    reused.Reset();
    EXPECT_EQ(reused.Fill(), 0);
    EXPECT_EQ(FeedCalls(reused, x, {16128}), FeedCalls(fresh, x, {16128}));
}

TEST(FftFilter, CreateRefusesUnusableSizesAndCanBeRepeated) {
    const std::vector<double> h(257, 0.01);
    CFftFilter f;
    // Refused in turn: a zero transform size, a transform shorter than the taps, no taps, and a
    // null tap pointer.
    EXPECT_EQ(f.Create(0, 1, h.data()), kFftFilterNoTransform);
    EXPECT_EQ(f.Create(128, 257, h.data()), kFftFilterNoTransform);
    EXPECT_EQ(f.Create(16384, 0, h.data()), kFftFilterNoTransform);
    EXPECT_EQ(f.Create(16384, 257, nullptr), kFftFilterNoTransform);
    EXPECT_FALSE(f.IsCreated());
    // An empty filter writes nothing.
    std::vector<double> out(16384, 7.0);
    // Starts at -1 so that the check for zero proves Process sets the count even when no filter
    // exists.
    int count = -1;
    EXPECT_EQ(f.Process(h.data(), 257, out.data(), count), 0);
    EXPECT_EQ(count, 0);

    // A second Create without Free in between must replace the first: the block length goes from
    // 2048 - 257 + 1 = 1792 to 16128.
    ASSERT_EQ(f.Create(2048, 257, h.data()), kFftFilterOk);
    EXPECT_EQ(f.BlockLength(), 1792);
    ASSERT_EQ(f.Create(16384, 257, h.data()), kFftFilterOk);
    EXPECT_EQ(f.BlockLength(), 16128);
    f.Free();
    EXPECT_FALSE(f.IsCreated());
    EXPECT_EQ(f.BlockLength(), 0);
}
