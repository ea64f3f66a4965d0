#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/EditingRules.h"
#include "document/ProjectChecks.h"
#include "document/Translation.h"

namespace vorla {
class Document;
}

namespace vorla::checks {

// One thing the checks found in an entry: a built-in warning (its bit, no arguments), a
// project check's finding, or the editing rules' refusal of the text the file holds.
struct EntryFinding {
    int row = 0;
    std::string key;      // as the translation state and the exchange files name it (ID, ID#2)
    std::string check;    // the check's name (WarningName; "car-name" for a refusal)
    CheckFinding finding;  // warning 0 for a refusal
    std::optional<TextRefusal> refusal;
    bool error = false;   // the game would show the text wrongly or not at all
};

// What the checks found in a document with its reference: its statuses and every finding.
struct DocumentQuality {
    StatusCounts counts;
    int translated = 0;  // translated, with or without a warning
    std::vector<EntryFinding> findings;
    std::map<std::string, int> byCheck;
    int errors = 0;
};

// The findings that stop a release: a control code lost, a limit in bytes exceeded, a text
// the editing rules refuse.
bool IsError(const CheckFinding& finding);

// Every entry of `document` (open with its reference and its project's checks) checked.
DocumentQuality QualityOf(const Document& document);

}  // namespace vorla::checks

namespace vorla::checks {

class FileChecks;

// The text databases (textdb_XX.def, any case) in the folder of `documentPath`, by name,
// `referencePath` left out: the files a quality overview checks against that reference.
std::vector<std::string> TextDatabasesBeside(const std::string& documentPath, const std::string& referencePath);

// One file of an overview checked: its quality, or why it could not be checked.
struct FileQuality {
    std::string path;
    std::string language;  // from its name; empty when it tells none
    std::optional<DocumentQuality> quality;
    std::string failure;  // the system's or the reader's words, when there is no quality
};

// Opens `path` (in the code page its name tells, else the system's) with the reference at
// `referencePath` (in `referenceCodePage`) and `checks` (none: the built-in ones only), and
// checks every entry. Never throws: what fails is the file's failure.
FileQuality CheckFileQuality(const std::string& path, const std::string& referencePath, int referenceCodePage,
                             std::shared_ptr<const FileChecks> checks);

}  // namespace vorla::checks
