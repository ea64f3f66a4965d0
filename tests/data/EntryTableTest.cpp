/*
 * Checks the table that holds loaded entries: the rules for its size and fixed rows and columns,
 * moving whole rows in and out, and what an observer is told about changes. LaidOut builds the
 * usual starting table, and RecordingObserver turns each notification into a line of text so that
 * a whole sequence can be compared at once. Columns come before rows in the cell calls, and both
 * count from 0.
 */
#include "data/EntryTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Errors.h"

namespace vorla {
namespace {

// Records what a view would be told.
class RecordingObserver : public EntryTableObserver {
public:
    std::vector<std::string> events;
    void BeginReset() override { events.push_back("begin reset"); }
    void EndReset() override { events.push_back("end reset"); }
    void CellChanged(int column, int row) override { events.push_back(Name("cell", column, row)); }
    void CellsChanged(int left, int top, int right, int bottom) override {
        events.push_back(Name("cells", left, top) + " to " + std::to_string(right) + "," + std::to_string(bottom));
    }
    void BeginInsertRow(int row) override { events.push_back(Name("begin insert", row)); }
    void EndInsertRow() override { events.push_back("end insert"); }
    void BeginRemoveRow(int row) override { events.push_back(Name("begin remove", row)); }
    void EndRemoveRow() override { events.push_back("end remove"); }

private:
    // The default -1 marks a missing second number, so row events come out as "begin insert 1000"
    // and cell events as "cell 2,5".
    static std::string Name(const char* what, int a, int b = -1) {
        return std::string(what) + " " + std::to_string(a) + (b >= 0 ? "," + std::to_string(b) : "");
    }
};

// A table laid out like a loaded file: 3 columns, 2 fixed, header row, `entries` rows.
EntryTable LaidOut(int entries) {
    EntryTable table;
    // A fixed count must be below the full count at the moment it is set, so each count is raised
    // before its fixed part. For the same reason the table needs at least one entry. Column 1 is
    // left empty.
    table.SetColCount(3);
    table.SetFixedCols(2);
    table.SetRowCount(entries + 1);
    table.SetFixedRows(1);
    for (int row = 1; row <= entries; ++row) {
        table.SetCell(0, row, std::to_string(row));
        table.SetCell(2, row, "text " + std::to_string(row));
    }
    return table;
}

TEST(EntryTableTest, StartsAndClearsToOneInvisibleCellWithoutTexts) {
    EntryTable table = LaidOut(3);
    table.Clear();
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.FixedRows(), 0);
    EXPECT_EQ(table.FixedCols(), 0);
    EXPECT_EQ(table.Cell(0, 0), "");
    // Reading outside the table gives an empty text instead of an error.
    EXPECT_EQ(table.Cell(2, 1), "");
    table.SetCell(0, 0, "No.");
    EXPECT_EQ(table.Cell(0, 0), "No.");
}

TEST(EntryTableTest, ShapeRulesOfCountsAndFixedCounts) {
    EntryTable table = LaidOut(3);
    // The table has 4 rows and 3 columns, so 4 and 3 are refused: at least one row and one column
    // must stay unfixed.
    EXPECT_THROW(table.SetFixedRows(4), GridIndexError);
    EXPECT_THROW(table.SetFixedCols(3), GridIndexError);
    EXPECT_THROW(table.SetFixedRows(-1), GridIndexError);

    table.SetRowCount(1);  // to the fixed count: the fixed count follows
    EXPECT_EQ(table.FixedRows(), 0);
    // A count below 1 is raised to 1, so the table never loses its last row this way.
    table.SetRowCount(-5);
    EXPECT_EQ(table.RowCount(), 1);

    EntryTable empty;
    empty.SetColCount(3);
    empty.SetFixedCols(2);
    empty.SetRowCount(0 + 1);
    EXPECT_THROW(empty.SetFixedRows(1), GridIndexError);  // a file without entries can't be laid out
}

TEST(EntryTableTest, InsertAndTakeMoveWholeRows) {
    EntryTable table = LaidOut(3);
    // Position 4 equals the row count, so this appends a row, and without cells given the row is
    // empty.
    table.InsertRow(4);
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.Cell(2, 4), "");

    std::vector<CellText> cells;
    for (const std::string& text : {std::string("n"), std::string("id"), std::string("with\0zero", 9)}) {
        cells.emplace_back(text);
    }
    // The row lands at position 3 and the old row 3 moves to 4. The length 9 above keeps the 0
    // byte and the text after it.
    table.InsertRow(3, std::move(cells));
    EXPECT_EQ(table.Cell(2, 3), std::string("with\0zero", 9));
    EXPECT_EQ(table.Cell(0, 4), "3");  // every column moves
    EXPECT_EQ(table.Cell(2, 4), "text 3");
    const std::vector<CellText> taken = table.TakeRow(3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[2].View(), std::string("with\0zero", 9));
    EXPECT_EQ(table.Cell(2, 3), "text 3");
}

TEST(EntryTableTest, TakeRowMovesLaterRowsUp) {
    EntryTable last = LaidOut(3);
    last.TakeRow(3);
    EXPECT_EQ(last.RowCount(), 3);

    EntryTable first = LaidOut(3);
    first.TakeRow(1);
    EXPECT_EQ(first.Cell(2, 1), "text 2");
    EXPECT_EQ(first.Cell(0, 1), "2");  // the number column is the caller's to rewrite

    EntryTable single = LaidOut(1);
    // Taking the only entry would leave nothing but the fixed header row, so it is refused, as is
    // a row past the end.
    EXPECT_THROW(single.TakeRow(1), GridIndexError);
    EXPECT_THROW(single.TakeRow(5), GridIndexError);
}

TEST(EntryTableTest, ObserverHearsEachChangeAndOneResetPerBatch) {
    EntryTable table = LaidOut(3);
    RecordingObserver observer;
    table.SetObserver(&observer);
    {
        // While the scope lives, the 1003 changes inside it are not reported singly. The observer
        // hears of the reset's end when the scope closes.
        EntryTable::UpdateScope batch(table);
        table.Clear();
        table.SetColCount(3);
        table.SetRowCount(1000);
        for (int row = 0; row < 1000; ++row) table.SetCell(2, row, "x");
    }
    EXPECT_EQ(observer.events, (std::vector<std::string>{"begin reset", "end reset"}));

    observer.events.clear();
    // Clear has set the fixed count back to 0, so this is a real change, and a change of shape is
    // reported as a reset.
    table.SetFixedRows(1);
    table.SetCell(2, 5, "y");
    table.InsertRow(1000);
    table.TakeRow(1000);
    {
        // The cell changes are gathered into one rectangle around them: columns 0 to 2 and rows 10
        // to 900. It also covers cells that didn't change, so a view may redraw more than it needs
        // to.
        EntryTable::CellBatch batch(table);
        table.SetCell(0, 900, "a");
        table.SetCell(2, 10, "b");
        table.SetCell(1, 500, "c");
    }
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"begin reset", "end reset", "cell 2,5", "begin insert 1000", "end insert",
                                        "begin remove 1000", "end remove", "cells 0,10 to 2,900"}));
}

}  // namespace
}  // namespace vorla
