#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/EntryTable.h"
#include "data/FileKind.h"

namespace vorla::memory {

// The Windows code page a language's texts are usually in (1250 for "pl", 1251 for "ru",
// 1252 for "de"); `fallback` for a language not known.
int CodePageOfLanguage(const std::string& language, int fallback);

// One entry's text in another language's file.
struct SiblingText {
    std::string language;
    std::string path;
    int codePageNumber = 1252;
    std::string bytes;  // as the file holds them
    QString text;       // decoded through codePageNumber
};

// The "second reference": the text databases of the other languages in the document's
// folder (textdb_de.def, textdb_fr.def, ... beside textdb_pl.def), read through the data
// layer's reader the first time an entry's texts are asked for, then kept (read from the
// file's bytes like any open file). Only text databases have them.
class SiblingTexts {
public:
    // The siblings of `documentPath` other than the document and `referencePath`.
    SiblingTexts(const std::string& documentPath, const std::string& referencePath, FileKind kind);
    ~SiblingTexts();

    // The files found, by language.
    std::vector<std::string> Files() const;
    // The texts of the entry at `row` of `document` in each sibling that has it: the same
    // ID, and the n-th of that ID where it repeats. A file that cannot be read gives
    // nothing (its reason in Failures()).
    std::vector<SiblingText> TextsFor(const EntryTable& document, int row);
    const std::vector<std::string>& Failures() const { return failures_; }

private:
    struct Sibling;
    void Load(Sibling& sibling);
    std::vector<std::unique_ptr<Sibling>> siblings_;
    std::vector<std::string> failures_;
};

}  // namespace vorla::memory
