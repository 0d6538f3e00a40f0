// The ARINC 618 generator itself: characters with odd parity, the layout of a transmission, bits
// least significant first, the change-keyed MSK tones, and its block check sequence against the
// published CRC-16/KERMIT check value.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <string>

#include "tests/gen/acars_signal.h"

namespace {

TEST(AcarsGenerator, CharactersCarryOddParityInBitSeven) {
    const struct {
        std::uint8_t c, sent;
    } cases[] = {{0x16, 0x16}, {0x01, 0x01}, {0x02, 0x02}, {0x03, 0x83}, {0x17, 0x97},
                 {0x7F, 0x7F}, {'+', 0xAB},  {'*', 0x2A},  {'A', 0xC1},  {0x15, 0x15}};
    for (const auto& c : cases) EXPECT_EQ(gen::AcarsOddParity(c.c), c.sent) << int(c.c);
    for (int c = 0; c < 128; ++c) EXPECT_EQ(std::popcount(gen::AcarsOddParity(static_cast<std::uint8_t>(c))) & 1, 1);
}

TEST(AcarsGenerator, BlockCheckIsCrc16Kermit) {
    const std::string check = "123456789";
    EXPECT_EQ(gen::AcarsBcs(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x2189);
}

TEST(AcarsGenerator, ADownlinkHasTheFieldsInOrder) {
    const gen::AcarsBurst b = gen::MakeAcarsBurst(gen::AcarsFrame{});
    std::string plain;
    for (std::uint8_t c : b.bytes) plain += static_cast<char>(c & 0x7F);
    // '+' '*' SYN SYN SOH | mode, address, NAK, label, block id, STX, number, flight id, text, ETX | BCS | DEL
    EXPECT_EQ(plain.substr(0, 5), std::string("+*\x16\x16\x01"));
    EXPECT_EQ(b.textStart, 5u);
    EXPECT_EQ(plain.substr(5, b.textBytes), std::string("2.N12345\x15H11\x02M01AAB1234HELLO\x03"));
    EXPECT_EQ(b.bytes.back(), 0x7F);
    EXPECT_EQ(b.bytes.size(), b.textStart + b.textBytes + 3);
    const std::uint16_t bcs = gen::AcarsBcs(b.bytes.data() + b.textStart, b.textBytes);
    EXPECT_EQ(b.bytes[b.BcsIndex()], bcs & 0xFF);
    EXPECT_EQ(b.bytes[b.BcsIndex() + 1], bcs >> 8);
    // An uplink has no number and flight id; a block without text ends at byte 12.
    gen::AcarsFrame up;
    up.downlink = false;
    up.text.assign(1, 'X');
    EXPECT_EQ(gen::MakeAcarsBurst(up).textBytes, 15u);
    gen::AcarsFrame empty;
    empty.noText = true;
    EXPECT_EQ(gen::MakeAcarsBurst(empty).textBytes, 13u);
}

TEST(AcarsGenerator, BitsGoLeastSignificantFirstAfterThePreKey) {
    const std::vector<int> bits = gen::AcarsBits({0x16, 0x80}, 3);
    const std::vector<int> expected = {1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(bits, expected);
}

// Zero crossings per second of a stretch of audio, over whole bits.
double ToneHz(const std::vector<double>& a, std::size_t from, std::size_t to, double rate) {
    int crossings = 0;
    for (std::size_t n = from + 1; n < to; ++n)
        if ((a[n - 1] < 0.0) != (a[n] < 0.0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(to - from) / rate);
}

TEST(AcarsGenerator, AKeptBitIs2400HzAndAChangedBit1200Hz) {
    gen::AcarsAudioOptions o;
    o.sampleRate = 96000.0;
    o.silenceBefore = o.silenceAfter = 0.0;
    o.startPhase = 0.25;
    // 240 ones, then 240 alternating bits (each one a change).
    std::vector<int> bits(240, 1);
    for (int k = 0; k < 240; ++k) bits.push_back(k & 1);
    const std::vector<double> a = gen::AcarsMskAudio(bits, o);
    const std::size_t half = a.size() / 2;
    EXPECT_NEAR(ToneHz(a, 0, half, o.sampleRate), 2400.0, 15.0);
    EXPECT_NEAR(ToneHz(a, half, a.size(), o.sampleRate), 1200.0, 15.0);
    // Phase-continuous: no sample-to-sample step larger than the 2400 Hz tone's steepest.
    const double steepest = 2.0 * std::numbers::pi * 2400.0 / o.sampleRate * 1.01;
    for (std::size_t n = 1; n < a.size(); ++n) ASSERT_LE(std::abs(a[n] - a[n - 1]), steepest) << n;
    // The other polarity is the same audio upside down.
    o.invert = true;
    const std::vector<double> b = gen::AcarsMskAudio(bits, o);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t n = 0; n < a.size(); ++n) ASSERT_NEAR(a[n], -b[n], 1e-9);
}

}  // namespace
