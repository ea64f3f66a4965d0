#pragma once

#include <string_view>

namespace vorla {

// What can differ between a translated text and its reference text. Warnings only: they
// never stop an edit or a save.
enum TranslationWarning : unsigned {
    kNoWarning = 0,
    kPlaceholdersDiffer = 1u << 0,  // printf conversions (%d, %.2f, %1$s, %%, ...) in number or kind
    kTagsDiffer = 1u << 1,          // markup tags (<B>, </B>, <I>, ...)
    kBlanksDiffer = 1u << 2,        // leading or trailing blanks
    kLineBreaksDiffer = 1u << 3,    // line breaks: 0x0A bytes, or a literal backslash-n
    // Not a check of the text against its reference: another entry of the same reference text
    // is translated otherwise (ConsistencyMarks). A bit here so that it can be dismissed alike.
    kInconsistent = 1u << 4,
    // The project's checks (ProjectChecks), each with its own message:
    kGlossary = 1u << 5,  // a glossary term of the reference without its translation, or a forbidden one
    // The checks file's (checks/FileChecks), each switched on or off there:
    kLimitExceeded = 1u << 6,       // longer than a limit: bytes, characters, lines, pixels, the reference's length
    kFontLacksCharacter = 1u << 7,  // a character the game's font has no glyph for
    kFinalPunctuation = 1u << 8,    // ends with another mark than the reference (. : ! ? ...)
    kNumbersDiffer = 1u << 9,       // a number of the reference missing, or one it lacks
    kDoubledSpaces = 1u << 10,      // two spaces in a row where the reference has none
    kCapitalDiffers = 1u << 11,     // starts with a small letter where the reference has a capital, or the reverse
    kControlCodesDiffer = 1u << 12, // the team's control codes (\n, {0}, ^1, ...) not kept as often
    kForbiddenText = 1u << 13,      // text the team forbids
};

// The name a warning goes by in the translation state file and on vorla-strings' lines
// ("placeholders", "line-breaks", "punctuation"); empty for anything but one known bit.
std::string_view WarningName(unsigned warning);

// What the '%' signs of a text are: none, every one begins a printf conversion (the text is a
// C format string, as the placeholder check reads it), or some begin none ("50%").
enum class PercentSigns { None, Placeholders, Other };
PercentSigns PercentSignsOf(std::string_view text);

// The warnings for `text` against `reference` (a set of TranslationWarning bits).
unsigned CheckTranslation(std::string_view reference, std::string_view text);

}  // namespace vorla
