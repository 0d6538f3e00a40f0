// C2DScatter: the decoders' most recent demodulator points as small black squares on white.
// Whatever the decoders handed over in the last 100 ms is drawn; older points vanish. Decoders
// queue point sets from their own thread through IScatterSink; the user-interface thread draws
// them, repainting on a timer while the window is visible. A right click offers "Zoom in" and
// "Zoom Out", which halve or double both axes from the next paint on.
#pragma once

#include "signal/core/scatter_sink.h"

#include <QImage>
#include <QWidget>
#include <functional>

#include "graph/scatter_geometry.h"
#include "graph/scatter_queue.h"

class QTimer;

namespace NS_GRAPH {

// Commands of the context menu.
constexpr int kScatterPropertiesCommand = 1020;  // "Propertis": no effect
constexpr int kScatterZoomInCommand = 1021;
constexpr int kScatterZoomOutCommand = 1022;
// Repaint period while the window is visible, milliseconds.
constexpr int kScatterRepaintMs = 50;

}  // namespace NS_GRAPH

class C2DScatter : public QWidget, public IScatterSink {
public:
    using Clock = NS_GRAPH::ScatterQueue::Clock;
    // Shows the context menu at a global position; returns the chosen command, or 0. Replaceable
    // so that tests need no modal menu.
    using MenuChooser = std::function<int(QWidget* owner, const QPoint& globalPosition)>;

    explicit C2DScatter(QWidget* parent = nullptr, Clock clock = NS_GRAPH::ScatterQueue::TickMilliseconds);
    ~C2DScatter() override;

    // IScatterSink, from any thread: queues a copy of the points stamped with the tick count.
    bool AddPoints(const double* x, const double* y, int n) override;

    // The axes drawn now and the ones the zoom commands set; both at once here (user-interface
    // thread).
    void SetRanges(const NS_GRAPH::ScatterAxes& axes);
    NS_GRAPH::ScatterAxes Ranges() const { return current_; }
    NS_GRAPH::ScatterAxes TargetRanges() const { return target_; }

    // The context-menu commands (1020, 1021, 1022); other ids do nothing.
    void OnCommand(int id);
    void SetMenuChooser(MenuChooser chooser) { menuChooser_ = std::move(chooser); }

    // Draws the window, as a paint does, into any painter of the given size. The target ranges
    // become the current ones and expired sets are dropped.
    void render(QPainter& painter, const QSize& size);

    bool RepaintTimerActive() const;
    const NS_GRAPH::ScatterQueue& Queue() const { return queue_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void DrawPlot(int width, int height);

    NS_GRAPH::ScatterQueue queue_;
    NS_GRAPH::ScatterAxes current_;
    NS_GRAPH::ScatterAxes target_;
    MenuChooser menuChooser_;
    QTimer* repaintTimer_ = nullptr;
    QImage plot_;     // the plot rectangle, outline included; reused while its size stays
    QImage surface_;  // the off-screen copy of the whole window
};
