#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/Decisions.h"

namespace vorla {

// The translation state kept beside a document: "textdb_pl.def.state". The game never reads
// it. A UTF-8 text, one line per entry with a decision, sorted by key so that version
// control shows small differences and merges line by line:
//
//   # Vorla translation state 1
//   1016<TAB>translated<TAB>typed<TAB>-<TAB>New level
//   1017<TAB>review<TAB>memory 97<TAB>-<TAB>Open level
//   1020#2<TAB>-<TAB>-<TAB>blanks,tags
//
// The fields: the key as the exchange files write it; the decision (translated, review or
// -); where the text came from (typed, reference, memory N, imported, pretranslated N or -);
// the warnings dismissed for the entry (by WarningName: placeholders, tags, punctuation, ..., comma-separated,
// or -); and, when one was recorded, the reference's text at the decision, with \\, \t, \n
// and \r escaped. Lines starting with '#' and empty lines are left out.
std::string DecisionFilePath(const std::string& documentPath);
// Where a state file that cannot be read is put aside.
std::string DamagedDecisionFilePath(const std::string& documentPath);

// A line of a state file cannot be read.
class DecisionFileError : public std::runtime_error {
public:
    DecisionFileError(long long line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}
    long long Line() const { return line_; }
    const std::string& Message() const { return message_; }

private:
    long long line_;
    std::string message_;
};

// The content of the state file at `path`; nothing when there is none. Throws
// platform::IoError when it can't be read.
std::optional<std::string> ReadDecisionFileContent(const std::string& path);
// Writes the state file of `decisions` to a new file beside `path`, on the disk when this
// returns; its name.
std::string WriteDecisionFileBeside(const std::string& path, const EntryDecisions& decisions);
// Renames a file WriteDecisionFileBeside wrote to `path`. Both throw platform::IoError.
void PutDecisionFileInPlace(const std::string& written, const std::string& path);

// Throws DecisionFileError.
EntryDecisions ParseDecisionFile(std::string content);
std::string FormatDecisionFile(const EntryDecisions& decisions);

}  // namespace vorla
