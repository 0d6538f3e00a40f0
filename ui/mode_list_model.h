// The cells of one per-mode list: a table of texts under the list's column titles. The list only
// ever shows and edits texts, so that is all the model keeps. Rows are appended in batches, one
// insertion for the whole batch, so that a refresh that brings thousands of rows costs the view
// one layout, not one per row.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "ui/mode_list_cells.h"
#include "ui/mode_list_layout.h"

class CModeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CModeListModel(const ui::ModeListLayout& layout, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends the rows after the last one; a cell left unwritten is empty.
    void AppendRows(const std::vector<ui::RowCells>& rows);
    // Writes the cells that are set into an existing row; false (and no change) for a row that
    // does not exist.
    bool WriteRow(int row, const ui::RowCells& cells);
    // Writes one cell; false (and no change) for a cell that does not exist.
    bool SetCell(int row, int column, const QString& text);
    // The cell's text; empty for a cell that does not exist.
    QString Cell(int row, int column) const;
    bool HasCell(int row, int column) const;
    void Clear();

    // Row backgrounds by row parity, with black text; none (the view's own colours) by default.
    void SetRowColours(const QColor& even, const QColor& odd);

private:
    std::size_t Offset(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }

    const int columns_;
    std::vector<QString> titles_;
    std::vector<QString> cells_;  // row after row, columns_ texts each
    std::optional<QColor> evenColour_;
    std::optional<QColor> oddColour_;
};
