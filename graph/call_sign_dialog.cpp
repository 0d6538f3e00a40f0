#include "graph/call_sign_dialog.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include "graph/call_map.h"

CCallSignDialog::CCallSignDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
}

void CCallSignDialog::DrawMap(QPainter& p) const {
    if (!map_) return;
    const CCallMap& map = *map_;
    const int cx = map.left + map.width / 2;
    p.save();
    // A plain device context: 1-pixel black pen, labels on an opaque white background.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.setBackground(Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    auto node = [&](const CCallMap::Node& n, const QColor& colour) {
        p.setBrush(colour);
        // The box x - r .. x + r with its right and bottom edges left out, as a filled ellipse.
        p.drawEllipse(QRect(n.x - kNodeRadius, n.y - kNodeRadius, 2 * kNodeRadius - 1, 2 * kNodeRadius - 1));
        const int x = n.x < cx ? n.x - kLabelLeftOffset : n.x + kLabelRightOffset;
        p.drawText(QRect(x, n.y, 0, 0), Qt::AlignTop | Qt::AlignLeft | Qt::TextDontClip, QString::number(n.id));
    };
    for (int i = 0; i < map.linkCount; ++i) {
        const CCallMap::Link& link = map.links[static_cast<std::size_t>(i)];
        const CCallMap::Node* from = map.FindNode(link.from);
        const CCallMap::Node* to = map.FindNode(link.to);
        if (!from || !to) continue;
        p.drawLine(from->x, from->y, to->x, to->y);
        node(*from, kFromColour);
        node(*to, kToColour);
    }
    p.restore();
}

void CCallSignDialog::render(QPainter& p, const QSize& size) const {
    p.fillRect(QRect(QPoint(0, 0), size), palette().window());
    DrawMap(p);
}

void CCallSignDialog::OnSize(int cx, int cy) {
    if (map_) {
        map_->left = kMapInset;
        map_->top = kMapInset;
        map_->width = cx - 2 * kMapInset;
        map_->height = cy - 2 * kMapInset;
        map_->Layout();
    }
    setWindowTitle(QStringLiteral("Call Sign"));
    update();
}

void CCallSignDialog::OnClose() {
    emit Closed();
    QDialog::reject();  // hides the window
}

void CCallSignDialog::reject() { OnClose(); }

void CCallSignDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawMap(p);  // the background is the window's own
}

void CCallSignDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}
