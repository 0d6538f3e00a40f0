/*
 * Checks how the demodulator agent turns raw blocks into work for the front end or decoder of the
 * selected mode. Most tests follow one path: a fake owner supplies the mode, channel and rings,
 * SetupMode prepares the agent, a block is pushed to ring 1, and Step runs on the test thread. The
 * results are then read from ring 3, ring 4 or the recording decoders below. Mode and channel are
 * put into the owner before SetupMode, because the offset and the step are settled there. The last
 * tests start the agent's own thread instead, and stop and join it before the owner goes away.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "signal/agents/demod_agent.h"
#include "signal/core/block_ring.h"
#include "signal/core/mode_table.h"
#include "tests/gen/baseband.h"
#include "tests/support/fake_demod_owner.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

using demodtest::FakeDemodOwner;

namespace {

// Stands in for the TETRA holder. IsSetUp follows the latest Setup or Release, while the two
// counters keep the history, so a test can tell "released again" from "never set up".
struct RecordingHolder : ITetraDemodHolder {
    int setups = 0, releases = 0;
    bool setUp = false;
    DemodParams params;
    std::vector<int> counts;
    std::vector<double> i, q;  // the last call's samples
    int Setup(const DemodParams& p, CBlockRing&) override {
        ++setups;
        params = p;
        setUp = true;
        return 1;
    }
    void Release() override {
        ++releases;
        setUp = false;
    }
    bool IsSetUp() const override { return setUp; }
    void Process(const double* pi, const double* pq, int n) override {
        // The counts grow with each call but the samples are replaced, so comparing counts with a
        // one-element vector also proves that Process ran exactly once.
        counts.push_back(n);
        i.assign(pi, pi + n);
        q.assign(pq, pq + n);
    }
};

// Plays back one scripted text per block, in order, and returns an empty text once the script has
// run out, which is what a block without messages looks like.
struct ScriptedAdsb : IAdsbBlockDecoder {
    bool setUp = false;
    std::vector<std::string> replies;
    std::size_t next = 0;
    std::vector<double> lastBlockHead;  // i[0], q[0], i[last], q[last]
    int lastCount = 0;
    int Setup() override {
        setUp = true;
        return 1;
    }
    void Release() override { setUp = false; }
    bool IsSetUp() const override { return setUp; }
    std::string ProcessBlock(const double* i, const double* q, int n) override {
        lastCount = n;
        lastBlockHead = {i[0], q[0], i[n - 1], q[n - 1]};
        return next < replies.size() ? replies[next++] : std::string();
    }
};

// Keeps the two entry points apart: audio given to FeedAudio is copied, while AppendAndProcess is
// just counted, so a test can show that the second one was not used.
struct RecordingFsk : IFskSampleInput {
    std::vector<std::int32_t> fed;
    int appended = 0;
    void AppendAndProcess(const std::int32_t*, int) override { ++appended; }
    void FeedAudio(const std::int32_t* s, int n) override { fed.assign(s, s + n); }
};

struct RecordingSamples : ISampleInput {
    std::vector<double> got;
    void ProcessSamples(const double* s, int n) override { got.assign(s, s + n); }
};

std::vector<float> ConstantIq(float i, float q) {
    std::vector<float> b(CDemodAgent::kBlockValues);
    for (int k = 0; k < CDemodAgent::kBlockSamples; ++k) {
        b[static_cast<std::size_t>(2 * k)] = i;
        b[static_cast<std::size_t>(2 * k + 1)] = q;
    }
    return b;
}

// Block b of x as a ring-1 block.
std::vector<float> RawBlock(const std::vector<std::complex<float>>& x, int b) {
    // There is no bounds check: x must hold at least (b + 1) * kBlockSamples samples. With 16,384
    // samples a block, block 2 starts at x[32768].
    std::vector<float> block(CDemodAgent::kBlockValues);
    for (int k = 0; k < CDemodAgent::kBlockSamples; ++k) {
        const std::complex<float> v = x[static_cast<std::size_t>(b * CDemodAgent::kBlockSamples + k)];
        block[static_cast<std::size_t>(2 * k)] = v.real();
        block[static_cast<std::size_t>(2 * k + 1)] = v.imag();
    }
    return block;
}

}  // namespace

TEST(DemodAgent, SplitConversionGivesIThenQUnchanged) {
    const std::vector<float> b = ConstantIq(1.0f, -1.0f);
    // Filled with 7.0, a value the input does not contain, so an element that the conversion fails
    // to write is caught.
    std::vector<double> i(16384, 7.0), q(16384, 7.0);
    CDemodAgent::ConvertSplit(b.data(), i.data(), q.data());
    for (int k = 0; k < 16384; ++k) {
        ASSERT_EQ(i[static_cast<std::size_t>(k)], 1.0);
        ASSERT_EQ(q[static_cast<std::size_t>(k)], -1.0);
    }
    std::vector<float> ramp(32768);
    // Steps of a quarter with an offset of an eighth are exact in a float over this range, so the
    // comparison can be exact. The fractions expose rounding to integers, and the ramp exposes a
    // wrong index: i[0] is -3000.125 and q[0] is -2999.875.
    for (int k = 0; k < 32768; ++k) ramp[static_cast<std::size_t>(k)] = static_cast<float>(k) * 0.25f - 3000.125f;
    CDemodAgent::ConvertSplit(ramp.data(), i.data(), q.data());
    for (int k = 0; k < 16384; ++k) {
        ASSERT_EQ(i[static_cast<std::size_t>(k)], 2 * k * 0.25 - 3000.125) << "no truncation, no offset";
        ASSERT_EQ(q[static_cast<std::size_t>(k)], (2 * k + 1) * 0.25 - 3000.125);
    }
}

TEST(DemodAgent, EveryModeSetsItsStepAndAResetReturnsToIdle) {
    // Walks the mode table itself, so a mode added there is tested without a change here, and its
    // row must name the step and front end that SetupMode really chooses.
    for (const ModeInfo* row = ModeTableBegin(); row != ModeTableEnd(); ++row) {
        SCOPED_TRACE(row->name);
        FakeDemodOwner owner;
        owner.mode = row->mode;
        CDemodAgent agent(owner);
        RecordingHolder holder;
        ScriptedAdsb adsb;
        agent.SetTetraHolder(&holder);
        agent.SetAdsbDecoder(&adsb);
        agent.SetupMode(row->mode);
        EXPECT_EQ(agent.StepType(), row->demodStep);
        // The count must be exactly 1 or 0: a second Setup for a TETRA-type mode fails here, and
        // so does a Setup for a mode with another front end.
        EXPECT_EQ(holder.setups, row->frontEnd == FrontEndKind::Pi4Dqpsk ? 1 : 0);
        EXPECT_EQ(holder.IsSetUp(), row->frontEnd == FrontEndKind::Pi4Dqpsk);
        EXPECT_EQ(adsb.IsSetUp(), row->frontEnd == FrontEndKind::RawAdsb);
        agent.ResetAll();
        EXPECT_EQ(agent.StepType(), DemodStepType::Idle);
        EXPECT_FALSE(adsb.IsSetUp());
        EXPECT_FALSE(holder.IsSetUp());
    }
}

// Two carriers, the stronger one 1 kHz above the selected channel (100 kHz above the centre): each
// mode's step runs its own front end, which shows in the block length and level it pushes to ring 3
// (the discriminators give the stronger carrier's frequency at their own scale and rate, the
// ACARS envelope beats between the two) and in whether ring 4 gets audio.
TEST(DemodAgent, EachModeRunsItsFrontEndWithItsRings) {
    constexpr double kFs = 1024000.0;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    struct Row {
        RadioMode mode;
        int blocks;
        int ring3Block;     // doubles per ring-3 block; 0 for none
        double ring3Level;  // the mean of the last ring-3 block
        bool audio;
    };
    // The levels are radians of phase per sample, with the factor 2 where the step's scale has it:
    // MPT 1327 gives 2 pi * 1000 / 12000 = 0.524, DMR 0.0123, and POCSAG -0.131 with its sign
    // reversed. A level of 0.0 means that the mean is not checked. Forty blocks last 0.64 s at
    // this rate, the 140 for ACARS 2.24 s.
    const Row rows[] = {
        {RadioMode::Am, 40, 0, 0.0, true},
        {RadioMode::Nfm, 40, 0, 0.0, true},
        {RadioMode::Wfm, 40, 0, 0.0, true},
        {RadioMode::Mpt1327, 40, 4096, kTwoPi * 1000.0 / 12000.0, true},
        {RadioMode::Dmr, 40, 16384, 2.0 * kTwoPi * 1000.0 / kFs, false},
        {RadioMode::Nxdn48, 40, 16384, 2.0 * kTwoPi * 1000.0 / kFs, false},
        {RadioMode::Acars, 140, 32768, 0.0, true},
        {RadioMode::Ais, 40, 4096, 2.0 * kTwoPi * 1000.0 / kFs, true},
        {RadioMode::Pocsag, 40, 4096, -kTwoPi * 1000.0 / 48000.0, true},
    };
    // Must cover the largest block count in the rows, since RawBlock reads without a check.
    const std::size_t most = 140 * 16384;
    // With the channel at 100 kHz, this carrier lies 1,000 Hz above it and the weak one 500 Hz
    // below, so their envelope beats at 1,500 Hz. The weak carrier makes the discriminator output
    // ripple, but its mean stays at the frequency of the stronger one.
    gen::IqBuffer x = gen::Carrier(kFs, most, 101000.0, 0.5);
    const gen::IqBuffer weak = gen::Carrier(kFs, most, 99500.0, 0.1);
    for (std::size_t k = 0; k < most; ++k) x[k] += weak[k];
    const std::vector<std::complex<float>> iq = gen::ToComplexFloat(x);
    for (const Row& r : rows) {
        SCOPED_TRACE(GetModeName(r.mode));
        FakeDemodOwner owner;
        owner.mode = r.mode;
        owner.channel.selectedMHz = 145.1;
        CDemodAgent agent(owner);
        agent.SetAudioRing(&owner.ring4);
        agent.SetupMode(r.mode);
        ASSERT_TRUE(agent.LastOffset().valid);
        // A ring-3 slot has one fixed size for all modes, larger than or equal to the block a mode
        // writes into it, so whole slots are read and the block length is worked out afterwards.
        std::vector<double> last(kDemodSlotBytes / sizeof(double));
        std::vector<double> slot(last.size());
        int ring3Blocks = 0, audioBlocks = 0;
        std::vector<float> audio(kAudioSlotBytes / sizeof(float));
        for (int b = 0; b < r.blocks; ++b) {
            owner.PushRaw(RawBlock(iq, b));
            agent.Step();
            // Both rings are emptied after each step, so a long run does not depend on how many
            // blocks they can hold. The last block is kept because the filters have settled by
            // then.
            while (owner.ring3.PopBlock(slot.data(), kDemodSlotBytes, 0)) {
                last = slot;
                ++ring3Blocks;
            }
            while (owner.ring4.PopBlock(audio.data(), kAudioSlotBytes, 0)) ++audioBlocks;
        }
        EXPECT_EQ(audioBlocks > 0, r.audio);
        if (r.ring3Block == 0) {
            EXPECT_EQ(ring3Blocks, 0);
            continue;
        }
        ASSERT_GT(ring3Blocks, 0);
        int length = 0;
        double sum = 0.0;
        for (int k = 0; k < static_cast<int>(last.size()); ++k) {
            // The block length is taken as the position after the last value that is not zero.
            // This relies on the unused tail of the slot being zero, which also lets the sum run
            // over the whole slot without changing the mean.
            if (last[static_cast<std::size_t>(k)] != 0.0) length = k + 1;
            sum += last[static_cast<std::size_t>(k)];
        }
        EXPECT_EQ(length, r.ring3Block);
        if (r.ring3Level != 0.0) {
            // The 10 percent margin leaves room for the ripple and for a block that ends partway
            // through a beat. The absolute value keeps the margin positive for POCSAG, whose
            // negative level also checks the sign.
            EXPECT_NEAR(sum / r.ring3Block, r.ring3Level, 0.1 * std::fabs(r.ring3Level));
        }
    }
}

TEST(DemodAgent, TetraSetupHandsTheSignedOffsetToTheHolderAndEachBlockAsIAndQ) {
    FakeDemodOwner owner;
    owner.mode = RadioMode::Tetra;
    owner.channel.selectedMHz = 144.95;
    CDemodAgent agent(owner);
    RecordingHolder holder;
    agent.SetTetraHolder(&holder);
    agent.SetupMode(RadioMode::Tetra);
    ASSERT_EQ(holder.setups, 1);
    // The centre is 145.0 MHz, so 144.95 MHz lies 50 kHz below it. The holder needs the sign to
    // shift the right way, and offsetHz carries the size alone.
    EXPECT_NEAR(holder.params.signedOffsetHz, -50000.0, 1e-3);
    EXPECT_NEAR(holder.params.offsetHz, 50000.0, 1e-3);
    owner.PushRaw(ConstantIq(0.5f, -0.25f));
    agent.Step();
    ASSERT_EQ(holder.counts, (std::vector<int>{16384}));
    EXPECT_EQ(holder.i, std::vector<double>(16384, 0.5));
    EXPECT_EQ(holder.q, std::vector<double>(16384, -0.25));
    agent.ResetAll();
    // Just a lower bound, so that extra calls to Release stay allowed.
    EXPECT_GE(holder.releases, 2);
}

TEST(DemodAgent, AdsbTextsAreAppendedInOrderAndEmptyTextsWriteNothing) {
    // The agent writes its text file to the current directory. Declared first, the temporary
    // directory is in place before the agent exists and is left after the agent is destroyed, and
    // no older file can upset the check that none was created.
    ScopedTempCwd cwd;
    FakeDemodOwner owner;
    owner.mode = RadioMode::Adsb;
    owner.rate = 2000000.0;
    CDemodAgent agent(owner);
    ScriptedAdsb adsb;
    // The empty text comes first so that the test can see that it does not even create the file.
    adsb.replies = {"", "first message\n", "second message\n"};
    agent.SetAdsbDecoder(&adsb);
    agent.SetupMode(RadioMode::Adsb);
    ASSERT_TRUE(adsb.IsSetUp());
    owner.PushRaw(ConstantIq(128.0f, 200.0f));
    agent.Step();
    EXPECT_FALSE(std::filesystem::exists(CDemodAgent::kAdsbOutputFile));
    EXPECT_EQ(adsb.lastCount, 16384);
    EXPECT_EQ(adsb.lastBlockHead, (std::vector<double>{128.0, 200.0, 128.0, 200.0})) << "raw byte values as doubles";
    // Two blocks are queued before either step, so the texts must come out in block order, the
    // second behind the first. Each line feed in a text is expected as CR LF in the file.
    owner.PushRaw(ConstantIq(1.0f, 1.0f));
    owner.PushRaw(ConstantIq(1.0f, 1.0f));
    agent.Step();
    agent.Step();
    EXPECT_EQ(ReadBytes(CDemodAgent::kAdsbOutputFile), "first message\r\nsecond message\r\n");
}

// Sound-card blocks carry real samples in their first 4,096 values; the modes the sound card feeds
// directly hand them to their decoder at its scale, and no front end runs.
TEST(DemodAgent, SoundCardBlocksGoStraightToTheModesDecoder) {
    std::vector<float> b(32768, 0.0f);
    b[0] = 0.5f;
    // Times 4096 this is -1.2288, which truncates to -1 but would round down to -2, so it tells
    // the two conversions apart.
    b[1] = -0.00030f;
    b[4094] = 0.25f;
    b[4095] = 1.0f;
    b[4096] = 9.0f;  // beyond the sound-card samples
    // Several modes can share one decoder, as both NXDN rates do, so the rows name the expected
    // receiver separately from the mode.
    enum class Target { Dmr, Nxdn, Dpmr, Paging, Tetra };
    struct Row {
        RadioMode mode;
        Target target;
    };
    for (const Row r : {Row{RadioMode::Dmr, Target::Dmr}, Row{RadioMode::Nxdn48, Target::Nxdn},
                        Row{RadioMode::Nxdn96, Target::Nxdn}, Row{RadioMode::Dpmr, Target::Dpmr},
                        Row{RadioMode::Pocsag, Target::Paging}, Row{RadioMode::Tetra, Target::Tetra}}) {
        SCOPED_TRACE(GetModeName(r.mode));
        FakeDemodOwner owner;
        owner.source = SourceType::SoundCard;
        owner.mode = r.mode;
        owner.rate = 48000.0;
        CDemodAgent agent(owner);
        RecordingFsk dmr, nxdn, dpmr;
        RecordingSamples paging;
        RecordingHolder holder;
        DecoderSet d;
        d.dmr = &dmr;
        d.nxdn = &nxdn;
        d.dpmr = &dpmr;
        d.paging = &paging;
        agent.SetSoundCardDecoders(d);
        agent.SetTetraHolder(&holder);
        agent.SetAudioRing(&owner.ring4);
        agent.SetupMode(r.mode);
        EXPECT_EQ(holder.setups, 0) << "nothing is set up for the sound card";
        owner.PushRaw(b);
        agent.Step();
        EXPECT_EQ(owner.ring1.Count(), 0);
        EXPECT_EQ(owner.ring3.Count(), 0) << "no front end runs for the sound card";
        EXPECT_EQ(owner.ring4.Count(), 0);
        // Null for paging and TETRA, in which case the loop below requires all three FSK inputs to
        // have stayed empty.
        const RecordingFsk* fsk = r.target == Target::Dmr ? &dmr : r.target == Target::Nxdn ? &nxdn
                                : r.target == Target::Dpmr ? &dpmr : nullptr;
        for (const RecordingFsk* other : {&dmr, &nxdn, &dpmr}) {
            if (other != fsk) {
                EXPECT_TRUE(other->fed.empty());
            }
        }
        if (fsk) {
            // x 4096, truncated toward zero.
            ASSERT_EQ(fsk->fed.size(), 4096u);
            EXPECT_EQ(fsk->fed[0], 2048);
            EXPECT_EQ(fsk->fed[1], -1);
            EXPECT_EQ(fsk->fed[4095], 4096);
            EXPECT_EQ(fsk->appended, 0);
        }
        if (r.target == Target::Paging) {
            ASSERT_EQ(paging.got.size(), 4096u);
            // Paging takes the samples times 128 without truncation: 0.5 becomes 64.0, and the
            // small negative value keeps its fraction.
            EXPECT_EQ(paging.got[0], 64.0);
            EXPECT_EQ(paging.got[1], static_cast<double>(-0.00030f) * 128.0);
            EXPECT_EQ(paging.got[4095], 128.0);
        } else {
            EXPECT_TRUE(paging.got.empty());
        }
        if (r.target == Target::Tetra) {
            // The 4,096 values x 4096 as 2,048 I/Q pairs.
            ASSERT_EQ(holder.counts, (std::vector<int>{2048}));
            // Neighbouring real samples become one pair: b[0] and b[1] give pair 0, while b[4094]
            // = 0.25 and b[4095] = 1.0 give pair 2047 as 1024 and 4096.
            EXPECT_EQ(holder.i[0], 2048.0);
            EXPECT_EQ(holder.q[0], static_cast<double>(-0.00030f) * 4096.0);
            EXPECT_EQ(holder.i[2047], 1024.0);
            EXPECT_EQ(holder.q[2047], 4096.0);
        } else {
            EXPECT_TRUE(holder.counts.empty());
        }
    }
}

// The FM set-up has a life of its own, apart from the step type: ResetAll makes the agent idle but
// leaves the front end set up, and a later NFM set-up has to work on top of what is still there.
TEST(DemodAgent, AModeChangeLeavesTheFmFrontEndUntilItsNextSetup) {
    FakeDemodOwner owner;
    CDemodAgent agent(owner);
    agent.SetupMode(RadioMode::Nfm);
    ASSERT_TRUE(agent.FmFrontEndSetUp());
    agent.ResetAll();
    EXPECT_TRUE(agent.FmFrontEndSetUp()) << "a reset keeps the FM set-up";
    agent.SetupMode(RadioMode::Dmr);
    EXPECT_EQ(agent.StepType(), DemodStepType::DmrFamily);
    EXPECT_TRUE(agent.FmFrontEndSetUp()) << "another mode's set-up keeps it too";
    agent.ResetAll();
    agent.SetupMode(RadioMode::Nfm);
    EXPECT_EQ(agent.StepType(), DemodStepType::Nfm);
    EXPECT_TRUE(agent.FmFrontEndSetUp());
}

TEST(DemodAgent, ChannelOutsideTheBandConsumesBlocksWithoutOutput) {
    FakeDemodOwner owner;
    owner.channel.selectedMHz = 146.0;  // 1 MHz away: outside a 1.024 MHz band
    CDemodAgent agent(owner);
    agent.SetAudioRing(&owner.ring4);
    agent.SetupMode(RadioMode::Nfm);
    EXPECT_FALSE(agent.LastOffset().valid);
    for (int i = 0; i < 4; ++i) owner.PushRaw(ConstantIq(0.1f, 0.1f));
    for (int i = 0; i < 4; ++i) agent.Step();
    // Blocks must be taken from ring 1 even when the offset is not valid, or the ring would fill
    // up while the user is tuned outside the band.
    EXPECT_EQ(owner.ring1.Count(), 0);
    EXPECT_EQ(owner.ring4.Count(), 0);
}

// A tone frequency-modulated onto a carrier 100 kHz above the centre comes back as audio when that
// channel is selected.
TEST(DemodAgent, NfmChannelAboveTheCentreGivesItsToneAsAudio) {
    FakeDemodOwner owner;
    owner.channel.selectedMHz = 145.1;
    CDemodAgent agent(owner);
    agent.SetAudioRing(&owner.ring4);
    agent.SetupMode(RadioMode::Nfm);
    ASSERT_TRUE(agent.LastOffset().valid);
    // Twelve blocks are 196,608 samples or 192 ms, which makes 18,432 audio samples at 96 kHz:
    // four whole blocks of 4,096 and a rest. Asking for three below leaves room for filter delay.
    const std::vector<std::complex<float>> iq =
        gen::ToComplexFloat(gen::FmTone(1024000.0, 16384 * 12, 100000.0, 1000.0, 3000.0, 0.5));
    for (int b = 0; b < 12; ++b) {
        owner.PushRaw(RawBlock(iq, b));
        agent.Step();
    }
    // This has to stop the test, because the code below subtracts the first block from the
    // unsigned audio size and divides by the remaining time.
    ASSERT_GE(owner.ring4.Count(), 3);
    std::vector<float> audio;
    std::vector<float> blk(4096);
    while (owner.ring4.PopBlock(blk.data(), blk.size() * sizeof(float), 0)) audio.insert(audio.end(), blk.begin(), blk.end());
    // Count zero crossings after the first block (filters settle): 1 kHz at 96 kHz.
    const std::size_t start = 4096;
    // A tone crosses zero twice per cycle, hence the division by 2. Over three remaining blocks,
    // 128 ms, one crossing more or less moves the result by about 4 Hz, well within the margin of
    // 20 Hz.
    int crossings = 0;
    for (std::size_t i = start + 1; i < audio.size(); ++i)
        if ((audio[i - 1] < 0) != (audio[i] < 0)) ++crossings;
    const double seconds = static_cast<double>(audio.size() - start) / 96000.0;
    EXPECT_NEAR(crossings / 2.0 / seconds, 1000.0, 20.0);
}

// Starts the agent, waits (boundedly) for the step its start sets up, and returns that step.
DemodStepType StepAfterStart(CDemodAgent& agent, DemodStepType expected) {
    // The set-up happens on the agent's thread after start has returned, so the step has to be
    // polled. On a timeout the step seen last is returned, and the caller's comparison then shows
    // what the agent was doing instead.
    EXPECT_TRUE(agent.start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (agent.StepType() != expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return agent.StepType();
}

TEST(DemodAgent, SetsUpTheModeItStartsIn) {
    FakeDemodOwner owner;
    owner.mode = RadioMode::Ais;  // a mode that only the agent's start sets up
    CDemodAgent agent(owner);
    EXPECT_EQ(StepAfterStart(agent, DemodStepType::Ais), DemodStepType::Ais);
    // StopRunning asks the thread to end and wait joins it. Both are needed before the scope
    // closes, since the thread works on the agent and on the owner.
    agent.StopRunning();
    agent.wait();
}

TEST(DemodAgent, StartsTheWholeFskFamilyAndStanagWithDmrsSetUp) {
    for (const RadioMode mode : {RadioMode::Dmr, RadioMode::Nxdn48, RadioMode::Dpmr, RadioMode::Stanag4285}) {
        SCOPED_TRACE(GetModeName(mode));
        FakeDemodOwner owner;
        owner.mode = mode;
        CDemodAgent agent(owner);
        EXPECT_EQ(StepAfterStart(agent, DemodStepType::DmrFamily), DemodStepType::DmrFamily);
        // The step type alone would not show whose parameters were used, so the bandwidth is
        // compared with DMR's row rather than with that of the starting mode.
        EXPECT_EQ(agent.LastParams().bandwidthHz, GetModeInfo(RadioMode::Dmr).bandwidthHz);
        agent.StopRunning();
        agent.wait();
    }
}

// One owner serves twenty agents in turn, so an agent must leave it usable for the next. SetupMode
// is called from the test thread while the agent's thread may still be starting or already be
// stepping, and the stop follows at once.
TEST(DemodAgent, StartsAndStopsRepeatedly) {
    FakeDemodOwner owner;
    for (int i = 0; i < 20; ++i) {
        CDemodAgent agent(owner);
        ASSERT_TRUE(agent.start());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        agent.SetupMode(RadioMode::Am);
        agent.StopRunning();
        agent.wait();
        // Checked after wait, when the thread has ended and the status can no longer change.
        EXPECT_EQ(agent.status(), platform::CAgent::Status::Done);
    }
}
