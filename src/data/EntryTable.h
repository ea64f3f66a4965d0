#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/CellText.h"
#include "data/EntryImage.h"
#include "platform/LargeBuffer.h"

namespace vorla {

// Told about every change of an EntryTable, so that a view can show the table in place
// without a copy. The Begin/End pairs bracket changes the way Qt's item models need.
class EntryTableObserver {
public:
    virtual ~EntryTableObserver() = default;
    // Shape, fixed counts or many cells change at once.
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
    virtual void CellChanged(int column, int row) = 0;
    // The cells of a rectangle changed (a CellBatch): one notification for all of them.
    virtual void CellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) = 0;
    // An empty row is inserted before `row` (at RowCount: appended).
    virtual void BeginInsertRow(int row) = 0;
    virtual void EndInsertRow() = 0;
    virtual void BeginRemoveRow(int row) = 0;
    virtual void EndRemoveRow() = 0;
};

// A rectangle of cells, column and row bounds inclusive.
struct GridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const GridRect&) const = default;
};

// The one in-memory copy of the open file's strings, addressed (column, row) from 0 like
// the grid that shows it (which rows are current, shown or how wide is the view's business).
// Cells are byte strings, 0 bytes included, never converted.
// A reader hands the table the file as an EntryImage: a cell that was never written is
// read from there, so a million rows cost nothing until they are looked at. Written cells
// are kept per column in blocks of 16 bytes per cell, made when a block is first written
// (or a number in it first read). Rows are inserted, swapped or removed by moving cells,
// never by copying texts.
class EntryTable {
public:
    EntryTable();

    void SetObserver(EntryTableObserver* observer) { observer_ = observer; }

    // Fixed columns 0, fixed rows 0, column count 0, row count 0; every
    // text and every kept buffer is released.
    void Clear();

    int RowCount() const { return rowCount_; }
    int ColCount() const { return static_cast<int>(columns_.size()); }
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }

    // Counts below 1 become 1; lowering a count to or below its fixed count lowers that to
    // the new count - 1. Cells outside the new shape are dropped.
    void SetColCount(int count);
    void SetRowCount(int count);
    // Fails unless 0 <= value < the count.
    void SetFixedCols(int value);
    void SetFixedRows(int value);

    // A cell neither written nor in the image, or one outside the table, reads as empty.
    // The view stays valid until the cell is written or removed.
    std::string_view Cell(int column, int row) const {
        if (column < 0 || column >= ColCount() || row < 0 || row >= rowCount_) return {};
        const CellBlock& block = columns_[static_cast<std::size_t>(column)].blocks[BlockOf(row)];
        if (block) return block[SlotOf(row)].View();
        return UnwrittenCell(column, row);
    }
    void SetCell(int column, int row, std::string_view text);
    // The views of `count` cells of `column` from `firstRow` on (all inside the table), as
    // Cell gives them, for walks over many rows: a save, a search.
    void CellViews(int column, int firstRow, int count, std::string_view* views) const;
    // The image's packed bytes of `count` unwritten cells from `firstRow` on, each followed
    // by a 0 byte (a save copies them as one piece); false when it has none.
    bool ImagePackedCells(int column, int firstRow, int count, std::string_view& bytes) const;
    // The numbers that `count` unwritten image cells from `firstRow` on show (entry
    // numbers, IDs), without making their digits; false when any of them was written or
    // holds a text.
    bool ImageNumbers(int column, int firstRow, int count, std::int64_t* numbers) const;

    // Rows 1 to `entries` (at most to the last row) and every column read `image` from now
    // on; cells written before are dropped. The table's shape must be laid out already.
    void SetImage(std::unique_ptr<const EntryImage> image, int entries);

    // A column's cells are kept in blocks of kBlockRows rows (row r in block r >> kBlockShift);
    // a change of many rows exchanges whole blocks with the table. 256 rows make a block of
    // 4 KiB: a car file of a few hundred names, or a text database whose first rows are
    // looked at, makes no 64 KiB blocks it barely uses, and a million rows are still only
    // 3,907 blocks a column.
    static constexpr int kBlockShift = 8;
    static constexpr int kBlockRows = 1 << kBlockShift;
    using CellBlock = std::unique_ptr<CellText[]>;
    // Exchanges a block of `column` with `other`. A null block stands for cells never
    // written: read from the image. Such a block may come back after rows have moved and
    // moved back (an undone Add or Delete): its cells are then made from the image as they
    // were.
    void ExchangeBlock(int column, std::size_t block, CellBlock& other);

    // Keeps `bytes` alive until the table is cleared and returns them; cells may then
    // borrow from them.
    char* KeepBytes(platform::LargeBuffer bytes);

    // A row before `row` (fixed rows <= row <= RowCount) with `cells` as its columns (empty
    // cells for the columns not given); later rows move down.
    void InsertRow(int row, std::vector<CellText> cells = {});
    // Removes a row, handing over its cells (one per column); later rows move up, the
    // number column is not rewritten.
    std::vector<CellText> TakeRow(int row);
    // Exchanges a cell's text with `other`: no copy of the bytes, so a change can keep the
    // version it replaced and put it back later.
    void SwapCell(int column, int row, CellText& other);
    // Exchanges the rows, their texts and the kept bytes with `other` (a whole reloaded
    // file); the observer sees one reset.
    void SwapEntries(EntryTable& other);

    // Batches many changes into one reset of the observer (a load fills a million cells
    // without a notification per cell). Scopes nest.
    class UpdateScope {
    public:
        explicit UpdateScope(EntryTable& table);
        ~UpdateScope();
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;

    private:
        EntryTable& table_;
    };

    // Collects the cell writes made during its life into one CellsChanged notification
    // (renumbering a million rows tells the view once, without resetting it).
    class CellBatch {
    public:
        explicit CellBatch(EntryTable& table);
        ~CellBatch();
        CellBatch(const CellBatch&) = delete;
        CellBatch& operator=(const CellBatch&) = delete;

    private:
        EntryTable& table_;
    };

private:
    void NotifyCellChanged(int column, int row);
    void BeginShapeChange();
    void EndShapeChange();
    void CheckRow(int row, const char* operation) const;
    void CheckColumn(int column, const char* operation) const;

    CellText& CellAt(int column, int row, const char* operation);

    struct Column {
        std::vector<CellBlock> blocks;  // null: no cell of the block written yet
    };
    static std::size_t BlockOf(int row) { return static_cast<std::size_t>(row) >> kBlockShift; }
    static std::size_t SlotOf(int row) { return static_cast<std::size_t>(row) & (kBlockRows - 1); }
    static std::size_t BlockCount(int rows) { return BlockOf(rows + kBlockRows - 1); }
    bool InImage(int column, int row) const { return row >= 1 && row <= imageRows_ && column < imageCols_; }
    std::string_view UnwrittenCell(int column, int row) const;
    // Whether `count` cells from `firstRow` on are all read from the image.
    bool Unwritten(int column, int firstRow, int count) const;
    // The block's cells, made from the image (or empty) when they don't exist yet.
    CellText* MakeBlock(int column, std::size_t block) const;
    CellBlock BlockFromImage(int column, std::size_t block, int imageRows) const;
    CellText& Slot(int column, int row) const { return MakeBlock(column, BlockOf(row))[SlotOf(row)]; }
    void ResizeColumn(Column& column, int rows);
    // Makes every image cell a written one, so that rows can move.
    void DetachFromImage();

    // Mutable: reading a decoded cell of the image keeps its block's digits.
    mutable std::vector<Column> columns_;
    std::unique_ptr<const EntryImage> image_;
    int imageRows_ = 0;
    int imageEntries_ = 0;  // rows the image gave at first, also after rows have moved
    int imageCols_ = 0;
    std::vector<platform::LargeBuffer> keptBytes_;
    int rowCount_ = 1;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int updateDepth_ = 0;
    int cellBatchDepth_ = 0;
    GridRect cellBatchArea_{0, 0, -1, -1};
    EntryTableObserver* observer_ = nullptr;
};

}  // namespace vorla
