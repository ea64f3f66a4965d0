#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorla::memory {

// What a glossary entry asks of a translation whose source holds its term.
enum class TermKind {
    Normal,          // the translation is to be used
    DoNotTranslate,  // the term stays as it is (a car maker, a brand)
    Forbidden,       // the translation must not be used
};

// One entry of a language pair's glossary. Texts are UTF-8.
struct GlossaryTerm {
    std::int64_t id = 0;  // its number in the memory; 0 before it is stored
    std::string term;
    std::string translation;  // empty for a term not to translate: the term itself
    std::string note;
    TermKind kind = TermKind::Normal;
};

// The name of a kind as the glossary's files and vorla-strings write it ("normal",
// "do-not-translate", "forbidden"), and back; nothing for an unknown name.
const char* TermKindName(TermKind kind);
std::optional<TermKind> TermKindNamed(std::string_view name);

}  // namespace vorla::memory
