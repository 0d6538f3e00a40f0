/*
 * Implements the dialog's small widgets and its colour and font helpers. The tile and the spin
 * button turn mouse input into a call of one stored callback, which may be unset. The state text
 * and the icon button change only how a standard widget is drawn.
 */
#include "app/dialog_widgets.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

namespace app {

CModeTile::CModeTile(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

void CModeTile::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

// The press must have begun on the tile with the left button and end inside it, so dragging off
// cancels the click. The callback runs last, when pressed_ is already reset.
void CModeTile::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    if (click && isEnabled() && onClick_) onClick_();
}

namespace {
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(kRepeatDelayMs);
    b->setAutoRepeatInterval(kRepeatIntervalMs);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

CSpinButton::CSpinButton(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow, "up")), down_(MakeArrow(this, Qt::DownArrow, "down")) {
    QObject::connect(up_, &QToolButton::clicked, this, [this] {
        if (onStep_) onStep_(true);
    });
    QObject::connect(down_, &QToolButton::clicked, this, [this] {
        if (onStep_) onStep_(false);
    });
}

// The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
void CSpinButton::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

// Red is the lowest byte, so 0x0000FF is pure red.
QColor ColorFromColorref(unsigned c) {
    return QColor(static_cast<int>(c & 0xffu), static_cast<int>((c >> 8) & 0xffu), static_cast<int>((c >> 16) & 0xffu));
}

CStateText::CStateText(QWidget* parent) : QLabel(parent) { SetColour(0); }

void CStateText::SetColour(unsigned colorref) {
    colour_ = colorref;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ColorFromColorref(colorref));
    setPalette(p);
}

QFont MakeFont(int height, int width, bool bold) {
    QFont font(QString::fromLatin1(kDialogFontFace));
    font.setPixelSize(std::max(height, 1));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Stretch the substituted face so that its average character comes out about w wide.
    const int natural = QFontMetrics(font).averageCharWidth();
    // A wanted width of 9 over a natural 6 gives a stretch of 150 percent; a width of 0 keeps the
    // natural one.
    if (natural > 0 && width > 0) font.setStretch(std::clamp(width * 100 / natural, 50, 200));
    return font;
}

// Only the style option's copy of the text is cleared, so text() still returns it.
void CIconButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
}

}  // namespace app
