/*
 * Keeps the cell texts of a list in one flat sequence, row after row, and serves them to the view
 * with titles, alignment and colours. The row count is not stored but derived from the number of
 * texts, so each append must add whole rows. Methods that change texts or colours also send the
 * matching model signal, without which the view would go on showing the old state.
 */
#include "ui/mode_list_model.h"

#include <algorithm>

CModeListModel::CModeListModel(const ui::ModeListLayout& layout, QObject* parent)
    : QAbstractTableModel(parent), columns_(static_cast<int>(layout.columns.size())) {
    for (const ui::ModeListColumn& column : layout.columns) titles_.push_back(QString::fromLatin1(column.title));
}

int CModeListModel::rowCount(const QModelIndex& parent) const {
    // With 4 columns, 12 stored texts make 3 rows. A valid parent is a cell, and cells of a table
    // have no children.
    return parent.isValid() ? 0 : static_cast<int>(cells_.size() / static_cast<std::size_t>(columns_));
}

int CModeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant CModeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !HasCell(index.row(), index.column())) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cells_[Offset(index.row(), index.column())];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case Qt::BackgroundRole:
            // One test covers both colours, because SetRowColours sets them together.
            if (evenColour_) return index.row() % 2 == 0 ? *evenColour_ : *oddColour_;
            return {};
        case Qt::ForegroundRole:
            if (evenColour_) return QColor(Qt::black);
            return {};
        default:
            return {};
    }
}

QVariant CModeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
    if (role == Qt::DisplayRole) return titles_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags CModeListModel::flags(const QModelIndex& index) const {
    // Editing goes through the list's own edit box, never through the view's delegates.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CModeListModel::AppendRows(const std::vector<ui::RowCells>& rows) {
    if (rows.empty()) return;
    const int first = rowCount();
    // Qt takes the last row as inclusive: 2 rows added to 3 are announced as 3 to 4. An empty
    // batch would give a last row before the first, hence the early return.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    cells_.reserve(cells_.size() + rows.size() * static_cast<std::size_t>(columns_));
    for (const ui::RowCells& row : rows) {
        for (int c = 0; c < columns_; ++c) {
            const std::size_t i = static_cast<std::size_t>(c);
            if (i < row.size() && row[i]) {
                cells_.push_back(QString::fromUtf8(row[i]->data(), static_cast<qsizetype>(row[i]->size())));
            } else {
                // An unset or absent cell still takes its place as an empty text; skipping it
                // would shift every later cell one column to the left.
                cells_.emplace_back();
            }
        }
    }
    endInsertRows();
}

bool CModeListModel::WriteRow(int row, const ui::RowCells& cells) {
    if (!HasCell(row, 0)) return false;
    // Tracks the span of columns written: with cells 2 and 5 set, one signal covers 2 to 5. If
    // none is set, last stays -1 and nothing is signalled, yet the result is true because the row
    // exists.
    int first = columns_, last = -1;
    const int n = std::min(columns_, static_cast<int>(cells.size()));
    for (int c = 0; c < n; ++c) {
        const ui::CellText& text = cells[static_cast<std::size_t>(c)];
        if (!text) continue;
        cells_[Offset(row, c)] = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
        first = std::min(first, c);
        last = c;
    }
    if (last >= 0) emit dataChanged(index(row, first), index(row, last), {Qt::DisplayRole});
    return true;
}

bool CModeListModel::SetCell(int row, int column, const QString& text) {
    if (!HasCell(row, column)) return false;
    cells_[Offset(row, column)] = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

QString CModeListModel::Cell(int row, int column) const {
    return HasCell(row, column) ? cells_[Offset(row, column)] : QString();
}

// The column needs its own bound: in a flat sequence, one column past the end of a row would land
// on the first cell of the next.
bool CModeListModel::HasCell(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < columns_;
}

void CModeListModel::Clear() {
    // The reset makes the view drop its indexes and selection; titles and row colours remain.
    beginResetModel();
    cells_.clear();
    endResetModel();
}

void CModeListModel::SetRowColours(const QColor& even, const QColor& odd) {
    evenColour_ = even;
    oddColour_ = odd;
    // Without rows there is no last cell to name in the signal; rows added later pick up the
    // colours through data().
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columns_ - 1), {Qt::BackgroundRole});
}
