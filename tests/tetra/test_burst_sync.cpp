// Burst synchronisation on generated downlink bit streams: locking, every burst found whatever the
// cut, the training-sequence cases that keep, lose and regain the lock, and the TDMA counters.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
    Rig rig;
    const TetraBits noise = gen::TetraPatternBits(64 * 200, 4);
    int results = 0;
    for (std::size_t i = 0; i < noise.size(); i += 64) results += rig.dec.burst_sync_in(rig.dec.RxState(), noise.data() + i) == -1;
    EXPECT_GT(results, 0);
    EXPECT_EQ(rig.dec.RxState()->bit_count, 4096u);
    EXPECT_EQ(rig.dec.RxState()->bits_consumed + rig.dec.RxState()->bit_count, noise.size());
    EXPECT_TRUE(rig.upper.prims.empty());
}

}  // namespace
