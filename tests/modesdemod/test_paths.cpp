// The library's internal paths: the written-out chip sums against the looping ones, and the
// 64-bit sample counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "modesdemod/chip_paths.h"
#include "modesdemod/demod_state.h"
#include "tests/gen/crc24.h"
#include "tests/gen/modes_reply.h"
#include "tests/modesdemod/report_recorder.h"

namespace {

using modesdemod_test::FirstHitIndex;
using modesdemod_test::Recorder;
using modesdemod_test::Report;

using ProcessFn = void (*)(plovenix_state*, const std::int16_t*, int);

// The buffers are copied out because the state is deleted before two runs are compared. If
// creation fails, the defaults stay and the reports are empty.
struct Outcome {
    std::vector<Report> reports;
    std::vector<std::int32_t> ring;
    std::vector<std::int64_t> chips;
    int position = 0;
    std::int64_t consumed = 0;
};

// The list of pieces must not be empty, as it is used as a modulus, and needs a positive size, or
// the loop would not end.
Outcome RunPath(int n, ProcessFn process, const std::vector<std::int16_t>& samples, const std::vector<int>& pieces) {
    Outcome out;
    Recorder recorder;
    plovenix_state* state = plovenix::CreateState(n, &Recorder::Callback, &recorder);
    if (state == nullptr) return out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < samples.size(); ++i) {
        const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(pieces[i % pieces.size()]), samples.size() - at);
        process(state, samples.data() + at, static_cast<int>(size));
        at += size;
    }
    out.reports = recorder.reports;
    // All four windows of the ring are taken, not just the part in use, so a stray write anywhere
    // in it shows up in the comparison.
    out.ring.assign(state->ring, state->ring + 4 * state->window);
    out.chips.assign(state->chips, state->chips + 240);
    out.position = state->position;
    out.consumed = state->consumed;
    plovenix::DeleteState(state);
    return out;
}

// Replies of every kind at many amplitudes (full scale included), sub-sample starts and noise,
// long enough for several ring moves.
std::vector<std::int16_t> MixedSignal(int n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::vector<std::uint8_t>> frames;
    for (const auto& squitter : gen::kModeSPublishedSquitters) frames.push_back(gen::HexBytes(squitter.hex));
    frames.push_back(gen::ModeSWithParity({0x20, 0x00, 0x17, 0x90}, 0x4840D6));  // DF 4
    frames.push_back(gen::ModeSWithParity({0x5D, 0x48, 0x40, 0xD6}));            // DF 11
    std::vector<gen::ModeSReply> replies;
    double at = 50.0;
    for (int i = 0; i < 40; ++i) {
        // Every fifth reply has amplitude 40000, above the 16-bit limit of 32767, to bring in
        // full-scale samples. The others lie between 500 and 9499.
        const double amplitude = i % 5 == 0 ? 40000.0 : 500.0 + static_cast<double>(rng() % 9000);
        // Frames are drawn at random, so equal neighbours can occur and be dropped as repeats;
        // callers can expect only a rough number of reports.
        replies.push_back(gen::ModeSReply{frames[rng() % frames.size()], at + static_cast<double>(rng() % 100) / 100.0,
                                          amplitude});
        // Mostly apart, sometimes overlapping.
        at += static_cast<double>(240 * n) * (i % 7 == 3 ? 0.6 : 1.1) + static_cast<double>(rng() % 500);
    }
    return gen::ModeSSignal(gen::ModeSSignalOptions{static_cast<std::size_t>(at) + 1000, static_cast<double>(n), 400.0, seed},
                            replies);
}

// The count n must equal the template argument of the function beside it, since RunPath creates
// the state from n.
struct PathCase {
    int n;
    ProcessFn unrolled;
};

TEST(ChipPaths, WrittenOutSumsEqualTheLoopingOnes) {
    const PathCase cases[] = {{6, &plovenix::ProcessUnrolled<6>},
                              {10, &plovenix::ProcessUnrolled<10>},
                              {12, &plovenix::ProcessUnrolled<12>}};
    for (const PathCase& c : cases) {
        const auto samples = MixedSignal(c.n, 100u + static_cast<std::uint32_t>(c.n));
        // The first list is cut down to the signal's length and gives one call. The second cycles
        // through 1, 7, 1000 and 333, so calls end in the middle of chips.
        for (const std::vector<int>& pieces : {std::vector<int>{1 << 30}, std::vector<int>{1, 7, 1000, 333}}) {
            const Outcome fixed = RunPath(c.n, c.unrolled, samples, pieces);
            const Outcome looping = RunPath(c.n, &plovenix::ProcessGeneric, samples, pieces);
            const Outcome chosen = RunPath(c.n, &plovenix::ProcessSamples, samples, pieces);
            // A floor on the reports keeps the comparisons below from passing on empty lists. It
            // is below the 40 replies sent because some overlap or repeat.
            ASSERT_GT(fixed.reports.size(), 30u) << "n=" << c.n;
            EXPECT_EQ(fixed.reports, looping.reports) << "n=" << c.n;
            // Ring, chip sums and position are compared as well as reports, so a wrong sum fails
            // even where it changed no decoded bit.
            EXPECT_EQ(fixed.ring, looping.ring) << "n=" << c.n;
            EXPECT_EQ(fixed.chips, looping.chips) << "n=" << c.n;
            EXPECT_EQ(fixed.position, looping.position) << "n=" << c.n;
            EXPECT_EQ(fixed.consumed, static_cast<std::int64_t>(samples.size()));
            EXPECT_EQ(looping.consumed, fixed.consumed);
            // This is the entry point that picks a path by itself, and it must agree with the path
            // named directly.
            EXPECT_EQ(chosen.reports, fixed.reports) << "n=" << c.n;
        }
    }
}

// The running sums must stay exactly the sums of their chips' squares, however long the stream
// and however loud the samples.
TEST(ChipPaths, PreambleChipsAreTheSumsOfTheirSquares) {
    // 6 and 12 check the written-out sums, 4 the looping ones.
    for (int n : {6, 12, 4}) {
        std::mt19937 rng(static_cast<std::uint32_t>(n));
        // Six windows plus 77 samples pass the ring moves at three and six windows. For n = 6 that
        // is 8717 samples.
        std::vector<std::int16_t> samples(240 * 3 * static_cast<std::size_t>(n) * 2 + 77);
        for (auto& s : samples) s = static_cast<std::int16_t>(static_cast<int>(rng() % 65536) - 32768);
        Recorder recorder;
        plovenix_state* state = plovenix::CreateState(n, &Recorder::Callback, &recorder);
        ASSERT_NE(state, nullptr);
        plovenix::ProcessSamples(state, samples.data(), static_cast<int>(samples.size()));
        // Window offsets 1 to W end at the last sample; chip k covers offsets k n + 1 to (k + 1) n.
        const std::size_t windowStart = samples.size() - static_cast<std::size_t>(240 * n);
        // Continuing with n = 6, the last window starts at sample 8717 - 1440 = 7277, so chip 0
        // covers samples 7277 to 7282 and chip 1 starts at 7283. Only the 16 preamble chips are
        // compared.
        for (int k = 0; k < 16; ++k) {
            // Twelve full-scale squares reach 12 x 2^30, far past 32 bits.
            std::int64_t expected = 0;
            for (int j = 0; j < n; ++j) {
                const std::int64_t x = samples[windowStart + static_cast<std::size_t>(k * n + j)];
                expected += x * x;
            }
            // The sums are integers, so equality is exact, and one sample added or removed wrongly
            // would leave a lasting error.
            EXPECT_EQ(state->chips[k], expected) << "n=" << n << " chip " << k;
        }
        plovenix::DeleteState(state);
    }
}

TEST(SampleCounter, IndexesPastTwoToThe31AreExact) {
    const auto frame = gen::HexBytes(gen::kModeSPublishedSquitters[0].hex);
    const int n = 12;
    const auto samples = gen::ModeSSignal(gen::ModeSSignalOptions{240 * 12 + 500, 12.0, 0.0, 1},
                                          {gen::ModeSReply{frame, 100.0, 9000.0}});
    // The first value puts 2^31 inside the first call, 201 samples in. The other two are multiples
    // of 2^32, so an index cut to 32 bits would lose them entirely.
    for (const std::int64_t earlier : {std::int64_t{0x7FFFFFFF} - 200, std::int64_t{1} << 32, std::int64_t{3} << 40}) {
        Recorder recorder;
        plovenix_state* state = plovenix::CreateState(n, &Recorder::Callback, &recorder);
        ASSERT_NE(state, nullptr);
        // Only the counter is changed; the ring stays as in a fresh state, so the index must come
        // from the counter and not from the ring position.
        state->consumed = earlier;  // as if that many samples had gone before
        plovenix::ProcessSamples(state, samples.data(), 1000);
        plovenix::ProcessSamples(state, samples.data() + 1000, static_cast<int>(samples.size()) - 1000);
        EXPECT_EQ(state->consumed, earlier + static_cast<std::int64_t>(samples.size()));
        plovenix::DeleteState(state);
        ASSERT_EQ(recorder.reports.size(), 1u);
        // For the first value this is 2,147,483,447 + 100 + 2880 - 6 = 2,147,486,421.
        EXPECT_EQ(recorder.reports[0].index, earlier + FirstHitIndex(100, n));
    }
}

TEST(Allocation, EveryBufferIsAlignedTo32Bytes) {
    for (int n : {1, 6, 7, 12}) {
        // No samples are processed here, so the null callback is not called.
        plovenix_state* state = plovenix::CreateState(n, nullptr, nullptr);
        ASSERT_NE(state, nullptr);
        for (const void* p : {static_cast<const void*>(state), static_cast<const void*>(state->ring),
                              static_cast<const void*>(state->chips), static_cast<const void*>(state->message),
                              static_cast<const void*>(state->previous)}) {
            // The address is turned into an integer because the remainder operator does not work
            // on pointers.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 32, 0u) << "n=" << n;
        }
        EXPECT_EQ(state->window, 240 * n);
        plovenix::DeleteState(state);
    }
}

}  // namespace
