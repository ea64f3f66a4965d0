#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vorla {

class EntryTable;

// A code page's single-byte upper-case mapping: the byte of each byte's upper case.
using ByteCaseMap = std::array<unsigned char, 256>;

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
    std::string upperFind_;
    std::size_t findSize_;
    std::string_view replacement_;
    const ByteCaseMap& upperCase_;
    std::string upperText_;  // reused for every text
};

// Whether `text` holds `search`, with only the ASCII letters A to Z taken as a to z.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view search);

enum class SearchDirection { Down, Up };

// The first entry row after (Down) or before (Up) `fromRow` whose text holds `search`
// (ASCII letters ignoring case), without wrapping around; 0 when there is none.
int FindText(const EntryTable& table, std::string_view search, int fromRow, SearchDirection direction);

// The first entry row whose cell in `column` equals `search` exactly; 0 when there is none.
int FindExact(const EntryTable& table, int column, std::string_view search);

}  // namespace vorla
