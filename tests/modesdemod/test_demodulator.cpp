// The demodulator through its three exported functions, on replies from the generator.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "modesdemod/plovenix.h"
#include "tests/gen/crc24.h"
#include "tests/gen/modes_reply.h"
#include "tests/modesdemod/report_recorder.h"

namespace {

using gen::HexBytes;
using gen::ModeSReply;
using gen::ModeSSignal;
using gen::ModeSSignalOptions;
using gen::kModeSPublishedSquitters;
using modesdemod_test::Demodulate;
using modesdemod_test::FirstHitIndex;
using modesdemod_test::Recorder;
using modesdemod_test::Report;

// A preamble of 16 chips plus 112 bits of two chips each: 16 + 224 = 240. A short reply fills only
// the first 128 of them.
constexpr int kChipsPerWindow = 240;

// The product is formed in 64 bits because it is mixed with stream positions of that width.
std::int64_t Window(int n) { return std::int64_t{kChipsPerWindow} * n; }

// Replies one after another, each starting `gap` samples after the previous window ends.
struct Train {
    std::vector<ModeSReply> replies;
    std::size_t length = 0;
};
// Every reply gets a full 240-chip slot, short ones too, so no two overlap while gap is not
// negative. With n = 6, first = 10 and gap = 25, two frames start at 10 and 1475, and the length
// is 2940 + 24 = 2964. The extra four chips leave silence after the last slot.
Train MakeTrain(const std::vector<std::vector<std::uint8_t>>& frames, int n, std::int64_t first, std::int64_t gap,
                double amplitude = 10000.0) {
    Train t;
    std::int64_t at = first;
    for (const auto& f : frames) {
        t.replies.push_back(ModeSReply{f, static_cast<double>(at), amplitude});
        at += Window(n) + gap;
    }
    t.length = static_cast<std::size_t>(at + 4 * n);
    return t;
}

// The noise level is 0, so every report must come from a reply and tests can demand exact counts
// and indexes.
std::vector<std::int16_t> Clean(const Train& t, int n) {
    return ModeSSignal(ModeSSignalOptions{t.length, static_cast<double>(n), 0.0, 1}, t.replies);
}

class PublishedSquitters : public ::testing::TestWithParam<int> {};

// n = 6, 10 and 12 take the written-out path, the others the looping one.
INSTANTIATE_TEST_SUITE_P(SamplesPerChip, PublishedSquitters, ::testing::Values(6, 10, 12, 1, 2, 3, 5, 8));

// The frames must differ from their neighbours, or repeat suppression would swallow some of them.
// For n = 6 the first reply starts at 37 and is due at index 37 + 1440 - 3 = 1474, two samples
// before its exact alignment at 1476.
TEST_P(PublishedSquitters, EachIsReportedOnceWithGoodCrcAddressAndIndex) {
    const int n = GetParam();
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& p : kModeSPublishedSquitters) frames.push_back(HexBytes(p.hex));
    const Train train = MakeTrain(frames, n, 37, 3 * n + 11);
    const auto reports = Demodulate(n, Clean(train, n));
    // This has to stop the test on a mismatch, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(reports.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Report& r = reports[i];
        EXPECT_EQ(r.bytes, frames[i]);
        EXPECT_EQ(r.status, PLOVENIX_CRC_GOOD);
        EXPECT_EQ(r.address, kModeSPublishedSquitters[i].address);
        // Starts were built from whole numbers, so the cast back from double loses nothing.
        EXPECT_EQ(r.index, FirstHitIndex(static_cast<std::int64_t>(train.replies[i].start), n));
    }
}

// Formats 0, 4, 5, 20 and 21 carry the address only inside the parity field, so the CRC cannot
// confirm them and the status says so. Formats 11 and 18 carry it in bytes 1 to 3 and can be
// checked: 5D 48 40 D6 gives 0x4840D6.
TEST(ReplyFormats, StatusAndAddressFollowTheDownlinkFormat) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> frame;
        int status;
        std::uint32_t address;
    };
    const Case cases[] = {
        {"DF 4 surveillance altitude reply", gen::ModeSWithParity({0x20, 0x00, 0x17, 0x90}, 0x4840D6),
         PLOVENIX_ADDRESS_PARITY, 0x4840D6},
        {"DF 5 identity reply", gen::ModeSWithParity({0x28, 0x00, 0x1E, 0x21}, 0xA05F21), PLOVENIX_ADDRESS_PARITY,
         0xA05F21},
        {"DF 0 short air-air", gen::ModeSWithParity({0x02, 0xE1, 0x97, 0x10}, 0x3C6586), PLOVENIX_ADDRESS_PARITY,
         0x3C6586},
        {"DF 20 Comm-B altitude reply",
         gen::ModeSWithParity({0xA0, 0x00, 0x17, 0x90, 0x20, 0x2C, 0xC3, 0x71, 0xC3, 0x2C, 0xE0}, 0x406B90),
         PLOVENIX_ADDRESS_PARITY, 0x406B90},
        {"DF 21 Comm-B identity reply",
         gen::ModeSWithParity({0xA8, 0x00, 0x1E, 0x21, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x485020),
         PLOVENIX_ADDRESS_PARITY, 0x485020},
        {"DF 11 all-call reply with zero interrogator code", gen::ModeSWithParity({0x5D, 0x48, 0x40, 0xD6}),
         PLOVENIX_CRC_GOOD, 0x4840D6},
        {"DF 18 extended squitter, non-transponder", gen::ModeSWithParity({0x90, 0xA0, 0x5F, 0x21, 0x20, 0x2C, 0xC3,
                                                                           0x71, 0xC3, 0x2C, 0xE0}),
         PLOVENIX_CRC_GOOD, 0xA05F21},
    };
    // 6 and 12 use the written-out sums, 7 the looping ones.
    for (int n : {6, 12, 7}) {
        for (const Case& c : cases) {
            const Train train = MakeTrain({c.frame}, n, 5, 0);
            const auto reports = Demodulate(n, Clean(train, n));
            ASSERT_EQ(reports.size(), 1u) << c.what << " n=" << n;
            EXPECT_EQ(reports[0].bytes, c.frame) << c.what;
            // The top five bits of the first byte are the format, and those below 16 are short:
            // 0x5D >> 3 = 11 gives 7 bytes, 0xA0 >> 3 = 20 gives 14. The silent rest of a short
            // reply's window must not appear as bytes.
            EXPECT_EQ(reports[0].bytes.size(), c.frame[0] >> 3 < 16 ? 7u : 14u) << c.what;
            EXPECT_EQ(reports[0].status, c.status) << c.what;
            EXPECT_EQ(reports[0].address, c.address) << c.what;
        }
    }
}

TEST(ReplyFormats, OneWrongBitGivesBadCrcAndIsNotRepaired) {
    const auto good = HexBytes(kModeSPublishedSquitters[0].hex);
    // Bits 0 to 4 are left out because they hold the downlink format, and changing it could change
    // the length or status expected. The chosen bits include the edges of the fields: 8 and 31
    // bound the address, 32 and 87 the rest of the data, 88 and 111 the parity.
    for (int bit : {5, 8, 31, 32, 60, 87, 88, 100, 111}) {
        auto bad = good;
        bad[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        const Train train = MakeTrain({bad}, 10, 20, 0);
        const auto reports = Demodulate(10, Clean(train, 10));
        ASSERT_EQ(reports.size(), 1u) << "bit " << bit;
        EXPECT_EQ(reports[0].bytes, bad) << "bit " << bit;
        EXPECT_EQ(reports[0].status, PLOVENIX_CRC_BAD) << "bit " << bit;
        // The address comes from the bytes as received, so flipping bit 8 or 31 changes the
        // expected address too.
        EXPECT_EQ(reports[0].address, (std::uint32_t{bad[1]} << 16) | (std::uint32_t{bad[2]} << 8) | bad[3]);
    }
}

// The comparison is with the last frame reported, not with a history: in a, b, a the second a is
// reported again because b came between. The case with c shows that address-parity replies follow
// the same rule.
TEST(RepeatSuppression, OnlyAnImmediateRepeatIsDropped) {
    const auto a = HexBytes(kModeSPublishedSquitters[0].hex);
    const auto b = HexBytes(kModeSPublishedSquitters[1].hex);
    const auto c = gen::ModeSWithParity({0x20, 0x00, 0x17, 0x90}, 0x4840D6);
    struct Case {
        std::vector<std::vector<std::uint8_t>> sent;
        std::vector<std::vector<std::uint8_t>> reported;
    };
    const Case cases[] = {
        {{a, a}, {a}},
        {{a, a, a}, {a}},
        {{a, b, a}, {a, b, a}},
        {{a, a, b, b, a}, {a, b, a}},
        {{c, c, a, c}, {c, a, c}},
    };
    // All replies are at least a window apart, so the repeats here are separate transmissions
    // rather than one reply matched at neighbouring offsets.
    for (const Case& k : cases) {
        const Train train = MakeTrain(k.sent, 6, 10, 25);
        const auto reports = Demodulate(6, Clean(train, 6));
        ASSERT_EQ(reports.size(), k.reported.size());
        for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].bytes, k.reported[i]);
    }
}

// Several different replies, some short, at several amplitudes and sub-sample starts, in noise.
std::vector<std::int16_t> BusySignal(int n, std::uint32_t seed, std::size_t* replyCount) {
    // Neighbouring frames in this list differ, and so do its last and first, which meet when a
    // round begins again. Otherwise repeat suppression would upset the count that callers rely on.
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& p : kModeSPublishedSquitters) frames.push_back(HexBytes(p.hex));
    frames.push_back(gen::ModeSWithParity({0x20, 0x00, 0x17, 0x90}, 0x4840D6));
    frames.push_back(gen::ModeSWithParity({0x5D, 0x48, 0x40, 0xD6}));
    std::vector<ModeSReply> replies;
    double at = 123.0;
    for (int round = 0; round < 3; ++round) {
        // Starts step through quarter samples and amplitudes grow by 2000 from 3000, so weak and
        // strong replies follow each other. The gap widens with i as well, 97 samples and then
        // 194, which varies how the replies lie against the ring.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            replies.push_back(ModeSReply{frames[i], at + 0.25 * static_cast<double>(i % 4), 3000.0 + 2000.0 * static_cast<double>(i)});
            at += static_cast<double>(Window(n)) + 97.0 * static_cast<double>(i + 1);
        }
    }
    *replyCount = replies.size();
    // The 500 extra samples let the last reply's window fill even with its sub-sample offset.
    return ModeSSignal(ModeSSignalOptions{static_cast<std::size_t>(at) + 500, static_cast<double>(n), 150.0, seed},
                       replies);
}

// The result of one large call is the reference, and any state not carried over between calls
// would show as a difference from it. Indexes are compared too, so a reply found one sample late
// also fails.
TEST(Streaming, PieceSizesDoNotChangeTheReports) {
    for (int n : {6, 10, 12, 5}) {
        std::size_t replies = 0;
        const auto samples = BusySignal(n, 11u + static_cast<std::uint32_t>(n), &replies);
        const auto whole = Demodulate(n, samples);
        std::size_t good = 0;
        for (const Report& r : whole) good += r.status == PLOVENIX_CRC_GOOD;
        // The divisor goes with the frame list in BusySignal, where one frame is DF 4; adding
        // frames there means working out this count again. Noise may add reports with other
        // statuses, so only good ones are counted.
        ASSERT_EQ(good, replies - replies / 6) << "n=" << n;  // every reply but the DF 4 ones has a good CRC

        // Each call brings one sample, so every chip, window and ring move is spread over many
        // calls.
        EXPECT_EQ(Demodulate(n, samples, {1}), whole) << "single samples, n=" << n;
        std::mt19937 rng(static_cast<std::uint32_t>(n));
        std::vector<int> sizes(97);
        // Sizes run from 1 to 5000, never 0, since Demodulate would make no progress on a list of
        // zeros.
        for (int& s : sizes) s = 1 + static_cast<int>(rng() % 5000);
        EXPECT_EQ(Demodulate(n, samples, sizes), whole) << "random sizes, n=" << n;
        // Three windows is also the distance between ring moves, 4320 samples for n = 6, so calls
        // end just where the moves fall.
        EXPECT_EQ(Demodulate(n, samples, {static_cast<int>(Window(n)) * 3}), whole) << "ring-sized, n=" << n;
    }
}

// The odd calls sit between samples 200 and 201 of the stream, ahead of the reply at 300. Had one
// of them consumed or given back samples, the report would be missing or its index would differ
// from 300 + 1440 - 3 = 1737.
TEST(Streaming, EmptyAndNegativeCountsConsumeNothing) {
    const int n = 6;
    const Train train = MakeTrain({HexBytes(kModeSPublishedSquitters[2].hex)}, n, 300, 0);
    const auto samples = Clean(train, n);
    const auto expected = Demodulate(n, samples);
    // Without this, two empty lists would compare equal and the test would prove nothing.
    ASSERT_EQ(expected.size(), 1u);

    Recorder recorder;
    plovenix_state* state = plovenix_create(n, &Recorder::Callback, &recorder);
    ASSERT_NE(state, nullptr);
    plovenix_process(state, samples.data(), 200);
    plovenix_process(state, samples.data() + 200, 0);
    plovenix_process(state, samples.data() + 200, -150);
    plovenix_process(state, nullptr, 10);
    plovenix_process(nullptr, samples.data(), 10);
    // The stream resumes at offset 200, as if the calls in between had not been made.
    plovenix_process(state, samples.data() + 200, static_cast<int>(samples.size()) - 200);
    plovenix_delete(state);
    EXPECT_EQ(recorder.reports, expected);
}

// The ring moves back every 3 windows; a reply whose window holds the move, at any offset, and
// one well past it are found at the same place as anywhere else.
TEST(RingMove, RepliesAroundEachMoveAreFound) {
    // Every start gets a fresh state, because the same frame sent twice through one state would be
    // dropped as a repeat.
    const auto frame = HexBytes(kModeSPublishedSquitters[3].hex);
    struct Case {
        int n;
        int step;
    };
    for (const Case c : {Case{6, 1}, Case{1, 1}, Case{10, 7}, Case{12, 7}, Case{7, 3}}) {
        const std::int64_t w = Window(c.n);
        // The reply rendered once from sample 0; silence before it places it anywhere.
        Train t;
        t.replies.push_back(ModeSReply{frame, 0.0, 9000.0});
        t.length = static_cast<std::size_t>(w + c.n);
        const auto reply = Clean(t, c.n);
        // Seven windows cover the largest start used, 6 windows plus 2 n samples.
        const std::vector<std::int16_t> silence(static_cast<std::size_t>(7 * w), 0);
        for (const std::int64_t move : {3 * w, 6 * w}) {
            // Every start whose first window reaches past the move before it ends, and a few more.
            const std::int64_t from = move - w - 2 * c.n;
            // For n = 6 the first move is at 4320, so starts run from 2868 to 4332: from replies
            // that end just before the move to ones that begin just after it.
            const std::int64_t to = move + 2 * c.n;
            // The second move is sampled five times more coarsely, which keeps the number of runs
            // down.
            for (std::int64_t start = from; start <= to; start += (move == 3 * w ? c.step : 5 * c.step)) {
                Recorder recorder;
                plovenix_state* state = plovenix_create(c.n, &Recorder::Callback, &recorder);
                ASSERT_NE(state, nullptr);
                plovenix_process(state, silence.data(), static_cast<int>(start));
                plovenix_process(state, reply.data(), static_cast<int>(reply.size()));
                plovenix_delete(state);
                ASSERT_EQ(recorder.reports.size(), 1u) << "n=" << c.n << " start=" << start;
                EXPECT_EQ(recorder.reports[0].status, PLOVENIX_CRC_GOOD);
                // The index must count from the start of the stream, whatever ring position the
                // window had when the reply was found.
                EXPECT_EQ(recorder.reports[0].index, FirstHitIndex(start, c.n)) << "n=" << c.n << " start=" << start;
            }
        }
    }
}

// Leading silence leaves a fresh state as it was, apart from where the ring stands: the same
// noisy stream must give the same reports, shifted, wherever the moves fall.
TEST(RingMove, ReportsDoNotDependOnWhereTheMovesFall) {
    for (int n : {6, 12, 7}) {
        std::size_t replies = 0;
        const auto samples = BusySignal(n, 3u + static_cast<std::uint32_t>(n), &replies);
        const auto reference = Demodulate(n, samples);
        ASSERT_GT(reference.size(), replies) << "n=" << n;  // noise adds reports of its own
        const std::int64_t w = Window(n);
        // Moves come at fixed counts of samples, so leading silence slides them along the signal.
        // With n = 6 and 13 zeros, the first move meets original sample 4307 instead of 4320; with
        // 3 w - 1 zeros it comes after a single original sample.
        for (const std::int64_t silence : {std::int64_t{1}, std::int64_t{13}, w, 2 * w + 5, 3 * w - 1}) {
            std::vector<std::int16_t> shifted(static_cast<std::size_t>(silence), 0);
            shifted.insert(shifted.end(), samples.begin(), samples.end());
            auto reports = Demodulate(n, shifted);
            // Taking the silence off the index again makes the reports directly comparable with
            // the reference.
            for (Report& r : reports) r.index -= silence;
            EXPECT_EQ(reports, reference) << "n=" << n << " silence=" << silence;
        }
    }
}

// Noise can shift the first matching offset, so the index is held to a range instead of an exact
// value. For n = 6 and a start near 250 that range is 1684 to 1691, around the noise-free 1687.
TEST(SignalQuality, SubSampleStartsInNoiseStillDecode) {
    const auto frame = HexBytes(kModeSPublishedSquitters[1].hex);
    for (int n : {6, 10, 12}) {
        for (double fraction : {0.0, 0.25, 0.5, 0.75}) {
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                const double start = 250.0 + fraction;
                const auto samples = ModeSSignal(
                    ModeSSignalOptions{static_cast<std::size_t>(start) + static_cast<std::size_t>(Window(n)) + 40,
                                       static_cast<double>(n), 1000.0, seed},
                    {ModeSReply{frame, start, 8000.0}});
                const auto reports = Demodulate(n, samples);
                int found = 0;
                for (const Report& r : reports) {
                    // Noise can produce frames of its own; they are skipped, and only the sent
                    // frame has to appear exactly once.
                    if (r.bytes != frame) continue;
                    ++found;
                    EXPECT_EQ(r.status, PLOVENIX_CRC_GOOD);
                    EXPECT_GE(r.index, static_cast<std::int64_t>(start) + Window(n) - n);
                    EXPECT_LE(r.index, static_cast<std::int64_t>(start) + Window(n) + 1);
                }
                EXPECT_EQ(found, 1) << "n=" << n << " start=" << start << " seed=" << seed;
            }
        }
    }
}

// Squares of full-scale samples summed over a chip pass 2^31 for n >= 2; pulses must still
// outweigh the gaps. The carrier at half the sample rate reaches -32768.
TEST(SignalQuality, FullScaleRepliesDecode) {
    const auto frame = HexBytes(kModeSPublishedSquitters[0].hex);
    for (int n : {2, 3, 6, 10, 12, 16}) {
        Train t = MakeTrain({frame}, n, 64, 0, 32768.0);
        std::vector<float> envelope = gen::ModeSEnvelope(t.length, n, t.replies);
        // The sign is flipped while the values are still floats, because +32768 has no 16-bit form
        // and could not be negated after conversion. Squaring removes the sign, so the energy
        // pattern of the reply stays the same.
        for (std::size_t i = 1; i < envelope.size(); i += 2) envelope[i] = -envelope[i];
        const auto samples = gen::ToInt16Samples(envelope);
        const auto reports = Demodulate(n, samples);
        // A chip of two full-scale samples sums to 2^30 + 2^30 = 2^31, which a signed 32-bit sum
        // would turn negative, making the pulse look weaker than a gap.
        ASSERT_EQ(reports.size(), 1u) << "n=" << n;
        EXPECT_EQ(reports[0].bytes, frame);
        EXPECT_EQ(reports[0].status, PLOVENIX_CRC_GOOD);
        EXPECT_EQ(reports[0].index, FirstHitIndex(64, n));
    }
}

// Noise alone trips the preamble test now and then; the CRC must keep every such frame from
// passing as good.
TEST(SignalQuality, TenMillionNoiseSamplesGiveNoGoodCrc) {
    constexpr std::size_t kTotal = 10'000'000;
    // Ten million samples take nine full pieces and a last one of 562,816, so only one piece of
    // noise is in memory at a time.
    constexpr std::size_t kPiece = 1 << 20;
    Recorder recorder;
    plovenix_state* state = plovenix_create(12, &Recorder::Callback, &recorder);
    ASSERT_NE(state, nullptr);
    std::vector<float> noise(kPiece);
    std::size_t done = 0;
    // A new seed for each piece keeps the noise from repeating itself.
    for (std::uint32_t seed = 1; done < kTotal; ++seed) {
        // The generator adds to what the buffer holds, so the previous piece has to be cleared
        // first.
        std::fill(noise.begin(), noise.end(), 0.0f);
        gen::AddGaussianNoise(noise, 2000.0, seed);
        const auto samples = gen::ToInt16Samples(noise);
        const std::size_t size = std::min(kPiece, kTotal - done);
        plovenix_process(state, samples.data(), static_cast<int>(size));
        done += size;
    }
    plovenix_delete(state);
    std::size_t good = 0;
    for (const Report& r : recorder.reports) good += r.status == PLOVENIX_CRC_GOOD;
    EXPECT_EQ(good, 0u);
    // The preamble test did run: random chips pass it about once in 1820 samples.
    EXPECT_GT(recorder.reports.size(), 1000u);
    EXPECT_LT(recorder.reports.back().index, static_cast<std::int64_t>(kTotal));
}

TEST(Create, RefusesSamplesPerChipOutsideTheUsableRange) {
    // 4 x 240 x n ring indexes must fit an int: n = 2,236,962 is the largest.
    for (int n : {0, -1, -12, INT_MIN, 2236963, 100000000, INT_MAX}) {
        Recorder recorder;
        plovenix_state* state = plovenix_create(n, &Recorder::Callback, &recorder);
        EXPECT_EQ(state, nullptr) << "n=" << n;
        // The pointer is null here, so this also covers deleting a state that was never created.
        plovenix_delete(state);
    }
}

// Both states get the same frame, so a shared record of the last frame would make the second state
// drop its first copy. The reply starts at sample 0, which also shows that no lead-in is needed.
TEST(Create, StatesAreIndependent) {
    const auto a = HexBytes(kModeSPublishedSquitters[0].hex);
    const int n = 6;
    const Train train = MakeTrain({a}, n, 0, 0);
    const auto samples = Clean(train, n);
    Recorder first, second;
    plovenix_state* s1 = plovenix_create(n, &Recorder::Callback, &first);
    plovenix_state* s2 = plovenix_create(n, &Recorder::Callback, &second);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    plovenix_process(s1, samples.data(), static_cast<int>(samples.size()));
    plovenix_process(s2, samples.data(), static_cast<int>(samples.size()));
    plovenix_delete(s1);
    // The first state is already deleted, so the second must work without anything the first one
    // owned.
    plovenix_process(s2, samples.data(), static_cast<int>(samples.size()));  // a repeat for s2 only
    plovenix_delete(s2);
    ASSERT_EQ(first.reports.size(), 1u);
    ASSERT_EQ(second.reports.size(), 1u);
    EXPECT_EQ(first.reports[0], second.reports[0]);
}

}  // namespace
