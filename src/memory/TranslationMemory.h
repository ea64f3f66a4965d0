#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorla::memory {

class SqliteDatabase;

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
};

// A unit as stored, with its number in the database (rising: a larger one is newer).
struct StoredUnit {
    std::int64_t id = 0;
    MemoryUnit unit;
};

struct AddResult {
    std::int64_t added = 0;
    std::int64_t duplicates = 0;  // already stored with the same languages, source and target
};

// Which units a walk visits: empty languages match any.
struct UnitFilter {
    std::string sourceLanguage;
    std::string targetLanguage;
};

// The translation memory: one SQLite database file (WAL mode, a schema version in
// user_version upgraded on open). Each object is one connection, for one thread at a time;
// other threads and programs open their own, and SQLite keeps them apart. Every failure is
// a MemoryError: a locked or damaged database is reported, never repaired or replaced.
class TranslationMemory {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kDefaultBusyTimeoutMilliseconds = 3000;

    // Opens the database at `path`, creating it and its folder on first use.
    explicit TranslationMemory(const std::string& path,
                               int busyTimeoutMilliseconds = kDefaultBusyTimeoutMilliseconds);
    ~TranslationMemory();
    TranslationMemory(const TranslationMemory&) = delete;
    TranslationMemory& operator=(const TranslationMemory&) = delete;

    const std::string& Path() const;

    // Stores the units that are not there yet, all in one transaction: on any failure
    // nothing of them is stored.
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
    // The newest unit's id (0 when empty): cheap enough to ask before every lookup, to see
    // whether anyone stored units since.
    std::int64_t LastId();

private:
    void OpenSchema(int busyTimeoutMilliseconds);
    std::int64_t LanguagesId(const std::string& source, const std::string& target);
    std::int64_t OriginId(const std::string& name);

    struct Statements;
    std::unique_ptr<SqliteDatabase> database_;
    std::unique_ptr<Statements> statements_;
};

// The current time as a unit's time.
std::int64_t CurrentUnitTime();

}  // namespace vorla::memory
