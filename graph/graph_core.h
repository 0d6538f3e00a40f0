// The core shared by the spectrum graph and the time graph: ranges, the point arrays and their
// smoother, the view window, the repaint request, painting and the mouse. What differs between
// the two windows is a GraphStyle, not a second copy of the code.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "graph/graph_geometry.h"
#include "graph/graph_messages.h"
#include "graph/trace_smoother.h"
#include "graph/trace_walk.h"

class QPainter;

namespace NS_GRAPH {

struct GraphStyle {
    bool grid = true;
    bool axisLabels = true;        // labels drawn (they are measured for the layout either way)
    bool readout = true;           // coordinate readout under the mouse
    bool fillPass = true;          // filled columns under the trace line
    bool maximumPerColumn = true;  // more points than columns: one column per step, its maximum
    bool highlight = true;         // highlight flags read by the line pass
    bool widenByLabels = false;    // time graph layout
    bool positionCursor = false;   // time graph playback cursor
    bool contextMenu = true;       // right release opens the "Smooth" menu
    bool zoomMessage = true;       // wheel zoom sends WM_SPECTRUM_ZOOM
    unsigned clickMessage = WM_SELECT_CHANNEL;  // or WM_FILE_SEEK
};

// Initial ranges, before the owner sets its own.
constexpr double kInitialXMinimum = 0.0;
constexpr double kInitialXMaximum = 100.0;
constexpr double kInitialYMinimum = -20.0;
constexpr double kInitialYMaximum = 40.0;
// Channel lines at construction and after a range change, as fractions of the visible window.
constexpr double kChannelLowFraction = 0.4;
constexpr double kChannelCentreFraction = 0.5;
constexpr double kChannelHighFraction = 0.6;
// A press and release at most this far apart (in x and in y) is a click.
constexpr int kClickTolerance = 5;
// Band peak when the band holds no points.
constexpr double kNoBandPeak = -1000.0;
// Command id of the "Smooth" menu item.
constexpr int kSmoothCommand = 1033;

class GraphCore : public QWidget {
public:
    // Shows the context menu at a global position with the "Smooth" item checked or not; returns
    // true when the item was chosen. Replaceable so that tests need no modal menu.
    using MenuChooser = std::function<bool(QWidget* owner, const QPoint& globalPosition, bool checked)>;

    ~GraphCore() override;

    void SetReceiver(IGraphMessageReceiver* receiver) { receiver_ = receiver; }
    void SetIdentifier(int id) { identifier_ = id; }
    int Identifier() const { return identifier_; }

    // Operations for the owner and the spectrum thread; any thread unless noted.
    void SetXRange(double low, double high);
    void SetYRange(double low, double high);
    bool SetPointCount(int n, bool reset);
    // Copies n values into the raw trace from index on and smooths them in place: the caller's
    // array holds the smoothed line afterwards. Allocates nothing.
    void SetData(double* values, int index, int n);
    // Asks for one repaint; a request while one is pending adds nothing. Safe from any thread:
    // the window is only touched through a queued call on its own thread.
    void RequestRepaint();

    // Draws the whole window, as a paint does, into any painter of the given size.
    void render(QPainter& painter, const QSize& size);
    // The plot rectangle that a paint of this size uses (user-interface thread).
    PlotRect PlotRectFor(const QSize& size);

    ViewWindow View() const;
    int PointCount() const;
    std::vector<double> DisplayTrace() const;
    bool RepaintArmed() const { return armed_.load(); }

protected:
    GraphCore(const GraphStyle& style, int identifier, QWidget* parent);

    // Operations that only the spectrum graph offers.
    void SetChannelBand(double low, double high);
    void SetBands(const std::vector<std::pair<double, double>>& bands);
    void SetPointFlags(const int* flags, int n);
    void ShowChannelLines(bool on);
    void SetSmoothing(bool on);
    bool Smoothing() const;
    void SetView(double xMinimum, double xMaximum, int first, int last);
    double GetChannelCentre() const;
    std::pair<int, int> BandPointRange() const;
    double PeakOfRawTrace(int first, int last) const;
    void SetMenuChooser(MenuChooser chooser) { menuChooser_ = std::move(chooser); }
    void OnSmooth();
    // The time graph's playback position, a fraction 0..1 of the file; any thread.
    void SetPositionFraction(double fraction) { position_.store(fraction); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click has no effect of its own: its second press starts no click, so one double
    // click selects (or seeks) once.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class MouseState { Idle, PlotClick, StripClick, SideClick };
    struct Layout {
        PlotRect client;
        PlotRect plot;
        int labelHeight = 0;
    };

    Layout ComputeLayout(const QSize& size, const QPaintDevice* device);
    void ResetChannelLines();
    void FreeArrays();
    void PostUpdate();
    void Send(const GraphMessage& message);
    void LeftRelease(const QPoint& at, int keyFlags);

    // Drawing layers, in paint order; all called under the lock.
    void DrawPlotArea(QPainter& p, const PlotRect& plot);
    void DrawBands(QPainter& p, const PlotRect& plot);
    void DrawTrace(QPainter& p, const PlotRect& plot);
    void DrawLabels(QPainter& p, const Layout& layout);
    void DrawChannelLines(QPainter& p, const PlotRect& plot);
    void DrawGrid(QPainter& p, const PlotRect& plot);
    void DrawReadout(QPainter& p, const PlotRect& plot);
    void DrawCursor(QPainter& p, const PlotRect& plot);

    const GraphStyle style_;
    int identifier_ = 0;
    IGraphMessageReceiver* receiver_ = nullptr;
    MenuChooser menuChooser_;

    // Guards everything below that the spectrum thread reaches: ranges, view, point arrays,
    // channel lines and band range, smoothing. Always the innermost lock; never held while a
    // message goes to the owner.
    mutable std::mutex mutex_;
    double xFullMinimum_ = kInitialXMinimum, xFullMaximum_ = kInitialXMaximum;
    double yFullMinimum_ = kInitialYMinimum, yFullMaximum_ = kInitialYMaximum;
    ViewWindow view_{kInitialXMinimum, kInitialXMaximum, 0, 0};
    double yMinimum_ = kInitialYMinimum, yMaximum_ = kInitialYMaximum;
    int count_ = 0;
    std::vector<double> raw_;
    std::vector<int> flags_;
    TraceSmoother smoother_;
    bool smoothMenuCheck_ = true;
    double channelLow_ = 40.0, channelCentre_ = 50.0, channelHigh_ = 60.0;
    int bandFirst_ = 0, bandLast_ = 0;
    bool channelLinesShown_ = false;
    std::vector<std::pair<double, double>> bands_;

    // Text and layout, user-interface thread.
    QFont titleFont_;
    QFont axisFont_;
    QFont readoutFont_;
    int widestLabel_ = 0;  // widest y label since construction; never reduced
    QImage surface_;       // reused off-screen image

    std::atomic<bool> armed_{true};
    std::atomic<bool> laidOut_{false};
    std::atomic<double> position_{0.0};

    QPoint lastMouse_{0, 0};
    QPoint pressPoint_;
    MouseState mouse_ = MouseState::Idle;

    // Per-paint scratch for the trace walk, kept to avoid allocating on every paint.
    std::vector<Segment> fillSegments_;
    std::vector<Segment> lineSegments_;
    std::vector<Segment> highlightSegments_;
};

// MK_ key-state bits of a mouse event after it happened.
int KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace NS_GRAPH
