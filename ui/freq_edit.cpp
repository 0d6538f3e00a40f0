#include "ui/freq_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

namespace {
bool IsEnterKey(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

// The wheel delta as the 16-bit signed value the owner expects; a larger delta keeps its sign.
int WheelDirection(int delta) {
    return std::clamp(delta, static_cast<int>(std::numeric_limits<short>::min()),
                      static_cast<int>(std::numeric_limits<short>::max()));
}
}  // namespace

CFreqEdit::CFreqEdit(QWidget* parent) : QLineEdit(parent) {}

bool CFreqEdit::event(QEvent* e) {
    // Enter belongs to the box alone: claiming it here keeps any shortcut of the window (such as
    // a default button or an action bound to Return) from taking it before the key press arrives.
    if (e->type() == QEvent::ShortcutOverride && IsEnterKey(*static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void CFreqEdit::keyPressEvent(QKeyEvent* e) {
    if (IsEnterKey(*e)) {
        // Consumed: neither the line edit nor the dialog sees it, so Enter applies the
        // frequency and never triggers the dialog's default button.
        e->accept();
        if (receiver_) receiver_->OnApplyFrequency(0);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CFreqEdit::wheelEvent(QWheelEvent* e) {
    // Only the vertical wheel steps; a purely horizontal scroll carries no direction, and
    // reporting it as 0 would apply the typed text instead.
    const int delta = e->angleDelta().y();
    if (delta != 0 && receiver_) receiver_->OnApplyFrequency(WheelDirection(delta));
    QLineEdit::wheelEvent(e);
}

void CFreqEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && receiver_) receiver_->OnFreqEditBegin();
    QLineEdit::mousePressEvent(e);
}

void CFreqEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && receiver_) receiver_->OnFreqEditBegin();
    QLineEdit::mouseDoubleClickEvent(e);
}
