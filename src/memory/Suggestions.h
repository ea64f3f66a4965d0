#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "memory/MemoryIndex.h"
#include "memory/TranslationMemory.h"

namespace vorla {
class Document;
}

namespace vorla::platform {
class CodePage;
}

namespace vorla::memory {

// What the editor asks for the current entry.
struct SuggestionQuery {
    std::uint64_t requestId = 0;  // given back with the answer, so a stale one can be dropped
    std::string sourceLanguage;   // the reference's ("en")
    std::string targetLanguage;   // the document's ("pl")
    QString source;               // the entry's reference text
    int codePageNumber = 1252;    // the document's: whether a suggestion can be inserted
    // The document's full path (DocumentOrigin): of equal scores its own units come first,
    // then those of its folder.
    std::string documentOrigin;
    std::size_t count = 3;
    int minPercent = 70;
};

// One suggestion: a unit whose source is the entry's reference text (100 %) or close to it.
struct Suggestion {
    std::int64_t unitId = 0;
    int percent = 0;
    QString source;
    QString target;
    std::string origin;     // the document's full path, or the file name it came from (a TMX)
    std::string originKey;  // the entry's key there; may be empty
    std::int64_t time = 0;
    // The target in the document's code page; none when the code page cannot hold it
    // (shown, marked, never inserted).
    std::optional<std::string> targetBytes;
};

// An entry for which the memory holds an exact translation other than its own text.
struct HintRow {
    int row = 0;
    std::string key;  // the entry's ID (or number in a car file)
    QString source;   // its reference text
    QString text;     // its text now
};
struct ExactHint {
    int row = 0;
    std::int64_t unitId = 0;
    QString target;
    std::string origin;
    std::string originKey;
};

// Rows firstRow .. firstRow + count - 1 of a document with a reference (those it has), as
// ExactHints takes them: texts decoded through the document's and the reference's code
// pages. Made on the GUI thread, a chunk at a time.
std::vector<HintRow> HintRowsOf(const Document& document, int firstRow, int count);

// Out of a lookup whose engine was asked to stop: the work was left half done, and nothing
// half built was kept.
class LookupStopped : public std::runtime_error {
public:
    LookupStopped() : std::runtime_error("the lookup was stopped") {}
};

// Suggestions from one TranslationMemory connection, with an in-memory index per language
// pair, built on its first lookup and brought up to date with what other connections and
// programs store. For one thread at a time: give each thread its own (MemoryWorker does).
class SuggestionEngine {
public:
    explicit SuggestionEngine(TranslationMemory& memory);
    ~SuggestionEngine();

    // Asked between units and rows while building an index or looking up: once it says
    // true, the lookup throws LookupStopped. A worker that is going sets it, so that
    // building the index of a large memory does not hold it up.
    void SetStopRequest(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }

    std::vector<Suggestion> Suggest(const SuggestionQuery& query);

    // For each row whose reference text the memory holds as a unit's exact source, with a
    // target other than the row's text, from another entry (another origin file or key):
    // the newest such unit. "The memory has a translation of this text (ID 1234 of
    // textdb_pl.def)" for an untranslated row; a different one for a translated row.
    std::vector<ExactHint> ExactHints(const std::string& sourceLanguage, const std::string& targetLanguage,
                                      const std::string& documentOrigin, const std::vector<HintRow>& rows);

    TranslationMemory& Memory() { return memory_; }
    // Throws LookupStopped once the stop request says so: for long work of the engine's users.
    void StopIfAsked() const;
    // The index of a pair, up to date (built on first use).
    MemoryIndex& IndexOf(const std::string& sourceLanguage, const std::string& targetLanguage);

private:
    void CatchUp();
    const platform::CodePage& CodePageOf(int number);

    TranslationMemory& memory_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<MemoryIndex>> indexes_;
    std::map<int, std::unique_ptr<platform::CodePage>> codePages_;
    std::int64_t knownLastId_ = 0;  // the newest unit the indexes have seen
    std::function<bool()> stopRequested_;
};

}  // namespace vorla::memory
