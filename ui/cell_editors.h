// The two small editors a result list places over one of its cells: CCellEditBox, a one-line
// text box, and CCellComboBox, a drop-down list of fixed choices. An editor knows nothing about
// the list; when the user finishes it tells its receiver (the list) and hides itself, and the
// list copies the editor's text into the cell.
#pragma once

#include <QComboBox>
#include <QLineEdit>

// The receiver's message, with the window-message number the rest of the program knows it by.
// It is sent: a direct call on the receiver, during the event that ended the edit.
inline constexpr unsigned WM_CELL_EDIT_END = 0x465;

namespace ui {
// The editors' ids among the list's own child controls.
inline constexpr int kCellEditBoxId = 1000;
inline constexpr int kCellComboBoxId = 1001;
}  // namespace ui

// Implemented by the owner of the editors (a result list).
class ICellEditReceiver {
public:
    virtual ~ICellEditReceiver() = default;
    // WM_CELL_EDIT_END: the user finished; the editor's text is the cell's new text.
    virtual void OnCellEditEnd() = 0;
    // Escape: the edit is abandoned and the cell keeps the text it had.
    virtual void OnCellEditCancel() = 0;
};

// What both editors share: Enter ends the edit and Escape abandons it, both keys consumed so that
// neither the list nor the dialog sees them (no default button fires, no window closes); a focus
// loss ends the edit too. Ending an edit tells the receiver and hides the editor, once: an editor
// that is already hidden has no edit to end (hiding a focused editor moves the focus away, and
// that focus loss must not end the edit a second time).
template <typename Widget>
class CCellEditor : public Widget {
public:
    void SetReceiver(ICellEditReceiver* receiver) { receiver_ = receiver; }
    // Tells the receiver the edit ended and hides; nothing when already hidden.
    void EndEdit();
    // Tells the receiver the edit was abandoned and hides; nothing when already hidden.
    void CancelEdit();

protected:
    explicit CCellEditor(QWidget* parent);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    ICellEditReceiver* receiver_ = nullptr;
};

class CCellEditBox : public CCellEditor<QLineEdit> {
    Q_OBJECT
public:
    // Created hidden, with the editor's own font, id 1000.
    explicit CCellEditBox(QWidget* parent = nullptr);
};

class CCellComboBox : public CCellEditor<QComboBox> {
    Q_OBJECT
public:
    // Created hidden, with its own font and the seven items "Text 1" to "Text 7", id 1001.
    explicit CCellComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
