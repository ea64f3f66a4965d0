#pragma once

namespace vorla {

class EntryTable;

// The columns of a table that holds a file's entries.
inline constexpr int kNumberColumn = 0;
inline constexpr int kIdColumn = 1;
inline constexpr int kTextColumn = 2;

// The shape of a table holding a file's entries: three columns (number, ID, text), the
// first two fixed, then one row per entry under a fixed header row, in this order because
// fixed counts must stay below the counts. Fails with GridIndexError when there are no
// entries, before any entry row is written. Column widths and header captions are the
// view's business.
void LayOutEntryTable(EntryTable& table, int entries);

}  // namespace vorla
