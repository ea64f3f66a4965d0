#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorla {

// What one change of the table did, in the order it did it, with the texts it left: enough to
// do it again on the file as it was loaded (the recovery journal keeps these).
struct TableChange {
    enum class Kind : char {
        Text = 'T',        // the texts of `rows` (many rows in a few blocks of memory)
        Insert = 'I',      // a row before `row` with `cells` (number, ID, text, ...); rows below renumbered
        Remove = 'R',      // `row` removed; rows below renumbered
        WholeTable = 'W',  // every row anew: `row` rows of `columns` cells each, row by row
    };
    Kind kind = Kind::Text;
    int row = 0;
    int columns = 0;  // WholeTable only
    std::vector<std::string> cells;
    // Text only: row i's text is texts[ends[i-1], ends[i]).
    std::vector<int> rows;
    std::vector<std::size_t> ends;
    std::string texts;

    static TableChange Insertion(int before, std::vector<std::string> rowCells) {
        TableChange change;
        change.kind = Kind::Insert;
        change.row = before;
        change.cells = std::move(rowCells);
        return change;
    }
    static TableChange Removal(int removed) {
        TableChange change;
        change.kind = Kind::Remove;
        change.row = removed;
        return change;
    }
    // Its cells are added row by row.
    static TableChange WholeTable(int rowCount, int columnCount) {
        TableChange change;
        change.kind = Kind::WholeTable;
        change.row = rowCount;
        change.columns = columnCount;
        return change;
    }
    // The texts of many rows, copied into one piece of memory at once.
    static TableChange Texts(const std::vector<std::pair<int, std::string_view>>& rowTexts) {
        TableChange change;
        std::size_t bytes = 0;
        for (const auto& rowText : rowTexts) bytes += rowText.second.size();
        change.rows.reserve(rowTexts.size());
        change.ends.reserve(rowTexts.size());
        change.texts.reserve(bytes);
        for (const auto& [textRow, text] : rowTexts) change.AddText(textRow, text);
        return change;
    }
    void AddText(int textRow, std::string_view text) {
        rows.push_back(textRow);
        texts.append(text);
        ends.push_back(texts.size());
    }
    std::string_view TextAt(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(texts).substr(begin, ends[i] - begin);
    }
    bool operator==(const TableChange&) const = default;
};

// One undoable step's changes.
using TableChanges = std::vector<TableChange>;

}  // namespace vorla
