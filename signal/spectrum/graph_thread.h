#pragma once
// NS_THREAD::CThreadGraph: turns the newest raw block of the stream agent into the spectrum line of
// the spectrum graph and the waterfall, at its own pace of 40 to 60 ms, and measures the squelch
// level of the selected channel for the audio thread.

#include <atomic>
#include <complex>
#include <cstddef>
#include <vector>

#include "platform/fair_mutex.h"
#include "platform/thread_base.h"
#include "signal/spectrum/fft4096.h"
#include "signal/spectrum/spectrum_views.h"

namespace NS_THREAD {

class CThreadGraph : public CThreadBase {
public:
    // The network receiver's spectrum shows the centre 78.125 % of the band.
    static constexpr int kNetFirstBin = 448;
    static constexpr int kNetBins = 3200;
    static constexpr double kNetSpanFraction = 0.78125;
    // A line whose bin 0 exceeds this is not shown.
    static constexpr double kOverloadDb = 50.0;

    explicit CThreadGraph(IGraphThreadOwner& owner);
    ~CThreadGraph() override;

    // Called by the stream agent with each block of interleaved I/Q float32 values (count values):
    // keeps the first 4,096 pairs as the input of the next pass.
    void PutSamples(const float* block, std::size_t count);
    // Sets the windows' ranges for a tuned centre and span (MHz). Takes the thread's lock.
    void SetupRanges(double centreMHz, double spanMHz);
    // The largest spectrum value with first <= i < last; -1000 when first >= last.
    double GetBandPeak(int first, int last) const;

    void SetState(int s) { state_.store(s, std::memory_order_relaxed); }
    int State() const { return state_.load(std::memory_order_relaxed); }
    void SetDbOffset(int db) { dbOffset_.store(db, std::memory_order_relaxed); }
    int DbOffset() const { return dbOffset_.load(std::memory_order_relaxed); }
    double SquelchLevel() const { return squelchLevel_.load(std::memory_order_relaxed); }

    // One pass for the RTL-SDR, file and network sources, and one for the sound card, without the
    // sleep that follows them. Public so that tests can drive a pass without a thread.
    void Update();
    void UpdateSoundCard();
    // The dB line of the last pass (4,096 bins, after the ADS-B patch).
    const std::vector<double>& Line() const { return line_; }
    // Builds the twiddle table, as each new thread does.
    void PrepareTransform() { twiddles_ = spectrum::MakeTwiddleTable(); }

protected:
    void Run() override;

private:
    // Windows the input, transforms it and fills line_ with dB values. False when the table is not built.
    bool ComputeLine(RadioMode mode);
    void Show(const double* values, int count);

    IGraphThreadOwner& owner_;
    mutable platform::FairMutex lock_;
    std::atomic<int> state_{0};
    std::atomic<int> dbOffset_{90};
    std::atomic<double> squelchLevel_{-100.0};
    std::vector<std::complex<double>> input_;
    std::vector<std::complex<double>> work_;
    std::vector<double> line_;
    std::vector<double> shown_;
    std::vector<std::complex<double>> twiddles_;
};

}  // namespace NS_THREAD
