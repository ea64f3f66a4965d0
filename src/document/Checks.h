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
};

// What the '%' signs of a text are: none, every one begins a printf conversion (the text is a
// C format string, as the placeholder check reads it), or some begin none ("50%").
enum class PercentSigns { None, Placeholders, Other };
PercentSigns PercentSignsOf(std::string_view text);

// The warnings for `text` against `reference` (a set of TranslationWarning bits).
unsigned CheckTranslation(std::string_view reference, std::string_view text);

}  // namespace vorla
