// The small widgets of the main dialog that Qt has no exact match for: the clickable mode tiles,
// the up-down spin buttons and the signal-state text drawn in the state colour; and the fonts the
// dialog asks for by height, width, weight and face.
#pragma once

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QToolButton;

namespace app {

// A text that acts on a left click. A disabled tile takes no clicks.
// A push button that shows only its icon, as an icon-style dialog button does; its text stays the
// button's name (read by tests and by accessibility tools) but is not drawn.
class CIconButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CModeTile : public QLabel {
public:
    explicit CModeTile(const QString& text, QWidget* parent = nullptr);
    void SetOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> onClick_;
    bool pressed_ = false;
};

// Two arrow buttons, up on top; each click (and each auto-repeat) reports one step.
class CSpinButton : public QWidget {
public:
    explicit CSpinButton(QWidget* parent = nullptr);
    void SetOnStep(std::function<void(bool up)> onStep) { onStep_ = std::move(onStep); }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    std::function<void(bool)> onStep_;
};

// A static text whose colour is a COLORREF value (0x00BBGGRR), applied when it is drawn.
class CStateText : public QLabel {
public:
    explicit CStateText(QWidget* parent = nullptr);
    void SetColour(unsigned colorref);
    unsigned Colour() const { return colour_; }

private:
    unsigned colour_ = 0;
};

QColor ColorFromColorref(unsigned colorref);

// The face every dialog font asks for (fontconfig substitutes an installed sans face).
inline constexpr const char* kDialogFontFace = "Microsoft Sans Serif";

// A font of height h and average character width w in pixels, normal or bold.
QFont MakeFont(int height, int width, bool bold);

}  // namespace app
