#include "ui/mode_list_ctrl.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

#include "ui/control_ids.h"

namespace {

// The edit box stops this many pixels short of the list's right edge, clear of the frame.
constexpr int kEditBoxRightGap = 4;
// The editors wait, hidden, at this rectangle until an edit places them over a cell.
const QRect kEditorParking(1, 1, 1, 1);

QColor ColourOf(const ui::RowRgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// Shows a cell's whole text as a tip while the mouse rests on a cell too narrow for it.
class LabelTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (e->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(e, view, option, index);
        if (sizeHint(option, index).width() > option.rect.width()) {
            QToolTip::showText(e->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                               option.rect);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
};

}  // namespace

CModeListCtrl::CModeListCtrl(const ui::ModeListLayout& layout, QWidget* parent)
    : QTableView(parent), layout_(layout), model_(new CModeListModel(layout, this)) {
    ui::AssignControlId(*this, layout.windowId);
    setModel(model_);
    setItemDelegate(new LabelTipDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Pixel scrolling, so that an edit can bring a cell exactly into view.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    header->setMinimumSectionSize(ui::kMinimumColumnWidth);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(layout.movableColumns);
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        setColumnWidth(static_cast<int>(c), layout.columns[c].width);
    connect(header, &QHeaderView::sectionResized, this, [this] { OnSectionResized(); });
}

void CModeListCtrl::InitList() {
    if (editBox_) return;
    editBox_ = new CCellEditBox(viewport());
    comboBox_ = new CCellComboBox(viewport());
    for (QWidget* editor : {static_cast<QWidget*>(editBox_), static_cast<QWidget*>(comboBox_)})
        editor->setGeometry(kEditorParking);
    editBox_->SetReceiver(this);
    comboBox_->SetReceiver(this);
    if (layout_.alternatingColours) {
        model_->SetRowColours(ColourOf(ui::kEvenRowRgb), ColourOf(ui::kOddRowRgb));
        emptyColour_ = ColourOf(ui::kOddRowRgb);
        viewport()->update();
    }
}

void CModeListCtrl::DeleteAllItems() {
    if (editBox_) editBox_->CancelEdit();  // the cell under the box is going away
    model_->Clear();
    rowCounter_ = 0;
}

void CModeListCtrl::AppendRows(const std::vector<ui::RowCells>& rows) {
    model_->AppendRows(rows);
    rowCounter_ += static_cast<int>(rows.size());
}

void CModeListCtrl::RewriteRow(int row, const ui::RowCells& cells) { model_->WriteRow(row, cells); }

void CModeListCtrl::EditCell(int row, int column) {
    if (!editBox_ || !model_->HasCell(row, column)) return;
    editBox_->EndEdit();  // an edit still open elsewhere keeps what was typed
    editRow_ = row;
    editColumn_ = column;
    const QString text = model_->Cell(row, column);

    executeDelayedItemsLayout();  // the scroll range must know every column
    const QModelIndex index = model_->index(row, column);
    const int clientWidth = viewport()->width();
    QRect cell = visualRect(index);
    const int cellRight = cell.x() + cell.width();
    if (cellRight > clientWidth) {
        // Bring the right edge into view, or the left edge when the cell is wider than the list.
        ScrollHorizontally(cell.width() > clientWidth ? cell.x() : cellRight - clientWidth);
        cell = visualRect(index);
    }
    if (cell.x() < 0) {
        ScrollHorizontally(cell.x());
        cell = visualRect(index);
    }
    // Over the cell, clear of the right edge, one pixel taller above and below.
    const int right = std::min(cell.x() + cell.width(), clientWidth - kEditBoxRightGap);
    editBox_->setGeometry(cell.x(), cell.y() - 1, std::max(1, right - cell.x()), cell.height() + 2);
    editBox_->show();
    editBox_->setText(text);
    editBox_->setFocus(Qt::OtherFocusReason);
    editBox_->selectAll();  // leaves the caret at the end, in view
    editing_ = true;
}

void CModeListCtrl::ScrollHorizontally(int dx) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + dx);
}

void CModeListCtrl::OnCellEditEnd() {
    if (!editing_) return;
    editing_ = false;
    model_->SetCell(editRow_, editColumn_, editBox_->text());
}

void CModeListCtrl::OnCellEditCancel() { editing_ = false; }

void CModeListCtrl::OnSectionResized() {
    if (editBox_) editBox_->EndEdit();
    if (comboBox_) comboBox_->EndEdit();
}

void CModeListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton) return;
    // Below the rows there is no cell, and nothing to edit.
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid() && layout_.IsEditable(index.column())) EditCell(index.row(), index.column());
}

void CModeListCtrl::paintEvent(QPaintEvent* e) {
    if (emptyColour_) {
        QPainter painter(viewport());
        painter.fillRect(e->rect(), *emptyColour_);
    }
    QTableView::paintEvent(e);
}

void CTetraModeListCtrl::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) OnClick(e->position().toPoint());
}

void CTetraModeListCtrl::OnClick(const QPoint& position) {
    // Empty space below the rows reads as an empty cell: voice id 0.
    const QModelIndex index = indexAt(position);
    const QString text = index.isValid() ? Model().Cell(index.row(), ui::tetra_col::VoiceId) : QString();
    voiceId_ = ui::VoiceIdFromText(text.toStdString());
    viewport()->update();
    // Posted: the main window hears of it after this click has been handled. The receiver is read
    // when the call runs, so a receiver taken away meanwhile hears nothing.
    const int voiceId = voiceId_;
    QMetaObject::invokeMethod(
        this,
        [this, voiceId] {
            if (voiceIdReceiver_) voiceIdReceiver_->OnSelectVoiceId(voiceId);
        },
        Qt::QueuedConnection);
}
