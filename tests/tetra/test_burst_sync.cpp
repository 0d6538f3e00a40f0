// Burst synchronisation on generated downlink bit streams: locking, every burst found whatever the
// cut, the training-sequence cases that keep, lose and regain the lock, and the TDMA counters.

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <memory>
#include <string>

#include "decoders/tetra/burst_sync.h"
#include "tests/gen/tetra_burst.h"
#include "tests/tetra/tetra_recorders.h"
#include "tests/tetra/tetra_stream_fixture.h"

namespace {

using gen::TetraBits;
using namespace tetra_test;

struct Rig {
    Rig() {
        dec.Init();
        dec.SetUpperMac(&upper);
        dec.SetLog(&log);
    }
    CTetraDecoder dec;
    RecordingUpperMac upper;
    RecordingLog log;
};

TetraBits Concat(const TetraBits& a, const TetraBits& b) {
    TetraBits out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A prefix of filler, then 2 multiframes starting at timeslot 1 of frame 18.
struct Stream {
    gen::TetraCellConfig cell;
    std::vector<gen::TetraSlotPlan> plans;
    TetraBits bits;
    explicit Stream(std::size_t prefix, int slots = 2 * 72 + 3, gen::TetraTime start = {1, 18, 1}) {
        bits = Concat(gen::TetraPatternBits(prefix, 99), gen::TetraBuildDownlink(cell, start, slots, &plans));
        // Enough filler after the last burst for the 64-bit runs to cover it.
        bits = Concat(bits, gen::TetraPatternBits(128, 98));
    }
};

TEST(TetraBurstSync, FindsEveryBurstAfterTheFirstSynchronisationBurst) {
    for (std::size_t prefix : {0u, 137u, 1000u, 3000u}) {
        Stream s(prefix);
        Rig rig;
        Feed(rig.dec, s.bits, 4096);
        // The burst that holds the sequence is not decoded; every later one is, with its time.
        EXPECT_TRUE(SamePrims(rig.upper.prims, ExpectedPrims(s.cell, s.plans, 1))) << "prefix " << prefix;
        EXPECT_EQ(rig.dec.RxState()->state, kTetraRxLocked);
        EXPECT_STREQ(rig.dec.SyncText(), "Sync");
        // One log for both layers: the synchroniser's burst line, then the lower MAC's lines for the
        // blocks of that burst (the first one decoded is a synchronisation burst).
        EXPECT_NE(rig.log.Text().find("\nBURST\nCRC COMP: 0x1d0f OK\nTMB-SAP SYNC CC "), std::string::npos) << prefix;
        // Positions: the buffer start plus what it holds is everything fed so far.
        EXPECT_EQ(rig.dec.RxState()->bits_consumed + rig.dec.RxState()->bit_count, s.bits.size() / 64 * 64);
    }
}

TEST(TetraBurstSync, ResultDoesNotDependOnHowTheStreamIsCut) {
    Stream s(555);
    Rig reference;
    Feed(reference.dec, s.bits, 64);
    ASSERT_FALSE(reference.upper.prims.empty());
    for (std::size_t cut : {1u, 7u, 63u, 65u, 510u, 4096u, 100000u}) {
        Rig rig;
        Feed(rig.dec, s.bits, cut);
        EXPECT_TRUE(SamePrims(rig.upper.prims, reference.upper.prims)) << "cut " << cut;
        EXPECT_EQ(rig.log.Text(), reference.log.Text()) << "cut " << cut;
    }
}

TEST(TetraBurstSync, SequenceAtStreamPosition600LocksOnTheBurstAt896) {
    TetraBits bits(1088, 0);
    const TetraBits y = gen::TetraBitsFromText(gen::kTetraSyncTraining);
    std::copy(y.begin(), y.end(), bits.begin() + 600);
    Rig rig;
    Feed(rig.dec, TetraBits(bits.begin(), bits.begin() + 960), 64);
    EXPECT_EQ(rig.dec.RxState()->state, kTetraRxHunting) << "searched before 1020 bits";
    EXPECT_EQ(rig.log.Text(), "");
    Feed(rig.dec, TetraBits(bits.begin() + 960, bits.begin() + 1024), 64);
    EXPECT_EQ(rig.dec.RxState()->state, kTetraRxFound);
    EXPECT_EQ(rig.dec.RxState()->next_burst_start, 896u);
    EXPECT_EQ(rig.log.Text(), "found SYNC training sequence in bit #600\n");
    Feed(rig.dec, TetraBits(bits.begin() + 1024, bits.end()), 64);
    EXPECT_EQ(rig.dec.RxState()->state, kTetraRxLocked);
    EXPECT_EQ(rig.dec.RxState()->bits_consumed, 896u);
    EXPECT_EQ(rig.dec.RxState()->next_burst_start, 896u + 510u);
}

TEST(TetraBurstSync, HuntFindsTheSequenceInTheFirstPassThatHoldsIt) {
    // The sequence planted in zeros at stream position `at`. A pass runs on every 64-bit run from
    // 1024 buffered bits on; the buffer keeps the newest 4096 bits, so later indices are shifted by
    // what was dropped.
    struct Row {
        std::uint32_t at;
        std::uint32_t fedWhenFound;
        std::uint32_t bufferIndex;
    };
    const Row rows[] = {
        {0, 1024, 0},
        {986, 1024, 986},     // the last start position of the first pass
        {987, 1088, 987},     // the first one the second pass adds
        {1050, 1088, 1050},
        {1051, 1152, 1051},
        {4058, 4096, 4058},   // the last start position of a full buffer
        {4059, 4160, 3995},   // 64 bits dropped
        {9000, 9088, 4008},   // 4992 bits dropped
    };
    const TetraBits y = gen::TetraBitsFromText(gen::kTetraSyncTraining);
    for (const Row& r : rows) {
        TetraBits bits(r.fedWhenFound + 128, 0);
        std::copy(y.begin(), y.end(), bits.begin() + r.at);
        auto rx = std::make_unique<tetra_rx_state>();
        auto step = std::make_unique<tetra_sync_step>();
        std::uint32_t fed = 0;
        int found = -1;
        while (fed < bits.size() && found < 0) {
            const int result = burst_sync_in(rx.get(), bits.data() + fed, step.get());
            fed += 64;
            found = step->found_at;
            if (found < 0) {
                EXPECT_EQ(result, fed < 1020 ? 64 : -1) << r.at << " at " << fed;
            }
        }
        EXPECT_EQ(fed, r.fedWhenFound) << r.at;
        EXPECT_EQ(found, static_cast<int>(r.bufferIndex)) << r.at;
        EXPECT_EQ(rx->state, kTetraRxFound) << r.at;
        EXPECT_EQ(rx->next_burst_start, r.at + 296) << r.at;
    }
}

TEST(TetraBurstSync, LossOfTrainingGoesBackToHuntingAndTheTextsChangeOnlyAt1020Bits) {
    Stream s(0, 8);
    Rig rig;
    Feed(rig.dec, s.bits, 64);
    ASSERT_EQ(rig.dec.RxState()->state, kTetraRxLocked);
    ASSERT_STREQ(rig.dec.SyncText(), "Sync");
    // Silence: the next burst has no training sequence anywhere.
    testing::internal::CaptureStderr();
    TetraBits zeros(64 * 8, 0);
    Feed(rig.dec, zeros, 64);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "#### could not find successive burst training sequence\n");
    EXPECT_EQ(rig.dec.RxState()->state, kTetraRxHunting);
    // Fewer than 1020 bits buffered after the loss: nothing searched, texts untouched.
    ASSERT_LT(rig.dec.RxState()->bit_count, 1020u);
    EXPECT_STREQ(rig.dec.SyncText(), "Sync");
    Feed(rig.dec, TetraBits(1024, 0), 64);
    EXPECT_STREQ(rig.dec.SyncText(), "No Sync");
    EXPECT_STREQ(rig.dec.VoiceText(), "No Voice");
}

// The log's pieces written to the standard error stream, so that the order of the two shows.
class StderrLog : public ITetraLog {
public:
    void Write(const char* text) override { std::fputs(text, stderr); }
};

TEST(TetraBurstSync, ABurstsProblemIsReportedAfterTheBurstIsLogged) {
    Stream s(0, 8);
    Rig rig;
    Feed(rig.dec, s.bits, 64);
    ASSERT_EQ(rig.dec.RxState()->state, kTetraRxLocked);
    StderrLog both;
    rig.dec.SetLog(&both);
    testing::internal::CaptureStderr();
    Feed(rig.dec, TetraBits(64 * 8, 0), 64);
    const std::string out = testing::internal::GetCapturedStderr();
    rig.dec.SetLog(&rig.log);
    EXPECT_EQ(out, "\nBURST\n#### could not find successive burst training sequence\n");
}

// One locked burst, then a burst whose training field is replaced by seq at position pos.
struct PlantCase {
    const char* name;
    const char* seq;
    int pos;
    bool keepRealTraining;
};

TEST(TetraBurstSync, NormalTrainingAtAnotherPositionIsReportedAndKeepsTheLock) {
    const PlantCase cases[] = {{"n1 at 100 before the real one", gen::kTetraNormalTraining1, 100, true},
                               {"n1 at 243", gen::kTetraNormalTraining1, 243, false},
                               {"n2 at 245", gen::kTetraNormalTraining2, 245, false},
                               {"n2 at 100", gen::kTetraNormalTraining2, 100, false}};
    for (const PlantCase& c : cases) {
        Stream s(0, 4 + 2);  // the four sync bursts of frame 18, then frame 1
        const std::size_t target = 4;  // timeslot 1 of frame 1: a split burst
        TetraBits& b = s.bits;
        const std::size_t base = target * 510;
        if (!c.keepRealTraining) std::fill(b.begin() + static_cast<long>(base) + 244, b.begin() + static_cast<long>(base) + 266, 0);
        const TetraBits seq = gen::TetraBitsFromText(c.seq);
        std::copy(seq.begin(), seq.end(), b.begin() + static_cast<long>(base) + c.pos);
        Rig rig;
        testing::internal::CaptureStderr();
        Feed(rig.dec, b, 64);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "#### SYNC burst at offset " + std::to_string(c.pos) + "?!?\n") << c.name;
        EXPECT_EQ(rig.dec.RxState()->state, kTetraRxLocked) << c.name;
        // Slots 1..3 and 5 decoded; slot 4 not.
        std::vector<gen::TetraSlotPlan> expectedPlans(s.plans.begin(), s.plans.end());
        expectedPlans.erase(expectedPlans.begin() + static_cast<long>(target));
        EXPECT_TRUE(SamePrims(rig.upper.prims, ExpectedPrims(s.cell, expectedPlans, 1))) << c.name;
    }
}

TEST(TetraBurstSync, SynchronisationTrainingOffByOneBitLosesLockAndRehuntsOnTheNextOne) {
    // Two multiframes; one bit deleted just before timeslot 2 of the second frame 18.
    Stream s(0, 72 + 8);
    const std::size_t slipSlot = 72 + 1;  // timeslot 2 of frame 18, multiframe 2
    ASSERT_EQ(s.plans[slipSlot].kind, gen::TetraSlotPlan::Kind::Sync);
    s.bits.erase(s.bits.begin() + static_cast<long>(slipSlot * 510 - 1));
    Rig rig;
    testing::internal::CaptureStderr();
    Feed(rig.dec, s.bits, 64);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "#### SYNC burst at offset 213?!?\n");
    EXPECT_EQ(rig.dec.RxState()->state, kTetraRxLocked) << "locked again on a later synchronisation burst";
    // The last bursts, after the re-hunt, arrive intact with their times.
    ASSERT_GE(rig.upper.prims.size(), 2u);
    const auto want = ExpectedPrims(s.cell, s.plans[s.plans.size() - 1]);
    const std::vector<RecordedPrim> lastGot(rig.upper.prims.end() - static_cast<long>(want.size()), rig.upper.prims.end());
    EXPECT_TRUE(SamePrims(lastGot, want));
}

TEST(TetraBurstSync, CountersWrapFromTimeslot4Frame18Multiframe60To1_1_1) {
    Stream s(0, 4 + 2, {1, 18, 60});
    Rig rig;
    Feed(rig.dec, s.bits, 64);
    ASSERT_GE(rig.upper.prims.size(), 3u * 3 + 3);
    // Timeslot 4 of frame 18 (a sync burst, reloading the counters), then timeslot 1 of frame 1.
    const RecordedPrim& afterWrap = rig.upper.prims[3 * 3];
    EXPECT_EQ(afterWrap.time.tn, 1u);
    EXPECT_EQ(afterWrap.time.fn, 1u);
    EXPECT_EQ(afterWrap.time.mn, 1u);
    EXPECT_EQ(rig.dec.Counters().tn, 2u);
    EXPECT_EQ(rig.dec.Counters().fn, 1u);
    EXPECT_EQ(rig.dec.Counters().mn, 1u);
}

TEST(TetraBurstSync, BufferNeverOverflowsOnALongStreamWithoutSync) {
    // The synchroniser on its own, over a receiver record of the test's.
    auto rx = std::make_unique<tetra_rx_state>();
    auto step = std::make_unique<tetra_sync_step>();
    const TetraBits noise = gen::TetraPatternBits(64 * 200, 4);
    int misses = 0, bursts = 0;
    for (std::size_t i = 0; i < noise.size(); i += 64) {
        misses += burst_sync_in(rx.get(), noise.data() + i, step.get()) == -1;
        bursts += step->locked_burst + step->blocks.count;
    }
    EXPECT_GT(misses, 0);
    EXPECT_EQ(rx->bit_count, 4096u);
    EXPECT_EQ(rx->bits_consumed + rx->bit_count, noise.size());
    EXPECT_EQ(bursts, 0);
}

}  // namespace
