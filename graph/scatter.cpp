#include "graph/scatter.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdint>

#include "graph/mem_dc.h"

using namespace NS_GRAPH;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

int ShowScatterMenu(QWidget* owner, const QPoint& globalPosition) {
    QMenu menu(owner);
    const struct {
        const char* text;
        int command;
    } items[] = {{"Zoom in", kScatterZoomInCommand},
                 {"Zoom Out", kScatterZoomOutCommand},
                 {"Propertis", kScatterPropertiesCommand}};
    for (const auto& item : items) menu.addAction(QString::fromLatin1(item.text))->setData(item.command);
    const QAction* chosen = menu.exec(globalPosition);
    return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

C2DScatter::C2DScatter(QWidget* parent, Clock clock)
    : QWidget(parent), queue_(std::move(clock)), menuChooser_(ShowScatterMenu) {
    // Every pixel comes from the off-screen copy; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The menu opens on the right button's release, not on the press that X11 reports.
    setContextMenuPolicy(Qt::PreventContextMenu);
    repaintTimer_ = new QTimer(this);
    repaintTimer_->setInterval(kScatterRepaintMs);
    QObject::connect(repaintTimer_, &QTimer::timeout, this, [this] { update(); });
}

C2DScatter::~C2DScatter() = default;

bool C2DScatter::AddPoints(const double* x, const double* y, int n) { return queue_.Add(x, y, n); }

void C2DScatter::SetRanges(const ScatterAxes& axes) {
    current_ = axes;
    target_ = axes;
    update();
}

void C2DScatter::OnCommand(int id) {
    std::optional<ScatterAxes> next;
    if (id == kScatterZoomInCommand) next = ScatterZoomIn(current_);
    if (id == kScatterZoomOutCommand) next = ScatterZoomOut(current_);
    if (next) target_ = *next;
}

bool C2DScatter::RepaintTimerActive() const { return repaintTimer_->isActive(); }

void C2DScatter::render(QPainter& p, const QSize& size) {
    const int w = size.width();
    const int h = size.height();
    const int m = kScatterMargin;
    current_ = target_;
    if (w - 2 * m <= 0 || h - 2 * m <= 0) {
        p.fillRect(QRect(0, 0, w, h), Qt::black);
        queue_.DropExpiredNow();  // the expired sets go all the same
        return;
    }
    // The margin around the plot shows black, as an uncleared surface would.
    p.fillRect(QRect(0, 0, w, m), Qt::black);
    p.fillRect(QRect(0, h - m, w, m), Qt::black);
    p.fillRect(QRect(0, m, m, h - 2 * m), Qt::black);
    p.fillRect(QRect(w - m, m, m, h - 2 * m), Qt::black);
    DrawPlot(w - 2 * m, h - 2 * m);
    if (!plot_.isNull()) p.drawImage(m, m, plot_);
}

void C2DScatter::DrawPlot(int width, int height) {
    if (plot_.size() != QSize(width, height)) plot_ = QImage(width, height, QImage::Format_RGB32);
    if (plot_.isNull()) {  // no memory for an image of that size
        queue_.DropExpiredNow();
        return;
    }
    plot_.fill(kWhite);
    // The 1-pixel outline on the plot's own border pixels.
    auto* first = reinterpret_cast<std::uint32_t*>(plot_.scanLine(0));
    auto* last = reinterpret_cast<std::uint32_t*>(plot_.scanLine(height - 1));
    std::fill(first, first + width, kBlack);
    std::fill(last, last + width, kBlack);
    for (int r = 0; r < height; ++r) {
        auto* line = reinterpret_cast<std::uint32_t*>(plot_.scanLine(r));
        line[0] = kBlack;
        line[width - 1] = kBlack;
    }
    // Squares are written straight into the image: tens of thousands of points per paint.
    uchar* bits = plot_.bits();
    const qsizetype stride = plot_.bytesPerLine();
    const ScatterAxes axes = current_;
    queue_.ForEachLivePoint([&](double x, double y) {
        const auto cell = ScatterCellOf(x, y, axes, width, height);
        if (!cell) return;
        for (int r = cell->row; r < cell->row + 2; ++r) {
            auto* line = reinterpret_cast<std::uint32_t*>(bits + r * stride);
            line[cell->column] = kBlack;
            line[cell->column + 1] = kBlack;
        }
    });
}

void C2DScatter::paintEvent(QPaintEvent*) {
    QPainter target(this);
    CMyMemDC surface(target, rect(), &surface_);
    render(surface.Painter(), size());
}

void C2DScatter::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::RightButton || !rect().contains(at)) return;
    if (menuChooser_) OnCommand(menuChooser_(this, mapToGlobal(at)));
}

void C2DScatter::showEvent(QShowEvent*) { repaintTimer_->start(); }

void C2DScatter::hideEvent(QHideEvent*) { repaintTimer_->stop(); }
