#include "ui/cell_editors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>

#include "ui/control_ids.h"

namespace {

// Both editors' fonts are 14 pixels high. Where the face is not installed the style hint picks
// a font of the same kind.
constexpr int kEditorFontPixels = 14;
constexpr int kEditBoxWeight = 900;  // black
constexpr int kComboBoxWeight = 500;  // medium

QFont EditBoxFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(kEditorFontPixels);
    font.setWeight(QFont::Weight(kEditBoxWeight));
    font.setItalic(true);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont ComboBoxFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kEditorFontPixels);
    font.setWeight(QFont::Weight(kComboBoxWeight));
    font.setItalic(false);
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    return font;
}

constexpr int kComboItemCount = 7;  // "Text 1" .. "Text 7"

bool IsEnterKey(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }
bool IsEditorKey(const QKeyEvent& e) { return IsEnterKey(e) || e.key() == Qt::Key_Escape; }

// Whether the widget is the editor or lies inside it, its own popups included (they are windows
// of their own, parented to the editor).
bool WithinEditor(const QWidget& editor, const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == &editor) return true;
    return false;
}

// A focus loss ends the edit, except the ones a popup of the editor's own causes (its context
// menu, the combo box's drop-down list): the editor still has the user's attention then.
bool EndsEdit(const QWidget& editor, const QFocusEvent& e) {
    return e.reason() != Qt::PopupFocusReason && !WithinEditor(editor, QApplication::focusWidget());
}

void PrepareEditor(QWidget& editor, int id, const QFont& font) {
    ui::AssignControlId(editor, id);
    editor.setFont(font);
    editor.hide();
}

}  // namespace

template <typename Widget>
CCellEditor<Widget>::CCellEditor(QWidget* parent) : Widget(parent) {}

template <typename Widget>
void CCellEditor<Widget>::EndEdit() {
    if (this->isHidden()) return;
    if (receiver_) receiver_->OnCellEditEnd();
    this->hide();
}

template <typename Widget>
void CCellEditor<Widget>::CancelEdit() {
    if (this->isHidden()) return;
    if (receiver_) receiver_->OnCellEditCancel();
    this->hide();
}

template <typename Widget>
bool CCellEditor<Widget>::event(QEvent* e) {
    // The editor's keys are claimed at the shortcut stage too, so that no shortcut of the window
    // (a default button, an action on Return or Escape) takes them before the key press arrives.
    if (e->type() == QEvent::ShortcutOverride && IsEditorKey(*static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    return Widget::event(e);
}

template <typename Widget>
void CCellEditor<Widget>::keyPressEvent(QKeyEvent* e) {
    if (!IsEditorKey(*e)) {
        Widget::keyPressEvent(e);
        return;
    }
    e->accept();
    if (IsEnterKey(*e)) {
        EndEdit();
    } else {
        CancelEdit();
    }
}

template <typename Widget>
void CCellEditor<Widget>::focusOutEvent(QFocusEvent* e) {
    Widget::focusOutEvent(e);
    if (EndsEdit(*this, *e)) EndEdit();
}

template class CCellEditor<QLineEdit>;
template class CCellEditor<QComboBox>;

CCellEditBox::CCellEditBox(QWidget* parent) : CCellEditor(parent) {
    PrepareEditor(*this, ui::kCellEditBoxId, EditBoxFont());
}

CCellComboBox::CCellComboBox(QWidget* parent) : CCellEditor(parent) {
    PrepareEditor(*this, ui::kCellComboBoxId, ComboBoxFont());
    for (int i = 1; i <= kComboItemCount; ++i) addItem(QStringLiteral("Text %1").arg(i));
    // Choosing an item from the drop-down list ends the edit.
    connect(this, &QComboBox::activated, this, [this] { EndEdit(); });
}

void CCellComboBox::keyPressEvent(QKeyEvent* e) {
    // The down-arrow key opens the list rather than stepping to the next item; F4 does nothing.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier) {
        e->accept();
        showPopup();
        return;
    }
    if (e->key() == Qt::Key_F4) {
        e->accept();
        return;
    }
    CCellEditor::keyPressEvent(e);
}
