#include "data/TableLayout.h"

#include "data/EntryTable.h"

namespace vorla {

void LayOutColumns(EntryTable& table, const std::array<int, 3>& widths) {
    table.SetColCount(3);
    table.SetFixedCols(2);
    for (int column = 0; column < 3; ++column) table.SetColWidth(column, widths[static_cast<std::size_t>(column)]);
}

void LayOutRows(EntryTable& table, int entries, const std::string& columnNoHeader, const std::string& idHeader) {
    // A count below 1 leaves one row, which fixed rows 1 cannot fit: the grid's own error.
    table.SetRowCount(entries < 1 ? 1 : entries + 1);
    table.SetFixedRows(1);
    table.SetCell(0, 0, columnNoHeader);
    table.SetCell(1, 0, idHeader);
    table.SetCell(2, 0, "Text");
}

}  // namespace vorla
