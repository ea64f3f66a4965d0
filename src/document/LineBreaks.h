#pragma once

#include <string>
#include <string_view>

namespace vorla {

class EntryTable;

// A line break in an entry is shown, in the editor line and the grid, as one character that
// no Windows code page holds (U+21B5, UTF-8 here), so it cannot be mistaken for typed text;
// typing it is typing a break.
inline constexpr std::string_view kShownLineBreak = "\xE2\x86\xB5";

// The breaks entries use: CR LF, LF, or a CR alone.
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kLf = "\n";
inline constexpr std::string_view kCr = "\r";

// The first line break in `bytes`; empty when there is none.
std::string_view LineBreakOf(std::string_view bytes);

// Whether `bytes` hold a CR or LF byte.
bool HasLineBreak(std::string_view bytes);

// The more common of LF and CR LF among the texts of `table` (read a block of rows at a
// time); LF when there is no break at all or as many of each.
std::string_view MostCommonLineBreak(const EntryTable& table);

// The break an edited text is stored with: the one the entry already uses, else its
// reference text's, else `fileBreak`.
std::string_view ChooseLineBreak(std::string_view entry, std::string_view reference, std::string_view fileBreak);

// `text` as shown: every CR LF, LF and lone CR becomes kShownLineBreak.
std::string ShowLineBreaks(std::string_view text);

// A shown text as stored: every kShownLineBreak, and every break that came in some other way
// (a paste), becomes `lineBreak`.
std::string StoreLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace vorla
