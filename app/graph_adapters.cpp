/*
 * Screens what the signal path sends to the graph windows, dropping null or empty data before a
 * window sees it, and merges waterfall repaint requests into one queued call.
 */
#include "app/graph_adapters.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace app {

void CSpectrumViewAdapter::SetData(double* values, int count) {
    if (values == nullptr || count <= 0) return;
    graph_.SetData(values, 0, count);
}

void CSpectrumViewAdapter::SetChannelBand(double lowMHz, double highMHz, bool shown) {
    graph_.SetChannelBand(lowMHz, highMHz);
    graph_.ShowChannelLines(shown);
}

void CSpectrumViewAdapter::ChannelBandPoints(int& first, int& last) const {
    const auto range = graph_.BandPointRange();
    first = range.first;
    last = range.second;
}

void CWaterfallViewAdapter::PutLine(const double* values, int count) {
    if (values == nullptr || count <= 0) return;
    waterfall_.SetLine(values, count);
}

void CWaterfallViewAdapter::Invalidate() {
    if (pending_.exchange(true)) return;  // one repaint queued at a time
    CWaterfall* w = &waterfall_;
    // Using the window as context drops the call if the window is destroyed first. The lambda also
    // touches pending_, so the adapter must outlive any queued call.
    QMetaObject::invokeMethod(
        w,
        [this, w] {
            // Cleared before update(), so that a request arriving from now on queues a new repaint
            // instead of being lost.
            pending_.store(false);
            w->update();
        },
        Qt::QueuedConnection);
}

void CTimeGraphAdapter::SetData(const double* points, int first, int count) {
    if (points == nullptr || count <= 0 || first < 0) return;
    // Copies from points[0] whatever first is; first is just passed on.
    copy_.assign(points, points + count);
    graph_.SetData(copy_.data(), first, count);
}

void CTimeGraphAdapter::SetPosition(double fraction) {
    // Written as a negation so that NaN is refused too.
    if (!(fraction >= 0.0 && fraction <= 1.0)) return;
    graph_.SetPosition(fraction);
}

}  // namespace app
