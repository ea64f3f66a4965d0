#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vorla {

class EntryTable;

// A code page's single-byte upper-case mapping: the byte of each byte's upper case.
using ByteCaseMap = std::array<unsigned char, 256>;

// Finds a pattern in texts whose bytes are compared through a folding table (upper or
// lower case): one table lookup per byte, no folded copy of the text.
class FoldedFinder {
public:
    FoldedFinder(std::string_view pattern, const ByteCaseMap& fold);
    std::size_t PatternSize() const { return pattern_.size(); }
    // The first occurrence at or after `from`; npos when there is none. An empty pattern
    // is found at `from`.
    std::size_t Find(std::string_view text, std::size_t from = 0) const {
        const std::size_t size = pattern_.size();
        if (size == 0) return from <= text.size() ? from : std::string_view::npos;
        if (text.size() < size) return std::string_view::npos;
        const auto first = static_cast<unsigned char>(pattern_[0]);
        for (std::size_t at = from; at + size <= text.size(); ++at) {
            if (fold_[static_cast<unsigned char>(text[at])] != first) continue;
            std::size_t matched = 1;
            while (matched < size && fold_[static_cast<unsigned char>(text[at + matched])] ==
                                         static_cast<unsigned char>(pattern_[matched])) {
                ++matched;
            }
            if (matched == size) return at;
        }
        return std::string_view::npos;
    }

private:
    std::string pattern_;  // folded
    const ByteCaseMap& fold_;
};

// `text` with every occurrence of `find` replaced by `replacement`. Occurrences are looked
// up in upper-cased copies (leftmost first, without overlap); the text between them keeps
// its case, and a replacement is never searched again. An empty `find` matches nothing.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view find, std::string_view replacement,
                                const ByteCaseMap& upperCase);

// ReplaceIgnoringCase for many texts with one `find`: the upper-cased `find` is made once,
// and a text without an occurrence costs no allocation.
class CaseInsensitiveReplacer {
public:
    CaseInsensitiveReplacer(std::string_view find, std::string_view replacement, const ByteCaseMap& upperCase);
    // Writes the replaced text into `result` and returns true when `text` holds `find`;
    // returns false (and leaves `result` alone) when it does not.
    bool Replace(std::string_view text, std::string& result);

private:
    FoldedFinder finder_;
    std::string_view replacement_;
};

enum class SearchDirection { Down, Up };

// The first entry row after (Down) or before (Up) `fromRow` whose text holds `search`
// (ASCII letters ignoring case), without wrapping around; 0 when there is none.
int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction);

// The length of the longest cell of `column` among the entry rows (the grid sizes its
// columns by it); numbers still in the file are measured without making their digits.
std::size_t LongestCell(const EntryTable& table, int column);

// The first entry row whose cell in `column` equals `search` exactly; 0 when there is none.
int FindExact(const EntryTable& table, int column, std::string_view search);

}  // namespace vorla
