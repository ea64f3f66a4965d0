#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/FileKind.h"
#include "memory/TranslationMemory.h"

namespace vorla {
class Document;
struct TextChange;
struct NewEntry;
}  // namespace vorla

namespace vorla::memory {

// The language of a string file, from its name: "pl" for textdb_pl.def. A car file takes
// the language of the one text database beside it (textdb_XX.def in the same folder);
// with none, or several of different languages, it has none (empty).
std::string LanguageOfFile(const std::string& path, FileKind kind);

// The languages a document's units get: given ones, else those of the files' names.
struct UnitLanguages {
    std::string source;  // the reference's
    std::string target;  // the document's
};
UnitLanguages LanguagesOf(const Document& document, const std::string& sourceOverride = {},
                          const std::string& targetOverride = {});

// Where a document's units come from: its full path. Its entries' keys are those of the
// translation state and the exchange files (ID, ID#2, a car file's entry number).
std::string DocumentOrigin(const Document& document);
std::string EntryKeyText(const Document& document, int row);

// The units of a document with a reference: for every translated entry (status Translated,
// or Warning: translated, with a difference the translator may have meant), the
// reference's text as source and the document's as target, both converted from their code
// pages to UTF-8, each replacing the entry's own unit of other texts. Nothing without a
// reference.
std::vector<MemoryUnit> UnitsOfDocument(const Document& document, const UnitLanguages& languages,
                                        std::int64_t time);
// The same of one entry row (a text just applied); nothing when it is not translated.
std::optional<MemoryUnit> UnitOfRow(const Document& document, const UnitLanguages& languages, int row,
                                    std::int64_t time);

// Stores the units of UnitsOfDocument as it makes them, one at a time (a million-entry
// document costs no million texts in memory), in one transaction.
AddResult FillFromDocument(TranslationMemory& memory, const Document& document, const UnitLanguages& languages,
                           std::int64_t time);

// The units an import brings: each changed or added entry's new text with the reference's
// text of that entry, for entries the reference has. Call it after the import was applied,
// so that new entries have their rows.
std::vector<MemoryUnit> UnitsOfImport(const Document& document, const std::vector<TextChange>& changes,
                                      const std::vector<NewEntry>& additions, const UnitLanguages& languages,
                                      std::int64_t time);

}  // namespace vorla::memory
