/*
 * Drives the decode thread's work selection and checks what comes out of the rings into the
 * decoders. Most tests build a Rig, choose a mode with StartWork, push one block into a ring and
 * call Step on the test's own thread, then read what the recording decoders kept. StartWork has to
 * come before Step, because the chosen work decides which ring is popped, how many values are
 * taken and who receives them. Only the last test runs the real thread, to time a setter against a
 * slow decoder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "signal/core/block_ring.h"
#include "signal/core/mode_table.h"
#include "signal/decode/decode_thread.h"
#include "signal/decode/decode_work.h"

using namespace std::chrono;
using NS_THREAD::CThreadDecod;

namespace {

// Copies the values of each call, so the checks can run after the caller's buffer has gone or been
// reused.
struct RecordingDoubles : ISampleInput {
    std::vector<std::vector<double>> calls;
    void ProcessSamples(const double* s, int n) override { calls.emplace_back(s, s + n); }
};
// Keeps the two entry points apart. Rig::Of reads only appended, so samples delivered through
// FeedAudio would show up as missing values.
struct RecordingFsk : IFskSampleInput {
    std::vector<std::vector<std::int32_t>> appended, fed;
    void AppendAndProcess(const std::int32_t* s, int n) override { appended.emplace_back(s, s + n); }
    void FeedAudio(const std::int32_t* s, int n) override { fed.emplace_back(s, s + n); }
};
struct RecordingNxdnConfig : INxdnConfig {
    std::vector<bool> calls;
    void ConfigureNxdn(bool nxdn48) override { calls.push_back(nxdn48); }
};
struct RecordingAcars : IAcarsInput {
    std::vector<std::vector<double>> calls;
    void DemodulateBlock(const double* s, int n) override { calls.emplace_back(s, s + n); }
};
struct RecordingTetra : ITetraBitInput {
    std::vector<std::vector<std::uint8_t>> calls;
    void BurstSyncIn(const std::uint8_t* b, int n) override { calls.emplace_back(b, b + n); }
};
struct RecordingStanag : IStanagPlaceholder {
    int texts = 0, points = 0;
    void AppendRandomText() override { ++texts; }
    void AddRandomPoints() override { ++points; }
};
// Counts before it sleeps, so a non-zero count tells the test that a pass is under way. The
// counter is atomic because the decode thread writes it while the test thread reads it.
struct SlowMpt : ISampleInput {
    std::atomic<int> calls{0};
    void ProcessSamples(const double*, int) override {
        calls.fetch_add(1);
        std::this_thread::sleep_for(milliseconds(100));
    }
};

// The rings are declared before decod because its constructor takes them. The recorders come after
// decod and are destroyed before it, so a test that started the thread on a Rig would have to end
// it first; the tests here only call Step.
struct Rig {
    CBlockRing ring2{kTetraBitsSlotBytes};
    CBlockRing ring3{kDemodSlotBytes};
    CThreadDecod decod{ring2, ring3};
    RecordingDoubles mpt, paging;
    RecordingFsk dmr, nxdn, dpmr;
    RecordingNxdnConfig nxdnConfig;
    RecordingAcars acars;
    RecordingTetra tetra;
    RecordingStanag stanag;
    Rig() {
        DecoderSet d;
        d.tetra = &tetra;
        d.mpt = &mpt;
        d.dmr = &dmr;
        d.nxdn = &nxdn;
        d.nxdnConfig = &nxdnConfig;
        d.dpmr = &dpmr;
        d.acars = &acars;
        d.paging = &paging;
        d.stanag = &stanag;
        decod.SetDecoders(d);
    }
    // A full ring-3 slot of v, the last value -0.00001.
    void PushRing3(double v) {
        std::vector<double> b(32768, v);
        b.back() = -0.00001;
        // A failed ASSERT returns from this helper only; the calling test carries on with an empty
        // ring.
        ASSERT_TRUE(ring3.PushBlock(b.data(), b.size() * sizeof(double), 0));
    }
    // Every value each decoder received, in call order, and the lengths of the calls.
    struct Received {
        std::vector<double> values;
        std::vector<int> calls;
    };
    // Flattens the calls into doubles, which hold every int32 exactly, so FSK and floating-point
    // decoders can share one set of expectations. A mode without a case gives an empty result.
    Received Of(RadioMode mode) const {
        Received r;
        auto add = [&r](const auto& calls) {
            for (const auto& c : calls) {
                r.calls.push_back(static_cast<int>(c.size()));
                r.values.insert(r.values.end(), c.begin(), c.end());
            }
        };
        switch (mode) {
            case RadioMode::Mpt1327: add(mpt.calls); break;
            case RadioMode::Pocsag: add(paging.calls); break;
            case RadioMode::Dmr: add(dmr.appended); break;
            case RadioMode::Nxdn48:
            case RadioMode::Nxdn96: add(nxdn.appended); break;
            case RadioMode::Dpmr: add(dpmr.appended); break;
            case RadioMode::Acars: add(acars.calls); break;
            default: break;
        }
        return r;
    }
};

}  // namespace

// One ring-3 block of 0.5 (its last value -0.00001) reaches each mode's decoder as the mode's count
// of values at the decoder's scale, in calls of the decoder's length; FSK values are truncated
// toward zero.
TEST(DecodeThread, EachDecoderGetsItsBlockAtItsScale) {
    // values must be a multiple of callLength, since the expected number of calls is their
    // quotient: 32768 / 1024 gives 32 calls for ACARS.
    struct Row {
        RadioMode mode;
        DecodeWorkType work;
        int values, callLength;
        double half;  // what 0.5 becomes
        double last;  // what the block's value at values - 1 becomes
    };
    // The scale is half / 0.5, for example 65536 / 0.5 = 131072 for DMR. Only ACARS takes all
    // 32768 values and so meets the slot's closing -0.00001, which becomes -0.00004 at scale 4;
    // the other rows stop earlier and end on another 0.5.
    const Row rows[] = {
        {RadioMode::Mpt1327, DecodeWorkType::Mpt1327, 4096, 4096, 0.001953125, 0.5 / 256.0},
        {RadioMode::Pocsag, DecodeWorkType::Pocsag, 4096, 4096, 32.0, 32.0},
        {RadioMode::Acars, DecodeWorkType::Acars, 32768, 1024, 2.0, -0.00004},
        {RadioMode::Dmr, DecodeWorkType::Dmr, 16384, 16384, 65536.0, 65536.0},
        {RadioMode::Nxdn48, DecodeWorkType::Nxdn48, 16384, 16384, 65536.0, 65536.0},
        {RadioMode::Nxdn96, DecodeWorkType::Nxdn96, 16384, 16384, 8192.0, 8192.0},
        {RadioMode::Dpmr, DecodeWorkType::Dpmr, 16384, 16384, 8192.0, 8192.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(GetModeName(r.mode));
        // A new rig for each row keeps recordings apart; both NXDN modes write to the same
        // recorder.
        Rig rig;
        rig.decod.StartWork(r.mode);
        EXPECT_EQ(rig.decod.WorkType(), r.work);
        rig.PushRing3(0.5);
        rig.decod.Step();
        // The whole slot is gone even when the mode uses only its first 4096 values.
        EXPECT_EQ(rig.ring3.Count(), 0);
        const Rig::Received got = rig.Of(r.mode);
        // Must be an ASSERT: the checks below index the first and last value.
        ASSERT_EQ(got.values.size(), static_cast<std::size_t>(r.values));
        EXPECT_EQ(got.calls, std::vector<int>(static_cast<std::size_t>(r.values / r.callLength), r.callLength));
        EXPECT_DOUBLE_EQ(got.values[0], r.half);
        EXPECT_DOUBLE_EQ(got.values.back(), r.last);
    }
    // A small negative value truncates toward zero: -0.00001 x 131072 = -1.31 becomes -1.
    Rig rig;
    rig.decod.StartWork(RadioMode::Dmr);
    // Exactly the count DMR takes, half a slot. Rounding down instead of truncating would give -2.
    std::vector<double> b(16384, -0.00001);
    ASSERT_TRUE(rig.ring3.PushBlock(b.data(), b.size() * sizeof(double), 0));
    rig.decod.Step();
    ASSERT_EQ(rig.dmr.appended.size(), 1u);
    EXPECT_EQ(rig.dmr.appended[0][0], -1);
}

TEST(DecodeThread, EveryDecoderReadsTheRingOfItsModeWithItsBlockLength) {
    // The decode thread takes the ring and count from the mode table, and the pass from its own
    // table: the two agree for every mode.
    for (const ModeInfo* row = ModeTableBegin(); row != ModeTableEnd(); ++row) {
        SCOPED_TRACE(row->name);
        const DecodeFeed feed = GetDecodeWorkInfo(row->decodeWork).feed;
        const bool bits = feed == DecodeFeed::TetraBits;
        const bool ring3 = feed == DecodeFeed::Samples || feed == DecodeFeed::FskSamples || feed == DecodeFeed::AcarsChunks;
        if (bits) {
            EXPECT_EQ(row->decoderRing, DecoderRing::TetraBits);
        }
        if (ring3) {
            EXPECT_EQ(row->decoderRing, DecoderRing::Demod);
        }
        // Work with any other feed takes nothing from these rings, so its row is not checked.
        if (bits || ring3) {
            EXPECT_GT(row->decoderValues, 0);
        }
    }
}

TEST(DecodeThread, NxdnWorkConfiguresTheFrameSearch) {
    Rig r;
    r.decod.StartWork(RadioMode::Nxdn48);
    r.decod.StartWork(RadioMode::Dmr);
    r.decod.StartWork(RadioMode::Nxdn96);
    // No Step runs here, so the configuration comes from StartWork itself. The DMR start in
    // between adds no entry.
    EXPECT_EQ(r.nxdnConfig.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.decod.WorkType(), DecodeWorkType::Nxdn96);
}

TEST(DecodeThread, TetraBlockArrivesAs64CallsOf64BitsInOrder) {
    Rig r;
    r.decod.StartWork(RadioMode::Tetra);
    std::vector<std::uint8_t> bits(4096);
    // The i / 64 term flips the alternating pattern from one group of 64 to the next: bits 0 and 1
    // are 0, 1 while bits 64 and 65 are 1, 0. Swapped neighbouring calls or a shift by one bit
    // would therefore fail.
    for (int i = 0; i < 4096; ++i) bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + i / 64) & 1);
    ASSERT_TRUE(r.ring2.PushBlock(bits.data(), bits.size(), 0));
    r.decod.Step();
    ASSERT_EQ(r.tetra.calls.size(), 64u);
    for (int c = 0; c < 64; ++c) {
        ASSERT_EQ(r.tetra.calls[static_cast<std::size_t>(c)].size(), 64u);
        for (int k = 0; k < 64; ++k) ASSERT_EQ(r.tetra.calls[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)], bits[static_cast<std::size_t>(c * 64 + k)]);
    }
}

TEST(DecodeThread, StanagRunsThePlaceholderWithoutARing) {
    Rig r;
    r.decod.StartWork(RadioMode::Stanag4285);
    EXPECT_EQ(r.decod.WorkType(), DecodeWorkType::Stanag4285);
    // The block is there to be left alone: the count of 1 below shows that the pass popped
    // nothing.
    r.PushRing3(0.1);
    r.decod.Step();
    EXPECT_EQ(r.stanag.texts, 1);
    EXPECT_EQ(r.stanag.points, 1);
    EXPECT_EQ(r.ring3.Count(), 1);
}

TEST(DecodeThread, IdleAndModesWithoutDecodeWorkPopNothing) {
    for (const RadioMode mode : {RadioMode::NoMode, RadioMode::Am, RadioMode::Nfm, RadioMode::Ais, RadioMode::Adsb}) {
        SCOPED_TRACE(GetModeName(mode));
        Rig r;
        // Starting from a working mode proves that the second StartWork switches to Idle, rather
        // than the thread merely never having left it.
        r.decod.StartWork(RadioMode::Mpt1327);
        r.decod.StartWork(mode);
        EXPECT_EQ(r.decod.WorkType(), DecodeWorkType::Idle);
        r.PushRing3(0.1);
        r.decod.Step();
        EXPECT_EQ(r.ring3.Count(), 1);
        EXPECT_TRUE(r.mpt.calls.empty());
    }
}

// SetDecoders is not called, yet the block is popped, so a mode without a decoder does not let its
// ring fill up.
TEST(DecodeThread, AbsentDecoderConsumesItsBlocks) {
    CBlockRing ring2(kTetraBitsSlotBytes), ring3(kDemodSlotBytes);
    CThreadDecod decod(ring2, ring3);
    decod.StartWork(RadioMode::Dmr);
    std::vector<double> b(32768, 0.25);
    ASSERT_TRUE(ring3.PushBlock(b.data(), b.size() * sizeof(double), 0));
    decod.Step();
    EXPECT_EQ(ring3.Count(), 0);
}

// A setter waits for the pass in progress, and no longer.
TEST(DecodeThread, SetterWaitsAtMostOnePass) {
    CBlockRing ring2(kTetraBitsSlotBytes), ring3(kDemodSlotBytes);
    CThreadDecod decod(ring2, ring3);
    SlowMpt slow;
    DecoderSet d;
    d.mpt = &slow;
    decod.SetDecoders(d);
    decod.StartWork(RadioMode::Mpt1327);
    std::vector<double> b(32768, 0.25);
    // Queued before the thread starts: 20 blocks at 100 ms each are about 2 s of work, so a setter
    // that waited for the backlog would overrun the 1000 ms limit below.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ring3.PushBlock(b.data(), b.size() * sizeof(double), 0));
    decod.Create();
    while (slow.calls.load() == 0) std::this_thread::sleep_for(milliseconds(1));
    const int callsBefore = slow.calls.load();
    const auto t0 = steady_clock::now();
    decod.StopWork();
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - t0).count();
    const int callsAtStop = slow.calls.load();
    // The pass in progress may end and at most one more may have begun before the setter queued.
    EXPECT_LE(callsAtStop, callsBefore + 1) << "the setter waited out more than one further pass";
    EXPECT_LT(waited, 1000) << "the setter returns once the pass in progress ends";
    // Longer than two slow passes, so a thread that was still decoding would raise the count.
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_LE(slow.calls.load(), callsAtStop) << "no decoder call after the work type went Idle";
    // Called while slow still exists; it is declared after decod and is therefore destroyed first.
    decod.Destroy();
}
