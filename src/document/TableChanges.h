#pragma once

#include <string>
#include <vector>

namespace vorla {

// What one change of the table did, in the order it did it, with the texts it left: enough to
// do it again on the file as it was loaded (the recovery journal keeps these).
struct TableChange {
    enum class Kind : char {
        Text = 'T',        // `row`'s text is cells[0]
        Insert = 'I',      // a row before `row` with `cells` (number, ID, text, ...); rows below renumbered
        Remove = 'R',      // `row` removed; rows below renumbered
        WholeTable = 'W',  // every row anew: `row` rows of `columns` cells each, row by row
    };
    Kind kind = Kind::Text;
    int row = 0;
    int columns = 0;  // WholeTable only
    std::vector<std::string> cells;

    bool operator==(const TableChange&) const = default;
};

// One undoable step's changes.
using TableChanges = std::vector<TableChange>;

}  // namespace vorla
