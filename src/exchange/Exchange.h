#pragma once

#include <QString>

#include <functional>
#include <iosfwd>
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
// The format of an exchange file, the one way both programs choose it: `stated` when the
// user named one (--format), else by the path's extension (.po, .pot, .xlf or .xliff,
// .csv), else `otherwise` (the file type chosen in the file dialog; PO on the command line).
ExchangeFormat ChooseExchangeFormat(const std::string& path, std::optional<ExchangeFormat> stated,
                                    ExchangeFormat otherwise);
// Whether the path's extension names a format.
bool HasExchangeExtension(const std::string& path);

// What an exported unit tells the translator's tool about its target.
enum class UnitState : unsigned char {
    Unmarked,      // without a reference nothing is known: the target is the text
    Untranslated,  // the text is still the reference's, or empty: the target is left empty
    Translated,
    NeedsReview,   // a check against the reference fails (only when the translator asks)
};

// Whether the source is a printf format string, so that tools check the target's placeholders.
enum class FormatFlag : unsigned char { None, CFormat, NoCFormat };

// One entry as an exchange file carries it.
struct ExchangeUnit {
    std::string key;  // ID, ID#2, ... of a text database; the entry number of a car file
    int number = 0;   // the entry number; 0 for a unit only the reference has
    QString source;
    QString target;
    bool notInReference = false;
    UnitState state = UnitState::Unmarked;
    FormatFlag format = FormatFlag::None;
    // The source the target was translated from, where the reference's text has changed
    // since (a NeedsReview unit): what tools show the new source's difference against.
    std::optional<QString> previousSource;
};

// What an exchange file says about the files it comes from.
struct ExchangeHeader {
    std::string fileName;        // the document's file name
    std::string sourceLanguage;  // "en" from textdb_en.def; "und" where the name has none
    std::string targetLanguage;
    bool carNames = false;       // each text fits a 32-byte field
    std::string codePageName;    // "windows-1250": the code page those bytes are counted in
};

// What an exchange file says of a unit's target.
enum class TargetState : unsigned char {
    Translated,
    Fuzzy,  // a translation marked to review (PO fuzzy; XLIFF needs-review-*, needs-adaptation, needs-l10n)
    Empty,  // none yet: empty, or XLIFF needs-translation or new; leaves the text as it is
};

// What an import does with the fuzzy units of its file.
enum class FuzzyUnits : unsigned char {
    Skip,    // leaves the entry's text as it is
    Review,  // takes the text and marks the entry to review (only with a reference open)
};

// One unit read back from an exchange file.
struct ImportedUnit {
    std::string key;
    QString source;
    QString target;
    TargetState state = TargetState::Translated;
    bool hasSource = true;  // false where the file gives none (a CSV without a source column)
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

struct ExportOptions {
    // Entries whose checks against the reference fail go out as fuzzy (PO) or
    // needs-review-translation (XLIFF), so that the tool shows them for review.
    bool markWarnings = false;
    // How many units are made and written at a time.
    std::size_t unitsPerChunk = 4096;
};

// Hands out the units of the open document a chunk at a time, so that an export of a
// million entries never holds them all. With a reference open the sources are its texts,
// each entry's state follows its translation status, and the reference's entries the
// document lacks come in the reference's order, after the entry they follow there (with an
// empty target). Without a reference the source is the document's own text.
class ExportUnits {
public:
    ExportUnits(const Document& document, const platform::CodePage& codePage,
                const platform::CodePage& referenceCodePage, const ExportOptions& options);
    // The next units (at most the options' unitsPerChunk) into `chunk`, which is cleared
    // first; false when none are left.
    bool Next(std::vector<ExchangeUnit>& chunk);

private:
    ExchangeUnit DocumentUnit(int row) const;
    ExchangeUnit ReferenceUnit(int referenceRow) const;

    const Document& document_;
    const platform::CodePage& codePage_;
    const platform::CodePage& referenceCodePage_;
    ExportOptions options_;
    std::vector<std::string> keys_;
    std::vector<std::string> referenceKeys_;
    // The reference rows no entry pairs with, grouped by the document row they follow (0:
    // before the first): those after row r are unpaired_[unpairedStart_[r] .. unpairedStart_[r + 1]).
    std::vector<int> unpaired_;
    std::vector<int> unpairedStart_;
    int row_ = 0;          // the last document row handed out
    std::size_t extra_ = 0;  // the next of unpaired_ to hand out
};

// Every unit at once (small documents, tests).
std::vector<ExchangeUnit> MakeUnits(const Document& document, const platform::CodePage& codePage,
                                    const platform::CodePage& referenceCodePage, const ExportOptions& options = {});
ExchangeHeader MakeHeader(const Document& document, const platform::CodePage& codePage);

// Writes the units in a format to `path` as every output is written
// (platform::WriteOutputFile): a regular file or a link replaced whole, a FIFO or device
// written as a stream, "-" the `standardOutput` when one is given. POT leaves every target
// empty. Throws platform::IoError when it can't be written.
void WriteExchangeFile(ExchangeFormat format, const ExchangeHeader& header, ExportUnits& units,
                       const std::string& path, std::ostream* standardOutput = nullptr);
void WriteExchangeFile(ExchangeFormat format, const ExchangeHeader& header, const std::vector<ExchangeUnit>& units,
                       const std::string& path);
// The export both programs make: the open document (with its reference, when one is open)
// to `path` in `format`, written as WriteExchangeFile writes.
void ExportDocument(const Document& document, const platform::CodePage& codePage,
                    const platform::CodePage& referenceCodePage, ExchangeFormat format, const ExportOptions& options,
                    const std::string& path, std::ostream* standardOutput = nullptr);

// Reads the units of an exchange file in the file's order, handing each to `visit` (which
// may take its texts). Throws ExchangeFileError for a file that is not valid in its format,
// platform::IoError when it can't be read.
using UnitVisitor = std::function<void(ImportedUnit&)>;
void ReadExchangeFile(ExchangeFormat format, const std::string& path, const UnitVisitor& visit);
std::vector<ImportedUnit> ReadExchangeFile(ExchangeFormat format, const std::string& path);

}  // namespace vorla
