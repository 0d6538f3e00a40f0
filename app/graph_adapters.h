// The graph windows as the signal path sees them. Each adapter forwards to one window; the windows
// guard their own data, and a repaint asked for from a worker thread reaches the window only as a
// queued call on the user-interface thread.
#pragma once

#include <atomic>
#include <vector>

#include "graph/spectrum_graph.h"
#include "graph/time_graph.h"
#include "graph/waterfall.h"
#include "signal/sources/stream_owner.h"
#include "signal/spectrum/spectrum_views.h"

namespace app {

class CSpectrumViewAdapter : public ISpectrumView {
public:
    explicit CSpectrumViewAdapter(NS_GRAPH::C2DGraph& graph) : graph_(graph) {}
    void SetData(double* values, int count) override;
    void SetXRange(double lowMHz, double highMHz) override { graph_.SetXRange(lowMHz, highMHz); }
    void SetYRange(double lowDb, double highDb) override { graph_.SetYRange(lowDb, highDb); }
    void SetPointCount(int count, bool reset) override { graph_.SetPointCount(count, reset); }
    void SetChannelBand(double lowMHz, double highMHz, bool shown) override;
    void SetSmoothing(bool on) override { graph_.SetSmoothing(on); }
    void ChannelBandPoints(int& first, int& last) const override;
    double BandPeak(int first, int last) const override { return graph_.PeakOfRawTrace(first, last); }
    // The graph keeps its own one-pending-repaint rule, so every request is passed on.
    bool TakeRepaintRequest() override { return true; }
    void InvalidatePlot() override { graph_.RequestRepaint(); }

private:
    NS_GRAPH::C2DGraph& graph_;
};

class CWaterfallViewAdapter : public IWaterfallView {
public:
    explicit CWaterfallViewAdapter(CWaterfall& waterfall) : waterfall_(waterfall) {}
    void SetRange(double lowMHz, double highMHz) override { waterfall_.SetRange(lowMHz, highMHz); }
    void SetPointCount(int count) override { waterfall_.SetPointCount(count); }
    void PutLine(const double* values, int count) override;
    void Invalidate() override;

private:
    CWaterfall& waterfall_;
    std::atomic<bool> pending_{false};
};

// The time graph, both as the spectrum thread's repaint target and as the stream agent's preview.
class CTimeGraphAdapter : public ITimeView, public ITimePreview {
public:
    explicit CTimeGraphAdapter(NS_GRAPH::C2DTimeGraph& graph) : graph_(graph) {}
    bool TakeRepaintRequest() override { return true; }
    void Invalidate() override { graph_.RequestRepaint(); }
    void SetPointCount(int count, bool reset) override { graph_.SetPointCount(count, reset); }
    void SetData(const double* points, int first, int count) override;
    void SetYRange(double low, double high) override { graph_.SetYRange(low, high); }
    void SetPosition(double fraction) override;

private:
    NS_GRAPH::C2DTimeGraph& graph_;
    std::vector<double> copy_;  // the graph smooths what it is given; the caller's points stay
};

}  // namespace app
