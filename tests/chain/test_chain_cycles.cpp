#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "signal/chain/signal_chain.h"
#include "signal/sources/rtl_sdr_device.h"
#include "tests/gen/baseband.h"
#include "tests/gen/iq_wave.h"
#include "tests/support/alsa_capture.h"
#include "tests/support/temp_cwd.h"

using namespace std::chrono;

namespace {

// A view that counts what the chain tells it.
class CountingView : public CHeadlessView {
public:
    std::atomic<int> started{0}, stopped{0}, applied{0}, messages{0};
    void DecodingStarted() override { ++started; }
    void DecodingStopped() override { ++stopped; }
    void ModeApplied(RadioMode) override { ++applied; }
    void ShowMessage(const std::string& text) override {
        ++messages;
        CHeadlessView::ShowMessage(text);
    }
};

std::string WriteToneFile(const std::filesystem::path& dir) {
    const std::string path = (dir / "tone.wav").string();
    const gen::IqBuffer iq = gen::FmTone(1024000.0, 1024000, 100000.0, 1000.0, 3000.0, 0.5);
    gen::WriteIqWave(path, gen::ToComplexFloat(iq), 1024000, 8);
    return path;
}

// Each test: a chain in its own working folder with the silent sound device.
class SignalChain : public ::testing::Test {
protected:
    struct SilentFolder {
        ScopedTempCwd cwd;
        SilentFolder() { UseSilentAlsa(cwd.Path()); }
    } folder;  // first: the sound device is chosen before the chain opens any
    ScopedTempCwd& cwd = folder.cwd;
    CountingView view;
    CRtlSdrDevice rtl;
    CSignalChain chain{view, rtl};
};

}  // namespace

// Starting, changing modes and stopping, over and over, with both agents running: nothing
// deadlocks, every stop ends both worker threads, and the chain shuts down cleanly.
TEST_F(SignalChain, StartModeChangeAndStopRepeated200Times) {
    chain.SetFilePath(WriteToneFile(cwd.Path()));
    chain.Tune(145.0);
    chain.ApplyMode(RadioMode::Nfm);
    chain.StartAgents();
    const RadioMode modes[] = {RadioMode::Nfm, RadioMode::Am,   RadioMode::Wfm,    RadioMode::Dmr,
                               RadioMode::Pocsag, RadioMode::Mpt1327, RadioMode::Acars, RadioMode::Tetra,
                               RadioMode::Nxdn48, RadioMode::Adsb, RadioMode::Stanag4285, RadioMode::Dpmr};
    const auto t0 = steady_clock::now();
    constexpr int kCycles = 200;
    for (int i = 0; i < kCycles; ++i) {
        // Every other cycle opens the file (which starts decoding) or no source (which fails).
        const bool file = i % 2 == 0;
        ASSERT_EQ(chain.OpenSource(file ? SourceType::File : SourceType::None), file ? 1 : 0) << "cycle " << i;
        chain.ApplyMode(modes[static_cast<std::size_t>(i) % std::size(modes)]);
        if (!chain.Decoding()) chain.StartDecoding();
        std::this_thread::sleep_for(milliseconds(2));
        ASSERT_TRUE(chain.Decoding()) << "cycle " << i;
        const auto stopAt = steady_clock::now();
        chain.StopDecoding();
        // A worker that had to be let go would have cost the whole 1000 ms stop wait.
        EXPECT_LT(steady_clock::now() - stopAt, milliseconds(NS_THREAD::CThreadBase::kStopWaitMs)) << "cycle " << i;
        EXPECT_FALSE(chain.Decoding()) << "cycle " << i;
        EXPECT_FALSE(chain.Graph().IsRunning()) << "cycle " << i;
    }
    chain.Shutdown();
    EXPECT_EQ(chain.Demod().status(), platform::CAgent::Status::Done);
    EXPECT_EQ(chain.Stream().status(), platform::CAgent::Status::Done);
    EXPECT_FALSE(chain.Audio().IsRunning());
    EXPECT_GE(view.started.load(), kCycles);
    EXPECT_EQ(view.applied.load(), kCycles + 1);
    EXPECT_LT(duration_cast<seconds>(steady_clock::now() - t0).count(), 300);
}

// Closing never waits for an agent that was never started (a wait for one would never end).
TEST_F(SignalChain, ShutdownWithoutStartedAgentsReturns) {
    const auto t0 = steady_clock::now();
    chain.Shutdown();
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 2000);
    EXPECT_EQ(chain.Demod().status(), platform::CAgent::Status::Created);
    EXPECT_EQ(chain.Stream().status(), platform::CAgent::Status::Created);
}

TEST_F(SignalChain, FailedSourcesShowTheirMessages) {
    EXPECT_EQ(chain.OpenSource(SourceType::RtlSdr), 0) << "no RTL-SDR on a test machine";
    EXPECT_EQ(view.lastMessage, CSignalChain::kMsgNoRtlDevice);
    EXPECT_FALSE(chain.SourceOpen());
    chain.SetFilePath("");
    EXPECT_EQ(chain.OpenSource(SourceType::File), 0);
    EXPECT_EQ(view.lastMessage, CSignalChain::kMsgSelectWav);
    EXPECT_FALSE(chain.Decoding());
}

TEST_F(SignalChain, StartingDecodingReplacesModesTheSourceCannotServe) {
    chain.SetFilePath(WriteToneFile(cwd.Path()));
    chain.SetMode(RadioMode::Adsb);
    ASSERT_EQ(chain.OpenSource(SourceType::File), 1);
    EXPECT_EQ(chain.CurrentMode(), RadioMode::Nfm) << "a file cannot feed ADS-B";
    chain.StopDecoding();
    chain.SetSource(SourceType::SoundCard);
    for (RadioMode m : {RadioMode::Adsb, RadioMode::Am, RadioMode::Nfm, RadioMode::Wfm, RadioMode::Tetra}) {
        chain.SetMode(m);
        chain.StartDecoding();
        EXPECT_EQ(chain.CurrentMode(), RadioMode::Dmr);
        chain.StopDecoding();
    }
    chain.SetMode(RadioMode::Pocsag);
    chain.StartDecoding();
    EXPECT_EQ(chain.CurrentMode(), RadioMode::Pocsag);
    chain.StopDecoding();
}
