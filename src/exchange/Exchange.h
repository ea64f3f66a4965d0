#pragma once

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileKind.h"
#include "document/Document.h"

namespace vorla {

class EntryTable;

namespace platform {
class CodePage;
}

// The files translation tools read: gettext PO (and its template, POT), XLIFF 1.2, CSV.
enum class ExchangeFormat { Po, Pot, Xliff, Csv };

// "po", "pot", "xliff", "csv".
std::optional<ExchangeFormat> FormatFromName(std::string_view name);
// By the extension: .po, .pot, .xlf or .xliff, .csv.
std::optional<ExchangeFormat> FormatFromPath(const std::string& path);

// One entry as an exchange file carries it.
struct ExchangeUnit {
    std::string key;  // ID, ID#2, ... of a text database; the entry number of a car file
    int number = 0;   // the entry number; 0 for a unit only the reference has
    QString source;
    QString target;
    bool notInReference = false;
};

// What an exchange file says about the files it comes from.
struct ExchangeHeader {
    std::string fileName;        // the document's file name
    std::string sourceLanguage;  // "en" from textdb_en.def; "und" where the name has none
    std::string targetLanguage;
    bool carNames = false;       // each text fits a 32-byte field
};

// One unit read back from an exchange file.
struct ImportedUnit {
    std::string key;
    QString target;
    bool skipped = false;  // empty or fuzzy: leaves the text as it is
};

// The file is not valid in its format.
class ExchangeFileError : public std::runtime_error {
public:
    ExchangeFileError(long long line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}
    long long Line() const { return line_; }
    const std::string& Message() const { return message_; }

private:
    long long line_;
    std::string message_;
};

// The keys of a table's entry rows, by row (row 0 unused): a text database's IDs in signed
// decimal, a repeated ID as ID#2, ID#3, ...; a car file's entry numbers.
std::vector<std::string> EntryKeys(const EntryTable& table, FileKind kind);

// "de" from textdb_de.def; "und" when the name has no such part.
std::string LanguageOfFileName(const std::string& path);

// The units of the open document, with the reference's texts as sources when one is open:
// one unit per entry in table order, then one per reference entry the document lacks (with
// an empty target). Without a reference the source is the document's own text.
std::vector<ExchangeUnit> MakeUnits(const Document& document, const platform::CodePage& codePage,
                                    const platform::CodePage& referenceCodePage);
ExchangeHeader MakeHeader(const Document& document);

// Writes the units in a format to `path`, replaced whole (a temporary file renamed into
// place). POT leaves every target empty. Throws platform::IoError when it can't be written.
void WriteExchangeFile(ExchangeFormat format, const ExchangeHeader& header, const std::vector<ExchangeUnit>& units,
                       const std::string& path);

// Reads the units of an exchange file; throws ExchangeFileError for a file that is not valid
// in its format, platform::IoError when it can't be read.
std::vector<ImportedUnit> ReadExchangeFile(ExchangeFormat format, const std::string& path);

// What an import does to a document.
struct ImportPlan {
    std::vector<TextChange> changes;
    std::vector<NewEntry> additions;
    int changed = 0;    // also the entries added
    int unchanged = 0;
    int skipped = 0;
    int notInFile = 0;
    // "KEY: "ł" (U+0142) is not in windows-1252", one per character: nothing may be written.
    std::vector<std::string> unencodable;
};

// Matches the units with the document's entries by key. With `addMissing`, units whose key a
// text database lacks become new entries (before its end marker).
ImportPlan PlanImport(const Document& document, const std::vector<ImportedUnit>& units,
                      const platform::CodePage& codePage, bool addMissing);

}  // namespace vorla
