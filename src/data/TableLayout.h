#pragma once

#include <array>
#include <string>

namespace vorla {

class EntryTable;

// What a reader needs to know of the window to lay out the table it fills.
struct TableLayout {
    int gridWidth = 0;           // outer width of the grid control
    std::string columnNoHeader;  // header of the number column in the current language
};

// Steps 1 to 3 of laying out a table for a file: three columns, two of them fixed, and the
// widths of the number, ID and text columns.
void LayOutColumns(EntryTable& table, const std::array<int, 3>& widths);
// Steps 4 to 6: one row per entry under a fixed header row, then the header texts. Fails
// with GridIndexError when there are no entries, before any entry row is written.
void LayOutRows(EntryTable& table, int entries, const std::string& columnNoHeader, const std::string& idHeader);

}  // namespace vorla
