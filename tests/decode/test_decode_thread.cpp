#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "signal/core/block_ring.h"
#include "signal/decode/decode_thread.h"

using namespace std::chrono;
using NS_THREAD::CThreadDecod;

namespace {

struct RecordingDoubles : ISampleInput {
    std::vector<std::vector<double>> calls;
    void ProcessSamples(const double* s, int n) override { calls.emplace_back(s, s + n); }
};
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
struct SlowMpt : ISampleInput {
    std::atomic<int> calls{0};
    void ProcessSamples(const double*, int) override {
        calls.fetch_add(1);
        std::this_thread::sleep_for(milliseconds(100));
    }
};

struct Rig {
    CBlockRing ring2{kTetraBitsSlotBytes};
    CBlockRing ring3{kDemodSlotBytes};
    CThreadDecod decod{ring2, ring3};
    RecordingDoubles mpt, paging;
    RecordingFsk dmr, nxdn, dpmr;
    RecordingNxdnConfig nxdnConfig;
    RecordingAcars acars;
    RecordingTetra tetra;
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
        decod.SetDecoders(d);
    }
    void PushConstant(double v) {
        std::vector<double> b(32768, v);
        ASSERT_TRUE(ring3.PushBlock(b.data(), b.size() * sizeof(double), 0));
    }
};

}  // namespace

TEST(DecodeThread, EachDecoderGetsItsScaling) {
    {
        Rig r;
        r.decod.StartMpt();
        r.PushConstant(0.5);
        r.decod.Step();
        ASSERT_EQ(r.mpt.calls.size(), 1u);
        ASSERT_EQ(r.mpt.calls[0].size(), 4096u);
        EXPECT_DOUBLE_EQ(r.mpt.calls[0][4095], 0.001953125);
    }
    {
        Rig r;
        r.decod.StartPocsag();
        r.PushConstant(0.5);
        r.decod.Step();
        ASSERT_EQ(r.paging.calls.size(), 1u);
        EXPECT_EQ(r.paging.calls[0].size(), 4096u);
        EXPECT_DOUBLE_EQ(r.paging.calls[0][0], 32.0);
    }
    {
        Rig r;
        r.decod.StartAcars();
        r.PushConstant(0.5);
        r.decod.Step();
        ASSERT_EQ(r.acars.calls.size(), 32u) << "32 chunks of 1,024";
        for (const auto& c : r.acars.calls) {
            ASSERT_EQ(c.size(), 1024u);
            ASSERT_DOUBLE_EQ(c[0], 2.0);
        }
    }
    struct Fsk {
        void (CThreadDecod::*start)();
        RecordingFsk Rig::*target;
        std::int32_t want;
    } rows[] = {
        {&CThreadDecod::StartDmr, &Rig::dmr, 65536},
        {&CThreadDecod::StartNxdn48, &Rig::nxdn, 65536},
        {&CThreadDecod::StartNxdn96, &Rig::nxdn, 8192},
        {&CThreadDecod::StartDpmr, &Rig::dpmr, 8192},
    };
    for (const auto& row : rows) {
        Rig r;
        (r.decod.*row.start)();
        r.PushConstant(0.5);
        r.decod.Step();
        const RecordingFsk& fsk = r.*row.target;
        ASSERT_EQ(fsk.appended.size(), 1u);
        ASSERT_EQ(fsk.appended[0].size(), 16384u);
        EXPECT_EQ(fsk.appended[0][0], row.want);
    }
    EXPECT_EQ(CThreadDecod::ToFskSample(-0.00001, 32768.0 * 4), -1) << "truncation toward zero";
    EXPECT_EQ(CThreadDecod::ToFskSample(1e30, 16384.0), 2147483647);
    EXPECT_EQ(CThreadDecod::ToFskSample(-1e30, 16384.0), -2147483647 - 1);
}

TEST(DecodeThread, NxdnSettersConfigureTheFrameSearch) {
    Rig r;
    r.decod.StartNxdn48();
    r.decod.StartNxdn96();
    EXPECT_EQ(r.nxdnConfig.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.decod.WorkType(), DecodeWorkType::Nxdn96);
}

TEST(DecodeThread, TetraBlockArrivesAs64CallsOf64BitsInOrder) {
    Rig r;
    r.decod.StartTetra();
    std::vector<std::uint8_t> bits(4096);
    for (int i = 0; i < 4096; ++i) bits[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + i / 64) & 1);
    ASSERT_TRUE(r.ring2.PushBlock(bits.data(), bits.size(), 0));
    r.decod.Step();
    ASSERT_EQ(r.tetra.calls.size(), 64u);
    for (int c = 0; c < 64; ++c) {
        ASSERT_EQ(r.tetra.calls[static_cast<std::size_t>(c)].size(), 64u);
        for (int k = 0; k < 64; ++k) ASSERT_EQ(r.tetra.calls[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)], bits[static_cast<std::size_t>(c * 64 + k)]);
    }
}

TEST(DecodeThread, IdlePopsNothing) {
    Rig r;
    r.PushConstant(0.1);
    r.decod.Step();
    EXPECT_EQ(r.ring3.Count(), 1);
    EXPECT_TRUE(r.mpt.calls.empty());
}

TEST(DecodeThread, AbsentDecoderConsumesItsBlocks) {
    CBlockRing ring2(kTetraBitsSlotBytes), ring3(kDemodSlotBytes);
    CThreadDecod decod(ring2, ring3);
    decod.StartDmr();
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
    decod.StartMpt();
    std::vector<double> b(32768, 0.25);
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
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_LE(slow.calls.load(), callsAtStop) << "no decoder call after the work type went Idle";
    decod.Destroy();
}
