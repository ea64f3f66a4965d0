#pragma once

#include <QString>

#include <string>
#include <vector>

#include "document/Document.h"
#include "exchange/Exchange.h"

namespace vorla {

namespace platform {
class CodePage;
}

// Why a text of an import cannot go into the file: nothing of the import may be written.
struct ImportRefusal {
    enum class Kind { Unencodable, CarNameTooLong };
    Kind kind = Kind::Unencodable;
    std::string key;
    QString character;       // Unencodable: the character the code page lacks
    std::size_t bytes = 0;   // CarNameTooLong: the name's length in the file's code page
};

// The editor's warnings for an imported text against its source (TranslationWarning bits).
struct ImportWarning {
    std::string key;
    unsigned warnings = 0;
};

// A text an import writes, with the source it translates (for a translation memory).
struct AppliedText {
    std::string key;
    QString source;
    QString target;
};

// Keys that a summary names: the first few of them and how many there are.
struct KeyList {
    static constexpr std::size_t kNamed = 10;
    std::vector<std::string> first;
    int count = 0;
    void Add(const std::string& key) {
        if (first.size() < kNamed) first.push_back(key);
        ++count;
    }
};

// An import worked out and checked, not yet applied: what the file says, what it would
// change, and why it can't be taken when it can't.
struct PreparedImport {
    enum class Result {
        Ready,        // the changes may be applied (there may be none)
        CannotRead,   // the file cannot be opened or read: `reason`
        InvalidFile,  // not valid in its format: `line`, `reason`
        Refused,      // some texts cannot go into the file: `refusals`
    };
    Result result = Result::Ready;
    long long line = 0;
    std::string reason;
    std::vector<ImportRefusal> refusals;

    std::vector<TextChange> changes;
    std::vector<NewEntry> additions;
    // With a reference open: what the units taken say of their entries (translated, or to
    // review), and what they were translated from.
    std::vector<ImportedDecision> decisions;
    std::vector<AppliedText> applied;  // one per change and addition, when the request keeps them
    int changed = 0;
    int unchanged = 0;
    int skipped = 0;
    int notInFile = 0;
    int added = 0;
    int unitsMatched = 0;  // the units that found an entry (or several, by source text)
    KeyList skippedKeys;
    KeyList unknownKeys;  // a unit without a key named by its source text, in quotes
    std::vector<ImportWarning> warnings;  // of the texts changed or added, in the file's order

    // Whether the file's units found none of the entries (none carries a key of ours, as in a
    // catalogue another tool made): matching them by source text may find them.
    bool MatchedNothing() const { return notInFile > 0 && unitsMatched == 0 && added == 0; }
};

// How an import's units find their entries.
enum class ImportMatch {
    Key,     // by the key each unit carries (ID, ID#2, ...; a car name's entry number)
    Source,  // by the source text: every entry whose reference text it is (the document's
             // reference, in its code page; line breaks of any kind alike)
};

struct ImportRequest {
    std::string path;
    ExchangeFormat format = ExchangeFormat::Po;
    // Units whose key a text database lacks become new entries before its end marker, in the
    // file's order; one without a translation takes its source text.
    bool addMissing = false;
    // Keep the texts written with their sources in PreparedImport::applied (for a
    // translation memory); a million of them take a few hundred megabytes.
    bool keepApplied = false;
    // Fuzzy units are taken to review only with a reference open: without one the entry
    // cannot be marked, and they are skipped.
    FuzzyUnits fuzzy = FuzzyUnits::Skip;
    // By source text, units find entries only through the reference: without one, every unit
    // is not in the file. Entries are never added then.
    ImportMatch match = ImportMatch::Key;
};

// The import both programs make: reads the file, matches its units with the document's
// entries by key (or by source text), checks that every text fits the file (its code page,
// a car name's 32 bytes) and works out the changes and their summary. A unit keyed as the
// end marker is skipped. With a reference open, each unit whose text is taken decides its
// entry: translated (also when the text stays, or is the source's), or to review for a fuzzy
// one taken so. Nothing is changed.
PreparedImport PrepareImport(const Document& document, const platform::CodePage& codePage,
                             const ImportRequest& request);
// Works out an import of units already read (the same checks as PrepareImport).
PreparedImport PrepareImport(const Document& document, const platform::CodePage& codePage,
                             const std::vector<ImportedUnit>& units, bool addMissing, bool keepApplied = false,
                             FuzzyUnits fuzzy = FuzzyUnits::Skip, ImportMatch match = ImportMatch::Key);

// Applies a Ready import to the document as one step of its history: texts, new entries
// and decisions. Returns the entries changed, added or decided anew; none (and no step)
// when nothing changes.
int ApplyImport(Document& document, const PreparedImport& prepared);

// English texts of the command line.
// "KEY: "ł" (U+0142) is not in windows-1252", "Car name 3 is 60 bytes long; a car name
// holds at most 32."
std::string DescribeRefusal(const ImportRefusal& refusal, const std::string& codePageName);
// "the printf placeholders differ from the source; the line breaks differ"
std::string DescribeWarnings(unsigned warnings);
// "N changed, M unchanged, S skipped, K not in file" and ", A added" when entries may be added.
std::string DescribeSummary(const PreparedImport& prepared, bool withAdded);
// "1, 2, 3 and 5 more"
std::string DescribeKeys(const KeyList& keys);
// "U+0142"
QString CodePointName(const QString& character);

}  // namespace vorla
