/*
 * Holds one graph's samples, visible window, channel lines and bands, and turns mouse input into
 * zooming and messages for a receiver. mutex_ guards this shared state, so data can be set from
 * other threads, and repaints requested there are queued to the window's own thread.
 * RequestRepaint, paintEvent and resizeEvent share the armed_ flag, which folds many requests into
 * one paint. The mouse state is used without the lock, by the window's event handling.
 * SetPointCount has to come before SetData, which drops samples while the count is 0.
 */
#include "graph/graph_core.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <new>

#include "graph/mem_dc.h"

namespace NS_GRAPH {

namespace {
// Runs the menu modally and reports whether Smooth was picked; dismissing it returns a null action
// and so false. The tick merely displays the state passed in, and the caller does the switching.
bool ShowSmoothMenu(QWidget* owner, const QPoint& globalPosition, bool checked) {
    QMenu menu(owner);
    QAction* smooth = menu.addAction(QStringLiteral("Smooth"));
    smooth->setCheckable(true);
    smooth->setChecked(checked);
    smooth->setData(kSmoothCommand);
    return menu.exec(globalPosition) == smooth;
}
}  // namespace

// Qt leaves the button just released out of a release event's buttons, so a left release with
// Shift held gives kKeyShift alone.
int KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (buttons & Qt::LeftButton) flags |= kKeyLeftButton;
    if (buttons & Qt::RightButton) flags |= kKeyRightButton;
    if (buttons & Qt::MiddleButton) flags |= kKeyMiddleButton;
    if (modifiers & Qt::ShiftModifier) flags |= kKeyShift;
    if (modifiers & Qt::ControlModifier) flags |= kKeyControl;
    return flags;
}

GraphCore::GraphCore(const GraphStyle& style, int identifier, QWidget* parent)
    : QWidget(parent), style_(style), identifier_(identifier), menuChooser_(ShowSmoothMenu) {
    titleFont_ = QFont(QStringLiteral("Arial"));
    titleFont_.setPointSizeF(8.5);
    axisFont_ = QFont(QStringLiteral("serif"));
    axisFont_.setPointSizeF(12.0);
    readoutFont_ = QFont(QStringLiteral("Arial"));
    readoutFont_.setPointSizeF(12.0);
    // Every pixel comes from the off-screen copy; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and lastMouse_ would go
    // stale.
    setMouseTracking(true);
    // Right-button events then reach this widget as ordinary mouse events, which lets
    // mouseReleaseEvent open the menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::ClickFocus);
}

GraphCore::~GraphCore() = default;

void GraphCore::PostUpdate() {
    // QWidget::update is for the window's own thread only; from elsewhere it goes through the
    // event queue. The context object drops the call if the window is gone by then.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

// Takes no lock, so the caller must hold mutex_. Lines sit at fixed fractions of the visible span:
// in a view from 100 to 300, a fraction of 0.5 means 200. The band becomes empty, and its peak is
// kNoBandPeak until SetChannelBand is called.
void GraphCore::ResetChannelLines() {
    const double span = view_.xMaximum - view_.xMinimum;
    channelLow_ = view_.xMinimum + kChannelLowFraction * span;
    channelCentre_ = view_.xMinimum + kChannelCentreFraction * span;
    channelHigh_ = view_.xMinimum + kChannelHighFraction * span;
    bandFirst_ = bandLast_ = 0;
}

void GraphCore::SetXRange(double low, double high) {
    {
        std::lock_guard lock(mutex_);
        xFullMinimum_ = low;
        xFullMaximum_ = high;
        // A new range also drops any zoom and shows the points from 0 to the full count.
        view_ = {low, high, 0, count_};
        ResetChannelLines();
    }
    PostUpdate();
}

void GraphCore::SetYRange(double low, double high) {
    {
        std::lock_guard lock(mutex_);
        yFullMinimum_ = low;
        yFullMaximum_ = high;
        yMinimum_ = low;
        yMaximum_ = high;
        // The channel lines and the band point range stay: a change of the level scale does not
        // move the tuned channel (its band peak drives the squelch).
    }
    PostUpdate();
}

void GraphCore::FreeArrays() {
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<double>().swap(raw_);
    std::vector<int>().swap(flags_);
    smoother_.Release();
}

// Returns false only when memory runs out; a count below 1 changes nothing and returns true. The
// old samples are lost in either outcome of the allocation. With reset the full ranges come back,
// otherwise the present zoom is kept as far as it fits.
bool GraphCore::SetPointCount(int n, bool reset) {
    if (n < 1) return true;
    std::lock_guard lock(mutex_);
    // The old arrays go first, so old and new never need memory at the same time.
    FreeArrays();
    try {
        raw_.assign(static_cast<std::size_t>(n), 0.0);
        flags_.assign(static_cast<std::size_t>(n), 0);
        smoother_.Resize(n);
    } catch (const std::bad_alloc&) {
        FreeArrays();
        // A count of 0 matches the emptied arrays, so the bounds checks elsewhere keep out of
        // them.
        count_ = 0;
        view_.first = view_.last = 0;
        return false;
    }
    count_ = n;
    view_.last = n;
    if (reset) {
        view_.first = 0;
        view_.xMinimum = xFullMinimum_;
        view_.xMaximum = xFullMaximum_;
        yMinimum_ = yFullMinimum_;
        yMaximum_ = yFullMaximum_;
    }
    // A window kept from before may reach past the new count.
    view_ = ClampView(view_, count_);
    // With a new count of 1000, a band from 900 to 1100 shrinks to 900 to 1000.
    bandFirst_ = std::min(bandFirst_, count_);
    bandLast_ = std::min(bandLast_, count_);
    return true;
}

void GraphCore::SetData(double* values, int index, int n) {
    if (values == nullptr || index < 0) return;
    std::lock_guard lock(mutex_);
    if (index >= count_) return;
    // The part past the end is cut off: with 1000 points and index 900, 200 values become 100. The
    // subtraction cannot overflow because index is already below count_.
    n = std::min(n, count_ - index);
    if (n <= 0) return;
    // Copied before Apply receives the caller's buffer through a non-const pointer, so raw_ holds
    // the values as delivered.
    std::copy(values, values + n, raw_.begin() + index);
    smoother_.Apply(values, n);
}

void GraphCore::RequestRepaint() {
    // The exchange lets one caller win even when several threads ask together; paintEvent arms the
    // flag again.
    if (!armed_.exchange(false)) return;  // a repaint is already pending
    // Before the first paint nothing is posted, since that paint will show the current data
    // anyway.
    if (laidOut_.load()) PostUpdate();
}

// Band indices are worked out from the view at the time of the call. Like the setters that follow,
// this schedules no repaint; the change shows at the next one.
void GraphCore::SetChannelBand(double low, double high) {
    std::lock_guard lock(mutex_);
    channelLow_ = low;
    channelCentre_ = (low + high) / 2.0;
    channelHigh_ = high;
    bandFirst_ = PointIndexOf(low, view_, count_);
    bandLast_ = PointIndexOf(high, view_, count_);
}

void GraphCore::SetBands(const std::vector<std::pair<double, double>>& bands) {
    std::lock_guard lock(mutex_);
    bands_ = bands;
}

void GraphCore::SetPointFlags(const int* flags, int n) {
    if (flags == nullptr) return;
    std::lock_guard lock(mutex_);
    // With 1000 points, n = 1200 copies 1000 flags and a negative n copies none; flags past n keep
    // their old values.
    std::copy(flags, flags + std::clamp(n, 0, count_), flags_.begin());
}

void GraphCore::ShowChannelLines(bool on) {
    std::lock_guard lock(mutex_);
    channelLinesShown_ = on;
}

void GraphCore::SetSmoothing(bool on) {
    std::lock_guard lock(mutex_);
    smoother_.SetEnabled(on);
    // Kept equal to the smoother's state, because the context menu takes its tick from here.
    smoothMenuCheck_ = on;
}

bool GraphCore::Smoothing() const {
    std::lock_guard lock(mutex_);
    return smoother_.Enabled();
}

// Sends no zoom message, so a receiver that copies the view from one window to another starts no
// loop.
void GraphCore::SetView(double xMinimum, double xMaximum, int first, int last) {
    std::lock_guard lock(mutex_);
    // The window comes from another window with its own point count: keep it inside ours.
    view_ = ClampView({xMinimum, xMaximum, first, last}, count_);
}

double GraphCore::GetChannelCentre() const {
    std::lock_guard lock(mutex_);
    return channelCentre_;
}

// Both ends are read under one lock, so they belong to the same band. last is exclusive, as
// PeakOfRawTrace expects.
std::pair<int, int> GraphCore::BandPointRange() const {
    std::lock_guard lock(mutex_);
    return {bandFirst_, bandLast_};
}

double GraphCore::PeakOfRawTrace(int first, int last) const {
    std::lock_guard lock(mutex_);
    double peak = kNoBandPeak;
    first = std::max(first, 0);
    last = std::min(last, count_);
    // An empty range leaves kNoBandPeak. A NaN sample is passed over, because comparing with it is
    // false and max then keeps the old peak.
    for (int i = first; i < last; ++i) peak = std::max(peak, raw_[static_cast<std::size_t>(i)]);
    return peak;
}

// Reading and flipping happen under one lock, so a SetSmoothing call from another thread cannot
// slip in between.
void GraphCore::OnSmooth() {
    std::lock_guard lock(mutex_);
    smoother_.SetEnabled(!smoother_.Enabled());
    smoothMenuCheck_ = smoother_.Enabled();
    smoother_.Restart();
}

ViewWindow GraphCore::View() const {
    std::lock_guard lock(mutex_);
    return view_;
}

int GraphCore::PointCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

std::vector<double> GraphCore::DisplayTrace() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, because the smoother's buffer may be replaced by the
    // next SetPointCount.
    return std::vector<double>(smoother_.History(), smoother_.History() + smoother_.Size());
}

void GraphCore::Send(const GraphMessage& message) {
    if (receiver_) receiver_->OnGraphMessage(message);
}

// ---- window events (user-interface thread) ----

void GraphCore::paintEvent(QPaintEvent*) {
    {
        // The inner block ends the surface first and the painter second, so the frame is complete
        // before the flags are raised.
        QPainter target(this);
        CMyMemDC surface(target, rect(), &surface_);
        render(surface.Painter(), size());
    }
    laidOut_.store(true);
    armed_.store(true);
}

void GraphCore::resizeEvent(QResizeEvent*) {
    // A new size always repaints, whether or not a request is pending.
    armed_.store(false);
    update();
}

void GraphCore::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        setFocus();
        update();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    setFocus();
    update();
    const PlotRect plot = PlotRectFor(size());
    const PlotRect client{0, 0, width(), height()};
    TimeClickRegion region = TimeClickRegion::None;
    if (style_.clickMessage == WM_FILE_SEEK) {
        // The right and bottom edges are exclusive: in a plot from 40 to 440, column 40 counts and
        // 440 does not.
        region = TimeGraphRegion(at.x(), at.y(), plot, client);
    } else if (at.x() >= plot.left && at.x() < plot.right && at.y() >= plot.top && at.y() < plot.bottom) {
        region = TimeClickRegion::Plot;
    }
    switch (region) {
        case TimeClickRegion::Plot: mouse_ = MouseState::PlotClick; break;
        case TimeClickRegion::Strip: mouse_ = MouseState::StripClick; break;
        case TimeClickRegion::Side: mouse_ = MouseState::SideClick; break;
        case TimeClickRegion::None: mouse_ = MouseState::Idle; break;
    }
    pressPoint_ = at;
}

// Qt delivers the second press of a double click here instead of as a press. Going idle makes the
// second release send nothing, so a double click yields one message.
void GraphCore::mouseDoubleClickEvent(QMouseEvent*) { mouse_ = MouseState::Idle; }

void GraphCore::LeftRelease(const QPoint& at, int keyFlags) {
    const int dx = std::abs(at.x() - pressPoint_.x());
    const int dy = std::abs(at.y() - pressPoint_.y());
    bool click = false;
    // Each region checks only the directions that matter to it: a press in the strip may wander
    // vertically and one at the side horizontally. A distance of exactly kClickTolerance still
    // counts as a click.
    switch (mouse_) {
        case MouseState::PlotClick: click = dx <= kClickTolerance && dy <= kClickTolerance; break;
        case MouseState::StripClick: click = dx <= kClickTolerance; break;
        case MouseState::SideClick: click = dy <= kClickTolerance; break;
        case MouseState::Idle: break;
    }
    // Reset before the early returns, so a drag or a failed lookup leaves no click pending.
    mouse_ = MouseState::Idle;
    if (!click) return;
    const PlotRect plot = PlotRectFor(size());
    GraphMessage message{};
    message.id = style_.clickMessage;
    message.sender = identifier_;
    message.click.keyFlags = keyFlags;
    {
        std::lock_guard lock(mutex_);
        // The position is SeekFraction's result for WM_FILE_SEEK and ClickFrequency's otherwise,
        // so a receiver must look at the id before using it.
        if (style_.clickMessage == WM_FILE_SEEK) {
            const auto fraction =
                SeekFraction(at.x(), plot, view_.xMinimum, view_.xMaximum, xFullMinimum_, xFullMaximum_);
            if (!fraction) return;  // no plot to place the click in
            message.click.position = *fraction;
        } else {
            message.click.position = ClickFrequency(at.x(), view_.xMinimum, view_.xMaximum, plot);
        }
    }
    // Sent after the lock is released, so the receiver may call back into methods that take it.
    Send(message);
}

void GraphCore::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Without a mouse capture, a release outside the window is not seen.
    if (!rect().contains(at)) return;
    if (event->button() == Qt::LeftButton) {
        LeftRelease(at, KeyStateOf(event->buttons(), event->modifiers()));
        return;
    }
    if (event->button() != Qt::RightButton || !style_.contextMenu) return;
    // Right-clicking while the left button is held in the plot therefore opens no menu, and the
    // left release that follows sends no click.
    const bool idle = mouse_ == MouseState::Idle;
    mouse_ = MouseState::Idle;
    if (!idle) return;  // a right release during a pending click only ends the click
    bool checked = false;
    {
        std::lock_guard lock(mutex_);
        // Copied out because the menu runs its own event loop; holding the lock meanwhile would
        // stall threads that deliver data until the user chose.
        checked = smoothMenuCheck_;
    }
    if (menuChooser_ && menuChooser_(this, mapToGlobal(at), checked)) OnSmooth();
}

void GraphCore::mouseMoveEvent(QMouseEvent* event) { lastMouse_ = event->position().toPoint(); }

void GraphCore::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return;  // a purely horizontal scroll is not a zoom
    const PlotRect plot = PlotRectFor(size());
    const int column = event->position().toPoint().x();
    GraphZoomInfo zoom{};
    {
        std::lock_guard lock(mutex_);
        // The column is translated with the view before the zoom and handed to WheelZoom together
        // with the wheel delta.
        const double c = FrequencyOfColumn(column, view_.xMinimum, view_.xMaximum, plot);
        const auto next = WheelZoom(view_, xFullMinimum_, xFullMaximum_, count_, c, delta);
        // Without a new window there is neither a repaint nor a message.
        if (!next) return;
        view_ = ClampView(*next, count_);
        // Taken from the clamped view, not from next, so the receiver learns the window actually
        // shown.
        zoom = {view_.xMinimum, view_.xMaximum, static_cast<double>(view_.first), static_cast<double>(view_.last)};
    }
    update();
    if (style_.zoomMessage) {
        GraphMessage message{};
        message.id = WM_SPECTRUM_ZOOM;
        message.sender = identifier_;
        message.zoom = zoom;
        Send(message);
    }
}

}  // namespace NS_GRAPH
