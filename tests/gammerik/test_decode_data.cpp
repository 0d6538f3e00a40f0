// DecodeData through the shared library, fed by the test encoder: clean bursts, channel errors the
// code must correct, errors it cannot, erasures and soft values, and input that is not a burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gammerik/gammerik.h"
#include "tests/gen/tetra_speech_coder.h"

namespace {

constexpr int kBurst = 432;
constexpr int kWords = 138;

using Frames = std::array<std::array<std::int16_t, kWords>, 2>;
using Soft = std::array<std::int16_t, kBurst>;

struct Decoded {
    Frames frames{};
    int status = 0;
};

Frames RandomFrames(std::mt19937& rng) {
    Frames f{};
    for (auto& frame : f) {
        frame[0] = 0;
        for (int w = 1; w < kWords; ++w) frame[static_cast<std::size_t>(w)] = static_cast<std::int16_t>(rng() & 1u);
    }
    return f;
}

std::array<std::uint8_t, kBurst> Encode(const Frames& f) {
    std::int16_t in[2][138];
    for (int k = 0; k < 2; ++k) std::copy(f[static_cast<std::size_t>(k)].begin(), f[static_cast<std::size_t>(k)].end(), in[k]);
    std::array<std::uint8_t, kBurst> bits{};
    TetraEncodeSpeechBurst(in, bits.data());
    return bits;
}

Soft SoftOf(const std::array<std::uint8_t, kBurst>& bits) {
    Soft s{};
    TetraSoftBits(bits.data(), s.data());
    return s;
}

Decoded Decode(const Soft& soft) {
    std::array<std::int16_t, 2 * kWords> out;
    out.fill(0x5A5A);  // anything the decoder leaves unwritten shows
    Decoded d;
    d.status = 0;  // as the speech path sets it
    DecodeData(soft.data(), out.data(), d.status);
    for (int k = 0; k < 2; ++k)
        std::copy_n(out.begin() + k * kWords, kWords, d.frames[static_cast<std::size_t>(k)].begin());
    return d;
}

// The 0-based type-4 position of 0-based type-3 bit i: the interleaving rule, "bit i (1-based)
// goes to 1 + (133 i mod 432)". Type-3 order: 102 class-0 bits, 168 coded class-1 bits, 162 coded
// class-2 bits.
int OnAir(int type3) { return (133 * (type3 + 1)) % kBurst; }
constexpr int kCodedClass1 = 102;
constexpr int kCodedClass2 = 270;

void Flip(Soft& s, int pos) { s[static_cast<std::size_t>(pos)] = static_cast<std::int16_t>(-s[static_cast<std::size_t>(pos)]); }

// Words 0..137 of both frames hold 0 or 1.
void ExpectWellFormed(const Decoded& d) {
    for (int k = 0; k < 2; ++k)
        for (int w = 0; w < kWords; ++w) {
            const std::int16_t v = d.frames[static_cast<std::size_t>(k)][static_cast<std::size_t>(w)];
            ASSERT_TRUE(v == 0 || v == 1) << "frame " << k << " word " << w << " = " << v;
        }
}

TEST(DecodeData, RandomFramesComeBackUnchangedAndGood) {
    std::mt19937 rng(11);
    for (int n = 0; n < 200; ++n) {
        const Frames f = RandomFrames(rng);
        const Decoded d = Decode(SoftOf(Encode(f)));
        ASSERT_EQ(d.frames, f) << "burst " << n;
        ASSERT_EQ(d.status, 0);
    }
}

// Frame words other than 1 count as 0 (as the speech decoder reads them); word 0 is not sent.
TEST(DecodeData, EncoderReadsOnlyWordsEqualToOne) {
    std::mt19937 rng(12);
    Frames f = RandomFrames(rng);
    Frames odd = f;
    odd[0][0] = 1;
    odd[1][0] = -7;
    for (int w = 1; w < kWords; w += 5) {
        auto& word = odd[static_cast<std::size_t>(w % 2)][static_cast<std::size_t>(w)];
        if (word == 0) word = (w % 3 == 0) ? 2 : -1;
    }
    EXPECT_EQ(Decode(SoftOf(Encode(odd))).frames, f);
}

// Each single channel error is either corrected (a protected bit) or lands on exactly one frame
// bit (a class-0 bit), and the class-0 bits are 51 distinct bits of each frame, none of them the
// most significant bit of a speech parameter.
TEST(DecodeData, EverySingleChannelErrorIsCorrectedOrConfinedToOneUnprotectedBit) {
    std::mt19937 rng(13);
    const Frames f = RandomFrames(rng);
    const Soft clean = SoftOf(Encode(f));
    int corrected = 0;
    std::set<int> unprotected[2];
    for (int pos = 0; pos < kBurst; ++pos) {
        Soft s = clean;
        Flip(s, pos);
        const Decoded d = Decode(s);
        ASSERT_EQ(d.frames[0][0], 0) << pos;
        ASSERT_EQ(d.frames[1][0], 0) << pos;
        std::vector<std::pair<int, int>> diffs;
        for (int k = 0; k < 2; ++k)
            for (int w = 1; w < kWords; ++w)
                if (d.frames[static_cast<std::size_t>(k)][static_cast<std::size_t>(w)] !=
                    f[static_cast<std::size_t>(k)][static_cast<std::size_t>(w)])
                    diffs.emplace_back(k, w - 1);
        if (diffs.empty()) {
            EXPECT_EQ(d.status, 1) << "one corrected bit at " << pos;
            ++corrected;
        } else {
            ASSERT_EQ(diffs.size(), 1u) << "error at " << pos << " spread to several bits";
            EXPECT_EQ(d.status, 0) << pos;
            EXPECT_TRUE(unprotected[diffs[0].first].insert(diffs[0].second).second) << pos;
        }
    }
    EXPECT_EQ(corrected, 330);
    EXPECT_EQ(unprotected[0].size(), 51u);
    EXPECT_EQ(unprotected[0], unprotected[1]);
    // First bits of the 23 parameters, from their widths 8, 9, 9, 8, 14, 1, 1, 6, then 5, 14, 1, 1, 6 thrice.
    const int widths[23] = {8, 9, 9, 8, 14, 1, 1, 6, 5, 14, 1, 1, 6, 5, 14, 1, 1, 6, 5, 14, 1, 1, 6};
    int msb = 0;
    for (int w : widths) {
        EXPECT_EQ(unprotected[0].count(msb), 0u) << "parameter MSB at bit " << msb << " is unprotected";
        msb += w;
    }
    EXPECT_EQ(msb, 137);
}

struct ErrorCase {
    const char* name;
    int first;   // type-3 position of the first error
    int spacing;
    int count;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ScatteredErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScatteredErrors, AreCorrectedAndCounted) {
    const ErrorCase& c = GetParam();
    std::mt19937 rng(14);
    for (int n = 0; n < 20; ++n) {
        const Frames f = RandomFrames(rng);
        Soft s = SoftOf(Encode(f));
        for (int e = 0; e < c.count; ++e) Flip(s, OnAir(c.first + e * c.spacing));
        const Decoded d = Decode(s);
        ASSERT_EQ(d.frames, f) << c.name << " burst " << n;
        ASSERT_EQ(d.status, c.count) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DecodeData, ScatteredErrors,
    ::testing::Values(ErrorCase{"class1_every_24th", kCodedClass1 + 5, 24, 7},
                      ErrorCase{"class2_every_20th", kCodedClass2 + 3, 20, 8},
                      ErrorCase{"across_both_every_30th", kCodedClass1 + 10, 30, 11},
                      ErrorCase{"first_and_last_coded_bits", kCodedClass1, 329, 2}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Bits with no information (0) or weak ones are decoded from the rest.
TEST(DecodeData, ErasuresAndWeakSoftValuesAreDecoded) {
    std::mt19937 rng(15);
    for (int n = 0; n < 50; ++n) {
        const Frames f = RandomFrames(rng);
        Soft s = SoftOf(Encode(f));
        // Random confidence on every bit, with the right sign.
        for (auto& v : s) v = static_cast<std::int16_t>(v > 0 ? 1 + rng() % 127 : -1 - static_cast<int>(rng() % 127));
        // 30 erased coded bits at distinct random positions.
        std::vector<int> coded(330);
        for (int c = 0; c < 330; ++c) coded[static_cast<std::size_t>(c)] = kCodedClass1 + c;
        std::shuffle(coded.begin(), coded.end(), rng);
        for (int e = 0; e < 30; ++e) s[static_cast<std::size_t>(OnAir(coded[static_cast<std::size_t>(e)]))] = 0;
        const Decoded d = Decode(s);
        ASSERT_EQ(d.frames, f) << "burst " << n;
        ASSERT_EQ(d.status, 0) << "an erasure is not a corrected bit";
    }
}

TEST(DecodeData, SoftValuesBeyond127CountAs127) {
    std::mt19937 rng(16);
    const Frames f = RandomFrames(rng);
    Soft s = SoftOf(Encode(f));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = s[i] > 0 ? (i % 2 ? 32767 : 128) : (i % 2 ? -32768 : -300);
    const std::size_t wrong = static_cast<std::size_t>(OnAir(kCodedClass1 + 40));
    s[wrong] = s[wrong] > 0 ? -32768 : 32767;  // one channel error at full scale
    const Decoded d = Decode(s);
    EXPECT_EQ(d.frames, f);
    EXPECT_EQ(d.status, 1);
}

// The class-2 CRC flags a burst that the code could not repair, for both frames at once. An 8-bit
// CRC lets about 1 in 256 wrongly decoded blocks through, about 4 of the 1000 bursts of each case.
struct DamageCase {
    const char* name;
    int randomFlips;    // flips at random positions (repeats allowed)
    int clusterStart;   // type-3 position of a run of flipped bits, or -1
    int clusterLength;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class BeyondRepair : public ::testing::TestWithParam<DamageCase> {};

TEST_P(BeyondRepair, IsFlaggedBadInBothFrames) {
    const DamageCase& c = GetParam();
    std::mt19937 rng(17);
    int passed = 0;
    for (int n = 0; n < 1000; ++n) {
        const Frames f = RandomFrames(rng);
        Soft s = SoftOf(Encode(f));
        for (int e = 0; e < c.randomFlips; ++e) Flip(s, static_cast<int>(rng() % kBurst));
        for (int e = 0; e < c.clusterLength; ++e) Flip(s, OnAir(c.clusterStart + e));
        const Decoded d = Decode(s);
        ExpectWellFormed(d);
        ASSERT_EQ(d.frames[0][0], d.frames[1][0]);
        if (d.frames[0][0] == 0) {
            ++passed;
        } else {
            EXPECT_GT(d.status, 0);
        }
    }
    EXPECT_LE(passed, 12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    DecodeData, BeyondRepair,
    ::testing::Values(DamageCase{"noise_about_160_bits", 200, -1, 0},
                      DamageCase{"run_of_24_in_class2", 0, kCodedClass2 + 30, 24},
                      DamageCase{"run_of_16_at_the_tail", 0, kBurst - 16, 16}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

struct GarbageCase {
    const char* name;
    int kind;
};
void PrintTo(const GarbageCase& c, std::ostream* os) { *os << c.name; }

class NotABurst : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(NotABurst, StillFillsBothFramesInFormat) {
    std::mt19937 rng(19);
    Soft s{};
    for (int i = 0; i < kBurst; ++i) {
        switch (GetParam().kind) {
        case 0: s[static_cast<std::size_t>(i)] = 0; break;
        case 1: s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(static_cast<int>(rng() % 65536) - 32768); break;
        case 2: s[static_cast<std::size_t>(i)] = -32768; break;
        case 3: s[static_cast<std::size_t>(i)] = 127; break;
        }
    }
    const Decoded d = Decode(s);
    ExpectWellFormed(d);
    EXPECT_EQ(d.frames[0][0], d.frames[1][0]);
    EXPECT_GE(d.status, 0);
    EXPECT_LE(d.status, 330);
}

INSTANTIATE_TEST_SUITE_P(DecodeData, NotABurst,
                         ::testing::Values(GarbageCase{"all_erased", 0}, GarbageCase{"random_words", 1},
                                           GarbageCase{"all_most_negative", 2}, GarbageCase{"all_zero_bits", 3}),
                         [](const ::testing::TestParamInfo<GarbageCase>& info) { return std::string(info.param.name); });

// A silent channel (every bit 0, or nothing received) never decodes as a good frame.
TEST(DecodeData, AllZeroAndAllErasedBurstsAreBad) {
    Soft zeros;
    zeros.fill(127);
    EXPECT_EQ(Decode(zeros).frames[0][0], 1);
    Soft erased{};
    EXPECT_EQ(Decode(erased).frames[0][0], 1);
}

// The decoder keeps its state between calls; a wrecked burst must not leak into the next one.
TEST(DecodeData, ABadBurstDoesNotAffectTheNext) {
    std::mt19937 rng(20);
    const Frames f = RandomFrames(rng);
    const Soft clean = SoftOf(Encode(f));
    Soft noise{};
    for (auto& v : noise) v = static_cast<std::int16_t>(static_cast<int>(rng() % 255) - 127);
    const Decoded first = Decode(clean);
    Decode(noise);
    const Decoded again = Decode(clean);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.frames, f);
}

}  // namespace
