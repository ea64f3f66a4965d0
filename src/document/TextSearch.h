#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vorla {

class EntryTable;

// A code page's single-byte upper-case mapping: the byte of each byte's upper case.
using ByteCaseMap = std::array<unsigned char, 256>;

// Finds a pattern in texts whose bytes are compared through a folding table (upper or
// lower case): one table lookup per byte, no folded copy of the text. Where at most two
// byte values fold to each of the pattern's first two bytes (a letter's two cases), sixteen
// bytes at a time are passed over until the first is followed by the second.
class FoldedFinder {
public:
    FoldedFinder(std::string_view pattern, const ByteCaseMap& fold);
    std::size_t PatternSize() const { return pattern_.size(); }
    // Whether the pattern, folded, holds `byte`.
    bool Holds(char byte) const { return pattern_.find(byte) != std::string::npos; }
    // The first occurrence at or after `from`; npos when there is none. An empty pattern
    // is found at `from`.
    std::size_t Find(std::string_view text, std::size_t from = 0) const {
        const std::size_t size = pattern_.size();
        if (size == 0) return from <= text.size() ? from : std::string_view::npos;
        if (text.size() < size) return std::string_view::npos;
        const std::size_t end = text.size() - size + 1;  // starts from here on are too late
        std::size_t at = from;
#if defined(__GNUC__)
        if (std::endian::native == std::endian::little && skipping_) {
            using Bytes = unsigned char __attribute__((vector_size(16)));
            for (; at + 16 <= end; at += 16) {
                Bytes bytes;
                std::memcpy(&bytes, text.data() + at, sizeof bytes);
                auto marks = (bytes == first_[0]) | (bytes == first_[1]);
                if (pattern_.size() > 1) {
                    std::memcpy(&bytes, text.data() + at + 1, sizeof bytes);
                    marks &= (bytes == second_[0]) | (bytes == second_[1]);
                }
                // Each byte of a half is 0xFF where the pattern may start.
                std::uint64_t halves[2];
                std::memcpy(halves, &marks, sizeof halves);
                for (std::size_t half = 0; half < 2; ++half) {
                    for (std::uint64_t lanes = halves[half]; lanes != 0;) {
                        const int bit = std::countr_zero(lanes);
                        const std::size_t start = at + 8 * half + static_cast<std::size_t>(bit / 8);
                        if (MatchesAt(text, start)) return start;
                        lanes &= ~(std::uint64_t{0xFF} << bit);
                    }
                }
            }
        }
#endif
        for (; at < end; ++at) {
            if (MatchesAt(text, at)) return at;
        }
        return std::string_view::npos;
    }

private:
    bool MatchesAt(std::string_view text, std::size_t at) const {
        for (std::size_t matched = 0; matched < pattern_.size(); ++matched) {
            if (fold_[static_cast<unsigned char>(text[at + matched])] != static_cast<unsigned char>(pattern_[matched])) {
                return false;
            }
        }
        return true;
    }

    std::string pattern_;  // folded
    const ByteCaseMap& fold_;
    // The byte values that fold to the pattern's first and second bytes (twice the same
    // where one does); no skipping when more than two fold to either.
    bool skipping_ = false;
    unsigned char first_[2] = {0, 0};
    unsigned char second_[2] = {0, 0};
};

// Which bytes of a code page are parts of words: its letters, digits and combining marks,
// and '_'.
using WordBytes = std::array<bool, 256>;

// How Find and Replace all compare a piece of text with the texts.
struct MatchRules {
    // Both sides folded by this table (the case ignored); none: the bytes as they are.
    const ByteCaseMap* fold = nullptr;
    // Only occurrences that are whole words, with no byte of a word right before or after
    // them; none: anywhere in a text.
    const WordBytes* wordBytes = nullptr;
};

// What the find-and-replace dialog's two check boxes ask for; both off by default.
struct MatchOptions {
    bool matchCase = false;
    bool wholeWords = false;
};

// Find by text: without Match case only the ASCII letters match in either case (ä finds
// ä, not Ä), as it always has; with it every byte as it is.
MatchRules FindRules(const MatchOptions& options, const WordBytes& wordBytes);
// Replace all: without Match case the case is ignored as the code page has it (`upperCase`:
// ä and Ä alike); with it every byte as it is.
MatchRules ReplaceRules(const MatchOptions& options, const ByteCaseMap& upperCase, const WordBytes& wordBytes);

// Finds a piece of text by its rules: FoldedFinder's search, passing over occurrences that
// are parts of longer words when only whole words count.
class TextMatcher {
public:
    TextMatcher(std::string_view pattern, const MatchRules& rules);
    std::size_t PatternSize() const { return finder_.PatternSize(); }
    // The first occurrence at or after `from`; npos when there is none.
    std::size_t Find(std::string_view text, std::size_t from = 0) const {
        for (std::size_t at = finder_.Find(text, from); at != std::string_view::npos; at = finder_.Find(text, at + 1)) {
            if (wordBytes_ == nullptr || IsWholeWord(text, at)) return at;
        }
        return std::string_view::npos;
    }

private:
    // Each end of the occurrence is the end of a word: a byte of a word is not followed by
    // another there (an occurrence that ends in a blank or a sign ends there anyway).
    bool IsWholeWord(std::string_view text, std::size_t at) const {
        const std::size_t end = at + finder_.PatternSize();
        return (at == 0 || !IsWordByte(text[at - 1]) || !IsWordByte(text[at])) &&
               (end >= text.size() || !IsWordByte(text[end]) || !IsWordByte(text[end - 1]));
    }
    bool IsWordByte(char byte) const { return (*wordBytes_)[static_cast<unsigned char>(byte)]; }

    FoldedFinder finder_;
    const WordBytes* wordBytes_;
};

// `text` with every occurrence of `find` replaced by `replacement`. Occurrences are looked
// up in upper-cased copies (leftmost first, without overlap); the text between them keeps
// its case, and a replacement is never searched again. An empty `find` matches nothing.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view find, std::string_view replacement,
                                const ByteCaseMap& upperCase);

// Replaces every occurrence of one `find` (by its rules: leftmost first, without overlap)
// in many texts: the folded `find` is made once, and a text without an occurrence costs no
// allocation. The text between occurrences keeps its case, and a replacement is never
// searched again.
class TextReplacer {
public:
    TextReplacer(std::string_view find, std::string_view replacement, const MatchRules& rules);
    // Writes the replaced text into `result` and returns true when `text` holds `find`;
    // returns false (and leaves `result` alone) when it does not.
    bool Replace(std::string_view text, std::string& result);

private:
    TextMatcher matcher_;
    std::string_view replacement_;
};

enum class SearchDirection { Down, Up };

// The first entry row after (Down) or before (Up) `fromRow` whose text holds `search`
// (by `rules`; without them, ASCII letters ignoring case), without wrapping around; 0 when
// there is none.
int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction);
int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction,
             const MatchRules& rules);

// Where a list of changes shows a changed text: from `start` (the same in both, a little
// before the first byte they differ in, at the start of a word where one is near), at most
// `beforeLength` and `afterLength` bytes. A short text is shown whole.
struct ChangeExcerpt {
    std::size_t start = 0;
    std::size_t beforeLength = 0;
    std::size_t afterLength = 0;
};
ChangeExcerpt ExcerptOfChange(std::string_view before, std::string_view after);

// The length of the longest cell of `column` among the entry rows (the grid sizes its
// columns by it); numbers still in the file are measured without making their digits.
std::size_t LongestCell(const EntryTable& table, int column);

// The first entry row whose cell in `column` equals `search` exactly; 0 when there is none.
int FindExact(const EntryTable& table, int column, std::string_view search);

}  // namespace vorla
