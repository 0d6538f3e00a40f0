// Source samples to ring-1 floats, the DC blocker, and each source's block as a ring-1 block.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "signal/sources/sample_conversion.h"

using namespace sources;

// Value = (byte - 128) / 127. Byte 255 gives 127 / 127 = 1.0, while byte 0 gives -128 / 127,
// slightly below -1.0, so callers can't assume a range of exactly [-1, 1].
TEST(SampleConversion, TableMapsBytesOnto127thSteps) {
    const CSampleTable table;
    struct Row { int byte; double value; };
    for (const Row r : {Row{128, 0.0}, Row{255, 1.0}, Row{0, -128.0 / 127.0}, Row{129, 1.0 / 127.0},
                        Row{1, -127.0 / 127.0}}) {
        SCOPED_TRACE(r.byte);
        EXPECT_NEAR(table[static_cast<std::size_t>(r.byte)], r.value, 1e-15);
    }
    EXPECT_EQ(table[255], 1.0);  // exactly
    EXPECT_EQ(table[128], 0.0);
}

// The word is read as two's complement and divided by 32768: 0x8000 is -32768 and gives -1.0,
// 0xFFFF is -1 and gives -1/32768. Exact comparison works because a float holds a 16-bit integer
// divided by a power of two without rounding.
TEST(SampleConversion, SixteenBitValuesScaleBy2ToMinus15) {
    struct Row { std::uint16_t word; float value; };
    for (const Row r : {Row{0x8000, -1.0f}, Row{16384, 0.5f}, Row{0, 0.0f}, Row{0x7FFF, 32767.0f / 32768.0f},
                        Row{0xFFFF, -1.0f / 32768.0f}}) {
        // The preset lies outside the output range, so a conversion that writes nothing fails in
        // every row.
        float out = 99.0f;
        ConvertS16Scaled(&r.word, 1, &out);
        EXPECT_EQ(out, r.value) << r.word;
    }
}

TEST(SampleConversion, OtherPathsKeepOrMapTheirValues) {
    const CSampleTable table;
    const std::uint8_t bytes[] = {0, 128, 255};
    float raw[3];
    ConvertU8Raw(bytes, 3, raw);
    EXPECT_EQ(raw[0], 0.0f);
    EXPECT_EQ(raw[1], 128.0f);
    EXPECT_EQ(raw[2], 255.0f);

    // Here the words hold 8-bit values, so they go through the byte table and are not scaled as
    // 16-bit samples.
    const std::uint16_t words[] = {128, 255, 0};
    float widened[3];
    ConvertWidenedU8(table, words, 3, widened);
    EXPECT_EQ(widened[0], 0.0f);  // an 8-bit file value of 128
    EXPECT_EQ(widened[1], 1.0f);
    EXPECT_FLOAT_EQ(widened[2], static_cast<float>(-128.0 / 127.0));

    const std::int16_t net[] = {-32768, 5, 32767};
    float unscaled[3];
    ConvertS16Raw(net, 3, unscaled);
    EXPECT_EQ(unscaled[0], -32768.0f);
    EXPECT_EQ(unscaled[1], 5.0f);
    EXPECT_EQ(unscaled[2], 32767.0f);
}

// A constant 1.0 on I and Q: after n pairs the mean is 1 - (1 - 1e-5)^n, so the n-th output is
// (1 - 1e-5)^n, and the means carry over from one block to the next.
TEST(DcBlocker, ConstantInputDecaysInClosedForm) {
    CDcBlocker dc;
    std::vector<float> block(2 * kBlockPairs);
    for (int b = 0; b < 2; ++b) {
        std::fill(block.begin(), block.end(), 1.0f);
        dc.Process(block.data(), kBlockPairs);
        for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, kBlockPairs - 1}) {
            // n counts pairs from 1 across both blocks, so the second block starts at kBlockPairs
            // + 1.
            const double n = static_cast<double>(b * kBlockPairs + k + 1);
            const double expected = std::pow(1.0 - CDcBlocker::kCoefficient, n);
            EXPECT_NEAR(block[2 * k], expected, 1e-6) << "block " << b << " pair " << k;
            EXPECT_NEAR(block[2 * k + 1], expected, 1e-6);
        }
    }
    EXPECT_NEAR(dc.MeanI(), 1.0 - std::pow(1.0 - 1e-5, 2.0 * kBlockPairs), 1e-9);
}

TEST(DcBlocker, TracksIAndQSeparatelyAndResets) {
    CDcBlocker dc;
    float pair[2] = {1.0f, -0.5f};
    dc.Process(pair, 1);
    EXPECT_FLOAT_EQ(pair[0], 0.99999f);
    // The mean is updated before it is subtracted: the first Q mean is -0.5 * 1e-5, and taking it
    // away leaves -0.5 + 0.5e-5.
    EXPECT_FLOAT_EQ(pair[1], -0.5f + 0.5e-5f);
    EXPECT_DOUBLE_EQ(dc.MeanQ(), -0.5e-5);
    dc.Reset();
    EXPECT_EQ(dc.MeanI(), 0.0);
    // A mean left over from before the reset would show up here as a non-zero output.
    float zero[2] = {0.0f, 0.0f};
    dc.Process(zero, 1);
    EXPECT_EQ(zero[0], 0.0f);
}

// Each source's raw block as one ring-1 block: which conversion it takes, and whether the DC
// blocker runs (its means move only when it does).
TEST(SourceBlockConversion, EachSourceTakesItsOwnPath) {
    const CSampleTable table;
    constexpr float kAfterOneDcStep = 1.0f - 1e-5f;  // 1.0 less the first mean update
    struct Row {
        const char* name;
        std::function<void(CDcBlocker&, float*)> convert;
        float first;
        bool dcRuns;
    };
    const std::vector<std::uint8_t> bytes255(kBlockValues, 255);
    const std::vector<std::uint16_t> words255(kBlockValues, 255);
    const std::vector<std::uint16_t> words16384(kBlockValues, 16384);
    const std::vector<std::int16_t> net(kBlockValues, -5);
    const std::vector<Row> rows = {
        {"RTL-SDR through the table", [&](CDcBlocker& dc, float* o) { RtlBlockToRing(table, dc, bytes255.data(), false, o); },
         kAfterOneDcStep, true},
        {"RTL-SDR raw magnitudes", [&](CDcBlocker& dc, float* o) { RtlBlockToRing(table, dc, bytes255.data(), true, o); },
         255.0f, false},
        {"8-bit file", [&](CDcBlocker& dc, float* o) { FileHalfToRing(table, dc, words255.data(), true, o); },
         kAfterOneDcStep, true},
        {"16-bit file", [&](CDcBlocker& dc, float* o) { FileHalfToRing(table, dc, words16384.data(), false, o); },
         0.5f - 0.5e-5f, true},
        {"network", [&](CDcBlocker&, float* o) { NetBlockToRing(net.data(), o); }, -5.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDcBlocker dc;
        std::vector<float> out(kBlockValues, 99.0f);
        r.convert(dc, out.data());
        EXPECT_FLOAT_EQ(out[0], r.first);
        EXPECT_FLOAT_EQ(out[1], r.first);
        EXPECT_NE(out.back(), 99.0f);  // the whole block is written
        EXPECT_EQ(dc.MeanI() != 0.0, r.dcRuns);
    }
}

TEST(SourceBlockConversion, SoundBlockFillsTheStartAndZeroesTheRest) {
    std::vector<float> samples(4096);
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = 0.25f + static_cast<float>(k);
    std::vector<float> out(kBlockValues, 99.0f);
    SoundBlockToRing(samples.data(), samples.size(), out.data());
    for (std::size_t k = 0; k < kBlockValues; ++k) ASSERT_EQ(out[k], k < samples.size() ? samples[k] : 0.0f) << k;
    // A block longer than ring 1 is cut to it.
    std::vector<float> longer(kBlockValues + 10, 7.0f);
    SoundBlockToRing(longer.data(), longer.size(), out.data());
    EXPECT_EQ(out.back(), 7.0f);
}
