#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "data/EntryTable.h"

namespace vorla {

class TranslationState;

// The entries of one source translated in more than one way within the document: for each
// translated entry row (translated, with a warning, or to review) whose reference text
// another such row shares with another text, the first such other row. Rows are grouped by
// a hash of their reference text, once for a reference (its texts never change while it is
// open); a row's change looks at its own group only.
class ConsistencyMarks {
public:
    // Whether a row's mark is dismissed: it is kept (other rows still compare with its
    // text) but neither shown nor counted.
    using Dismissed = std::function<bool(int row)>;

    void Clear();
    // Every row anew: a reference opened, rows added or taken out.
    void Recompute(const EntryTable& table, const EntryTable& reference, const TranslationState& translation,
                   const Dismissed& dismissed);
    // After the texts, statuses or dismissals of `rows` changed, the rows themselves staying.
    void Update(const EntryTable& table, const TranslationState& translation, const Dismissed& dismissed,
                const std::vector<int>& rows);

    // The row of another translation of the row's source; 0 when there is none or its mark
    // is dismissed.
    int OtherTranslation(int row) const;
    // The rows with such a mark.
    int Count() const { return count_; }

private:
    // Works out the marks of the rows of one source, from `begin` in bySource_.
    void MarkGroup(std::size_t begin, const EntryTable& table, const TranslationState& translation,
                   const Dismissed& dismissed);
    void SetMark(int row, int other, bool shown);

    std::vector<std::pair<std::uint64_t, int>> bySource_;  // (hash of the reference text, row), sorted
    std::vector<std::uint64_t> sourceOf_;                   // by row; 0: no source to compare
    std::vector<int> other_;                                // by row; negative: dismissed
    int count_ = 0;
};

}  // namespace vorla
