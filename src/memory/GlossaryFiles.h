#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "memory/FileLineError.h"
#include "memory/GlossaryTerm.h"

namespace vorla::memory {

// A glossary file that cannot be read, or is not valid in its format; `line` 0 when the
// file itself cannot be opened or written.
class GlossaryFileError : public FileLineError {
public:
    using FileLineError::FileLineError;
};
enum class GlossaryFormat {
    Tbx,  // TBX-Basic: <martif> (TBX 2008, what most tools write) or <tbx> (TBX 2019)
    Csv,  // term, translation, note (and kind), UTF-8
};
// The format a file's name ends in (.tbx, .csv; any case); nothing for another.
std::optional<GlossaryFormat> GlossaryFormatOf(const std::string& path);

struct GlossaryRead {
    std::vector<GlossaryTerm> terms;
    // Entries without a term of the source language or without a translation.
    std::int64_t skipped = 0;
};

// A TBX file's terms of `sourceLanguage` with their translations into `targetLanguage`
// (languages compared by their primary subtag, "en-US" as "en"): each term of a concept in
// the source language with each of its terms in the target language. A translation whose
// administrative status deprecates it is Forbidden; one the same as its term is not to be
// translated. The concept's first note or definition is the note. A file that is not
// UTF-8, not TBX (root element, namespace), names entities from outside it or nests
// elements deeper than any TBX does is refused whole: GlossaryFileError with the line.
GlossaryRead ReadTbx(QByteArrayView bytes, const std::string& sourceLanguage, const std::string& targetLanguage);
// A CSV file's terms: a header naming the columns (term or source, translation or target,
// note, kind) or, without one, term, translation and note in that order; a comma, a
// semicolon or a tab between fields. A kind is "normal", "do-not-translate" or "forbidden".
GlossaryRead ReadGlossaryCsv(QByteArrayView bytes);

QByteArray TbxOf(const std::vector<GlossaryTerm>& terms, const std::string& sourceLanguage,
                 const std::string& targetLanguage);
QByteArray GlossaryCsvOf(const std::vector<GlossaryTerm>& terms);

// The file at `path` read whole, in the format its name tells.
GlossaryRead ReadGlossaryFile(const std::string& path, const std::string& sourceLanguage,
                              const std::string& targetLanguage);
// The terms written to `path` in the format its name tells (TBX for another name), as every
// output is written (platform::WriteOutputFile; "-" the `standardOutput` when one is given).
void WriteGlossaryFile(const std::string& path, const std::vector<GlossaryTerm>& terms,
                       const std::string& sourceLanguage, const std::string& targetLanguage,
                       std::ostream* standardOutput = nullptr);

}  // namespace vorla::memory
