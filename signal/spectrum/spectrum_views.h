#pragma once
// The windows and dialog state that the spectrum thread reaches, as the Qt-free signal path sees
// them. The main dialog adapts its spectrum graph, waterfall and time graph to these.

#include "signal/core/chain_state.h"

// The spectrum graph. Its values are guarded by its own lock inside each call.
class ISpectrumView {
public:
    virtual ~ISpectrumView() = default;
    // Copies count values into the graph and smooths them in place (the caller's array then holds
    // the smoothed line).
    virtual void SetData(double* values, int count) = 0;
    virtual void SetXRange(double lowMHz, double highMHz) = 0;
    virtual void SetYRange(double lowDb, double highDb) = 0;
    virtual void SetPointCount(int count, bool reset) = 0;
    // The channel band in MHz; shown or hidden.
    virtual void SetChannelBand(double lowMHz, double highMHz, bool shown) = 0;
    // Smoothing of the incoming lines on or off (the history is kept).
    virtual void SetSmoothing(bool on) = 0;
    // First and last point index (exclusive) of the channel band.
    virtual void ChannelBandPoints(int& first, int& last) const = 0;
    // The largest value with first <= i < last, read under the graph's lock; -1000 when none.
    virtual double BandPeak(int first, int last) const = 0;
    // True once per redraw request of the plot area (the request is cleared).
    virtual bool TakeRepaintRequest() = 0;
    // Asks for the plot area to be repainted (a queued call to the window's thread).
    virtual void InvalidatePlot() = 0;
};

// The waterfall: its range, point count and line buffer (guarded by its lock inside each call).
class IWaterfallView {
public:
    virtual ~IWaterfallView() = default;
    virtual void SetRange(double lowMHz, double highMHz) = 0;
    virtual void SetPointCount(int count) = 0;
    // Copies min(count, the waterfall's point count) values into its line buffer; nothing when the
    // point count is 0 or less.
    virtual void PutLine(const double* values, int count) = 0;
    virtual void Invalidate() = 0;
};

// The time graph of a loaded recording: only its repaint request.
class ITimeView {
public:
    virtual ~ITimeView() = default;
    virtual bool TakeRepaintRequest() = 0;
    virtual void Invalidate() = 0;
};

// What the spectrum thread reads from the main dialog.
class IGraphThreadOwner : public virtual IChainState {
public:
    virtual bool SquelchOn() const = 0;
    virtual int RangeSliderPosition() const = 0;
    virtual ISpectrumView& SpectrumView() = 0;
    virtual IWaterfallView& WaterfallView() = 0;
    virtual ITimeView& TimeView() = 0;
};
