#include "document/TextSearch.h"

#include <algorithm>
#include <charconv>

#include "data/EntryTable.h"
#include "data/TableLayout.h"

namespace vorla {

namespace {

std::string Folded(std::string_view text, const ByteCaseMap& fold) {
    std::string folded(text);
    // The inner cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (char& byte : folded) byte = static_cast<char>(fold[static_cast<unsigned char>(byte)]);
    return folded;
}

const ByteCaseMap& AsciiLowerCase() {
    // Built on first use and kept until the program ends, as a finder holds only a reference to
    // its table.
    static const ByteCaseMap table = [] {
        ByteCaseMap lower{};
        for (int byte = 0; byte < 256; ++byte) {
            lower[static_cast<std::size_t>(byte)] =
                static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        }
        return lower;
    }();
    return table;
}

// Each byte as itself: nothing folded.
const ByteCaseMap& SameBytes() {
    static const ByteCaseMap table = [] {
        ByteCaseMap same{};
        for (int byte = 0; byte < 256; ++byte) same[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(byte);
        return same;
    }();
    return table;
}

// Rows are read a chunk at a time: one lookup per chunk instead of one per cell.
// Rows are walked a table block at a time: the unit in which cells are kept.
constexpr int kChunkRows = EntryTable::kBlockRows;

// The (at most two) byte values that fold to `folded`; false when there are more.
bool BytesFoldingTo(unsigned char folded, const ByteCaseMap& fold, unsigned char (&bytes)[2]) {
    int count = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (fold[static_cast<std::size_t>(byte)] != folded) continue;
        // A third byte ends the attempt: the skipping loop compares with two values only.
        if (count == 2) return false;
        bytes[count++] = static_cast<unsigned char>(byte);
    }
    if (count == 1) bytes[1] = bytes[0];
    return count > 0;
}

}  // namespace

FoldedFinder::FoldedFinder(std::string_view pattern, const ByteCaseMap& fold)
    : pattern_(Folded(pattern, fold)), fold_(fold) {
    // With the ASCII table, a pattern starting with "a1" gets the pairs 'A', 'a' and '1', '1'.
    skipping_ = !pattern_.empty() && BytesFoldingTo(static_cast<unsigned char>(pattern_[0]), fold_, first_) &&
                (pattern_.size() < 2 || BytesFoldingTo(static_cast<unsigned char>(pattern_[1]), fold_, second_));
}

MatchRules FindRules(const MatchOptions& options, const WordBytes& wordBytes) {
    return {options.matchCase ? nullptr : &AsciiLowerCase(), options.wholeWords ? &wordBytes : nullptr};
}

MatchRules ReplaceRules(const MatchOptions& options, const ByteCaseMap& upperCase, const WordBytes& wordBytes) {
    return {options.matchCase ? nullptr : &upperCase, options.wholeWords ? &wordBytes : nullptr};
}

TextMatcher::TextMatcher(std::string_view pattern, const MatchRules& rules)
    : finder_(pattern, rules.fold != nullptr ? *rules.fold : SameBytes()), wordBytes_(rules.wordBytes) {}

TextReplacer::TextReplacer(std::string_view find, std::string_view replacement, const MatchRules& rules)
    : matcher_(find, rules), replacement_(replacement) {}

bool TextReplacer::Replace(std::string_view text, std::string& result) {
    const std::size_t findSize = matcher_.PatternSize();
    if (findSize == 0) return false;
    std::size_t hit = matcher_.Find(text);
    if (hit == std::string_view::npos) return false;
    result.clear();
    std::size_t position = 0;
    for (; hit != std::string_view::npos; hit = matcher_.Find(text, position)) {
        result.append(text.substr(position, hit - position));
        result.append(replacement_);
        position = hit + findSize;
    }
    result.append(text.substr(position));
    return true;
}

std::string ReplaceIgnoringCase(std::string_view text, std::string_view find, std::string_view replacement,
                                const ByteCaseMap& upperCase) {
    TextReplacer replacer(find, replacement, MatchRules{&upperCase, nullptr});
    std::string result;
    return replacer.Replace(text, result) ? result : std::string(text);
}

int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction) {
    return FindText(table, search, fromRow, direction, MatchRules{&AsciiLowerCase(), nullptr});
}

int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction,
             const MatchRules& rules) {
    const TextMatcher finder(search, rules);
    std::string_view texts[kChunkRows];
    if (direction == SearchDirection::Down) {
        for (int first = std::max(fromRow + 1, 1); first < table.RowCount(); first += kChunkRows) {
            const int count = std::min(kChunkRows, table.RowCount() - first);
            table.CellViews(kTextColumn, first, count, texts);
            for (int at = 0; at < count; ++at) {
                if (finder.Find(texts[at]) != std::string_view::npos) return first + at;
            }
        }
    } else {
        for (int last = std::min(fromRow - 1, table.RowCount() - 1); last >= 1; last -= kChunkRows) {
            const int count = std::min(kChunkRows, last);
            table.CellViews(kTextColumn, last - count + 1, count, texts);
            for (int at = count - 1; at >= 0; --at) {
                if (finder.Find(texts[at]) != std::string_view::npos) return last - count + 1 + at;
            }
        }
    }
    return 0;
}

std::size_t LongestCell(const EntryTable& table, int column) {
    std::size_t longest = 0;
    std::int64_t numbers[kChunkRows];
    for (int first = 1; first < table.RowCount(); first += kChunkRows) {
        const int count = std::min(kChunkRows, table.RowCount() - first);
        if (table.ImageNumbers(column, first, count, numbers)) {
            // The widest number is the smallest or the largest one.
            const auto [smallest, largest] = std::minmax_element(numbers, numbers + count);
            // For -1000, 7 and 99 the lengths tried are 5 and 2, the minus sign included.
            for (const std::int64_t number : {*smallest, *largest}) {
                // A 64-bit number takes at most 20 characters with its sign, so it always fits.
                char digits[24];
                const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
                longest = std::max(longest, length);
            }
            continue;
        }
        for (int row = first; row < first + count; ++row) longest = std::max(longest, table.Cell(column, row).size());
    }
    return longest;
}

int FindExact(const EntryTable& table, int column, std::string_view search) {
    // Cells still in the file show their numbers in canonical digits: only a search
    // written so can equal one, and it is compared as a number, without making digits.
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(search.data(), search.data() + search.size(), number);
    char digits[24];
    // Writing the number back rejects other spellings: "007" parses as 7 but comes back as "7".
    // Text that is empty, has trailing characters or overflows fails the checks before that.
    const bool canonical = error == std::errc() && end == search.data() + search.size() &&
                           std::string_view(digits, static_cast<std::size_t>(
                                                        std::to_chars(digits, digits + sizeof digits, number).ptr - digits)) == search;
    std::int64_t numbers[kChunkRows];
    for (int first = 1; first < table.RowCount(); first += kChunkRows) {
        const int count = std::min(kChunkRows, table.RowCount() - first);
        if (table.ImageNumbers(column, first, count, numbers)) {
            // Only this chunk is passed over: a later one read as text may still hold the very
            // same bytes, such as "007".
            if (!canonical) continue;
            for (int at = 0; at < count; ++at) {
                if (numbers[at] == number) return first + at;
            }
            continue;
        }
        for (int row = first; row < first + count; ++row) {
            if (table.Cell(column, row) == search) return row;
        }
    }
    return 0;
}

ChangeExcerpt ExcerptOfChange(std::string_view before, std::string_view after) {
    // Texts this short are shown whole; longer ones from some bytes before the first
    // difference on, cut after a line's worth.
    constexpr std::size_t kWhole = 80;
    constexpr std::size_t kContext = 20;
    constexpr std::size_t kShown = 60;
    if (before.size() <= kWhole && after.size() <= kWhole) return {0, before.size(), after.size()};
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), after.size())),
                      after.begin())
            .first -
        before.begin());
    std::size_t start = common > kContext ? common - kContext : 0;
    // From the next word on, where one starts before the difference.
    if (start > 0) {
        const std::size_t blank = before.substr(0, common).find(' ', start);
        if (blank != std::string_view::npos && blank + 1 < common) start = blank + 1;
    }
    return {start, std::min(kShown, before.size() - start), std::min(kShown, after.size() - start)};
}

}  // namespace vorla
