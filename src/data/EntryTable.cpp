#include "data/EntryTable.h"

#include <algorithm>
#include <utility>

#include "data/Errors.h"

namespace vorla {

namespace {

[[noreturn]] void RaiseIndex(const char* operation, const char* what, int index) {
    throw GridIndexError(std::string(operation) + ": " + what + " " + std::to_string(index) + " is out of range");
}
}  // namespace

EntryTable::EntryTable() : widths_(1, 0) {
    columns_.emplace_back(1);
}

EntryTable::UpdateScope::UpdateScope(EntryTable& table) : table_(table) {
    if (table_.updateDepth_++ == 0 && table_.observer_ != nullptr) table_.observer_->BeginReset();
}

EntryTable::UpdateScope::~UpdateScope() {
    if (--table_.updateDepth_ == 0 && table_.observer_ != nullptr) table_.observer_->EndReset();
}

EntryTable::CellBatch::CellBatch(EntryTable& table) : table_(table) {
    if (table_.cellBatchDepth_++ == 0) table_.cellBatchArea_ = {0, 0, -1, -1};
}

EntryTable::CellBatch::~CellBatch() {
    if (--table_.cellBatchDepth_ != 0) return;
    const GridRect area = table_.cellBatchArea_;
    if (area.Right < area.Left || table_.updateDepth_ != 0 || table_.observer_ == nullptr) return;
    // Rows may have gone meanwhile; report only what still exists.
    const int lastRow = std::min(area.Bottom, table_.rowCount_ - 1);
    const int lastColumn = std::min(area.Right, table_.ColCount() - 1);
    if (lastRow >= area.Top && lastColumn >= area.Left) {
        table_.observer_->CellsChanged(area.Left, area.Top, lastColumn, lastRow);
    }
}

void EntryTable::NotifyCellChanged(int column, int row) {
    if (updateDepth_ != 0 || observer_ == nullptr) return;
    if (cellBatchDepth_ == 0) {
        observer_->CellChanged(column, row);
        return;
    }
    GridRect& area = cellBatchArea_;
    if (area.Right < area.Left) {
        area = {column, row, column, row};
        return;
    }
    area.Left = std::min(area.Left, column);
    area.Top = std::min(area.Top, row);
    area.Right = std::max(area.Right, column);
    area.Bottom = std::max(area.Bottom, row);
}

void EntryTable::BeginShapeChange() {
    if (updateDepth_ == 0 && observer_ != nullptr) observer_->BeginReset();
}

void EntryTable::EndShapeChange() {
    if (updateDepth_ == 0 && observer_ != nullptr) observer_->EndReset();
}

void EntryTable::CheckRow(int row, const char* operation) const {
    if (row < 0 || row >= rowCount_) RaiseIndex(operation, "row", row);
}

void EntryTable::CheckColumn(int column, const char* operation) const {
    if (column < 0 || column >= ColCount()) RaiseIndex(operation, "column", column);
}

void EntryTable::ClampCurrentCell() {
    if (currentRow_ >= rowCount_) currentRow_ = rowCount_ - 1;
    if (currentCol_ >= ColCount()) currentCol_ = ColCount() - 1;
}

void EntryTable::RaiseClick() {
    if (onClick_) onClick_();
}

void EntryTable::Clear() {
    UpdateScope batch(*this);
    SetFixedCols(0);
    SetFixedRows(0);
    SetColCount(0);
    SetRowCount(0);
    SetDefaultColWidth(0);
    columns_[0][0] = CellText();
    keptBytes_.clear();
}

void EntryTable::SetColCount(int count) {
    if (count < 1) count = 1;
    if (count == ColCount()) return;
    BeginShapeChange();
    if (count <= fixedCols_) fixedCols_ = count - 1;
    columns_.resize(static_cast<std::size_t>(count));
    for (auto& column : columns_) column.resize(static_cast<std::size_t>(rowCount_));
    columns_.shrink_to_fit();
    widths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
    ClampCurrentCell();
    EndShapeChange();
}

void EntryTable::SetRowCount(int count) {
    if (count < 1) count = 1;
    if (count == rowCount_) return;
    BeginShapeChange();
    if (count <= fixedRows_) fixedRows_ = count - 1;
    for (auto& column : columns_) {
        column.resize(static_cast<std::size_t>(count));
        // A table that shrinks (a cleared million-row file) gives its memory back.
        if (count < rowCount_) column.shrink_to_fit();
    }
    rowCount_ = count;
    ClampCurrentCell();
    EndShapeChange();
}

void EntryTable::SetFixedCols(int value) {
    if (value < 0 || value >= ColCount()) {
        throw GridIndexError("Fixed column count " + std::to_string(value) + " must be less than the column count " +
                             std::to_string(ColCount()));
    }
    if (value == fixedCols_) return;
    BeginShapeChange();
    fixedCols_ = value;
    currentCol_ = fixedCols_;
    currentRow_ = fixedRows_;
    EndShapeChange();
}

void EntryTable::SetFixedRows(int value) {
    if (value < 0 || value >= rowCount_) {
        throw GridIndexError("Fixed row count " + std::to_string(value) + " must be less than the row count " +
                             std::to_string(rowCount_));
    }
    if (value == fixedRows_) return;
    BeginShapeChange();
    fixedRows_ = value;
    currentCol_ = fixedCols_;
    currentRow_ = fixedRows_;
    EndShapeChange();
}

void EntryTable::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    for (int column = 0; column < ColCount(); ++column) {
        if (widths_[static_cast<std::size_t>(column)] == width) continue;
        widths_[static_cast<std::size_t>(column)] = width;
        if (updateDepth_ == 0 && observer_ != nullptr) observer_->ColumnWidthChanged(column);
    }
}

void EntryTable::SetColWidth(int column, int width) {
    CheckColumn(column, "Set column width");
    widths_[static_cast<std::size_t>(column)] = width;
    if (updateDepth_ == 0 && observer_ != nullptr) observer_->ColumnWidthChanged(column);
}

int EntryTable::ColWidth(int column) const {
    CheckColumn(column, "Column width");
    return widths_[static_cast<std::size_t>(column)];
}

CellText& EntryTable::CellAt(int column, int row, const char* operation) {
    CheckColumn(column, operation);
    CheckRow(row, operation);
    return columns_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

void EntryTable::SetCell(int column, int row, std::string_view text) {
    CellAt(column, row, "Write cell") = CellText(text);
    NotifyCellChanged(column, row);
}

const char* EntryTable::KeepBytes(std::unique_ptr<char[]> bytes) {
    keptBytes_.push_back(std::move(bytes));
    return keptBytes_.back().get();
}

void EntryTable::SetCellBorrowed(int column, int row, std::string_view keptText) {
    CellAt(column, row, "Write cell") = CellText::Borrow(keptText);
    NotifyCellChanged(column, row);
}

void EntryTable::SetCurrentRow(int row) {
    if (row == currentRow_) return;
    CheckRow(row, "Set current row");
    currentRow_ = row;
    if (updateDepth_ == 0 && observer_ != nullptr) observer_->CurrentCellChanged(currentCol_, currentRow_);
    RaiseClick();
}

void EntryTable::SelectCellByUser(int column, int row) {
    CheckColumn(column, "Select cell");
    CheckRow(row, "Select cell");
    if (column < fixedCols_) RaiseIndex("Select cell", "fixed column", column);
    if (row < fixedRows_) RaiseIndex("Select cell", "fixed row", row);
    if (column != currentCol_ || row != currentRow_) {
        currentCol_ = column;
        currentRow_ = row;
        if (updateDepth_ == 0 && observer_ != nullptr) observer_->CurrentCellChanged(currentCol_, currentRow_);
    }
    RaiseClick();
}

void EntryTable::AppendRow() {
    InsertRow(rowCount_);
}

void EntryTable::InsertRow(int row, std::vector<CellText> cells) {
    if (row < fixedRows_ || row > rowCount_) RaiseIndex("Insert row", "row", row);
    const bool notify = updateDepth_ == 0 && observer_ != nullptr;
    if (notify) observer_->BeginInsertRow(row);
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        auto& cellsOfColumn = columns_[column];
        CellText cell = column < cells.size() ? std::move(cells[column]) : CellText();
        cellsOfColumn.insert(cellsOfColumn.begin() + row, std::move(cell));
    }
    ++rowCount_;
    if (notify) observer_->EndInsertRow();
}

void EntryTable::SwapRows(int rowA, int rowB) {
    CheckRow(rowA, "Swap rows");
    CheckRow(rowB, "Swap rows");
    if (rowA == rowB) return;
    for (auto& column : columns_) {
        std::swap(column[static_cast<std::size_t>(rowA)], column[static_cast<std::size_t>(rowB)]);
    }
    if (updateDepth_ == 0 && observer_ != nullptr) observer_->RowsSwapped(rowA, rowB);
}

void EntryTable::RemoveRow(int row) {
    TakeRow(row);
}

std::vector<CellText> EntryTable::TakeRow(int row) {
    CheckRow(row, "Remove row");
    if (rowCount_ - 1 <= fixedRows_) RaiseIndex("Remove row", "last non-fixed row", row);
    const bool notify = updateDepth_ == 0 && observer_ != nullptr;
    if (notify) observer_->BeginRemoveRow(row);
    std::vector<CellText> removed;
    removed.reserve(columns_.size());
    for (auto& column : columns_) {
        removed.push_back(std::move(column[static_cast<std::size_t>(row)]));
        column.erase(column.begin() + row);
    }
    --rowCount_;
    const bool currentMoved = currentRow_ >= rowCount_;
    ClampCurrentCell();
    if (notify) {
        observer_->EndRemoveRow();
        if (currentMoved) observer_->CurrentCellChanged(currentCol_, currentRow_);
    }
    return removed;
}

void EntryTable::SwapCell(int column, int row, CellText& other) {
    std::swap(CellAt(column, row, "Swap cell"), other);
    NotifyCellChanged(column, row);
}

void EntryTable::SwapEntries(EntryTable& other) {
    BeginShapeChange();
    std::swap(columns_, other.columns_);
    std::swap(keptBytes_, other.keptBytes_);
    std::swap(rowCount_, other.rowCount_);
    std::swap(fixedRows_, other.fixedRows_);
    std::swap(fixedCols_, other.fixedCols_);
    for (EntryTable* table : {this, &other}) {
        table->widths_.resize(table->columns_.size(), table->defaultColWidth_);
        table->currentCol_ = table->fixedCols_;
        table->currentRow_ = table->fixedRows_;
    }
    EndShapeChange();
}

void EntryTable::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (observer_ != nullptr) observer_->EnabledChanged(enabled);
}

}  // namespace vorla
