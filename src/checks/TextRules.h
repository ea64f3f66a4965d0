#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The language rules of the checks file's checks, on UTF-8 texts: how a text ends, its
// numbers, its spaces, the case it starts with. Each compares a translation with its
// reference and lets a translator differ where languages rightly do.
namespace vorla::checks {

// The character of UTF-8 `text` at byte `at`, moving `at` past it; a byte that begins no
// character is U+FFFD and one byte long.
char32_t NextCharacter(std::string_view text, std::size_t& at);
std::size_t CharacterCount(std::string_view text);

// The length of the line break at byte `at`: CR LF, LF, CR or the game's literal "\n"
// (a backslash and an n); 0 for none.
std::size_t LineBreakAt(std::string_view text, std::size_t at);
int LineCount(std::string_view text);

// Calls visit(line) for each line of `text`, its breaks left out.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = LineBreakAt(text, at); length > 0) {
            visit(text.substr(start, at - start));
            at += length;
            start = at;
        } else {
            ++at;
        }
    }
    visit(text.substr(start));
}

// Byte ranges of a text the checks of numbers and capitals leave alone: its control codes.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};
using Spans = std::vector<Span>;  // in order, not overlapping

// How the two texts' final punctuation differs: 0 the text lacks the reference's mark,
// 1 the text has one the reference lacks, 2 each has another; the marks as written.
struct PunctuationDifference {
    int variant = 0;
    std::string referenceMark;
    std::string textMark;
    bool operator==(const PunctuationDifference&) const = default;
};
// Nothing when both end alike: with the same mark in any of its forms ("..." and "…",
// "?" and "？"), a French space before it, closing quotes after it, or where the reference's
// final period ends an abbreviation or an ordinal the text need not keep (and the reverse).
std::optional<PunctuationDifference> FinalPunctuationDiffers(std::string_view reference, std::string_view text);

// The numbers of the reference the text lacks and those it has that the reference lacks,
// each as often as it is missing, in the forms of the text they come from. Order is free, and
// so is the decimal mark (3.5, 3,5) and the thousands' (1,000, 1.000, 1 000). Digits of
// control codes, printf conversions (%1$s) and numbered placeholders ({0}) are no numbers.
struct NumbersDifference {
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    bool operator==(const NumbersDifference&) const = default;
};
std::optional<NumbersDifference> NumbersDiffer(std::string_view reference, std::string_view text,
                                               const Spans& referenceCodes = {}, const Spans& textCodes = {});

// The character position (1, 2, ...) of the first two spaces in a row inside `text` (not
// at its start or end, which the blanks' check sees), when the reference has none.
std::optional<std::size_t> DoubledSpace(std::string_view reference, std::string_view text);

// How the first letters' case differs. Opening marks (¿, ¡, „, «, brackets) come before
// the letter; a text that starts with a digit, a symbol, a placeholder or control code, a
// letter without case, an acronym (GPS) or a name cased inside (iPod) says nothing.
enum class CaseDifference {
    None,
    SmallWhereCapital,  // the reference starts with a capital, the text with a small letter
    CapitalWhereSmall,  // the reverse; never where the language capitalises nouns (German)
};
CaseDifference FirstLetterCase(std::string_view reference, std::string_view text, bool nounsCapitalised,
                               const Spans& referenceCodes = {}, const Spans& textCodes = {});

// Whether the language (two or three letters, "de") writes its nouns with a capital.
bool CapitalisesNouns(std::string_view language);

// "U+201A": how a message names a character.
std::string CodePointName(char32_t character);
// The character in UTF-8.
std::string Utf8Of(char32_t character);

}  // namespace vorla::checks
