#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "signal/audio/audio_stream.h"
#include "signal/audio/audio_thread.h"
#include "signal/core/block_ring.h"
#include "tests/support/alsa_capture.h"
#include "tests/support/temp_cwd.h"
#include "tests/support/temp_dir.h"

namespace {

// Every test of this program opens PortAudio on a private ALSA device that discards its output.
class SilentAlsaEnvironment : public testing::Environment {
public:
    void SetUp() override { UseSilentAlsa(dir_.path()); }

private:
    // A member, so that the directory outlives SetUp and is still there while the tests run.
    TempDir dir_;
};
// GoogleTest takes ownership of the environment, so nothing deletes it here. The initializer at
// namespace scope registers it before the tests are run.
const testing::Environment* const kSilentAlsa = testing::AddGlobalTestEnvironment(new SilentAlsaEnvironment);

class FakeOwner : public IAudioOwner {
public:
    RadioMode mode = RadioMode::Dmr;
    CBlockRing ring{kAudioSlotBytes};
    CMAudio out;
    bool squelchOn = false;
    int threshold = -60;
    double level = 0.0;

    RadioMode CurrentMode() const override { return mode; }
    SourceType CurrentSource() const override { return SourceType::File; }
    double WorkingSampleRate() const override { return kDefaultSampleRate; }
    CBlockRing& AudioRing() override { return ring; }
    CMAudio& AudioOutput() override { return out; }
    int OutputDevice() const override { return -1; }  // no device: nothing is opened
    bool SquelchOn() const override { return squelchOn; }
    int SquelchThreshold() const override { return threshold; }
    double SquelchLevel() const override { return level; }
};

// Pushes 4096 floats whatever n is, with zeros after the first n. n must not exceed 4096, as the
// index is not checked.
void PushConstant(CBlockRing& ring, float value, int n) {
    std::vector<float> b(4096, 0.0f);
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = value;
    // A fatal assertion needs a function returning void and leaves just this helper; the calling
    // test goes on.
    ASSERT_TRUE(ring.PushBlock(b.data(), b.size() * sizeof(float), 0));
}

std::vector<float> PullOutput(CMAudio& out, unsigned long frames) {
    // No test plays -99, so a sample the callback left untouched cannot pass for silence.
    std::vector<float> buf(frames, -99.0f);
    out.OnOutput(buf.data(), frames);
    return buf;
}

}  // namespace

TEST(AudioThread, VolumeScalesTheBlockBeforeItIsQueued) {
    ScopedTempCwd cwd;
    FakeOwner owner;
    NS_THREAD::CThreadAudio audio(owner);
    audio.OpenOutput();  // DMR: 160 frames per block, no device
    EXPECT_EQ(audio.FramesPerBlock(), 160);
    EXPECT_FALSE(owner.out.HasStream()) << "an invalid device opens nothing";
    // The starting volume of 0.01 is why the input of 1.0 below has to arrive as 0.01.
    EXPECT_DOUBLE_EQ(audio.Volume(), 0.01);
    PushConstant(owner.ring, 1.0f, 160);
    audio.PlayBlock();
    ASSERT_EQ(owner.out.QueuedOutputBlocks(), 1u);
    // The callback moves frames x channels floats; a 160-frame device buffer takes the block whole.
    const std::vector<float> got = PullOutput(owner.out, 160);
    for (float v : got) ASSERT_FLOAT_EQ(v, 0.01f);
}

// A level equal to the threshold still passes: -60 against -60 is open, -70 is closed. For DMR,
// TETRA and POCSAG the same -70 passes, as the level does not count there.
TEST(AudioThread, SquelchGatesOnlyTheAnalogueModes) {
    struct Row {
        RadioMode mode;
        bool on;
        double level;
        int threshold;
        bool passes;
    } rows[] = {
        {RadioMode::Nfm, true, -70, -60, false}, {RadioMode::Am, true, -70, -60, false},
        {RadioMode::Wfm, true, -70, -60, false}, {RadioMode::Dmr, true, -70, -60, true},
        {RadioMode::Tetra, true, -70, -60, true}, {RadioMode::Pocsag, true, -70, -60, true},
        {RadioMode::Nfm, false, -70, -60, true}, {RadioMode::Nfm, true, -60, -60, true},
        {RadioMode::Nfm, true, -50, -60, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(NS_THREAD::CThreadAudio::SquelchPasses(r.on, r.level, r.threshold, r.mode), r.passes)
            << static_cast<int>(r.mode) << " level " << r.level;
    }
    ScopedTempCwd cwd;
    FakeOwner owner;
    owner.squelchOn = true;
    owner.level = -70;
    owner.mode = RadioMode::Nfm;
    NS_THREAD::CThreadAudio audio(owner);
    audio.OpenOutput();
    PushConstant(owner.ring, 0.5f, 4096);
    audio.PlayBlock();
    EXPECT_EQ(owner.out.QueuedOutputBlocks(), 0u) << "a squelched NFM block is dropped";
    owner.mode = RadioMode::Dmr;
    // The block size follows the mode, from 4096 frames for NFM to 160 for DMR, so the output is
    // set up again.
    audio.OpenOutput();
    PushConstant(owner.ring, 0.5f, 160);
    audio.PlayBlock();
    EXPECT_EQ(owner.out.QueuedOutputBlocks(), 1u) << "DMR is never squelched";
}

TEST(AudioThread, MutedAndEmptyPassesQueueNothing) {
    ScopedTempCwd cwd;
    FakeOwner owner;
    NS_THREAD::CThreadAudio audio(owner);
    audio.OpenOutput();
    audio.PlayBlock();  // empty ring
    EXPECT_EQ(owner.out.QueuedOutputBlocks(), 0u);
    audio.SetMute(true);
    PushConstant(owner.ring, 1.0f, 160);
    // The block is taken from the ring although muted; left there, it would be heard late after
    // unmuting.
    audio.PlayBlock();
    EXPECT_EQ(owner.out.QueuedOutputBlocks(), 0u);
    EXPECT_EQ(owner.ring.Count(), 0) << "a block popped while muted is discarded";
}

// Frames and rate together give the length of a block: 160 at 8000 Hz is 20 ms, 480 at 8000 Hz is
// 60 ms, 1024 at 16000 Hz is 64 ms.
TEST(AudioThread, OutputFormatPerMode) {
    struct Row {
        RadioMode mode;
        bool plays;
        int frames, rate;
    } rows[] = {
        {RadioMode::Am, true, 1024, 16000},     {RadioMode::Acars, true, 1024, 16000},
        {RadioMode::Nfm, true, 4096, 96000},    {RadioMode::Wfm, true, 4096, 96000},
        {RadioMode::Tetra, true, 480, 8000},    {RadioMode::Mpt1327, true, 4096, 12000},
        {RadioMode::Dmr, true, 160, 8000},      {RadioMode::Nxdn48, true, 160, 8000},
        {RadioMode::Nxdn96, true, 160, 8000},   {RadioMode::Dpmr, true, 160, 8000},
        {RadioMode::Pocsag, true, 4096, 48000}, {RadioMode::Adsb, false, 0, 0},
        {RadioMode::Ais, false, 0, 0},          {RadioMode::NoMode, false, 0, 0},
        {RadioMode::Stanag4285, false, 0, 0},
    };
    for (const auto& r : rows) {
        // Reset for each row, so that values from the row before cannot satisfy the checks.
        int frames = 0, rate = 0;
        EXPECT_EQ(NS_THREAD::CThreadAudio::OutputFormat(r.mode, frames, rate), r.plays) << static_cast<int>(r.mode);
        if (r.plays) {
            EXPECT_EQ(frames, r.frames);
            EXPECT_EQ(rate, r.rate);
        }
    }
}

TEST(AudioThread, RunsAndStopsAsAThread) {
    ScopedTempCwd cwd;
    FakeOwner owner;
    NS_THREAD::CThreadAudio audio(owner);
    audio.Create();
    for (int i = 0; i < 5; ++i) PushConstant(owner.ring, 0.2f, 160);
    for (int i = 0; i < 200 && owner.out.QueuedOutputBlocks() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.Destroy();
    EXPECT_EQ(owner.out.QueuedOutputBlocks(), 5u);
    EXPECT_EQ(audio.State(), 1);
}

TEST(MAudio, EmptyQueueGivesSilenceNeverStaleData) {
    CMAudio out;
    std::vector<float> buf = PullOutput(out, 256);
    for (float v : buf) ASSERT_EQ(v, 0.0f);
    const std::vector<float> one(256, 0.5f);
    // Write needs no open stream; it just queues the block for the next callback.
    out.Write(one.data(), one.size());
    buf = PullOutput(out, 256);
    for (float v : buf) ASSERT_EQ(v, 0.5f);
    buf = PullOutput(out, 256);
    for (float v : buf) ASSERT_EQ(v, 0.0f) << "the played block is gone";
}

TEST(MAudio, CopiesAtMostWhatBothTheBlockAndTheCallbackHold) {
    CMAudio out;
    const std::vector<float> shortBlock(100, 0.25f);
    out.Write(shortBlock.data(), shortBlock.size());
    // A block of 100 samples in a buffer of 160 leaves 60 to be filled with zeros.
    std::vector<float> buf = PullOutput(out, 160);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(buf[static_cast<std::size_t>(i)], 0.25f);
    for (int i = 100; i < 160; ++i) ASSERT_EQ(buf[static_cast<std::size_t>(i)], 0.0f);
    const std::vector<float> longBlock(4096, 0.75f);
    out.Write(longBlock.data(), longBlock.size());
    // The extra float is a guard: the callback is told of 64 frames, so index 64 must keep its -1.
    std::vector<float> small(64 + 1, -1.0f);
    out.OnOutput(small.data(), 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(small[static_cast<std::size_t>(i)], 0.75f);
    EXPECT_EQ(small[64], -1.0f) << "nothing is written past the device buffer";
}

TEST(MAudio, QueuesKeepOrderAndStayBounded) {
    CMAudio out;
    // Block i holds the value i, so the first value played tells how many were dropped: with a
    // limit of N it is 200 - N.
    for (int i = 0; i < 200; ++i) {
        const std::vector<float> b(8, static_cast<float>(i));
        out.Write(b.data(), b.size());
    }
    EXPECT_EQ(out.QueuedOutputBlocks(), CMAudio::kMaxQueuedBlocks);
    // The oldest blocks were given up; the newest play in order.
    const float first = PullOutput(out, 8)[0];
    EXPECT_EQ(first, static_cast<float>(200 - CMAudio::kMaxQueuedBlocks));
    EXPECT_EQ(PullOutput(out, 8)[0], first + 1);

    // The input queue follows the same rule. A limit above 100 would make this loop too short to
    // fill it.
    for (int i = 0; i < 100; ++i) {
        const std::vector<float> b(4096, static_cast<float>(i));
        out.OnInput(b.data(), 4096);
    }
    EXPECT_EQ(out.QueuedInputBlocks(), CMAudio::kMaxQueuedBlocks);
    std::vector<float> in(4096);
    ASSERT_EQ(out.ReadInput(in.data(), in.size()), 1);
    EXPECT_EQ(in[0], static_cast<float>(100 - CMAudio::kMaxQueuedBlocks));
    // Clears the output side only. One input block was already taken by ReadInput, hence the limit
    // minus one below.
    out.ClearQueue();
    EXPECT_EQ(out.QueuedOutputBlocks(), 0u);
    EXPECT_EQ(out.QueuedInputBlocks(), CMAudio::kMaxQueuedBlocks - 1) << "queued input stays";
    CMAudio empty;
    EXPECT_EQ(empty.ReadInput(in.data(), in.size()), 0);
}

// PortAudio hands the user pointer back as the last argument. With null there is no object to
// forward to, so the callbacks return 0, which is paContinue, and leave the buffer alone.
TEST(MAudio, CallbacksWithoutUserDataDoNothing) {
    std::vector<float> buf(16, 3.0f);
    EXPECT_EQ(pa_output_callback(nullptr, buf.data(), 16, nullptr, 0, nullptr), 0);
    EXPECT_EQ(pa_input_callback(buf.data(), nullptr, 16, nullptr, 0, nullptr), 0);
    EXPECT_EQ(buf[0], 3.0f);
}

TEST(Audio, InvalidDevicesOpenNothing) {
    CMAudio a;
    EXPECT_FALSE(a.OpenOutput(160, -1, 8000));
    // An index far beyond the number of devices has to be refused just like the negative one.
    EXPECT_FALSE(a.OpenOutput(160, 100000, 8000));
    EXPECT_FALSE(a.OpenInput(-1));
    EXPECT_FALSE(a.Start());
    EXPECT_FALSE(a.IsRunning());
}
