#pragma once
// A main dialog as the spectrum thread sees it, with windows that record every call: a test sets
// the source, mode, squelch switch and range slider, runs a pass and reads back what reached the
// spectrum graph, the waterfall and the time graph. Header-only.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "signal/spectrum/spectrum_views.h"

namespace graphtest {

class FakeSpectrum : public ISpectrumView {
public:
    // Guards data and setDataCalls, which a running graph thread writes.
    mutable std::mutex m;
    std::vector<double> data;  // the last line received
    int setDataCalls = 0;
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    int points = -1;  // -1 until set
    bool reset = false;
    double bandLo = 0, bandHi = 0;
    bool bandShown = false;
    int smoothing = -1;  // -1 until set, then 0 or 1
    int bandFirst = 0, bandLast = 0;  // what ChannelBandPoints answers
    bool repaintRequested = false;    // what the next TakeRepaintRequest answers
    int invalidated = 0;

    void SetData(double* values, int count) override {
        std::lock_guard<std::mutex> g(m);
        data.assign(values, values + count);
        ++setDataCalls;
    }
    void SetXRange(double lo, double hi) override { xLo = lo, xHi = hi; }
    void SetYRange(double lo, double hi) override { yLo = lo, yHi = hi; }
    void SetPointCount(int n, bool r) override { points = n, reset = r; }
    void SetChannelBand(double lo, double hi, bool shown) override { bandLo = lo, bandHi = hi, bandShown = shown; }
    void SetSmoothing(bool on) override { smoothing = on ? 1 : 0; }
    void ChannelBandPoints(int& first, int& last) const override { first = bandFirst, last = bandLast; }
    double BandPeak(int first, int last) const override {
        std::lock_guard<std::mutex> g(m);
        double best = -1000.0;  // the graph's answer for a band without points
        for (int i = std::max(first, 0); i < last && i < static_cast<int>(data.size()); ++i)
            best = std::max(best, data[static_cast<std::size_t>(i)]);
        return best;
    }
    bool TakeRepaintRequest() override { return std::exchange(repaintRequested, false); }
    void InvalidatePlot() override { ++invalidated; }
};

class FakeWaterfall : public IWaterfallView {
public:
    double lo = 0, hi = 0;
    int points = 4096;
    std::vector<double> line;  // the last line received, cut to the point count
    int invalidated = 0;
    void SetRange(double l, double h) override { lo = l, hi = h; }
    void SetPointCount(int n) override { points = n; }
    void PutLine(const double* values, int count) override {
        if (points <= 0) return;
        line.assign(values, values + std::min(count, points));
    }
    void Invalidate() override { ++invalidated; }
};

class FakeTime : public ITimeView {
public:
    bool requested = false;  // what the next TakeRepaintRequest answers
    int invalidated = 0;
    bool TakeRepaintRequest() override { return std::exchange(requested, false); }
    void Invalidate() override { ++invalidated; }
};

class FakeGraphOwner : public IGraphThreadOwner {
public:
    std::atomic<SourceType> source{SourceType::RtlSdr};
    std::atomic<RadioMode> mode{RadioMode::Nfm};
    bool squelch = false;
    int range = 2;  // range slider position
    FakeSpectrum spectrum;
    FakeWaterfall waterfall;
    FakeTime time;
    SourceType CurrentSource() const override { return source; }
    RadioMode CurrentMode() const override { return mode; }
    double WorkingSampleRate() const override { return kDefaultSampleRate; }
    bool SquelchOn() const override { return squelch; }
    int RangeSliderPosition() const override { return range; }
    ISpectrumView& SpectrumView() override { return spectrum; }
    IWaterfallView& WaterfallView() override { return waterfall; }
    ITimeView& TimeView() override { return time; }
};

}  // namespace graphtest
