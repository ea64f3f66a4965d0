#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "memory/FileLineError.h"
#include "memory/TranslationMemory.h"

class QIODevice;
class QString;

namespace vorla::memory {

// A TMX file that cannot be read, or is not valid TMX; `line` 0 when the file itself
// cannot be opened.
class TmxError : public FileLineError {
public:
    using FileLineError::FileLineError;
};
struct TmxReadResult {
    std::vector<MemoryUnit> units;
    // Translation units with fewer than two languages, and pairs of a source and a
    // translation of which one is empty.
    std::int64_t skipped = 0;
};

// A language as the memory keeps it, from an XML file's (xml:lang): its primary subtag in
// lower case ("en-US" -> "en"); none for "und" and "*all*".
std::string MemoryLanguage(const QString& xmlLanguage);

// Reads a TMX 1.4b file (1.1 to 1.4 are read alike): each <tu> gives one unit per
// language other than its source language (the tu's srclang, else the header's, else its
// first <tuv>). Inline elements of a <seg> (<bpt>, <ept>, <ph>, <hi>, ...) give their text,
// so markup the game's texts hold comes back as it was written; elements nested more than
// platform::kMaxInlineDepth deep inside a <seg>, and external entities, make the file invalid.
// A pair with an empty source or translation is skipped (and counted). Languages become
// their primary subtag in lower case ("en-US" -> "en"). Units without an origin property
// take the TMX file's name. Throws TmxError; nothing is stored here.
TmxReadResult ReadTmx(const std::string& path, std::int64_t now);
// The same from `device`, open for reading; `fileName` is the origin of units without one.
TmxReadResult ReadTmx(QIODevice& device, const std::string& fileName, std::int64_t now);

// Reads the file whole, then stores its units in one transaction: a file that is not
// valid changes nothing.
struct TmxImportResult {
    AddResult added;
    std::int64_t skipped = 0;
};
TmxImportResult ImportTmx(TranslationMemory& memory, const std::string& path);

// Writes the units `filter` lets through as TMX 1.4b to `device`: each unit a <tu> with
// its time, origin and key as properties and two <tuv>s, source first (xml:space
// "preserve": blanks count). Characters XML cannot carry (control characters other than
// tab, line feed and carriage return) go as U+F7xx and come back from ReadTmx. Returns the
// number of units written; throws TmxError when the device fails.
std::int64_t WriteTmx(TranslationMemory& memory, const UnitFilter& filter, QIODevice& device);

// The same to `path`, written as every output is (platform::WriteOutputFile): a regular
// file or a link replaced whole, a FIFO or device written as a stream, "-" the
// `standardOutput` when one is given. Returns the number of units written. Throws TmxError
// when the file cannot be written.
std::int64_t ExportTmx(TranslationMemory& memory, const UnitFilter& filter, const std::string& path,
                       std::ostream* standardOutput = nullptr);

}  // namespace vorla::memory
