// CFreqEdit: the main dialog's frequency box. It handles none of the user's three actions itself
// but reports them to its owner: the mouse wheel steps the frequency, Enter applies the typed
// text, and a click marks the start of typing (so that the owner stops rewriting the box while
// the user edits). It keeps no state of its own beyond the receiver.
#pragma once

#include <QLineEdit>

// The owner's messages, with the window-message numbers the rest of the program knows them by.
// Both are sent: a direct call on the receiver, made on the user-interface thread during the
// event that caused it.
inline constexpr unsigned WM_APPLY_FREQUENCY = 0x498;
inline constexpr unsigned WM_FREQ_EDIT_BEGIN = 0x4b9;

// Implemented by the owner of the frequency box (the main dialog).
class IFreqEditReceiver {
public:
    virtual ~IFreqEditReceiver() = default;
    // WM_APPLY_FREQUENCY. direction > 0: one step up, < 0: one step down, 0: apply the typed
    // frequency without stepping. From the wheel it is the wheel delta (one notch is +120 away
    // from the user, -120 towards the user; several notches arrive as one delta).
    virtual void OnApplyFrequency(int direction) = 0;
    // WM_FREQ_EDIT_BEGIN: the user clicked into the box, every time, also while already editing.
    virtual void OnFreqEditBegin() = 0;
};

class CFreqEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFreqEdit(QWidget* parent = nullptr);

    // Where the messages go; nullptr (the default) sends nothing.
    void SetReceiver(IFreqEditReceiver* receiver) { receiver_ = receiver; }
    IFreqEditReceiver* Receiver() const { return receiver_; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    IFreqEditReceiver* receiver_ = nullptr;
};
