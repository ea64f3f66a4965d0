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
    char digits[16];
    for (int row = first; row < table.RowCount(); ++row) {
        const auto end = std::to_chars(digits, digits + sizeof digits, row).ptr;
        table.SetCell(kNumberColumn, row, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
}

}  // namespace

CellText TextArena::Add(std::string_view text) {
    if (text.size() <= CellText::kInlineCapacity) return CellText(text);
    if (left_ < text.size()) {
        constexpr std::size_t kBlock = std::size_t{2} << 20;
        const std::size_t size = std::max(kBlock, text.size());
        free_ = table_.KeepBytes(platform::AllocateLargeBuffer(size));
        left_ = size;
    }
    std::memcpy(free_, text.data(), text.size());
    CellText cell = CellText::Borrow(std::string_view(free_, text.size()));
    free_ += text.size();
    left_ -= text.size();
    return cell;
}

int TextStep::Toggle(EntryTable& table) {
    EntryTable::CellBatch changes(table);
    for (auto& [row, text] : texts_) table.SwapCell(kTextColumn, row, text);
    return texts_.empty() ? 0 : texts_.front().first;
}

int BlockStep::Toggle(EntryTable& table) {
    EntryTable::CellBatch changes(table);
    for (auto& [block, cells] : blocks_) table.ExchangeBlock(kTextColumn, block, cells);
    return changed_ == 0 ? 0 : firstRow_;
}

std::unique_ptr<RowStep> RowStep::Insertion(int row, std::vector<CellText> cells) {
    return std::unique_ptr<RowStep>(new RowStep(row, std::move(cells), false));
}

std::unique_ptr<RowStep> RowStep::Removal(int row) {
    return std::unique_ptr<RowStep>(new RowStep(row, {}, true));
}

RowStep::RowStep(int row, std::vector<CellText> cells, bool inTable)
    : row_(row), cells_(std::move(cells)), inTable_(inTable) {}

int RowStep::Toggle(EntryTable& table) {
    if (inTable_) {
        cells_ = table.TakeRow(row_);
        inTable_ = false;
        RenumberFrom(table, row_);
        // The entry that followed takes the removed row's place; after the last row, the
        // row above it.
        return row_ < table.RowCount() ? row_ : table.RowCount() - 1;
    }
    table.InsertRow(row_, std::move(cells_));
    cells_.clear();
    inTable_ = true;
    RenumberFrom(table, row_ + 1);
    return row_;
}

int CompositeStep::Toggle(EntryTable& table) {
    // Many steps (an import's new rows) tell the view once.
    std::optional<EntryTable::UpdateScope> manySteps;
    if (steps_.size() > 2) manySteps.emplace(table);
    // Taken back last first, done again first first.
    int row = 0;
    if (done_) {
        for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) row = (*step)->Toggle(table);
    } else {
        for (auto& step : steps_) row = step->Toggle(table);
    }
    done_ = !done_;
    return row;
}

int TableStep::Toggle(EntryTable& table) {
    table.SwapEntries(other_);
    return 1;
}

}  // namespace vorla
