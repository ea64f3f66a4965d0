#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "memory/GlossaryTerm.h"

namespace vorla::memory {

class SqliteDatabase;
class SqliteStatement;

// One translation: a source text in one language and its target text in another, with
// where and when it was made. Texts and languages are UTF-8.
struct MemoryUnit {
    std::string sourceLanguage;  // "en", "pl", ...; empty when not known
    std::string source;
    std::string targetLanguage;
    std::string target;
    std::string origin;     // the file name it came from (textdb_pl.def, team.tmx)
    std::string originKey;  // the entry's key there (ID, ID#2, entry number); may be empty
    std::int64_t time = 0;  // seconds since 1970-01-01 UTC
    // A document's entry (origin its full path): stored, it replaces the units of the same
    // origin, key and languages with other texts, so that a corrected translation is offered
    // instead of the old one. One such unit per origin and key in one Add.
    bool replacesOwn = false;
};

// A unit as stored, with its number in the database (rising: a larger one is newer).
struct StoredUnit {
    std::int64_t id = 0;
    MemoryUnit unit;
};

struct AddResult {
    std::int64_t added = 0;
    std::int64_t duplicates = 0;  // already stored with the same languages, source and target
    std::int64_t replaced = 0;    // units of the same entry with other texts, taken out
};

// Which units a walk visits: empty languages match any.
struct UnitFilter {
    std::string sourceLanguage;
    std::string targetLanguage;
};

// Which units a search finds: those whose source or target holds `text` as a word or a run
// of words (case ignored; with `lastWordPrefix` the last one may be the start of a word),
// of the languages and the origin given (a last word of one letter is taken whole). Empty
// criteria match any; a text without any word (punctuation, a placeholder) matches none.
struct UnitSearch {
    std::string text;
    bool lastWordPrefix = false;  // as the user types
    std::string sourceLanguage;
    std::string targetLanguage;
    std::string origin;  // a unit's origin as stored (a document's full path), or its file name
};

// What a connection to the memory is for.
enum class MemoryAccess {
    // Adding units: the memory (and its folder) is made when missing and brought up to the
    // current schema; a file or folder that may not be written is refused as ReadOnly.
    Write,
    // Only reading (suggestions, export): the file is never written, so a memory the user
    // may only read can be used. One not made yet, or of an older schema, is opened as
    // for Write, since it must be made or upgraded first.
    Read,
};

// The translation memory: one SQLite database file (WAL mode, a schema version in
// user_version upgraded on open). Each object is one connection, for one thread at a time;
// other threads and programs open their own, and SQLite keeps them apart. Every failure is
// a MemoryError: a locked or damaged database is reported, never repaired or replaced.
class TranslationMemory {
public:
    static constexpr int kSchemaVersion = 4;
    static constexpr int kDefaultBusyTimeoutMilliseconds = 3000;

    // Opens the database at `path`, creating it and its folder on first use.
    explicit TranslationMemory(const std::string& path, MemoryAccess access = MemoryAccess::Write,
                               int busyTimeoutMilliseconds = kDefaultBusyTimeoutMilliseconds);
    ~TranslationMemory();
    TranslationMemory(const TranslationMemory&) = delete;
    TranslationMemory& operator=(const TranslationMemory&) = delete;

    const std::string& Path() const;

    // Whether it was opened for reading only (MemoryAccess::Read on a memory that exists).
    bool IsReadOnly() const { return readOnly_; }

    // Stores the units that are not there yet, all in one transaction: on any failure
    // nothing of them is stored. A memory opened for reading only refuses as ReadOnly.
    AddResult Add(const std::vector<MemoryUnit>& units);
    // The same for units made one at a time: `next` fills in the next unit (the same object
    // each time, so its texts' buffers are reused) and returns false after the last.
    AddResult Add(const std::function<bool(MemoryUnit& unit)>& next);

    // A walk in one transaction, so that a change made meanwhile by another program is
    // wholly in it or wholly out. Units in the order they were stored.
    void ForEach(const UnitFilter& filter, const std::function<void(const StoredUnit&)>& visit);
    // The id and source of every unit of one language pair stored after `afterId`, in order.
    void ForEachSource(const std::string& sourceLanguage, const std::string& targetLanguage, std::int64_t afterId,
                       const std::function<void(std::int64_t id, std::string_view source)>& visit);
    std::optional<StoredUnit> Fetch(std::int64_t id);

    std::int64_t Count();
    // The source languages of the stored units, each once.
    std::vector<std::string> SourceLanguages();
    // The newest id given to a unit (0 when none was), also when that unit was taken out
    // since: cheap enough to ask before every lookup, to see whether anyone stored units since.
    std::int64_t LastId();
    // Takes the units out, in one transaction; returns how many there were. An index made
    // before still names them: lookups pass over units Fetch no longer finds.
    std::int64_t Delete(const std::vector<std::int64_t>& ids);

    // The newest `limit` units the search finds, newest first.
    std::vector<StoredUnit> Search(const UnitSearch& search, std::size_t limit);
    // Takes out every unit the search finds, in one transaction, and returns how many; with
    // `dryRun` only counts them. A search with no criteria at all takes out everything: the
    // caller asks for one.
    std::int64_t DeleteMatching(const UnitSearch& search, bool dryRun = false);
    // A unit's target corrected: the unit is stored anew with `target` (and the time now) and
    // the old one goes. Returns the id of the unit that now holds the texts; nothing when
    // there is no unit `id`.
    std::optional<std::int64_t> ReplaceTarget(std::int64_t id, const std::string& target);

    // --- The glossary: the terms of each language pair ---
    struct TermsAdded {
        std::int64_t added = 0;
        std::int64_t updated = 0;    // stored with the same term and translation: note and kind taken anew
        std::int64_t unchanged = 0;  // stored just so
    };
    // Stores terms of one pair, in one transaction. A term is known by its text and its
    // translation; storing it again takes its note and kind.
    TermsAdded AddTerms(const std::string& sourceLanguage, const std::string& targetLanguage,
                        const std::vector<GlossaryTerm>& terms);
    // The pair's terms, by term and translation.
    std::vector<GlossaryTerm> Terms(const std::string& sourceLanguage, const std::string& targetLanguage);
    // Takes terms out by number, in one transaction; returns how many there were.
    std::int64_t DeleteTerms(const std::vector<std::int64_t>& ids);
    // The language pairs with terms, and how many each has.
    struct GlossaryPair {
        std::string sourceLanguage;
        std::string targetLanguage;
        std::int64_t terms = 0;
    };
    std::vector<GlossaryPair> GlossaryPairs();

private:
    // Opens an existing memory for reading; false when its schema is older than ours.
    bool OpenForReading(const std::string& path, int busyTimeoutMilliseconds);
    struct Schema {
        std::int64_t version = 0;
        std::int64_t tables = 0;
    };
    // Checks that the open file is our memory of a version we know, or a new file.
    Schema CheckSchema();
    void OpenSchema(int busyTimeoutMilliseconds);
    std::int64_t LanguagesId(const std::string& source, const std::string& target);
    std::int64_t OriginId(const std::string& name);
    // The origins a search's `origin` names: stored so, or with that file name.
    std::vector<std::int64_t> OriginsNamed(const std::string& origin);
    // A query of `columns` of the units a search finds (parameters: ?1 the words, ?2 and ?3
    // the languages, ?10 on the origins); BindSearch binds them.
    std::string MatchingUnitsSql(const UnitSearch& search, const std::vector<std::int64_t>& origins,
                                 const char* columns) const;
    void BindSearch(SqliteStatement& statement, const UnitSearch& search, const std::vector<std::int64_t>& origins) const;

    struct Statements;
    std::unique_ptr<SqliteDatabase> database_;
    std::unique_ptr<Statements> statements_;
    bool readOnly_ = false;
};

// The current time as a unit's time.
std::int64_t CurrentUnitTime();

}  // namespace vorla::memory
