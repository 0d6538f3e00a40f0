// The six per-mode result lists of the main dialog, one family: a table view over a model of cell
// texts, filled by the result refresh through AddRow / AddRows (and UpdateRow for TETRA calls and
// aircraft). The lists differ only in their layout (ui/mode_list_layout.h), their row record and
// the cell rules of that record (ui/mode_list_cells.h); the TETRA list also reports the voice id
// of a clicked row. A double click on an editable cell opens the list's edit box over it; the
// edited text changes only the cell on the screen.
#pragma once

#include <QColor>
#include <QTableView>
#include <optional>
#include <span>
#include <vector>

#include "ui/cell_editors.h"
#include "ui/mode_list_cells.h"
#include "ui/mode_list_layout.h"
#include "ui/mode_list_model.h"
#include "ui/mode_list_rows.h"

// The message that a click on the TETRA list posts to the main window, with the window-message
// number the rest of the program knows it by. Posted: a queued call carrying the voice id, run on
// the user-interface thread after the click's event has been handled.
inline constexpr unsigned WM_SELECT_VOICE_ID = 0x466;

// Implemented by the main window.
class IVoiceIdReceiver {
public:
    virtual ~IVoiceIdReceiver() = default;
    // WM_SELECT_VOICE_ID: the voice id the user selected (0 for none).
    virtual void OnSelectVoiceId(int voiceId) = 0;
};

// What the six lists share: the view, its model, the editors and the row counter.
class CModeListCtrl : public QTableView, private ICellEditReceiver {
    Q_OBJECT
public:
    const ui::ModeListLayout& Layout() const { return layout_; }
    const CModeListModel& Model() const { return *model_; }

    // Creates the editors (hidden) and sets the row colours of the lists that alternate them.
    // Called once by the owner after creating the list; a second call changes nothing.
    void InitList();

    // The number of rows appended, which is the row number the next AddRow uses.
    int RowCounter() const { return rowCounter_; }
    // Deletes every row and sets the row counter back to 0; an edit in progress is abandoned.
    void DeleteAllItems();

    // Opens the edit box over the cell, scrolling horizontally first where the cell lies outside
    // the visible width. Nothing for a cell that does not exist or before InitList.
    void EditCell(int row, int column);
    // The cell last chosen for editing (by a double click or EditCell); -1 before the first.
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }

    CCellEditBox* EditBox() const { return editBox_; }
    CCellComboBox* ComboBox() const { return comboBox_; }

protected:
    CModeListCtrl(const ui::ModeListLayout& layout, QWidget* parent);

    void AppendRows(const std::vector<ui::RowCells>& rows);
    // Rewrites the cells that are set on an existing row; nothing for a row that does not exist.
    void RewriteRow(int row, const ui::RowCells& cells);

    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnCellEditEnd() override;
    void OnCellEditCancel() override;
    // Starting to drag a column border ends the edit, keeping the typed text.
    void OnSectionResized();
    void ScrollHorizontally(int dx);

    const ui::ModeListLayout& layout_;
    CModeListModel* const model_;  // a child: it outlives the view's use of it
    CCellEditBox* editBox_ = nullptr;
    CCellComboBox* comboBox_ = nullptr;
    int editRow_ = -1;
    int editColumn_ = -1;
    bool editing_ = false;  // the edit box is open over (editRow_, editColumn_)
    int rowCounter_ = 0;
    // The background of the space below the rows, once InitList has set the row colours.
    std::optional<QColor> emptyColour_;
};

// Each row record belongs to one list, and that list's layout.
template <typename Row>
inline constexpr const ui::ModeListLayout* kLayoutOfRow = nullptr;
template <> inline constexpr const ui::ModeListLayout* kLayoutOfRow<DmrRow> = &ui::kDmrListLayout;
template <> inline constexpr const ui::ModeListLayout* kLayoutOfRow<TetraRow> = &ui::kTetraListLayout;
template <> inline constexpr const ui::ModeListLayout* kLayoutOfRow<MptRow> = &ui::kMptListLayout;
template <> inline constexpr const ui::ModeListLayout* kLayoutOfRow<AcarsRow> = &ui::kAcarsListLayout;
template <> inline constexpr const ui::ModeListLayout* kLayoutOfRow<PocsagRow> = &ui::kPocsagListLayout;
template <> inline constexpr const ui::ModeListLayout* kLayoutOfRow<AdsbRow> = &ui::kAdsbListLayout;

// The records whose lists rewrite rows in place (TETRA calls and aircraft).
template <typename Row>
concept UpdatableRow = requires(const Row& row) { ui::UpdateRowCells(row); };

// The list of one record type, with its row operations.
template <typename Row>
class CModeListOf : public CModeListCtrl {
public:
    using RowRecord = Row;

    explicit CModeListOf(QWidget* parent = nullptr) : CModeListCtrl(*kLayoutOfRow<Row>, parent) {}

    // Appends one row at the row counter and counts it.
    void AddRow(const Row& row) { AddRows(std::span<const Row>(&row, 1)); }
    // Appends the rows in order in one insertion, the first at the row counter.
    void AddRows(std::span<const Row> rows) {
        std::vector<ui::RowCells> cells;
        cells.reserve(rows.size());
        int counter = RowCounter();
        for (const Row& row : rows) cells.push_back(ui::AddRowCells(row, counter++));
        AppendRows(cells);
    }
    // Rewrites the cells of an existing row by the update rules; the row counter is unchanged and
    // a row that does not exist changes nothing.
    void UpdateRow(int row, const Row& record)
        requires UpdatableRow<Row>
    {
        RewriteRow(row, ui::UpdateRowCells(record));
    }
};

using CDMRModeListCtrl = CModeListOf<DmrRow>;
using CMptModeListCtrl = CModeListOf<MptRow>;
using CACARSModeListCtrl = CModeListOf<AcarsRow>;
using CPocsagListCtrl = CModeListOf<PocsagRow>;
using CADSBListCtrl = CModeListOf<AdsbRow>;

// The TETRA list also selects a voice id: a click on a row reads its "Voice ID" cell and posts
// that number to the main window.
class CTetraModeListCtrl : public CModeListOf<TetraRow> {
public:
    using CModeListOf::CModeListOf;

    // Where a click's voice id goes; nullptr (the default) posts nothing.
    void SetVoiceIdReceiver(IVoiceIdReceiver* receiver) { voiceIdReceiver_ = receiver; }
    // The voice id most recently selected by a click; -1 before the first.
    int VoiceId() const { return voiceId_; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void OnClick(const QPoint& position);

    IVoiceIdReceiver* voiceIdReceiver_ = nullptr;
    int voiceId_ = -1;
};
