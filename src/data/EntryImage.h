#pragma once

#include <cstdint>
#include <string_view>

#include "data/CellText.h"

namespace vorla {

// A loaded file's entries as the file holds them, decoded only when a cell is looked at:
// an EntryTable reads the cells it has not been written from here, so opening a file costs
// its read and a check of its index, not a cell per field. Entries are numbered from 1,
// as the table's rows are.
class EntryImage {
public:
    virtual ~EntryImage() = default;

    // The cell's bytes where the file holds them verbatim (a text); false for a cell that
    // has to be decoded (a number).
    virtual bool ViewCell(int column, int entry, std::string_view& view) const = 0;
    // ViewCell for `count` entries from `firstEntry` on, for walks over many rows.
    virtual bool ViewCells(int column, int firstEntry, int count, std::string_view* views) const {
        for (int offset = 0; offset < count; ++offset) {
            if (!ViewCell(column, firstEntry + offset, views[offset])) return false;
        }
        return true;
    }
    // The bytes of `count` consecutive text cells from `firstEntry` on, each followed by a
    // 0 byte, where the image holds them so (a file's packed texts); false otherwise.
    virtual bool PackedCells(int, int, int, std::string_view&) const { return false; }
    // The cell as the table stores it: decoded digits, or a view of the image's bytes.
    virtual CellText DecodeCell(int column, int entry) const = 0;
    // The number a decoded cell shows, without making its digits; false for a text cell.
    virtual bool NumberCell(int column, int entry, std::int64_t& number) const = 0;
    // NumberCell for `count` entries from `firstEntry` on.
    virtual bool NumberCells(int column, int firstEntry, int count, std::int64_t* numbers) const {
        for (int offset = 0; offset < count; ++offset) {
            if (!NumberCell(column, firstEntry + offset, numbers[offset])) return false;
        }
        return true;
    }
};

}  // namespace vorla
