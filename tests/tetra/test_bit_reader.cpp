// The bounded bit reader: fields MSB first, zeros and the overrun mark outside the bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "decoders/tetra/tetra_bit_reader.h"

namespace {

const std::vector<std::uint8_t> kBits = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};

TEST(TetraBitReader, ReadsFieldsMostSignificantBitFirstAndMarksReadsOutside) {
    struct Row {
        long long first;
        int width;
        std::uint32_t value;
        bool overrun;
    };
    const Row rows[] = {
        {0, 4, 0xB, false},  {4, 4, 0x2, false}, {0, 10, 0x2CB, false}, {0, 0, 0, false},
        {8, 4, 0xC, true},   {10, 1, 0, true},   {-1, 2, 1, true},      {-100, 3, 0, true},
        {1LL << 40, 8, 0, true},
    };
    for (const Row& r : rows) {
        const TetraBitReader b(kBits.data(), static_cast<int>(kBits.size()));
        EXPECT_EQ(b.Field(r.first, r.width), r.value) << r.first << "/" << r.width;
        EXPECT_EQ(b.Overrun(), r.overrun) << r.first << "/" << r.width;
    }
}

TEST(TetraBitReader, PartsAreCutToTheBitsAndReadZeroPastTheirEnd) {
    const TetraBitReader b(kBits.data(), static_cast<int>(kBits.size()));
    const TetraBitReader inside = b.Part(2, 4);
    EXPECT_EQ(inside.Size(), 4);
    EXPECT_EQ(inside.Field(0, 4), 0xCu);
    EXPECT_FALSE(b.Overrun());
    EXPECT_EQ(inside.Field(2, 4), 0x0u) << "bits 4 and 5 of the parent are not the part's";
    EXPECT_TRUE(inside.Overrun());

    const TetraBitReader beyond = b.Part(8, 100);
    EXPECT_EQ(beyond.Size(), 2);
    EXPECT_TRUE(b.Overrun());
    EXPECT_EQ(b.Part(50, 4).Size(), 0);
    EXPECT_EQ(b.Part(-5, 7).Size(), 2);
    EXPECT_EQ(b.Part(3, -1).Size(), 0);
}

TEST(TetraBitReader, WideFieldsAndAnEmptyReader) {
    std::vector<std::uint8_t> ones(70, 1);
    const TetraBitReader b(ones.data(), 70);
    EXPECT_EQ(b.Field64(0, 64), ~std::uint64_t{0});
    EXPECT_EQ(b.Field(0, 40), 0xFFFFFFFFu) << "the last 32 bits of a wider field";
    EXPECT_EQ(b.Field64(60, 64), 0x3FFull << 54) << "10 ones then zeros past the end";
    const TetraBitReader empty;
    EXPECT_EQ(empty.Field(0, 8), 0u);
    EXPECT_TRUE(empty.Overrun());
    EXPECT_EQ(TetraBitReader(nullptr, 5).Size(), 0);
}

}  // namespace
