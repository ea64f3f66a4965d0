#include "data/TableLayout.h"

#include "data/EntryTable.h"

namespace vorla {

void LayOutEntryTable(EntryTable& table, int entries) {
    table.SetColCount(3);
    table.SetFixedCols(2);
    // A count below 1 leaves one row, which fixed rows 1 cannot fit: the grid's own error.
    table.SetRowCount(entries < 1 ? 1 : entries + 1);
    table.SetFixedRows(1);
}

}  // namespace vorla
