/*
 * Stores the grid's cells column by column in blocks of 256 rows. A null block means that its
 * cells still come from the attached image, or are empty where the image does not reach. Reading
 * such a cell builds the block only when the cell has to be decoded; a write builds it first.
 * Inserting or removing a row stores all image cells before anything moves, because the image
 * finds its entries by row number. Between calls each column holds as many block pointers as the
 * row count needs. The two nesting depths decide whether the observer hears of single cells, one
 * rectangle or a reset.
 */
#include "data/EntryTable.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "data/Errors.h"

namespace vorla {

namespace {

// A typical message is "Write cell: row 12 is out of range".
[[noreturn]] void RaiseIndex(const char* operation, const char* what, int index) {
    throw GridIndexError(std::string(operation) + ": " + what + " " + std::to_string(index) + " is out of range");
}
}  // namespace

// One column with one null block matches the initial row count of 1, so Cell can index the block
// list without checking its length.
EntryTable::EntryTable() {
    columns_.emplace_back();
    columns_.back().blocks.resize(1);
}

EntryTable::UpdateScope::UpdateScope(EntryTable& table) : table_(table) {
    // Only the outermost scope opens the reset. While the depth is above 0, shape changes and cell
    // writes send nothing of their own, because the reset covers them.
    if (table_.updateDepth_++ == 0 && table_.observer_ != nullptr) table_.observer_->BeginReset();
}

EntryTable::UpdateScope::~UpdateScope() {
    if (--table_.updateDepth_ == 0 && table_.observer_ != nullptr) table_.observer_->EndReset();
}

EntryTable::CellBatch::CellBatch(EntryTable& table) : table_(table) {
    // Right below Left marks an area that holds no cell yet. A nested batch leaves the area of the
    // outer one alone.
    if (table_.cellBatchDepth_++ == 0) table_.cellBatchArea_ = {0, 0, -1, -1};
}

EntryTable::CellBatch::~CellBatch() {
    if (--table_.cellBatchDepth_ != 0) return;
    const GridRect area = table_.cellBatchArea_;
    // Inside an UpdateScope the coming EndReset covers the changes, so the rectangle is dropped.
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
    // The first cell sets the rectangle and later ones stretch it: writes at column 2, row 5 and
    // at column 4, row 3 report columns 2 to 4 and rows 3 to 5, unchanged cells included.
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

void EntryTable::Clear() {
    UpdateScope batch(*this);
    SetFixedCols(0);
    SetFixedRows(0);
    SetColCount(0);
    SetRowCount(0);
    // Cells go before the image and the kept buffers, because they may point into the bytes of
    // either. The new column's single null block fits the one row that SetRowCount leaves.
    columns_.clear();
    columns_.emplace_back();
    columns_[0].blocks.resize(1);
    image_.reset();
    imageRows_ = 0;
    imageEntries_ = 0;
    imageCols_ = 0;
    keptBytes_.clear();
}

void EntryTable::SetColCount(int count) {
    if (count < 1) count = 1;
    if (count == ColCount()) return;
    BeginShapeChange();
    // At least one column stays outside the fixed ones: with 3 fixed columns, a count of 2 leaves
    // 1 fixed.
    if (count <= fixedCols_) fixedCols_ = count - 1;
    // A column that goes and comes back is empty, not the image's again.
    imageCols_ = std::min(imageCols_, count);
    const std::size_t old = columns_.size();
    columns_.resize(static_cast<std::size_t>(count));
    for (std::size_t column = old; column < columns_.size(); ++column) {
        columns_[column].blocks.resize(BlockCount(rowCount_));
    }
    columns_.shrink_to_fit();
    EndShapeChange();
}

void EntryTable::SetRowCount(int count) {
    if (count < 1) count = 1;
    if (count == rowCount_) return;
    BeginShapeChange();
    if (count <= fixedRows_) fixedRows_ = count - 1;
    // Rows cut off lose their image cells for good; otherwise a table that grows again would show
    // the file's old entries in them.
    imageRows_ = std::min(imageRows_, count - 1);
    imageEntries_ = std::min(imageEntries_, count - 1);
    // ResizeColumn compares with the old rowCount_, so the member is updated only after this loop.
    for (auto& column : columns_) ResizeColumn(column, count);
    rowCount_ = count;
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
    EndShapeChange();
}

void EntryTable::ResizeColumn(Column& column, int rows) {
    if (rows < rowCount_) {
        // Rows that come back later are empty: clear the dropped part of the last block kept.
        const std::size_t last = BlockOf(rows - 1);
        if (CellBlock& block = column.blocks[last]) {
            // Going from 600 rows to 300 keeps blocks 0 and 1 and empties rows 300 to 511 of block
            // 1; later rows go with their block in the resize below.
            const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(rowCount_),
                                                          (last + 1) << kBlockShift);
            for (std::size_t row = static_cast<std::size_t>(rows); row < end; ++row) block[row & (kBlockRows - 1)] = CellText();
        }
    }
    column.blocks.resize(BlockCount(rows));
    // A table that shrinks (a cleared million-row file) gives its memory back.
    if (rows < rowCount_) column.blocks.shrink_to_fit();
}

CellText* EntryTable::MakeBlock(int column, std::size_t block) const {
    CellBlock& cells = columns_[static_cast<std::size_t>(column)].blocks[block];
    if (!cells) cells = BlockFromImage(column, block, imageRows_);
    return cells.get();
}

// Row 0 has no entry in the image, so block 0 is filled from row 1. Rows past imageRows and
// columns from imageCols_ on stay empty. MakeBlock passes the rows still read from the image,
// ExchangeBlock the number kept from before rows moved.
EntryTable::CellBlock EntryTable::BlockFromImage(int column, std::size_t block, int imageRows) const {
    auto cells = std::make_unique<CellText[]>(kBlockRows);
    const int first = std::max(static_cast<int>(block << kBlockShift), 1);
    const int last = std::min(static_cast<int>(((block + 1) << kBlockShift) - 1), imageRows);
    if (column < imageCols_) {
        for (int row = first; row <= last; ++row) cells[SlotOf(row)] = image_->DecodeCell(column, row);
    }
    return cells;
}

// Once imageRows_ is 0, a null block would read as empty, so it is filled from the image before it
// goes in. Until then it goes in as null and its cells are read from the image again. The caller
// gets the previous block, which is null if none of its cells had been made.
void EntryTable::ExchangeBlock(int column, std::size_t block, CellBlock& other) {
    CheckColumn(column, "Exchange block");
    Column& cells = columns_[static_cast<std::size_t>(column)];
    if (block >= cells.blocks.size()) RaiseIndex("Exchange block", "block", static_cast<int>(block));
    // Rows have moved since (and back): the image's rows are where they were when it came.
    if (!other && imageRows_ == 0) other = BlockFromImage(column, block, imageEntries_);
    std::swap(cells.blocks[block], other);
    // Reporting the first and last row is enough, as the batch's rectangle spans the rows between.
    CellBatch changes(*this);
    const int first = static_cast<int>(block << kBlockShift);
    NotifyCellChanged(column, first);
    NotifyCellChanged(column, std::min(first + kBlockRows, rowCount_) - 1);
}

std::string_view EntryTable::UnwrittenCell(int column, int row) const {
    if (!InImage(column, row)) return {};
    std::string_view view;
    if (image_->ViewCell(column, row, view)) return view;
    // Slot decodes the whole block and stores it, so later reads in this block no longer come
    // here. A read through a const table can therefore allocate and change columns_.
    return Slot(column, row).View();
}

void EntryTable::CellViews(int column, int firstRow, int count, std::string_view* views) const {
    if (count <= 0) return;
    CheckColumn(column, "Cell views");
    CheckRow(firstRow, "Cell views");
    CheckRow(firstRow + count - 1, "Cell views");
    const Column& cells = columns_[static_cast<std::size_t>(column)];
    for (int row = firstRow; row < firstRow + count;) {
        const std::size_t block = BlockOf(row);
        // Each pass stays within one block: 100 rows from row 200 are done as 200 to 255 and 256
        // to 299.
        const int end = std::min(firstRow + count, static_cast<int>((block + 1) << kBlockShift));
        std::string_view* out = views + (row - firstRow);
        if (cells.blocks[block]) {
            for (int at = row; at < end; ++at) *out++ = cells.blocks[block][SlotOf(at)].View();
        } else if (!(InImage(column, row) && InImage(column, end - 1) && image_->ViewCells(column, row, end - row, out))) {
            // Reached when the piece is not wholly in the image or ViewCells refuses a cell. The
            // loop starts again at the first view, overwriting what ViewCells may have filled in;
            // the first cell that needs decoding builds the block that serves the rest.
            for (int at = row; at < end; ++at) *out++ = Cell(column, at);
        }
        row = end;
    }
}

bool EntryTable::ImagePackedCells(int column, int firstRow, int count, std::string_view& bytes) const {
    if (!Unwritten(column, firstRow, count)) return false;
    return image_->PackedCells(column, firstRow, count, bytes);
}

// Image rows are contiguous, so testing both ends covers the rows between. Blocks are tested as a
// whole: one written cell or one decoded number makes this false for its neighbours too.
bool EntryTable::Unwritten(int column, int firstRow, int count) const {
    if (count <= 0 || column < 0 || column >= ColCount() || !InImage(column, firstRow) ||
        !InImage(column, firstRow + count - 1)) {
        return false;
    }
    const Column& cells = columns_[static_cast<std::size_t>(column)];
    for (std::size_t block = BlockOf(firstRow); block <= BlockOf(firstRow + count - 1); ++block) {
        if (cells.blocks[block]) return false;
    }
    return true;
}

bool EntryTable::ImageNumbers(int column, int firstRow, int count, std::int64_t* numbers) const {
    return Unwritten(column, firstRow, count) && image_->NumberCells(column, firstRow, count, numbers);
}

void EntryTable::SetImage(std::unique_ptr<const EntryImage> image, int entries) {
    if (image_) throw std::logic_error("The table reads an image already");
    BeginShapeChange();
    // Reads look at stored blocks first, so any left here would hide the image.
    for (Column& column : columns_) {
        for (CellBlock& block : column.blocks) block.reset();
    }
    image_ = std::move(image);
    // Entries start at row 1: in a table of 10 rows, 12 entries give image rows 1 to 9.
    imageRows_ = imageEntries_ = std::clamp(entries, 0, rowCount_ - 1);
    imageCols_ = ColCount();
    EndShapeChange();
}

void EntryTable::DetachFromImage() {
    if (imageRows_ == 0) return;
    // Columns and blocks beyond the image can stay null, since they read as empty anyway.
    // imageEntries_ is kept, because ExchangeBlock still needs it.
    for (int column = 0; column < imageCols_; ++column) {
        for (std::size_t block = 0; block <= BlockOf(imageRows_); ++block) MakeBlock(column, block);
    }
    // The image stays: the text cells point into its bytes.
    imageRows_ = 0;
}

// Slot fills the block from the image before the reference is handed out, so writing one cell
// leaves the others in its block as they were. The caller notifies the observer after its change.
CellText& EntryTable::CellAt(int column, int row, const char* operation) {
    CheckColumn(column, operation);
    CheckRow(row, operation);
    return Slot(column, row);
}

void EntryTable::SetCell(int column, int row, std::string_view text) {
    CellAt(column, row, "Write cell") = CellText(text);
    NotifyCellChanged(column, row);
}

// Buffers pile up here until Clear drops them or SwapEntries passes them on together with the
// cells.
char* EntryTable::KeepBytes(platform::LargeBuffer bytes) {
    keptBytes_.push_back(std::move(bytes));
    return keptBytes_.back().get();
}

void EntryTable::InsertRow(int row, std::vector<CellText> cells) {
    // The check comes before BeginInsertRow, so a refused row leaves no Begin without its End.
    if (row < fixedRows_ || row > rowCount_) RaiseIndex("Insert row", "row", row);
    DetachFromImage();
    const bool notify = updateDepth_ == 0 && observer_ != nullptr;
    if (notify) observer_->BeginInsertRow(row);
    for (int column = 0; column < ColCount(); ++column) {
        columns_[static_cast<std::size_t>(column)].blocks.resize(BlockCount(rowCount_ + 1));
        // Works from the bottom up, so that no cell is overwritten before it has moved: with 4
        // rows and an insert at 2, row 3 goes to 4, then row 2 to 3. The resize must come first,
        // as row 4 may need a new block.
        for (int moved = rowCount_; moved > row; --moved) Slot(column, moved) = std::move(Slot(column, moved - 1));
        const auto given = static_cast<std::size_t>(column);
        Slot(column, row) = given < cells.size() ? std::move(cells[given]) : CellText();
    }
    ++rowCount_;
    if (notify) observer_->EndInsertRow();
}

std::vector<CellText> EntryTable::TakeRow(int row) {
    CheckRow(row, "Remove row");
    // One row must remain below the fixed ones: with 1 fixed row, a table of 2 rows refuses.
    if (rowCount_ - 1 <= fixedRows_) RaiseIndex("Remove row", "last non-fixed row", row);
    DetachFromImage();
    const bool notify = updateDepth_ == 0 && observer_ != nullptr;
    if (notify) observer_->BeginRemoveRow(row);
    std::vector<CellText> removed;
    removed.reserve(columns_.size());
    for (int column = 0; column < ColCount(); ++column) {
        removed.push_back(std::move(Slot(column, row)));
        // Works from the top down, the reverse of InsertRow. The block list is cut only after the
        // last row has moved up.
        for (int moved = row; moved < rowCount_ - 1; ++moved) Slot(column, moved) = std::move(Slot(column, moved + 1));
        columns_[static_cast<std::size_t>(column)].blocks.resize(BlockCount(rowCount_ - 1));
    }
    --rowCount_;
    if (notify) observer_->EndRemoveRow();
    return removed;
}

void EntryTable::SwapCell(int column, int row, CellText& other) {
    std::swap(CellAt(column, row, "Swap cell"), other);
    NotifyCellChanged(column, row);
}

// The image and the kept buffers travel with the columns, because cells may point into their
// bytes. Observers, update depths and batch state stay with their own table, and only this table's
// observer is told.
void EntryTable::SwapEntries(EntryTable& other) {
    BeginShapeChange();
    std::swap(columns_, other.columns_);
    std::swap(image_, other.image_);
    std::swap(imageRows_, other.imageRows_);
    std::swap(imageEntries_, other.imageEntries_);
    std::swap(imageCols_, other.imageCols_);
    std::swap(keptBytes_, other.keptBytes_);
    std::swap(rowCount_, other.rowCount_);
    std::swap(fixedRows_, other.fixedRows_);
    std::swap(fixedCols_, other.fixedCols_);
    EndShapeChange();
}

}  // namespace vorla
