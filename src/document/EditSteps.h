#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/CellText.h"
#include "data/EntryTable.h"
#include "document/Decisions.h"
#include "document/TableChanges.h"

namespace vorla {

// One change of the entry table that can be taken back and done again. A step holds the
// other version of what it changed (never a copy of the table), so doing, undoing and
// redoing it are one and the same exchange with the table.
class EditStep {
public:
    virtual ~EditStep() = default;
    // Exchanges the step's version with the table's; returns the row to make current.
    // `changes`, when given, receives what the exchange did, in its order.
    virtual int Toggle(EntryTable& table, TableChanges* changes = nullptr) = 0;
};

// New texts of a change over many rows, packed into large blocks that the table keeps
// until it is cleared, so that a million changed entries cost their bytes and no
// allocation each. A cell made here may go into the table or into a step.
class TextArena {
public:
    explicit TextArena(EntryTable& table) : table_(table) {}
    CellText Add(std::string_view text);

private:
    EntryTable& table_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

// Texts of entry rows: Apply, a batch (an import). Each row keeps its other text.
class TextStep final : public EditStep {
public:
    void Add(int row, CellText otherText) { texts_.emplace_back(row, std::move(otherText)); }
    bool Empty() const { return texts_.empty(); }
    template <typename Visit>
    void ForEachRow(Visit visit) const {
        for (const auto& text : texts_) visit(text.first);
    }
    std::size_t Size() const { return texts_.size(); }
    int Toggle(EntryTable& table, TableChanges* changes = nullptr) override;

private:
    std::vector<std::pair<int, CellText>> texts_;
};

// Texts of many rows at once (Replace all): whole blocks of the text column exchanged
// with the table. Each block keeps its other version; a block never written before has
// none to keep, so changing every entry of a freshly opened file costs the new texts and
// the blocks that hold them, nothing for the old ones.
class BlockStep final : public EditStep {
public:
    void Add(std::size_t block, EntryTable::CellBlock cells) { blocks_.emplace_back(block, std::move(cells)); }
    void CountChange(int row) {
        if (changed_++ == 0) firstRow_ = row;
    }
    int Changed() const { return changed_; }
    // Every row of the blocks, changed or not.
    template <typename Visit>
    void ForEachRow(const EntryTable& table, Visit visit) const {
        for (const auto& [block, cells] : blocks_) {
            const int first = std::max(static_cast<int>(block) * EntryTable::kBlockRows, 1);
            const int end = std::min(static_cast<int>(block + 1) * EntryTable::kBlockRows, table.RowCount());
            for (int row = first; row < end; ++row) visit(row);
        }
    }
    int Toggle(EntryTable& table, TableChanges* changes = nullptr) override;

private:
    std::vector<std::pair<std::size_t, EntryTable::CellBlock>> blocks_;
    int changed_ = 0;
    int firstRow_ = 0;
};

// One entry row inserted (Add string) or removed (Delete string). The number column reads
// 1, 2, 3, ... after every change, so the rows below are numbered anew each way.
class RowStep final : public EditStep {
public:
    // A row to insert before `row`, not in the table yet.
    static std::unique_ptr<RowStep> Insertion(int row, std::vector<CellText> cells);
    // The row `row`, to be removed.
    static std::unique_ptr<RowStep> Removal(int row);
    int Toggle(EntryTable& table, TableChanges* changes = nullptr) override;

private:
    RowStep(int row, std::vector<CellText> cells, bool inTable);

    int row_;
    std::vector<CellText> cells_;  // the row's cells while it is out of the table
    bool inTable_;
};

// Several steps taken back and done again as one (an import: texts, then new entries).
class CompositeStep final : public EditStep {
public:
    // A step that has been carried out already.
    void Add(std::unique_ptr<EditStep> step) { steps_.push_back(std::move(step)); }
    bool Empty() const { return steps_.empty(); }
    int Toggle(EntryTable& table, TableChanges* changes = nullptr) override;

private:
    std::vector<std::unique_ptr<EditStep>> steps_;
    bool done_ = true;
};

// The whole table exchanged for another version (Reset all changes reloads the file).
class TableStep final : public EditStep {
public:
    explicit TableStep(EntryTable& otherVersion) { other_.SwapEntries(otherVersion); }
    int Toggle(EntryTable& table, TableChanges* changes = nullptr) override;

private:
    EntryTable other_;
};

// A change of the translator's decisions, with the change of the table it goes with (an
// Apply, an import), if any: both taken back and done again together. The decisions are
// the document's, which outlive its history.
class DecisionStep final : public EditStep {
public:
    // `tableStep` has been carried out already; none for a change of decisions alone.
    DecisionStep(EntryDecisions& decisions, std::unique_ptr<EditStep> tableStep)
        : decisions_(decisions), tableStep_(std::move(tableStep)) {}
    // Sets the decision of `key` (the entry at `row`) and keeps the one it replaces.
    void Decide(int row, EntryKey key, EntryDecision decision);
    // Sets every decision at once (the file's own, read again), keeping those before.
    void DecideAll(EntryDecisions decisions);
    bool WholeSet() const { return whole_.has_value(); }
    bool Empty() const { return !tableStep_ && changed_.empty() && !whole_; }
    const EditStep* TablePart() const { return tableStep_.get(); }
    template <typename Visit>
    void ForEachRow(Visit visit) const {
        for (const Changed& changed : changed_) visit(changed.row);
    }
    int Toggle(EntryTable& table, TableChanges* changes = nullptr) override;

private:
    struct Changed {
        int row;
        EntryKey key;
        EntryDecision other;
    };
    EntryDecisions& decisions_;
    std::unique_ptr<EditStep> tableStep_;
    std::vector<Changed> changed_;
    std::optional<EntryDecisions> whole_;
    bool done_ = true;
};

}  // namespace vorla
