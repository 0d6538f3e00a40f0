/*
 * Shows spectrum lines as coloured rows that scroll down. SetLine stores the newest line and
 * queues a repaint; the paint then works out how many rows are due, colours one row from the
 * stored line and repeats it that often above the shifted history. A line overwritten before the
 * next paint therefore never shows. The mutex guards the line, scale and view between the feeding
 * thread and the window's thread, while the history image is touched by the paint alone.
 */
#include "graph/waterfall.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstring>

#include "graph/graph_core.h"
#include "graph/mem_dc.h"

using namespace NS_GRAPH;

namespace {
constexpr std::uint32_t kBlack = 0xFF000000u;
}

double CWaterfall::SteadyMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

CWaterfall::CWaterfall(QWidget* parent, Clock clock)
    : QWidget(parent), clock_(std::move(clock)), colours_(BuildColourTable()) {
    // Gives the first paint a real time even if the window is still too small for render to read
    // the clock.
    nowMs_ = clock_();
    // Qt then does not erase the background, so render has to cover the whole client area: the two
    // side strips plus the history image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

CWaterfall::~CWaterfall() = default;

void CWaterfall::PostUpdate() {
    // Lines may arrive faster than the event loop runs. One queued call stands for all requests
    // made before it runs, since the paint reads the newest values anyway.
    if (updatePending_.exchange(true)) return;
    // update() belongs on the window's own thread, hence the queued call. With this as its
    // context, a call still pending when the window is destroyed is dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            updatePending_.store(false);
            update();
        },
        Qt::QueuedConnection);
}

bool CWaterfall::SetPointCount(int n) {
    std::lock_guard lock(mutex_);
    count_ = std::max(n, 0);
    // The window's last bin is exclusive, as in the spectrum graph, so that the mirrored zoom
    // windows of the two agree and the last bin is drawn.
    view_ = {fullMinimum_, fullMaximum_, 0, count_};
    std::vector<double>().swap(values_);
    if (n <= 0) return false;
    values_.assign(static_cast<std::size_t>(n), kWaterfallNoLevel);
    return true;
}

void CWaterfall::SetRange(double fmin, double fmax) {
    {
        std::lock_guard lock(mutex_);
        fullMinimum_ = fmin;
        fullMaximum_ = fmax;
        view_ = {fmin, fmax, 0, count_};
    }
    PostUpdate();
}

void CWaterfall::SetScale(double low, double high) {
    // Rows already in the history keep their colours; a new scale shows only in rows added later.
    std::lock_guard lock(mutex_);
    scale_.low = low;
    scale_.high = high;
}

void CWaterfall::SetView(double xMinimum, double xMaximum, int first, int last) {
    {
        std::lock_guard lock(mutex_);
        view_ = ClampView({xMinimum, xMaximum, first, last}, count_);
    }
    PostUpdate();
}

ViewWindow CWaterfall::View() const {
    std::lock_guard lock(mutex_);
    return view_;
}

int CWaterfall::PointCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void CWaterfall::SetLine(const double* values, int n) {
    if (values == nullptr || n <= 0) return;
    {
        std::lock_guard lock(mutex_);
        // A line shorter than count_ replaces only the first n values, and the older ones after
        // them stay.
        std::copy(values, values + std::min(n, count_), values_.begin());
    }
    PostUpdate();
}

PlotRect CWaterfall::PlotRectFor(const QSize& size) const {
    return {kWaterfallInset, 0, size.width() - kWaterfallInset, size.height()};
}

void CWaterfall::render(QPainter& p, const QSize& size) {
    std::lock_guard lock(mutex_);
    const PlotRect plot = PlotRectFor(size);
    // The two side strips are painted by nothing else.
    p.fillRect(QRect(0, 0, std::min(kWaterfallInset, size.width()), size.height()), Qt::black);
    p.fillRect(QRect(std::max(plot.right, 0), 0, kWaterfallInset, size.height()), Qt::black);
    if (size.width() >= kWaterfallMinimumSide && size.height() >= kWaterfallMinimumSide) nowMs_ = clock_();
    DrawHistory(p, plot);
}

void CWaterfall::DrawHistory(QPainter& p, const PlotRect& plot) {
    const int width = plot.right - plot.left;
    const int height = plot.bottom - plot.top;
    if (width <= 0 || height <= 0) return;
    if (recreate_ || history_.isNull()) {
        recreate_ = false;
        history_ = QImage(width, height, QImage::Format_RGB32);
        history_.fill(kBlack);
        rowClock_.Restart(nowMs_, height);
    } else if (history_.width() != width || history_.height() != height) {
        // The history so far is stretched into the new size, and the same 7 s now span the new
        // height.
        history_ = history_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_RGB32);
        rowClock_.SetHeight(height);
    }
    const int rows = rowClock_.RowsDue(nowMs_);
    // With 900 rows due on a height of 300, only 300 are added. Without this cut, height - rows in
    // AddRows would be negative and turn into a huge byte count for the move.
    if (rows > 0) AddRows(std::min(rows, height), width);
    p.drawImage(plot.left, plot.top, history_);
}

void CWaterfall::AddRows(int rows, int width) {
    // Starts out black because BuildWaterfallRow leaves pixels alone where the level is too low to
    // draw.
    row_.assign(static_cast<std::size_t>(width), kBlack);
    if (!values_.empty())
        BuildWaterfallRow(values_.data(), count_, view_.first, view_.last, scale_, colours_, width, row_.data());
    const int height = history_.height();
    const qsizetype stride = history_.bytesPerLine();
    uchar* bits = history_.bits();
    // Older rows move down by the rows added; the image is one block, so one move does it.
    std::memmove(bits + rows * stride, bits, static_cast<std::size_t>((height - rows) * stride));
    // All rows due in this paint get the same line, as no older one is kept to fill the gap.
    for (int r = 0; r < rows; ++r)
        std::memcpy(history_.scanLine(r), row_.data(), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
}

void CWaterfall::paintEvent(QPaintEvent*) {
    QPainter target(this);
    // Declared after target so that it is destroyed first: its destructor still draws on target.
    CMyMemDC surface(target, rect(), &surface_);
    render(surface.Painter(), size());
}

void CWaterfall::resizeEvent(QResizeEvent*) { update(); }

void CWaterfall::Send(const GraphMessage& message) {
    if (receiver_) receiver_->OnGraphMessage(message);
}

void CWaterfall::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !rect().contains(at)) return;
    GraphMessage message{};
    message.id = WM_SELECT_CHANNEL;
    message.sender = 0;
    message.click.keyFlags = KeyStateOf(event->buttons(), event->modifiers());
    {
        std::lock_guard lock(mutex_);
        message.click.position = ClickFrequency(at.x(), view_.xMinimum, view_.xMaximum, PlotRectFor(size()));
    }
    // Sent after the lock is released, because a receiver that calls back into View or SetView
    // would otherwise deadlock on the non-recursive mutex.
    Send(message);
}

void CWaterfall::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    const int column = event->position().toPoint().x();
    GraphMessage message{};
    message.id = WM_WATERFALL_ZOOM;
    message.sender = 0;
    {
        std::lock_guard lock(mutex_);
        const double c = FrequencyOfColumn(column, view_.xMinimum, view_.xMaximum, PlotRectFor(size()));
        const auto next = WheelZoom(view_, fullMinimum_, fullMaximum_, count_, c, delta);
        if (!next) return;
        view_ = ClampView(*next, count_);
        // Taken from the clamped view, so the receiver gets the bins that are really shown.
        message.zoom = {view_.xMinimum, view_.xMaximum, static_cast<double>(view_.first),
                        static_cast<double>(view_.last)};
    }
    update();
    Send(message);
}
