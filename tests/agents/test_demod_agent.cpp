/*
 * Exercises CDemodAgent without a radio: a fake owner supplies the mode, source, sample rate,
 * channel and four block rings, while recording decoders take the place of the real consumers. The
 * usual path is to fill in the owner, call a Setup method, push raw blocks of 32768 floats, call
 * Step on the test's own thread and then inspect what a decoder, a ring or a file received. The
 * owner is filled in before the Setup call because the channel offset is already worked out when
 * that call returns. The last test instead runs the agent through start, StopRunning and wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <string>
#include <thread>
#include <vector>

#include "signal/agents/demod_agent.h"
#include "signal/core/block_ring.h"
#include "tests/gen/baseband.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

namespace {

// Tests declare the owner before the agent, so it is destroyed after it. mode and source are
// atomic and can be changed while an agent runs; rate and channel are plain members, so set them
// before the agent is started.
class FakeOwner : public IDemodAgentOwner {
public:
    std::atomic<RadioMode> mode{RadioMode::Nfm};
    std::atomic<SourceType> source{SourceType::File};
    double rate = 1024000.0;
    // The last two values are the band edges: 145 MHz plus and minus 0.512 MHz, half of the 1.024
    // MHz that the default rate covers. A test that moves selectedMHz moves the channel within, or
    // out of, this band.
    ChannelSelection channel{145.0, 145.0, 144.488, 145.512};
    CBlockRing ring1{kRawIqSlotBytes}, ring2{kTetraBitsSlotBytes}, ring3{kDemodSlotBytes}, ring4{kAudioSlotBytes};

    RadioMode CurrentMode() const override { return mode; }
    SourceType CurrentSource() const override { return source; }
    double WorkingSampleRate() const override { return rate; }
    ChannelSelection SelectedChannel() const override { return channel; }
    CBlockRing& RawRing() override { return ring1; }
    CBlockRing& TetraBitRing() override { return ring2; }
    CBlockRing& DemodRing() override { return ring3; }
    CBlockRing& AudioRing() override { return ring4; }

    // ASSERT_TRUE leaves only this function, so after a failed push the calling test is marked as
    // failed but runs on. The size is in bytes: 32768 floats make 131072.
    void PushRaw(const std::vector<float>& block) { ASSERT_TRUE(ring1.PushBlock(block.data(), block.size() * sizeof(float), 0)); }
};

// Logs the length of every block but keeps only the first four values of the latest one, so
// Process needs at least four values.
struct RecordingHolder : ITetraDemodHolder {
    int creates = 0, releases = 0;
    DemodParams params;
    std::vector<int> counts;
    std::vector<double> first;
    int Create(const DemodParams& p, CBlockRing&) override {
        ++creates;
        params = p;
        return 1;
    }
    void Release() override { ++releases; }
    void Process(const double* v, int n) override {
        counts.push_back(n);
        first.assign(v, v + 4);
    }
};

// Hands out one scripted reply per block, in order, and an empty text once the script is used up,
// so extra blocks do no harm.
struct ScriptedAdsb : IAdsbBlockDecoder {
    bool setUp = false;
    std::vector<std::string> replies;
    std::size_t next = 0;
    std::vector<double> lastBlockHead;
    void Setup() override { setUp = true; }
    void Release() override { setUp = false; }
    bool IsSetUp() const override { return setUp; }
    std::string ProcessBlock(const double* v, int) override {
        lastBlockHead.assign(v, v + 2);
        return next < replies.size() ? replies[next++] : std::string();
    }
};

// fed is replaced, not extended, by each FeedAudio call, so it shows the latest block alone.
// AppendAndProcess is merely counted.
struct RecordingFsk : IFskSampleInput {
    std::vector<std::int32_t> fed;
    int appended = 0;
    void AppendAndProcess(const std::int32_t*, int) override { ++appended; }
    void FeedAudio(const std::int32_t* s, int n) override { fed.assign(s, s + n); }
};

// One raw block of 16384 I/Q pairs, interleaved as I, Q, I, Q. Constant values make a swapped or
// misplaced component show up at once.
std::vector<float> ConstantIq(float i, float q) {
    std::vector<float> b(32768);
    for (int k = 0; k < 16384; ++k) {
        b[static_cast<std::size_t>(2 * k)] = i;
        b[static_cast<std::size_t>(2 * k + 1)] = q;
    }
    return b;
}

}  // namespace

TEST(DemodAgent, SplitConversionGivesIThenQ) {
    const std::vector<float> b = ConstantIq(1.0f, -1.0f);
    // Filled with 7.0, a value neither component has, so an element that the conversion fails to
    // write is caught.
    std::vector<double> out(32768, 7.0);
    CDemodAgent::ConvertSplit(b.data(), out.data());
    for (int k = 0; k < 16384; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], 1.0);
    for (int k = 16384; k < 32768; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], -1.0);
    std::vector<float> ramp(32768);
    // Multiples of 0.25 in this range are exact in both float and double, which is why ASSERT_EQ
    // can be used instead of a tolerance.
    for (int k = 0; k < 32768; ++k) ramp[static_cast<std::size_t>(k)] = static_cast<float>(k) * 0.25f;
    CDemodAgent::ConvertInterleaved(ramp.data(), out.data());
    for (int k = 0; k < 32768; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], k * 0.25) << "no truncation, no offset";
}

TEST(DemodAgent, SetupsSetTheirStepTypes) {
    // Pairs a set-up method, held as a member pointer, with the step type it must select.
    // SetupDmrFamily takes an argument and does not fit this pointer type, so it is checked after
    // the loop.
    struct Row {
        void (CDemodAgent::*setup)();
        DemodStepType step;
    } rows[] = {
        {&CDemodAgent::SetupMpt, DemodStepType::Mpt1327}, {&CDemodAgent::SetupAcars, DemodStepType::Acars},
        {&CDemodAgent::SetupAis, DemodStepType::Ais},     {&CDemodAgent::SetupNfm, DemodStepType::Nfm},
        {&CDemodAgent::SetupWfm, DemodStepType::Wfm},     {&CDemodAgent::SetupAm, DemodStepType::Am},
        {&CDemodAgent::SetupPocsag, DemodStepType::Pocsag}, {&CDemodAgent::SetupTetra, DemodStepType::Tetra},
        {&CDemodAgent::SetupAdsb, DemodStepType::Adsb},
    };
    for (const auto& r : rows) {
        // A new owner and agent for every row, so no set-up can pass on state left by the one
        // before.
        FakeOwner owner;
        CDemodAgent agent(owner);
        (agent.*r.setup)();
        EXPECT_EQ(agent.StepType(), r.step);
        agent.ResetAll();
        EXPECT_EQ(agent.StepType(), DemodStepType::Idle);
    }
    FakeOwner owner;
    CDemodAgent agent(owner);
    agent.SetupDmrFamily(2);
    EXPECT_EQ(agent.StepType(), DemodStepType::DmrFamily);
}

TEST(DemodAgent, TetraSetupHandsTheSignedOffsetToTheHolder) {
    FakeOwner owner;
    owner.mode = RadioMode::Tetra;
    owner.channel.selectedMHz = 144.95;
    CDemodAgent agent(owner);
    RecordingHolder holder;
    agent.SetTetraHolder(&holder);
    agent.SetupTetra();
    ASSERT_EQ(holder.creates, 1);
    // 144.95 - 145.0 MHz is -0.05 MHz, so the signed offset is -50000 Hz and offsetHz is its
    // magnitude. The tolerance absorbs the rounding of decimal megahertz in binary.
    EXPECT_NEAR(holder.params.signedOffsetHz, -50000.0, 1e-3);
    EXPECT_NEAR(holder.params.offsetHz, 50000.0, 1e-3);
    owner.PushRaw(ConstantIq(0.5f, -0.25f));
    agent.Step();
    ASSERT_EQ(holder.counts.size(), 1u);
    // The length counts doubles, not I/Q pairs: 16384 pairs arrive as 32768 values.
    EXPECT_EQ(holder.counts[0], 32768);
    EXPECT_EQ(holder.first, (std::vector<double>{0.5, -0.25, 0.5, -0.25})) << "interleaved";
    agent.ResetAll();
    // A lower bound, not an exact count: a holder has to accept Release calls beyond the one that
    // matches its Create.
    EXPECT_GE(holder.releases, 2);
}

TEST(DemodAgent, AdsbTextsAreAppendedInOrderAndEmptyTextsWriteNothing) {
    // The output file name is relative, so the test works in a temporary directory, where no
    // earlier file can upset the existence check.
    ScopedTempCwd cwd;
    FakeOwner owner;
    owner.mode = RadioMode::Adsb;
    owner.rate = 2000000.0;
    CDemodAgent agent(owner);
    ScriptedAdsb adsb;
    adsb.replies = {"", "first message\n", "second message\n"};
    agent.SetAdsbDecoder(&adsb);
    agent.SetupAdsb();
    ASSERT_TRUE(adsb.IsSetUp());
    owner.PushRaw(ConstantIq(128.0f, 200.0f));
    agent.Step();
    // The first scripted reply is empty, and an empty reply must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(CDemodAgent::kAdsbOutputFile));
    EXPECT_EQ(adsb.lastBlockHead, (std::vector<double>{128.0, 200.0})) << "raw byte values as doubles";
    owner.PushRaw(ConstantIq(1.0f, 1.0f));
    owner.PushRaw(ConstantIq(1.0f, 1.0f));
    agent.Step();
    agent.Step();
    // Each "\n" from the decoder is written as "\r\n", and the second message follows the first
    // instead of replacing it.
    EXPECT_EQ(ReadBytes(CDemodAgent::kAdsbOutputFile), "first message\r\nsecond message\r\n");
}

TEST(DemodAgent, SoundCardDmrFeedsTheDecoderScaledIntegers) {
    FakeOwner owner;
    owner.source = SourceType::SoundCard;
    owner.mode = RadioMode::Dmr;
    owner.rate = 48000.0;
    CDemodAgent agent(owner);
    RecordingFsk dmr;
    DecoderSet d;
    d.dmr = &dmr;
    agent.SetSoundCardDecoders(d);
    agent.SetupDmrFamily(0);
    std::vector<float> b(32768, 0.0f);
    b[0] = 0.5f;
    b[1] = -0.00030f;
    b[4095] = 1.0f;
    b[4096] = 9.0f;  // beyond the sound-card samples
    owner.PushRaw(b);
    agent.Step();
    ASSERT_EQ(dmr.fed.size(), 4096u);
    // The scale is 4096: 0.5 becomes 2048 and 1.0 becomes 4096. The -0.00030 gives -1.2288, which
    // must end as -1, so the conversion may not round downwards to -2.
    EXPECT_EQ(dmr.fed[0], 2048);
    EXPECT_EQ(dmr.fed[1], -1);
    EXPECT_EQ(dmr.fed[4095], 4096);
    EXPECT_EQ(owner.ring3.Count(), 0) << "no front end runs for the sound card";
}

TEST(DemodAgent, AModeChangeLeavesTheFmFrontEndUntilItsNextSetup) {
    FakeOwner owner;
    CDemodAgent agent(owner);
    agent.SetupNfm();
    ASSERT_TRUE(agent.FmFrontEndSetUp());
    // ResetAll puts the step type back to Idle but leaves the FM front end set up, so the two must
    // be tracked separately.
    agent.ResetAll();
    EXPECT_TRUE(agent.FmFrontEndSetUp()) << "a reset keeps the FM set-up";
    agent.SetupDmrFamily(0);
    EXPECT_EQ(agent.StepType(), DemodStepType::DmrFamily);
    EXPECT_TRUE(agent.FmFrontEndSetUp()) << "another mode's set-up keeps it too";
    agent.ResetAll();
    agent.SetupNfm();
    EXPECT_EQ(agent.StepType(), DemodStepType::Nfm);
    EXPECT_TRUE(agent.FmFrontEndSetUp());
}

TEST(DemodAgent, ChannelOutsideTheBandConsumesBlocksWithoutOutput) {
    FakeOwner owner;
    owner.channel.selectedMHz = 146.0;  // 1 MHz away: outside a 1.024 MHz band
    CDemodAgent agent(owner);
    agent.SetAudioRing(&owner.ring4);
    agent.SetupNfm();
    EXPECT_FALSE(agent.LastOffset().valid);
    // Four blocks are queued first and then stepped through one by one. They must leave the raw
    // ring even though nothing is demodulated, or the ring would fill up.
    for (int i = 0; i < 4; ++i) owner.PushRaw(ConstantIq(0.1f, 0.1f));
    for (int i = 0; i < 4; ++i) agent.Step();
    EXPECT_EQ(owner.ring1.Count(), 0);
    EXPECT_EQ(owner.ring4.Count(), 0);
}

// A tone frequency-modulated onto a carrier 100 kHz above the centre comes back as audio when that
// channel is selected.
TEST(DemodAgent, NfmChannelAboveTheCentreGivesItsToneAsAudio) {
    FakeOwner owner;
    owner.channel.selectedMHz = 145.1;
    CDemodAgent agent(owner);
    agent.SetAudioRing(&owner.ring4);
    agent.SetupNfm();
    ASSERT_TRUE(agent.LastOffset().valid);
    const std::vector<std::complex<float>> iq =
        gen::ToComplexFloat(gen::FmTone(1024000.0, 16384 * 12, 100000.0, 1000.0, 3000.0, 0.5));
    // Pushes and steps one block at a time, so the raw ring never holds a backlog. Twelve blocks
    // of 16384 samples at 1.024 MHz last 192 ms.
    for (int b = 0; b < 12; ++b) {
        std::vector<float> block(32768);
        for (int k = 0; k < 16384; ++k) {
            block[static_cast<std::size_t>(2 * k)] = iq[static_cast<std::size_t>(b * 16384 + k)].real();
            block[static_cast<std::size_t>(2 * k + 1)] = iq[static_cast<std::size_t>(b * 16384 + k)].imag();
        }
        owner.PushRaw(block);
        agent.Step();
    }
    // 192 ms at 96 kHz is 18432 samples, or 4.5 blocks of 4096. Asking for three leaves room for
    // start-up loss and still gives two blocks to measure once the first is dropped.
    ASSERT_GE(owner.ring4.Count(), 3);
    std::vector<float> audio;
    std::vector<float> blk(4096);
    while (owner.ring4.PopBlock(blk.data(), blk.size() * sizeof(float), 0)) audio.insert(audio.end(), blk.begin(), blk.end());
    // Count zero crossings after the first block (filters settle): 1 kHz at 96 kHz.
    const std::size_t start = 4096;
    int crossings = 0;
    for (std::size_t i = start + 1; i < audio.size(); ++i)
        if ((audio[i - 1] < 0) != (audio[i] < 0)) ++crossings;
    // A period has two crossings. With four blocks, 12288 samples remain, or 0.128 s, in which 1
    // kHz crosses zero about 256 times: 256 / 2 / 0.128 = 1000. The 20 Hz tolerance allows roughly
    // five crossings either way.
    const double seconds = static_cast<double>(audio.size() - start) / 96000.0;
    EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0, 20.0);
}

TEST(DemodAgent, StartsAndStopsRepeatedly) {
    FakeOwner owner;
    for (int i = 0; i < 20; ++i) {
        // The agent is made and destroyed in every round while the owner is reused, so a round
        // also shows that the one before left the owner usable.
        CDemodAgent agent(owner);
        ASSERT_TRUE(agent.start());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Called from the test's thread after start, so the set-up has to work on an agent that is
        // already started.
        agent.SetupAm();
        agent.StopRunning();
        // The status is read after wait returns, because StopRunning by itself does not show that
        // the agent has finished.
        agent.wait();
        EXPECT_EQ(agent.status(), platform::CAgent::Status::Done);
    }
}
