#pragma once

#include <vector>

namespace vorla {

// Which entry rows have a word the spelling dictionary doesn't know: the "Spelling"
// warning. The document forgets a row's mark when its text changes, and all of them when
// rows are added, removed or read anew or the reference changes (its words are not
// checked); the window checks the rows without a mark (off the GUI thread, a chunk at a
// time) and sets them.
class SpellingMarks {
public:
    // Every row of a table of `rowCount` rows unchecked (row 0, the header, has none).
    void Reset(int rowCount);
    // The row's text changed: it is to be checked again.
    void Forget(int row);
    void Set(int row, bool misspelled);

    bool Misspelled(int row) const { return Valid(row) && marks_[Index(row)] == kMisspelled; }
    bool Checked(int row) const { return Valid(row) && marks_[Index(row)] != kUnchecked; }
    int MisspelledCount() const { return misspelled_; }
    int UncheckedCount() const { return unchecked_; }
    // Up to `most` rows without a mark, the lowest first.
    std::vector<int> UncheckedRows(int most) const;

private:
    static constexpr unsigned char kUnchecked = 0;
    static constexpr unsigned char kClean = 1;
    static constexpr unsigned char kMisspelled = 2;
    bool Valid(int row) const { return row >= 1 && static_cast<std::size_t>(row) < marks_.size(); }
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }
    void Change(int row, unsigned char mark);

    std::vector<unsigned char> marks_;  // by table row
    int misspelled_ = 0;
    int unchecked_ = 0;
    mutable int firstUnchecked_ = 1;  // no row before it is unchecked
};

}  // namespace vorla
