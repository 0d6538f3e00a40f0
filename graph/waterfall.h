// CWaterfall: the recent history of the spectrum as a scrolling colour image, newest line at the
// top. The plot height always spans 7 seconds: each paint adds the rows that the elapsed time on
// a monotonic clock calls for and moves the older image down. Shares its frequency axis with the
// spectrum graph through the owner (WM_WATERFALL_ZOOM) and selects a channel on a click.
#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "graph/graph_geometry.h"
#include "graph/graph_messages.h"
#include "graph/waterfall_colours.h"
#include "graph/waterfall_line.h"
#include "graph/waterfall_timing.h"

namespace NS_GRAPH {

// The waterfall's scale at construction; the owner sets its own (-130..0 dB).
constexpr double kWaterfallInitialLow = 0.0;
constexpr double kWaterfallInitialHigh = 20.0;
// The plot is the client less this many pixels on the left and on the right.
constexpr int kWaterfallInset = 2;
// Below this client size (either side) the clock is not read, so no rows are added.
constexpr int kWaterfallMinimumSide = 60;
// What a fresh line buffer holds: far below any scale, so it draws nothing.
constexpr double kWaterfallNoLevel = -1.0e30;

}  // namespace NS_GRAPH

class CWaterfall : public QWidget {
public:
    // Milliseconds on a clock that never steps back.
    using Clock = std::function<double()>;
    static double SteadyMilliseconds();

    explicit CWaterfall(QWidget* parent = nullptr, Clock clock = SteadyMilliseconds);
    ~CWaterfall() override;

    void SetReceiver(NS_GRAPH::IGraphMessageReceiver* receiver) { receiver_ = receiver; }

    // Range set-up (user-interface thread).
    bool SetPointCount(int n);
    void SetRange(double fmin, double fmax);
    void SetScale(double low, double high);
    // The visible window from the spectrum graph's zoom; indices kept inside 0..count.
    void SetView(double xMinimum, double xMaximum, int first, int last);
    NS_GRAPH::ViewWindow View() const;
    int PointCount() const;

    // Line input from the spectrum thread: copies min(count, n) values under the lock and asks
    // for a repaint through the window's event queue.
    void SetLine(const double* values, int n);

    // Draws the window, as a paint does, into any painter of the given size; adds the rows due.
    void render(QPainter& painter, const QSize& size);
    NS_GRAPH::PlotRect PlotRectFor(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void DrawHistory(QPainter& p, const NS_GRAPH::PlotRect& plot);
    void AddRows(int rows, int width);
    void PostUpdate();
    void Send(const NS_GRAPH::GraphMessage& message);

    Clock clock_;
    NS_GRAPH::IGraphMessageReceiver* receiver_ = nullptr;
    const NS_GRAPH::ColourTable colours_;

    // Guards the line buffer, the count and the bin window; held for the whole paint. A leaf lock.
    mutable std::mutex mutex_;
    std::vector<double> values_;
    int count_ = 0;
    double fullMinimum_ = 0.0;
    double fullMaximum_ = 0.0;
    NS_GRAPH::ViewWindow view_;
    NS_GRAPH::WaterfallScale scale_{NS_GRAPH::kWaterfallInitialLow, NS_GRAPH::kWaterfallInitialHigh, 0};

    // History, user-interface thread (inside the paint).
    QImage history_;
    NS_GRAPH::WaterfallRowClock rowClock_;
    double nowMs_ = 0.0;
    bool recreate_ = true;
    std::vector<std::uint32_t> row_;
    QImage surface_;

    std::atomic<bool> updatePending_{false};
};
