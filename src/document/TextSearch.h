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
