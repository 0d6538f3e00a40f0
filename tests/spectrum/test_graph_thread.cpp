/*
 * Feeds synthetic I/Q blocks to the spectrum thread class and checks the dB line it computes and
 * what reaches the fake owner's windows. Most tests stay on the test's own thread: a Rig prepares
 * the transform, PutSamples hands over a block, and Update or UpdateSoundCard then produces a line
 * that can be read without a lock. The range test needs no samples, and the last test starts the
 * real thread and polls the fake under its mutex. Expected bins follow from a line of 4,096 values
 * with zero frequency at index 2048.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "signal/spectrum/graph_thread.h"
#include "tests/support/fake_graph_owner.h"

namespace {

using graphtest::FakeGraphOwner;

// A ring-1 block of 16,384 I/Q pairs (32,768 floats) made by f(n) -> (I, Q); a pass reads the
// first 4,096 pairs.
template <class F>
std::vector<float> Block(F f) {
    std::vector<float> b(32768, 0.0f);
    for (int n = 0; n < 16384; ++n) {
        const auto iq = f(n);
        b[static_cast<std::size_t>(2 * n)] = static_cast<float>(iq.first);
        b[static_cast<std::size_t>(2 * n + 1)] = static_cast<float>(iq.second);
    }
    return b;
}

// On a tie the lowest index wins, so a completely flat line would report 0, not the centre.
int ArgMax(const std::vector<double>& v) {
    return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
}

// The graph keeps working against owner, so owner is declared first: it is built before the graph
// and destroyed after it. The constructor prepares the transform because no thread is started here
// to do it.
struct Rig {
    FakeGraphOwner owner;
    NS_THREAD::CThreadGraph graph{owner};
    Rig() { graph.PrepareTransform(); }
};

}  // namespace

TEST(GraphThread, ConstantInputPeaksAtTheCentreBin) {
    Rig r;
    const auto b = Block([](int) { return std::pair{1.0, 0.0}; });
    r.graph.PutSamples(b.data(), b.size());
    r.graph.Update();
    ASSERT_EQ(r.owner.spectrum.setDataCalls, 1);
    const auto& line = r.graph.Line();
    EXPECT_EQ(ArgMax(line), 2048);
    EXPECT_NEAR(line[2048], 20.0 * std::log10(2048.5) - 90.0, 1e-3);  // -23.771 dB
    // 50 dB at bin 0 is the level the overload test pushes past; staying below it is what lets
    // this line reach the window.
    EXPECT_LT(line[0], 50.0);
    EXPECT_LT(line[1024], line[2048] - 100.0);
}

// The line is the spectrum of I + jQ: a tone above the centre is shown above the centre, where a
// click tunes it.
TEST(GraphThread, ToneAboveTheCentreIsShownAboveTheCentre) {
    struct Row {
        double qSign;
        int bin;
    } rows[] = {{+1.0, 3072}, {-1.0, 1024}};
    for (const auto& row : rows) {
        for (SourceType s : {SourceType::RtlSdr, SourceType::File}) {
            Rig r;
            r.owner.source = s;
            const auto b = Block([&](int n) {
                return std::pair{std::cos(2 * M_PI * n / 4), row.qSign * std::sin(2 * M_PI * n / 4)};
            });
            r.graph.PutSamples(b.data(), b.size());
            r.graph.Update();
            EXPECT_EQ(ArgMax(r.graph.Line()), row.bin) << "Q sign " << row.qSign;
        }
    }
}

TEST(GraphThread, NetworkSourceShowsOnlyTheCentreBinsScaledAsInt16) {
    Rig r;
    r.owner.source = SourceType::NetworkReceiver;
    const auto b = Block([](int n) { return std::pair{16384.0 * std::cos(2 * M_PI * n / 8), 16384.0 * std::sin(2 * M_PI * n / 8)}; });
    r.graph.PutSamples(b.data(), b.size());
    r.graph.Update();
    ASSERT_EQ(r.owner.spectrum.data.size(), 3200u);
    // The window gets the middle 3200 of 4096 bins, so (4096 - 3200) / 2 = 448 are cut from each
    // side and window index i is line bin 448 + i.
    for (int i = 0; i < 3200; ++i) ASSERT_DOUBLE_EQ(r.owner.spectrum.data[static_cast<std::size_t>(i)], r.graph.Line()[static_cast<std::size_t>(448 + i)]);
    EXPECT_EQ(r.owner.waterfall.line.size(), 3200u);
    // 16384 * 2^-11 = 8: the tone's bin holds 20 log10(8 * 2048.5) - 90 within the window's loss.
    EXPECT_EQ(ArgMax(r.graph.Line()), 2048 + 512);
    EXPECT_NEAR(r.graph.Line()[2048 + 512], 20.0 * std::log10(8.0 * 2048.5) - 90.0, 0.1);
}

TEST(GraphThread, AdsbModeHidesTheCentrePeak) {
    Rig r;
    r.owner.mode = RadioMode::Adsb;
    const auto b = Block([](int n) { return std::pair{1.0 + 0.01 * std::cos(2 * M_PI * n / 16), 0.0}; });
    r.graph.PutSamples(b.data(), b.size());
    r.graph.Update();
    const auto& l = r.graph.Line();
    // The bins around the centre are rewritten from neighbours outside the peak: 2046 takes the
    // value of 2050, 2048 that of 2044, and 2047 their mean.
    EXPECT_DOUBLE_EQ(l[2046], l[2050]);
    EXPECT_DOUBLE_EQ(l[2047], (l[2050] + l[2044]) / 2.0);
    EXPECT_DOUBLE_EQ(l[2048], l[2044]);
    EXPECT_LT(l[2048], 20.0 * std::log10(2048.5) - 90.0 - 32.0 - 20.0) << "the DC peak is gone";
}

TEST(GraphThread, OverloadedLineIsNotShown) {
    Rig r;
    r.graph.SetDbOffset(-200);  // pushes every bin far above 50 dB
    const auto b = Block([](int) { return std::pair{1.0, 0.0}; });
    r.graph.PutSamples(b.data(), b.size());
    r.graph.Update();
    // The line itself is still computed and readable; only the hand-over to the spectrum and the
    // waterfall is skipped.
    EXPECT_GT(r.graph.Line()[0], 50.0);
    EXPECT_EQ(r.owner.spectrum.setDataCalls, 0);
    EXPECT_EQ(r.owner.waterfall.invalidated, 0);
}

TEST(GraphThread, SquelchLevelIsTheChannelBandPeakOnlyWhileTheSwitchIsOn) {
    Rig r;
    const auto b = Block([](int) { return std::pair{1.0, 0.0}; });
    r.graph.PutSamples(b.data(), b.size());
    // The band 2040 to 2060 encloses the constant's peak at 2048, so the band's maximum is that
    // bin.
    r.owner.spectrum.bandFirst = 2040;
    r.owner.spectrum.bandLast = 2060;
    r.graph.Update();
    EXPECT_EQ(r.graph.SquelchLevel(), -100.0) << "switch off: the level keeps its value";
    r.owner.squelch = true;
    r.graph.Update();
    EXPECT_NEAR(r.graph.SquelchLevel(), r.owner.spectrum.data[2048], 1e-9);
    // Equal first and last bins count as an empty band, as does the reversed range 10 to 5 below.
    r.owner.spectrum.bandFirst = r.owner.spectrum.bandLast = 100;
    r.graph.Update();
    EXPECT_EQ(r.graph.SquelchLevel(), -1000.0) << "an empty band keeps the squelch closed";
    EXPECT_EQ(r.graph.GetBandPeak(10, 5), -1000.0);
}

TEST(GraphThread, SoundCardSpectrumIsSymmetric) {
    Rig r;
    r.owner.source = SourceType::SoundCard;
    std::vector<float> b(32768);
    // Here each float is one real sample, not half of an I/Q pair. 300 cycles in 4096 samples give
    // bins 2048 + 300 and 2048 - 300, equal because a real signal has a mirrored spectrum.
    for (int n = 0; n < 32768; ++n) b[static_cast<std::size_t>(n)] = static_cast<float>(0.1 * std::cos(2 * M_PI * 300.0 * n / 4096.0));
    r.graph.PutSamples(b.data(), b.size());
    r.graph.UpdateSoundCard();
    const auto& l = r.graph.Line();
    EXPECT_NEAR(l[2048 + 300], l[2048 - 300], 1e-6);
    EXPECT_GT(l[2048 + 300], l[2048 + 600] + 40.0);
    EXPECT_EQ(r.owner.spectrum.setDataCalls, 1);
}

TEST(GraphThread, RepaintRequestsAreServedOnce) {
    Rig r;
    r.owner.source = SourceType::File;
    r.owner.spectrum.repaintRequested = true;
    r.owner.time.requested = true;
    const auto b = Block([](int) { return std::pair{0.5, 0.0}; });
    r.graph.PutSamples(b.data(), b.size());
    r.graph.Update();
    // The second pass finds both requests already cleared, so the spectrum and time counts stay at
    // 1 while the waterfall's reaches 2.
    r.graph.Update();
    EXPECT_EQ(r.owner.spectrum.invalidated, 1);
    EXPECT_EQ(r.owner.time.invalidated, 1);
    EXPECT_EQ(r.owner.waterfall.invalidated, 2) << "the waterfall is always invalidated";
}

TEST(GraphThread, SetupRangesPerSource) {
    struct Row {
        SourceType source;
        double lo, hi;
        int points;
    } rows[] = {
        {SourceType::RtlSdr, 144.488, 145.512, 4096},
        {SourceType::File, 144.488, 145.512, 4096},
        {SourceType::NetworkReceiver, 145.0 - 0.512 * 0.78125, 145.0 + 0.512 * 0.78125, 3200},
        {SourceType::SoundCard, -24000.0, 24000.0, 4096},
    };
    // The second argument is the full width: 145 ± 0.512 gives 144.488 to 145.512. The network
    // source shows 3200 / 4096 = 0.78125 of it, 144.6 to 145.4, matching its cropped line. The
    // sound card's range ignores the centre.
    for (const auto& row : rows) {
        Rig r;
        r.owner.source = row.source;
        r.graph.SetupRanges(145.0, 1.024);
        EXPECT_NEAR(r.owner.spectrum.xLo, row.lo, 1e-9);
        EXPECT_NEAR(r.owner.spectrum.xHi, row.hi, 1e-9);
        EXPECT_NEAR(r.owner.waterfall.lo, row.lo, 1e-9);
        EXPECT_EQ(r.owner.spectrum.points, row.points);
        EXPECT_TRUE(r.owner.spectrum.reset);
        EXPECT_EQ(r.owner.waterfall.points, row.points);
        EXPECT_EQ(r.owner.spectrum.yLo, -80.0);
        EXPECT_EQ(r.owner.spectrum.yHi, 20.0);
        EXPECT_NEAR(r.owner.spectrum.bandLo, 145.0 - 0.0125, 1e-12);
        EXPECT_TRUE(r.owner.spectrum.bandShown);
        EXPECT_EQ(r.owner.spectrum.smoothing, 1);
    }
    Rig none;
    none.owner.source = SourceType::None;
    none.graph.SetupRanges(145.0, 1.024);
    EXPECT_EQ(none.owner.spectrum.points, -1) << "no source sets no range";
    Rig adsb;
    adsb.owner.mode = RadioMode::Adsb;
    adsb.graph.SetupRanges(1090.0, 2.0);
    EXPECT_FALSE(adsb.owner.spectrum.bandShown);
    EXPECT_EQ(adsb.owner.spectrum.smoothing, 0) << "ADS-B bursts are shown unsmoothed";
    // The same Rig is reused on purpose, so that smoothing has to come back from the 0 left by the
    // ADS-B call.
    adsb.owner.mode = RadioMode::Nfm;
    adsb.graph.SetupRanges(145.0, 1.024);
    EXPECT_EQ(adsb.owner.spectrum.smoothing, 1) << "every retune switches smoothing on again";
}

TEST(GraphThread, RunsAsAThreadAndFeedsTheWindows) {
    FakeGraphOwner owner;
    NS_THREAD::CThreadGraph graph(owner);
    const auto b = Block([](int) { return std::pair{1.0, 0.0}; });
    graph.PutSamples(b.data(), b.size());
    graph.SetState(1);
    graph.Create();
    // Waits at most about 200 * 10 ms = 2 s, and leaves early once two lines have arrived, which
    // shows that the thread loops.
    for (int i = 0; i < 200; ++i) {
        {
            // The lock ends with this inner block, before the sleep, so the thread is not held up
            // while delivering a line.
            std::lock_guard<std::mutex> g(owner.spectrum.m);
            if (owner.spectrum.setDataCalls >= 2) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The count below is read without the mutex, so the thread has to be stopped first.
    graph.Destroy();
    EXPECT_GE(owner.spectrum.setDataCalls, 2);
}
