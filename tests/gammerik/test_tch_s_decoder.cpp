// The decoder object's lifecycle: a decoder that is not set up still fills both frames, flagged
// bad; set-up, release and set-up again.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "gammerik/tch_s_decoder.h"
#include "tests/gen/tetra_speech_coder.h"

namespace {

struct Burst {
    std::int16_t frames[2][138];
    std::array<std::int16_t, 432> soft;
};

Burst MakeBurst() {
    Burst b{};
    std::mt19937 rng(21);
    for (auto& f : b.frames) {
        f[0] = 0;
        for (int w = 1; w < 138; ++w) f[w] = static_cast<std::int16_t>(rng() & 1u);
    }
    std::uint8_t bits[432];
    TetraEncodeSpeechBurst(b.frames, bits);
    TetraSoftBits(bits, b.soft.data());
    return b;
}

void ExpectBadAndEmpty(const std::array<std::int16_t, 276>& out) {
    for (int w = 0; w < 276; ++w) ASSERT_EQ(out[static_cast<std::size_t>(w)], w % 138 == 0 ? 1 : 0) << w;
}

void ExpectFrames(const std::array<std::int16_t, 276>& out, const Burst& b) {
    for (int k = 0; k < 2; ++k)
        for (int w = 0; w < 138; ++w) ASSERT_EQ(out[static_cast<std::size_t>(k * 138 + w)], b.frames[k][w]) << k << ":" << w;
}

TEST(TchSDecoder, WithoutSetUpReturnsTwoBadEmptyFrames) {
    const Burst b = MakeBurst();
    gammerik::CTchSDecoder d;
    std::array<std::int16_t, 276> out;
    out.fill(0x5A5A);
    EXPECT_EQ(d.Process(b.soft.data(), out.data()), -1);
    ExpectBadAndEmpty(out);
}

TEST(TchSDecoder, SetUpReleaseAndSetUpAgain) {
    const Burst b = MakeBurst();
    gammerik::CTchSDecoder d;
    std::array<std::int16_t, 276> out;
    ASSERT_EQ(d.Setup(), 1);
    EXPECT_EQ(d.Process(b.soft.data(), out.data()), 0);
    ExpectFrames(out, b);
    d.Release();
    out.fill(0x5A5A);
    EXPECT_EQ(d.Process(b.soft.data(), out.data()), -1);
    ExpectBadAndEmpty(out);
    ASSERT_EQ(d.Setup(), 1);
    ASSERT_EQ(d.Setup(), 1);  // a second set-up replaces the first
    EXPECT_EQ(d.Process(b.soft.data(), out.data()), 0);
    ExpectFrames(out, b);
}

}  // namespace
