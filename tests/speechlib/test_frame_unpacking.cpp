// Unpacking of the 137 frame bits into the 23 parameters, and the output scaling.
#include <gtest/gtest.h>

#include <random>

#include "speechlib/decode_frame.h"
#include "speechlib/frame_params.h"
#include "tests/speechlib/speech_fixtures.h"

namespace {

using namespace speech_test;

// Checks the unpacker against frames built bit by bit by the fixture packer, whose width table is
// written separately from the decoder's. The tests cover the widths, random round trips, full
// fields, words that are not plain bits and the bad-frame word, and a last test covers the
// doubling of output samples.
TEST(FrameUnpacking, FieldWidthsCoverTheFrame) {
    int sum = 0;
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(vostrel::kParameterBits[i], kWidths[i]) << i;
        sum += vostrel::kParameterBits[i];
    }
    EXPECT_EQ(sum, 137);
}

TEST(FrameUnpacking, RoundTripsPackedParameters) {
    std::mt19937 rng(1);
    for (int trial = 0; trial < 2000; ++trial) {
        const Params p = RandomParams(rng);
        const Frame f = Pack(p);
        std::int16_t out[23];
        // RandomParams masks each value to its field width, so packing loses nothing and the
        // comparison can be exact.
        EXPECT_FALSE(vostrel::UnpackFrame(f.data(), out));
        for (int i = 0; i < 23; ++i) {
            ASSERT_EQ(out[i], p[i]) << "field " << i;
        }
    }
}

TEST(FrameUnpacking, AllOnesGiveEachFieldItsMaximum) {
    Frame f{};
    f.fill(1);
    f[0] = 0;
    std::int16_t out[23];
    vostrel::UnpackFrame(f.data(), out);
    // Each value is 2^width - 1, for example 16383 for a 14-bit field.
    const int expected[23] = {255, 511, 511, 255, 16383, 1, 1, 63, 31, 16383, 1, 1, 63,
                              31,  16383, 1, 1, 63, 31, 16383, 1, 1, 63};
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(out[i], expected[i]) << i;
    }
}

TEST(FrameUnpacking, WordsOtherThanOneCountAsZero) {
    std::mt19937 rng(2);
    const Params p = RandomParams(rng);
    Frame f = Pack(p);
    // Several of these are odd, and 257 has a low byte of 1, so testing the lowest bit, the low
    // byte or mere non-zeroness would all misread them.
    const std::int16_t noise[] = {2, -1, 32767, -32768, 257};
    for (int w = 1; w < 138; ++w) {
        // Only zeros are replaced; the ones stay, so the expected parameters are still p.
        if (f[w] == 0) {
            f[w] = noise[w % 5];
        }
    }
    std::int16_t out[23];
    vostrel::UnpackFrame(f.data(), out);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(out[i], p[i]) << i;
    }
}

TEST(FrameUnpacking, AnyNonZeroFirstWordMarksABadFrame) {
    std::int16_t out[23];
    for (std::int16_t flag : {1, -1, 2, 32767, -32768}) {
        Frame f{};
        f[0] = flag;
        EXPECT_TRUE(vostrel::UnpackFrame(f.data(), out)) << flag;
    }
    Frame good{};
    EXPECT_FALSE(vostrel::UnpackFrame(good.data(), out));
}

TEST(OutputScaling, DoublesWithSaturation) {
    struct Case {
        std::int16_t in, out;
    };
    // 16383 is the largest input that doubles without clamping. On the negative side -16384 still
    // fits exactly, and -16385 is the first to clamp.
    const Case cases[] = {{16384, 32767}, {16383, 32766}, {32767, 32767}, {-16384, -32768},
                          {-16385, -32768}, {-32768, -32768}, {100, 200},   {0, 0}, {-1, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(vostrel::ScaleOutputSample(c.in), c.out) << c.in;
    }
}

}  // namespace
