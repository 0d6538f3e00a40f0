/*
 * Turns the newest block of samples into a line of dB values for the spectrum graph and the
 * waterfall. PutSamples fills input_, and each pass windows a copy of it into work_, transforms
 * that and writes line_, from which Show feeds both views. lock_ guards input_, while the run
 * state, dB offset and squelch level are atomics. A pass yields nothing until PrepareTransform has
 * built the twiddle table.
 */
#include "signal/spectrum/graph_thread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "signal/core/mode_table.h"

namespace NS_THREAD {

CThreadGraph::CThreadGraph(IGraphThreadOwner& owner)
    : owner_(owner),
      input_(spectrum::kFftSize),
      work_(spectrum::kFftSize),
      line_(spectrum::kFftSize, -1000.0),
      shown_(spectrum::kFftSize) {}

// Run works on vectors and a lock that belong to this class and are destroyed right after this
// body, so the thread is dealt with here and not left to the base destructor.
CThreadGraph::~CThreadGraph() {
    Destroy();
    WaitForLateThread();
}

void CThreadGraph::PutSamples(const float* block, std::size_t count) {
    const SourceType source = owner_.CurrentSource();
    if (source == SourceType::None || !block) return;
    std::lock_guard<platform::FairMutex> guard(lock_);
    if (source == SourceType::SoundCard) {
        const std::size_t n = std::min<std::size_t>(count, spectrum::kFftSize);
        // Sound card samples are real, so the imaginary part is zero and the two halves of the
        // spectrum mirror each other.
        for (std::size_t i = 0; i < n; ++i) input_[i] = {static_cast<double>(block[i]) * 10.0, 0.0};
        for (std::size_t i = n; i < spectrum::kFftSize; ++i) input_[i] = {0.0, 0.0};
        return;
    }
    // The line is the spectrum of I + jQ, as the front ends demodulate it, so that a signal shown
    // above the centre is the one a click above the centre tunes.
    const std::size_t pairs = std::min<std::size_t>(count / 2, spectrum::kFftSize);
    const bool network = source == SourceType::NetworkReceiver;
    for (std::size_t i = 0; i < pairs; ++i) {
        double re = block[2 * i];
        double im = block[2 * i + 1];
        if (network) {
            // The network block carries int16 sample values: keep them as 16 bits, scale by 2^-11.
            re = std::trunc(std::clamp(re, -32768.0, 32767.0)) * 0.00048828125;
            im = std::trunc(std::clamp(im, -32768.0, 32767.0)) * 0.00048828125;
        }
        input_[i] = {re, im};
    }
    // A short block must not leave pairs of an earlier, longer one behind it.
    for (std::size_t i = pairs; i < spectrum::kFftSize; ++i) input_[i] = {0.0, 0.0};
}

bool CThreadGraph::ComputeLine(RadioMode mode) {
    if (twiddles_.size() != static_cast<std::size_t>(spectrum::kTwiddleCount)) return false;
    {
        // The lock covers only the windowed copy; the transform then runs on work_ alone, so
        // PutSamples does not wait for it.
        std::lock_guard<platform::FairMutex> guard(lock_);
        for (int i = 0; i < spectrum::kFftSize; ++i) work_[static_cast<std::size_t>(i)] = input_[static_cast<std::size_t>(i)] * spectrum::HannWeight(i);
    }
    spectrum::Fft4096(work_.data(), twiddles_);
    const double offset = DbOffset() + (mode == RadioMode::Adsb ? 32.0 : 0.0);
    for (int i = 0; i < spectrum::kFftSize; ++i) {
        const double p = std::norm(work_[static_cast<std::size_t>(i)]);
        // The small constant keeps the logarithm finite for a zero bin: 10 log10(0.000005) is
        // about -53 dB, so at an offset of 90 the line bottoms out near -143.
        line_[static_cast<std::size_t>(i)] = 10.0 * std::log10(p + 0.000005) - offset;
    }
    if (mode == RadioMode::Adsb) {
        // The raw ADS-B block keeps its DC; hide the centre peak by interpolating its neighbours.
        line_[2046] = line_[2050];
        line_[2047] = (line_[2050] + line_[2044]) / 2.0;
        line_[2048] = line_[2044];
    }
    return true;
}

// shown_ has a fixed 4,096 elements, so count must not exceed that; the callers pass 3,200 or
// 4,096.
void CThreadGraph::Show(const double* values, int count) {
    std::copy(values, values + count, shown_.begin());
    owner_.SpectrumView().SetData(shown_.data(), count);
    owner_.WaterfallView().PutLine(shown_.data(), count);
}

void CThreadGraph::Update() {
    const RadioMode mode = owner_.CurrentMode();
    const SourceType source = owner_.CurrentSource();
    // This return and the overload one below leave the views and the squelch level as the previous
    // pass set them.
    if (!ComputeLine(mode)) return;
    // An overloaded line (bin 0 above 50 dB) is not shown.
    if (line_[0] > kOverloadDb) return;
    // The network slice covers bins 448 to 3,647, which keeps the centre bin 2,048 in its middle:
    // 448 + 1,600.
    if (source == SourceType::NetworkReceiver)
        Show(line_.data() + kNetFirstBin, kNetBins);
    else
        Show(line_.data(), spectrum::kFftSize);
    ISpectrumView& spectrumView = owner_.SpectrumView();
    if (spectrumView.TakeRepaintRequest()) spectrumView.InvalidatePlot();
    if (source == SourceType::File) {
        ITimeView& time = owner_.TimeView();
        if (time.TakeRepaintRequest()) time.Invalidate();
    }
    owner_.WaterfallView().Invalidate();
    if (owner_.SquelchOn()) {
        int first = 0, last = 0;
        spectrumView.ChannelBandPoints(first, last);
        // The peak is asked of the spectrum view, not taken from line_, so this follows Show.
        // Relaxed order is enough because the level is a single value that announces no other
        // data.
        squelchLevel_.store(GetBandPeak(first, last), std::memory_order_relaxed);
    }
}

// Unlike Update, this pass has no overload test and leaves the squelch level alone.
void CThreadGraph::UpdateSoundCard() {
    if (!ComputeLine(owner_.CurrentMode())) return;
    Show(line_.data(), spectrum::kFftSize);
    ISpectrumView& spectrumView = owner_.SpectrumView();
    if (spectrumView.TakeRepaintRequest()) spectrumView.InvalidatePlot();
    owner_.WaterfallView().Invalidate();
}

double CThreadGraph::GetBandPeak(int first, int last) const {
    if (first >= last) return -1000.0;
    return std::max(-1000.0, owner_.SpectrumView().BandPeak(first, last));
}

void CThreadGraph::SetupRanges(double centreMHz, double spanMHz) {
    std::lock_guard<platform::FairMutex> guard(lock_);
    ISpectrumView& spectrumView = owner_.SpectrumView();
    IWaterfallView& waterfallView = owner_.WaterfallView();
    const int r = owner_.RangeSliderPosition();
    // The slider moves only the lower edge: position 10 gives a range of -120 to 20 dB.
    spectrumView.SetYRange(-5.0 * r - 70.0, 20.0);
    double lo = 0.0, hi = 0.0;
    int points = spectrum::kFftSize;
    switch (owner_.CurrentSource()) {
        case SourceType::RtlSdr:
        case SourceType::File:
            lo = centreMHz - spanMHz / 2.0;
            hi = centreMHz + spanMHz / 2.0;
            break;
        case SourceType::NetworkReceiver: {
            // The fraction equals 3,200 / 4,096, the share of bins Update shows, so the axis fits
            // the slice; a span of 2 MHz reaches 0.78125 MHz to each side. Change the bin
            // constants and this one together.
            const double h = spanMHz / 2.0 * kNetSpanFraction;
            lo = centreMHz - h;
            hi = centreMHz + h;
            points = kNetBins;
            break;
        }
        case SourceType::SoundCard:
            lo = -24000.0;
            hi = 24000.0;
            break;
        default:
            // Zero points means no known source: the axes and point counts stay as they were, but
            // the channel band and smoothing are still set below.
            points = 0;
            break;
    }
    if (points > 0) {
        spectrumView.SetXRange(lo, hi);
        waterfallView.SetRange(lo, hi);
        spectrumView.SetPointCount(points, true);
        waterfallView.SetPointCount(points);
    }
    const RadioMode mode = owner_.CurrentMode();
    const double w = GetModeChannelWidth(mode);
    spectrumView.SetChannelBand(centreMHz - w / 2.0, centreMHz + w / 2.0, mode != RadioMode::Adsb);
    // Every retune smooths the spectrum again; ADS-B's short bursts are shown unsmoothed.
    spectrumView.SetSmoothing(mode != RadioMode::Adsb);
}

void CThreadGraph::Run() {
    // The table comes first because ComputeLine refuses to work without it.
    PrepareTransform();
    while (!KillRequested()) {
        if (State() == 0) {
            // State 0 idles in short sleeps, so a kill request or a new state is noticed within
            // about 20 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const SourceType source = owner_.CurrentSource();
        int sleepMs = 40;
        if (source == SourceType::SoundCard) {
            UpdateSoundCard();
            sleepMs = 60;
        } else {
            Update();
            if (source == SourceType::File) sleepMs = 50;
        }
        // An overloaded line sleeps like any other pass instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
}

}  // namespace NS_THREAD
