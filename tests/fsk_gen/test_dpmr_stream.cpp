// The dPMR transmission builder: frame syncs and layout, the control channel (fields, CRC-7,
// Hamming(12,8), 12 x 6 interleave, PN9 scrambling), IDs across the frame numbers, corrupted
// blocks, the voice frames and the modulated stream.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/fsk_gen/fsk_receive.h"
#include "tests/gen/dpmr_signal.h"
#include "tests/gen/fsk4_modulator.h"

namespace {

// Copies the half-open range from `from` to `from + n`. There is no bounds check, so `from + n`
// must not exceed the vector's size.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t n) {
    return std::vector<std::uint8_t>(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// Packs bits first-is-highest, so 1, 0, 1 gives 5. With a count above 32 the earliest bits would
// be shifted out of the result.
std::uint32_t Word(const std::vector<std::uint8_t>& bits, std::size_t from, int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | bits[from + static_cast<std::size_t>(i)];
    return v;
}

// The CCH read by its definition: PN9 from all ones removed, air bit 6 j + i is bit j of codeword
// i, each codeword checked with the syndrome columns 14 7 10 5 11 12 6 3 8 4 2 1; returns the 48
// data bits, empty when a codeword fails.
std::vector<std::uint8_t> ReadCch(const std::vector<std::uint8_t>& air) {
    // The sequence is rebuilt here by its recurrence instead of calling gen::Pn9Bits, so a mistake
    // in the builder's own scrambler cannot cancel itself out. The tenth bit, for example, is
    // pn[0] ^ pn[4] = 0.
    std::vector<std::uint8_t> pn;
    for (int i = 0; i < 9; ++i) pn.push_back(1);
    while (pn.size() < 72) pn.push_back(static_cast<std::uint8_t>(pn[pn.size() - 9] ^ pn[pn.size() - 5]));
    // The twelve columns are non-zero and all different, so one flipped bit, or any two in the
    // same codeword, leaves a non-zero syndrome. The last four, 8 4 2 1, belong to the check bits.
    const std::uint32_t columns[12] = {14, 7, 10, 5, 11, 12, 6, 3, 8, 4, 2, 1};
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 6; ++i) {
        std::uint32_t syndrome = 0;
        for (int j = 0; j < 12; ++j) {
            // Bit 3 of codeword 2, for example, is air bit 6 * 3 + 2 = 20. The scrambler runs in
            // air order, so both arrays take the same index.
            const std::uint8_t bit = air[static_cast<std::size_t>(6 * j + i)] ^ pn[static_cast<std::size_t>(6 * j + i)];
            if (bit) syndrome ^= columns[j];
            // Only the first eight bits of a codeword carry data. They are stored before the
            // syndrome is known, which is harmless because a failed codeword discards the whole
            // result.
            if (j < 8) data.push_back(bit);
        }
        if (syndrome != 0) return {};
    }
    return data;
}

// Baseline call that the tests adjust. Both IDs are full 24-bit values whose 12-bit halves all
// differ (ABC, 123, 456, DEF), so a swapped or repeated half shows up.
gen::DpmrCall Call() {
    gen::DpmrCall c;
    c.talkgroup = 0xABC123;
    c.source = 0x456DEF;
    c.pairs = 3;
    return c;
}

TEST(DpmrStream, TransmissionLayoutHasItsSyncsInPlace) {
    // The two end syncs differ in length, 24 dibits for FS4 and 12 for FS3, so both the sync and
    // the total size are checked for each.
    for (bool fs4 : {false, true}) {
        gen::DpmrStreamBuilder b;
        gen::DpmrCall call = Call();
        call.endWithFs4 = fs4;
        b.AddCall(call);
        const auto& d = b.Dibits();
        const gen::DpmrSent& sent = b.Sent();
        ASSERT_EQ(sent.calls.size(), 1u);
        const gen::DpmrCallRecord& rec = sent.calls[0];
        EXPECT_EQ(gen::SignImage(Slice(d, 0, 8)), "11331133");  // preamble
        EXPECT_EQ(rec.headerOffset, 72u);
        EXPECT_EQ(Slice(d, rec.headerOffset, 24), gen::WordDibits(gen::kDpmrFs1, 24));
        ASSERT_EQ(sent.pairs.size(), 3u);
        for (std::size_t p = 0; p < 3; ++p) {
            const std::size_t o = sent.pairs[p].offset;
            // Pairs start at dibits 216, 600 and 984: 72 of preamble, 24 of header sync and 120
            // more of header, then 384 per pair. The end frame therefore starts at 1368.
            EXPECT_EQ(o, 72 + 24 + 120 + 384 * p);
            EXPECT_EQ(Slice(d, o, 12), gen::WordDibits(gen::kDpmrFs2, 12));
            // The colour code sits halfway through the 384-dibit pair, at the place where the
            // first half carries FS2.
            const std::vector<std::uint8_t> cc = Slice(d, o + 192, 12);
            EXPECT_EQ(cc, std::vector<std::uint8_t>(call.colourCode.begin(), call.colourCode.end()));
        }
        EXPECT_EQ(rec.endOffset, 72 + 24 + 120 + 3 * 384u);
        if (fs4) {
            EXPECT_EQ(Slice(d, rec.endOffset, 24), gen::WordDibits(gen::kDpmrFs4, 24));
            EXPECT_EQ(d.size(), rec.endOffset + 24 + 36);
        } else {
            EXPECT_EQ(Slice(d, rec.endOffset, 12), gen::WordDibits(gen::kDpmrFs3, 12));
            EXPECT_EQ(d.size(), rec.endOffset + 12 + 36);
        }
    }
}

TEST(DpmrStream, ControlChannelsAreCodedScrambledAndChecked) {
    gen::DpmrStreamBuilder b;
    gen::DpmrCall call = Call();
    call.mode = gen::kDpmrModeVoiceAppendedData;
    call.version = 1;
    // An 18-bit value with its top bit set, so a slow data field cut short or shifted by one would
    // not match.
    call.slowData = 0x2A5A5;
    b.AddCall(call);
    for (const gen::DpmrPairRecord& pair : b.Sent().pairs) {
        for (int which = 0; which < 2; ++which) {
            const std::vector<std::uint8_t> air = gen::DpmrCchAirBitsAt(b.Dibits(), pair.offset, which);
            ASSERT_EQ(air.size(), 72u);
            const std::vector<std::uint8_t> data = ReadCch(air);
            // Must be a fatal check: ReadCch returns an empty vector on a bad codeword, and the
            // copy of the first 41 bits below would then run past its end.
            ASSERT_EQ(data.size(), 48u);
            const std::vector<std::uint8_t> info(data.begin(), data.begin() + 41);
            // The 48 data bits are 41 information bits followed by their 7-bit CRC.
            EXPECT_EQ(Word(data, 41, 7), gen::DpmrCrc7(info));
            const gen::DpmrCch& c = pair.cch[which];
            EXPECT_EQ(static_cast<int>(Word(data, 0, 2)), c.frameNumber);
            EXPECT_EQ(Word(data, 2, 12), c.idHalf);
            EXPECT_EQ(static_cast<int>(Word(data, 14, 3)), gen::kDpmrModeVoiceAppendedData);
            EXPECT_EQ(static_cast<int>(Word(data, 17, 2)), 1);
            EXPECT_EQ(static_cast<int>(Word(data, 19, 2)), 0);
            EXPECT_EQ(Word(data, 23, 18), 0x2A5A5u);
            // Compares all 41 information bits, which also covers bits 21 and 22, not read by the
            // field checks above.
            EXPECT_EQ(info, gen::DpmrCchInfoBits(c));
            const std::optional<gen::DpmrCch> read = gen::DpmrReadCch(air);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->idHalf, c.idHalf);
            EXPECT_EQ(read->frameNumber, c.frameNumber);
            // Unscrambled, the block would not check.
            std::vector<std::uint8_t> unscrambled = air;
            const std::vector<std::uint8_t> pn = gen::Pn9Bits(0x1FF, 72);
            // XOR with the same sequence removes the scrambling. DpmrReadCch then applies the
            // sequence again, which leaves the block scrambled when its codes are checked.
            for (std::size_t t = 0; t < 72; ++t) unscrambled[t] ^= pn[t];
            EXPECT_FALSE(gen::DpmrReadCch(unscrambled).has_value());
        }
    }
}

TEST(DpmrStream, IdHalvesFollowTheFrameNumbers) {
    gen::DpmrStreamBuilder b;
    gen::DpmrCall call = Call();
    call.pairs = 4;
    b.AddCall(call);
    std::vector<int> numbers;
    // Indexed by the decoded frame number, not by position in the stream. Four pairs run through
    // the numbers twice, so the values kept are from the second round.
    std::uint32_t half[4] = {};
    for (const gen::DpmrPairRecord& pair : b.Sent().pairs) {
        for (int which = 0; which < 2; ++which) {
            const auto read = gen::DpmrReadCch(gen::DpmrCchAirBitsAt(b.Dibits(), pair.offset, which));
            ASSERT_TRUE(read.has_value());
            numbers.push_back(read->frameNumber);
            half[read->frameNumber] = read->idHalf;
        }
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
    // Frames 0 and 1 carry the talkgroup, high half first: 0xABC << 12 | 0x123. Frames 2 and 3
    // carry the source the same way.
    EXPECT_EQ((half[0] << 12) | half[1], 0xABC123u);
    EXPECT_EQ((half[2] << 12) | half[3], 0x456DEFu);
}

TEST(DpmrStream, ModeAndFormatReachEveryBlock) {
    struct Row {
        int mode;
        int format;
        bool scrambled;
        // Kept apart from `format` because the scrambled flag replaces the requested value: the
        // last row asks for 0 and expects kDpmrFormatScrambled.
        int expectedFormat;
    };
    const Row rows[] = {
        {gen::kDpmrModeVoice, 0, false, 0},
        {gen::kDpmrModeVoiceSlowData, 1, false, 1},
        {gen::kDpmrModeData, 0, false, 0},
        {gen::kDpmrModeVoiceAppendedData, 0, false, 0},
        {gen::kDpmrModeVoice, 0, true, gen::kDpmrFormatScrambled},
    };
    for (const Row& r : rows) {
        gen::DpmrStreamBuilder b;
        gen::DpmrCall call = Call();
        call.mode = r.mode;
        call.format = r.format;
        call.scrambled = r.scrambled;
        b.AddCall(call);
        EXPECT_EQ(b.Sent().calls[0].format, r.expectedFormat);
        for (const gen::DpmrPairRecord& pair : b.Sent().pairs) {
            for (int which = 0; which < 2; ++which) {
                const auto read = gen::DpmrReadCch(gen::DpmrCchAirBitsAt(b.Dibits(), pair.offset, which));
                ASSERT_TRUE(read.has_value());
                EXPECT_EQ(read->mode, r.mode);
                EXPECT_EQ(read->format, r.expectedFormat);
            }
        }
    }
}

TEST(DpmrStream, CorruptedBlockFailsAloneAndTheRestStillChecks) {
    struct Row {
        // Each flip names the pair, the control channel within it and the air bit, the first two
        // counted from zero.
        std::vector<gen::DpmrCchFlip> flips;
    };
    // By the 6 j + i layout, air bit 30 is bit 5 of codeword 0 and air bit 71 is bit 11 of
    // codeword 5, a check bit. Bits 3 and 9 give syndrome 14 ^ 7 = 9, which matches no single
    // column.
    const Row rows[] = {
        {{{1, 1, 30}}},               // one bit in pair 1, CCH2
        {{{1, 1, 3}, {1, 1, 9}}},     // two bits of codeword 3 (bits 0 and 1 of it)
        {{{1, 1, 71}}},               // the last air bit
    };
    for (const Row& r : rows) {
        gen::DpmrStreamBuilder b;
        gen::DpmrCall call = Call();
        call.cchFlips = r.flips;
        b.AddCall(call);
        const auto& pairs = b.Sent().pairs;
        for (std::size_t p = 0; p < pairs.size(); ++p) {
            for (int which = 0; which < 2; ++which) {
                const bool bad = p == 1 && which == 1;
                EXPECT_EQ(pairs[p].corrupted[which], bad);
                const auto read = gen::DpmrReadCch(gen::DpmrCchAirBitsAt(b.Dibits(), pairs[p].offset, which));
                // Even a single flipped bit must reject the block, so the reader detects errors
                // and does not correct them. The other five blocks must still read, which shows
                // that damage does not spread.
                EXPECT_EQ(read.has_value(), !bad) << p << " " << which;
            }
        }
    }
}

TEST(DpmrStream, InterleaveSpreadsEachCodewordSixBitsApart) {
    std::vector<std::uint8_t> in(72);
    for (std::size_t i = 0; i < 72; ++i) in[i] = static_cast<std::uint8_t>(i % 3 == 1);
    // A round trip alone would also pass for two functions that do nothing, so the single-codeword
    // check below fixes the actual order.
    EXPECT_EQ(gen::DpmrDeinterleave(gen::DpmrInterleave(in)), in);
    // Mark codeword 4 only: it lands on air bits 4, 10, 16, ...
    std::vector<std::uint8_t> one(72, 0);
    for (int j = 0; j < 12; ++j) one[static_cast<std::size_t>(12 * 4 + j)] = 1;
    const std::vector<std::uint8_t> air = gen::DpmrInterleave(one);
    for (std::size_t t = 0; t < 72; ++t) EXPECT_EQ(air[t], t % 6 == 4 ? 1 : 0) << t;
}

TEST(DpmrStream, VoiceFramesReadBackInOrder) {
    gen::DpmrStreamBuilder b;
    // Filler ahead of the call moves every offset, so reading frames back works only if the
    // recorded pair offsets include it.
    b.AddFiller(50);
    gen::DpmrCall call = Call();
    // Only one parameter set is given. Frame 0 uses it, and frame 1 falls back to a random set
    // seeded with voiceSeed plus its index.
    call.params = {gen::AmbeRandomParams(42)};
    call.frameHook = [](int index, gen::AmbeFrame& f) {
        if (index == 5) gen::AmbeFlipRow0Bits(f, 3);
    };
    b.AddCall(call);
    const gen::DpmrSent& sent = b.Sent();
    ASSERT_EQ(sent.frames.size(), 24u);
    EXPECT_EQ(sent.params[0], gen::AmbeRandomParams(42));
    EXPECT_EQ(sent.params[1], gen::AmbeRandomParams(call.voiceSeed + 1));
    // The hook changes the frame as sent but not the recorded parameters, so encoding those again
    // differs from the sent frame in exactly the three flipped bits.
    EXPECT_EQ(gen::AmbeBitDistance(sent.frames[5], gen::AmbeFrameFromParams(sent.params[5])), 3);
    // Frames are compared with what was sent, damage included, so frame 5 must come back with its
    // flipped bits.
    for (const gen::DpmrPairRecord& pair : sent.pairs)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(gen::AmbeFrameFromDibits(gen::DpmrVoiceFrameDibits(b.Dibits(), pair.offset, k)),
                      sent.frames[static_cast<std::size_t>(pair.firstFrame + k)])
                << pair.offset << " " << k;
}

TEST(DpmrStream, CallWithoutHeaderOrEndIsPairsAlone) {
    gen::DpmrStreamBuilder b;
    gen::DpmrCall call = Call();
    call.preambleSymbols = 0;
    call.header = false;
    call.end = false;
    call.pairs = 2;
    b.AddCall(call);
    // Two pairs of 384 dibits and nothing else, so the first pair starts at dibit 0.
    EXPECT_EQ(b.Dibits().size(), 768u);
    EXPECT_EQ(b.Sent().pairs[0].offset, 0u);
    EXPECT_EQ(b.Sent().pairs[1].offset, 384u);
}

TEST(DpmrStream, ModulatedTransmissionSlicesBackToItsDibits) {
    gen::DpmrStreamBuilder b;
    b.AddCall(Call());
    gen::Fsk4Options o;
    o.mode = gen::Fsk4Mode::Dpmr;
    o.impairments.timingPhase = 0.7;
    // Over the roughly 1400 dibits of this call, 200 ppm adds up to about 0.28 of a symbol of
    // drift, on top of the starting phase.
    o.impairments.clockErrorPpm = 200.0;
    o.impairments.snrDb = 25.0;
    std::vector<double> hz = gen::Fsk4Ring3(b.Dibits(), o);
    // Scales the modulator's output back to hertz before it goes to the receiver.
    for (double& v : hz) v /= gen::Fsk4Ring3PerHz();
    // The comparison is exact, so one wrong dibit or a slipped symbol fails the test. The
    // qualified Slice is the receiver's decision step, not the range copy at the top.
    EXPECT_EQ(fsk_test::Slice(fsk_test::ReceivedLevels(hz, o, 48000.0, b.Dibits().size())), b.Dibits());
}

}  // namespace
