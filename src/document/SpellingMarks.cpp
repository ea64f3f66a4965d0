/*
 * Keeps one mark per row and adjusts both counts in Change at each transition, so reading them
 * costs no scan; rows outside the size given to Reset are ignored.
 */
#include "document/SpellingMarks.h"

#include <algorithm>

namespace vorla {

void SpellingMarks::Reset(int rowCount) {
    marks_.assign(static_cast<std::size_t>(std::max(rowCount, 0)), kUnchecked);
    misspelled_ = 0;
    // Row 0 has a slot in the marks but is not counted: 5 rows leave 4 unchecked, and 0 rows leave
    // 0 rather than -1.
    unchecked_ = std::max(rowCount - 1, 0);
    firstUnchecked_ = 1;
}

void SpellingMarks::Change(int row, unsigned char mark) {
    if (!Valid(row)) return;
    unsigned char& old = marks_[Index(row)];
    if (old == mark) return;
    misspelled_ += (mark == kMisspelled ? 1 : 0) - (old == kMisspelled ? 1 : 0);
    unchecked_ += (mark == kUnchecked ? 1 : 0) - (old == kUnchecked ? 1 : 0);
    old = mark;
    // Without this step back, UncheckedRows would start past a lower row that was just forgotten
    // and miss it.
    if (mark == kUnchecked) firstUnchecked_ = std::min(firstUnchecked_, row);
}

void SpellingMarks::Forget(int row) {
    Change(row, kUnchecked);
}

void SpellingMarks::Set(int row, bool misspelled) {
    Change(row, misspelled ? kMisspelled : kClean);
}

std::vector<int> SpellingMarks::UncheckedRows(int most) const {
    std::vector<int> rows;
    if (unchecked_ == 0) return rows;
    const int count = static_cast<int>(marks_.size());
    for (int row = firstUnchecked_; row < count && static_cast<int>(rows.size()) < most; ++row) {
        if (marks_[Index(row)] == kUnchecked) {
            // The rows before the first unchecked one need no look next time.
            if (rows.empty()) firstUnchecked_ = row;
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace vorla
