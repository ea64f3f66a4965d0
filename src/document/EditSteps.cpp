#include "document/EditSteps.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "data/TableLayout.h"

namespace vorla {

namespace {

// Rows from `first` on get their own index as their number.
void RenumberFrom(EntryTable& table, int first) {
    EntryTable::CellBatch renumbering(table);
    // A 32-bit int takes at most 11 characters, so to_chars cannot run out of room here and its
    // error code is not looked at. It writes no terminator, hence the explicit length: row 12
    // gives two digits and a view of length 2.
    char digits[16];
    for (int row = first; row < table.RowCount(); ++row) {
        const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
        table.SetCell(kNumberColumn, row, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
}

// Every cell of `row`, as an insertion records it.
std::vector<std::string> RowCells(const EntryTable& table, int row) {
    std::vector<std::string> cells;
    for (int column = 0; column < table.ColCount(); ++column) cells.emplace_back(table.Cell(column, row));
    return cells;
}

}  // namespace

CellText TextArena::Add(std::string_view text) {
    if (text.size() <= CellText::kInlineCapacity) return CellText(text);
    // Nothing is free at first, so the first long text allocates. A text that does not fit leaves
    // the rest of the current block unused; one above 2 MiB gets a block of exactly its size.
    if (left_ < text.size()) {
        constexpr std::size_t kBlock = std::size_t{2} << 20;
        const std::size_t size = std::max(kBlock, text.size());
        free_ = table_.KeepBytes(platform::AllocateLargeBuffer(size));
        left_ = size;
    }
    std::memcpy(free_, text.data(), text.size());
    // The cell only points into the block, so it is valid just as long as the table keeps that
    // block.
    CellText cell = CellText::Borrow(std::string_view(free_, text.size()));
    free_ += text.size();
    left_ -= text.size();
    return cell;
}

int TextStep::Toggle(EntryTable& table, TableChanges* changes) {
    EntryTable::CellBatch batch(table);
    // After the swap `text` holds what the table had, ready for the next call.
    for (auto& [row, text] : texts_) table.SwapCell(kTextColumn, row, text);
    if (changes != nullptr) {
        std::vector<std::pair<int, std::string_view>> now;
        now.reserve(texts_.size());
        for (const auto& text : texts_) now.emplace_back(text.first, table.Cell(kTextColumn, text.first));
        changes->push_back(TableChange::Texts(now));
    }
    // The row added first, not the lowest one; 0 when the step is empty.
    return texts_.empty() ? 0 : texts_.front().first;
}

int BlockStep::Toggle(EntryTable& table, TableChanges* changes) {
    EntryTable::CellBatch batch(table);
    std::vector<std::pair<int, std::string_view>> now;
    for (auto& [block, cells] : blocks_) {
        table.ExchangeBlock(kTextColumn, block, cells);
        if (changes == nullptr) continue;
        // The block handed back holds the texts before; one never written stood for the file's.
        const int first = std::max(static_cast<int>(block) * EntryTable::kBlockRows, 1);
        // Row 0 is the header and is skipped, and the last block may reach past the table's end.
        // With B rows to a block, block 2 covers rows 2B to 3B-1.
        const int end = std::min(static_cast<int>(block + 1) * EntryTable::kBlockRows, table.RowCount());
        for (int row = first; row < end; ++row) {
            const std::string_view text = table.Cell(kTextColumn, row);
            // Masking gives the position inside the block only while kBlockRows is a power of two.
            // Without an earlier block there is nothing to compare, so its rows are all reported.
            if (cells && cells[static_cast<std::size_t>(row) & (EntryTable::kBlockRows - 1)].View() == text) continue;
            now.emplace_back(row, text);
        }
    }
    if (changes != nullptr) changes->push_back(TableChange::Texts(now));
    return changed_ == 0 ? 0 : firstRow_;
}

// Starts outside the table, so the first Toggle inserts it. The cells must already carry `row` as
// their number, because Toggle renumbers only the rows below.
std::unique_ptr<RowStep> RowStep::Insertion(int row, std::vector<CellText> cells) {
    return std::unique_ptr<RowStep>(new RowStep(row, std::move(cells), false));
}

std::unique_ptr<RowStep> RowStep::Removal(int row) {
    return std::unique_ptr<RowStep>(new RowStep(row, {}, true));
}

RowStep::RowStep(int row, std::vector<CellText> cells, bool inTable)
    : row_(row), cells_(std::move(cells)), inTable_(inTable) {}

int RowStep::Toggle(EntryTable& table, TableChanges* changes) {
    if (inTable_) {
        // The rows below have moved up once the row is taken, so numbering restarts at row_
        // itself: when row 3 goes, the former row 4 is now row 3 and is written as 3.
        cells_ = table.TakeRow(row_);
        inTable_ = false;
        RenumberFrom(table, row_);
        if (changes != nullptr) changes->push_back(TableChange::Removal(row_));
        // The entry that followed takes the removed row's place; after the last row, the
        // row above it.
        return row_ < table.RowCount() ? row_ : table.RowCount() - 1;
    }
    table.InsertRow(row_, std::move(cells_));
    cells_.clear();
    inTable_ = true;
    RenumberFrom(table, row_ + 1);
    // Read back from the table, since cells_ was moved into it.
    if (changes != nullptr) changes->push_back(TableChange::Insertion(row_, RowCells(table, row_)));
    return row_;
}

int CompositeStep::Toggle(EntryTable& table, TableChanges* changes) {
    // Many steps (an import's new rows) tell the view once.
    std::optional<EntryTable::UpdateScope> manySteps;
    if (steps_.size() > 2) manySteps.emplace(table);
    // Taken back last first, done again first first.
    int row = 0;
    // Later steps count on the positions earlier ones left behind. If rows 10 and 11 were inserted
    // in that order, row 11 has to go first. The row returned is that of the step toggled last.
    if (done_) {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) row = (*step)->Toggle(table, changes);
    } else {
        for (auto& step : steps_) row = step->Toggle(table, changes);
    }
    done_ = !done_;
    return row;
}

int TableStep::Toggle(EntryTable& table, TableChanges* changes) {
    table.SwapEntries(other_);
    if (changes != nullptr) {
        // Measured after the swap, so the size and cells are those of the version now in the
        // table. Cells are listed row by row, columns in order within a row.
        TableChange whole = TableChange::WholeTable(table.RowCount(), table.ColCount());
        whole.cells.reserve(static_cast<std::size_t>(table.RowCount()) * static_cast<std::size_t>(table.ColCount()));
        for (int row = 0; row < table.RowCount(); ++row) {
            for (int column = 0; column < table.ColCount(); ++column) whole.cells.emplace_back(table.Cell(column, row));
        }
        changes->push_back(std::move(whole));
    }
    return 1;
}

void DecisionStep::Decide(int row, EntryKey key, EntryDecision decision) {
    changed_.push_back({row, key, decisions_.Exchange(key, std::move(decision))});
}

void DecisionStep::DecideAll(EntryDecisions decisions) {
    std::swap(decisions_, decisions);
    whole_ = std::move(decisions);
}

int DecisionStep::Toggle(EntryTable& table, TableChanges* changes) {
    // Taken back in the reverse order of doing: the decisions, then the table.
    int row = 0;
    if (done_) {
        if (whole_) std::swap(decisions_, *whole_);
        for (auto change = changed_.rbegin(); change != changed_.rend(); ++change) {
            change->other = decisions_.Exchange(change->key, std::move(change->other));
        }
        if (tableStep_) row = tableStep_->Toggle(table, changes);
    } else {
        if (tableStep_) row = tableStep_->Toggle(table, changes);
        for (Changed& change : changed_) change.other = decisions_.Exchange(change.key, std::move(change.other));
        if (whole_) std::swap(decisions_, *whole_);
    }
    done_ = !done_;
    if (row == 0 && !changed_.empty()) row = changed_.front().row;
    return row;
}

}  // namespace vorla
