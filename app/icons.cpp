/*
 * Draws the icons with QPainter and ties them to buttons. MakeIcon wraps the pixmap that Draw
 * paints for a number, and SetButtonIcon stores that number as a dynamic property for ButtonIconId
 * to read, because a QIcon cannot tell which number it was made from. Adding an icon takes a new
 * case in Draw.
 */
#include "app/icons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include "app/dialog_ids.h"

namespace app {
namespace {

// The shapes below use fixed coordinates on this 32 by 32 grid, so a different side would crop
// them or leave a margin, not scale them.
constexpr int kArtSide = 32;

// A loudspeaker: a box and a cone, on the left half.
void DrawSpeaker(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(4, 12, 6, 8));
    // The narrow edge of the cone, x 10 from y 12 to 20, is the right side of the box, so the two
    // join without a gap.
    p.drawPolygon(QPolygonF({QPointF(10, 12), QPointF(18, 5), QPointF(18, 27), QPointF(10, 20)}));
}

QPixmap Draw(int id) {
    QPixmap pixmap(kArtSide, kArtSide);
    // A new QPixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
        case icon::kApp:
            // A dish with a wave: the receiver.
            p.setBrush(QColor(20, 60, 140));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(2, 2, 28, 28));
            p.setPen(QPen(QColor(230, 230, 240), 2.5));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock: start 30 and span 120 give a cap from 30 to 150 degrees.
            p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 120 * 16);
            p.drawArc(QRectF(12, 12, 8, 8), 30 * 16, 120 * 16);
            break;
        case icon::kPlay:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(20, 120, 40));
            p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)}));
            break;
        case icon::kStop:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(170, 30, 30));
            p.drawRect(QRectF(7, 7, 18, 18));
            break;
        case icon::kMuted:
            DrawSpeaker(p);
            p.setPen(QPen(QColor(190, 20, 20), 2.5));
            p.drawLine(QPointF(21, 11), QPointF(29, 21));
            p.drawLine(QPointF(29, 11), QPointF(21, 21));
            break;
        case icon::kSound:
            DrawSpeaker(p);
            p.setPen(QPen(QColor(40, 40, 40), 2));
            p.setBrush(Qt::NoBrush);
            // From -60 over 120 degrees the arc ends at +60, so it bulges to the right, away from
            // the speaker.
            p.drawArc(QRectF(14, 10, 10, 12), -60 * 16, 120 * 16);
            p.drawArc(QRectF(14, 6, 16, 20), -60 * 16, 120 * 16);
            break;
        default: break;
    }
    return pixmap;
}

}  // namespace

QIcon MakeIcon(int id) { return QIcon(Draw(id)); }

void SetButtonIcon(QAbstractButton& button, int id) {
    button.setIcon(MakeIcon(id));
    button.setIconSize(QSize(kButtonIconSide, kButtonIconSide));
    button.setProperty(kIconIdProperty, id);
}

int ButtonIconId(const QAbstractButton& button) {
    const QVariant v = button.property(kIconIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

}  // namespace app
