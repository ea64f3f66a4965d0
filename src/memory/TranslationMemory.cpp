#include "memory/TranslationMemory.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <thread>
#include <utility>

#include "memory/Sqlite.h"

namespace vorla::memory {

namespace {

// Marks the file as ours ("VORL"), so that another program's database is never changed.
constexpr std::int64_t kApplicationId = 0x564F524C;

// Each step brings the schema from version (index) to version (index + 1); an old
// database runs the steps it lacks, in one transaction.
constexpr const char* kUpgrades[] = {
    // 0 -> 1: the first schema. Languages and origins are stored once and referred to by
    // number, so that a unit costs little more than its two texts. Duplicates are found
    // through unit_hashes: a unit's hash (of languages and texts, 32 bits) as the integer
    // key of a small table, which SQLite finds faster than an index entry; the texts
    // confirm a duplicate, and a unit whose hash another one holds takes the next free value.
    "CREATE TABLE languages(id INTEGER PRIMARY KEY, source TEXT NOT NULL, target TEXT NOT NULL,"
    " UNIQUE(source, target));"
    "CREATE TABLE origins(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE units(id INTEGER PRIMARY KEY, languages INTEGER NOT NULL, source TEXT NOT NULL,"
    " target TEXT NOT NULL, origin INTEGER NOT NULL, origin_key, created INTEGER NOT NULL);"
    "CREATE TABLE unit_hashes(hash INTEGER PRIMARY KEY, unit INTEGER NOT NULL);",
    // 1 -> 2: a document's entry replaces its own unit when its translation changes (found by
    // origin and key), and units can be taken out. A unit's number is never given twice, also
    // after the newest went: an editor's index knows units by number. A hash value whose unit
    // went stays claimed (a tombstone), so that the units that went on past it are still found.
    "CREATE INDEX units_by_origin ON units(origin, origin_key);"
    "CREATE TABLE counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "INSERT INTO counters VALUES ('next_unit', (SELECT coalesce(max(id), 0) + 1 FROM units));",
    // 2 -> 3: the words of every source and target, for finding units by a word or phrase
    // (the concordance). Letters keep their accents: "ą" is not "a" to a Polish translator;
    // case is ignored. An Add indexes its units in one statement at its end (a trigger per
    // row would make a large fill six times slower); units taken out leave by a trigger, as
    // texts are never changed in place.
    "CREATE VIRTUAL TABLE unit_words USING fts5(source, target, content='units', content_rowid='id',"
    " tokenize='unicode61 remove_diacritics 0');"
    "CREATE TRIGGER unit_words_delete AFTER DELETE ON units BEGIN"
    " INSERT INTO unit_words(unit_words, rowid, source, target) VALUES ('delete', old.id, old.source, old.target);"
    " END;"
    "INSERT INTO unit_words(unit_words) VALUES ('rebuild');",
    // 3 -> 4: the glossary, a language pair's terms with their translations. A term is known
    // by its text and translation within its pair; its kind: 0 to use, 1 not to translate,
    // 2 forbidden.
    "CREATE TABLE glossary(id INTEGER PRIMARY KEY, languages INTEGER NOT NULL, term TEXT NOT NULL,"
    " translation TEXT NOT NULL, note TEXT NOT NULL, kind INTEGER NOT NULL, created INTEGER NOT NULL,"
    " UNIQUE(languages, term, translation));",
};
static_assert(std::size(kUpgrades) == TranslationMemory::kSchemaVersion);

std::int64_t UnitHash(const MemoryUnit& unit) {
    // Eight bytes a step, each word mixed by a multiplication: the texts of a million-unit
    // fill are hashed in a few milliseconds.
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    auto mix = [&](std::uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 31;
    };
    auto add = [&](std::string_view text) {
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            mix(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, text.data() + at, text.size() - at);
        mix(tail ^ (std::uint64_t{text.size()} << 56));  // the length ends each text
    };
    add(unit.sourceLanguage);
    add(unit.targetLanguage);
    add(unit.source);
    add(unit.target);
    // 32 bits (not negative: a short key) keep the table small; a collision costs one more
    // comparison of texts.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The hash values one Add claims, held in memory until its end and then written to
// unit_hashes in rising order: the table grows page after page instead of at random places,
// which makes a large fill several times cheaper.
class BatchClaims {
public:
    // The batch's unit (its place in the batch) holding `value`, or -1.
    std::int64_t Holder(std::uint32_t value) const {
        if (slots_.empty()) return -1;
        for (std::size_t at = Start(value);; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) return -1;
            if (slot >> 32 == value) return static_cast<std::int64_t>((slot & 0xFFFFFFFFu) - 1);
        }
    }
    // `value` must be free.
    void Claim(std::uint32_t value, std::uint32_t unit) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        std::size_t at = Start(value);
        while (slots_[at] != 0) at = (at + 1) & mask_;
        slots_[at] = std::uint64_t{value} << 32 | (std::uint64_t{unit} + 1);
        ++used_;
    }
    // Value and unit of each claim (value << 32 | unit + 1), by rising value.
    std::vector<std::uint64_t> Sorted() const {
        std::vector<std::uint64_t> claims;
        claims.reserve(used_);
        for (const std::uint64_t slot : slots_) {
            if (slot != 0) claims.push_back(slot);
        }
        std::sort(claims.begin(), claims.end());
        return claims;
    }

private:
    std::size_t Start(std::uint32_t value) const {
        return static_cast<std::size_t>((std::uint64_t{value} * 0x9E3779B97F4A7C15u) >> 32) & mask_;
    }
    void Grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
        mask_ = slots_.size() - 1;
        for (const std::uint64_t slot : old) {
            if (slot == 0) continue;
            std::size_t at = Start(static_cast<std::uint32_t>(slot >> 32));
            while (slots_[at] != 0) at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<std::uint64_t> slots_;  // 0: empty
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

constexpr char kCacheSize[] = "PRAGMA cache_size = -65536";  // 64 MiB at most

// The value a unit takes when its hash is another unit's: the next one, within 32 bits.
std::int64_t NextHash(std::int64_t hash) {
    return static_cast<std::uint32_t>(hash + 1);
}

// A key of digits is stored as a number (a few bytes), any other as text.
void BindKey(SqliteStatement& statement, int index, const std::string& key) {
    // Only the number's own spelling: no sign but '-', no leading zero, no "-0".
    const std::size_t digits = !key.empty() && key[0] == '-' ? 1 : 0;
    const bool canonical = key.size() > digits && key.size() <= digits + 18 &&
                           (key[digits] != '0' || (key.size() == 1)) &&
                           std::all_of(key.begin() + static_cast<std::ptrdiff_t>(digits), key.end(),
                                       [](char c) { return c >= '0' && c <= '9'; });
    std::int64_t number = 0;
    if (canonical) std::from_chars(key.data(), key.data() + key.size(), number);
    if (canonical) {
        statement.Bind(index, number);
    } else {
        statement.BindUnchanged(index, key);
    }
}

// Rows a statement: a row costs little more than its values then.
constexpr std::size_t kClaimsAStatement = 64;
constexpr std::size_t kUnitsAStatement = 16;

// A unit's columns as ReadUnitRow reads them, from units u, languages l and origins o.
constexpr char kUnitColumns[] = "u.id, l.source, l.target, u.source, u.target, o.name, u.origin_key, u.created";

void ReadUnitRow(const SqliteStatement& row, StoredUnit& stored) {
    stored.id = row.Integer(0);
    stored.unit.sourceLanguage = row.Text(1);
    stored.unit.targetLanguage = row.Text(2);
    stored.unit.source = row.Text(3);
    stored.unit.target = row.Text(4);
    stored.unit.origin = row.Text(5);
    stored.unit.originKey = row.Text(6);
    stored.unit.time = row.Integer(7);
}

// The number the next unit takes: after every one given, also those taken out since.
constexpr char kNextIdSql[] =
    "SELECT max((SELECT coalesce(max(id), 0) + 1 FROM units),"
    " coalesce((SELECT value FROM counters WHERE name = 'next_unit'), 1))";

std::string InsertSql(std::size_t rows) {
    std::string sql = "INSERT INTO units(id, languages, source, target, origin, origin_key, created) VALUES ";
    for (std::size_t row = 0; row < rows; ++row) sql += row == 0 ? "(?, ?, ?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?, ?, ?)";
    return sql;
}

std::string ClaimsSql(std::size_t rows) {
    // A tombstone (a hash value whose unit went) is taken over.
    std::string sql = "INSERT OR REPLACE INTO unit_hashes(hash, unit) VALUES (?, ?)";
    for (std::size_t row = 1; row < rows; ++row) sql += ", (?, ?)";
    return sql;
}

}  // namespace

struct TranslationMemory::Statements {
    explicit Statements(SqliteDatabase& db)
        : insert(db, InsertSql(1).c_str()),
          insertMany(db, InsertSql(kUnitsAStatement).c_str()),
          claim(db, "INSERT OR REPLACE INTO unit_hashes(hash, unit) VALUES (?1, ?2)"),
          claimMany(db, ClaimsSql(kClaimsAStatement).c_str()),
          holder(db,
                 "SELECT u.languages, u.source, u.target, u.id IS NULL FROM unit_hashes h"
                 " LEFT JOIN units u ON u.id = h.unit WHERE h.hash = ?1"),
          unitTexts(db, "SELECT languages, source, target FROM units WHERE id = ?1"),
          anyHash(db, "SELECT EXISTS (SELECT 1 FROM unit_hashes)"),
          nextId(db, kNextIdSql),
          keepNextId(db, "INSERT OR REPLACE INTO counters(name, value) VALUES ('next_unit', ?1)"),
          indexWords(db, "INSERT INTO unit_words(rowid, source, target) SELECT id, source, target FROM units WHERE id >= ?1"),
          originHasUnits(db, "SELECT EXISTS (SELECT 1 FROM units WHERE origin = ?1)"),
          replace(db,
                  "DELETE FROM units WHERE origin = ?1 AND origin_key IS ?2 AND languages = ?3"
                  " AND NOT (source = ?4 AND target = ?5)"),
          remove(db, "DELETE FROM units WHERE id = ?1"),
          findLanguages(db, "SELECT id FROM languages WHERE source = ?1 AND target = ?2"),
          addLanguages(db, "INSERT INTO languages(source, target) VALUES (?1, ?2)"),
          findOrigin(db, "SELECT id FROM origins WHERE name = ?1"),
          addOrigin(db, "INSERT INTO origins(name) VALUES (?1)"),
          lastId(db, "SELECT last_insert_rowid()"),
          fetch(db, (std::string("SELECT ") + kUnitColumns +
                     " FROM units u JOIN languages l ON l.id = u.languages"
                     " JOIN origins o ON o.id = u.origin WHERE u.id = ?1")
                        .c_str()) {}
    SqliteStatement insert;
    SqliteStatement insertMany;
    SqliteStatement claim;
    SqliteStatement claimMany;
    SqliteStatement holder;
    SqliteStatement unitTexts;
    SqliteStatement anyHash;
    SqliteStatement nextId;
    SqliteStatement keepNextId;
    SqliteStatement indexWords;
    SqliteStatement originHasUnits;
    SqliteStatement replace;
    SqliteStatement remove;
    SqliteStatement findLanguages;
    SqliteStatement addLanguages;
    SqliteStatement findOrigin;
    SqliteStatement addOrigin;
    SqliteStatement lastId;
    SqliteStatement fetch;  // prepared once: a pre-translation fetches a unit per entry
    std::map<std::pair<std::string, std::string>, std::int64_t> languages;
    std::map<std::string, std::int64_t> origins;
};

namespace {

bool Writable(const QString& path) {
    return QFileInfo(path).isWritable();
}

}  // namespace

TranslationMemory::TranslationMemory(const std::string& path, MemoryAccess access, int busyTimeoutMilliseconds) {
    const QString file = QString::fromStdString(path);
    if (access == MemoryAccess::Read && QFileInfo::exists(file) && OpenForReading(path, busyTimeoutMilliseconds)) {
        readOnly_ = true;
        statements_ = std::make_unique<Statements>(*database_);
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw MemoryError(MemoryError::Kind::Unavailable, path, "its folder cannot be created");
    }
    // Asked before SQLite is: it opens a file it may not write for reading without a word,
    // and a write then fails with its own words about the database, not about the rights.
    if (QFileInfo::exists(file) && !Writable(file)) {
        throw MemoryError(MemoryError::Kind::ReadOnly, path, "the file may not be written");
    }
#ifndef _WIN32
    // Windows marks folders read-only for its own purposes; that stops no file being made.
    if (!Writable(folder)) {
        throw MemoryError(MemoryError::Kind::ReadOnly, path,
                          "its folder may not be written (the memory keeps its -wal and -shm files there)");
    }
#endif
    database_ = std::make_unique<SqliteDatabase>(path, SqliteOpen::Create, busyTimeoutMilliseconds);
    if (database_->IsReadOnly()) throw MemoryError(MemoryError::Kind::ReadOnly, path, "the file may not be written");
    OpenSchema(busyTimeoutMilliseconds);
    statements_ = std::make_unique<Statements>(*database_);
}

TranslationMemory::~TranslationMemory() = default;

const std::string& TranslationMemory::Path() const {
    return database_->Path();
}

bool TranslationMemory::OpenForReading(const std::string& path, int busyTimeoutMilliseconds) {
    Schema schema;
    try {
        database_ = std::make_unique<SqliteDatabase>(path, SqliteOpen::ReadOnly, busyTimeoutMilliseconds);
        schema = CheckSchema();
    } catch (const MemoryError& error) {
        // Reading a WAL file needs its -shm file, which SQLite makes beside it: in a folder
        // the user may not write (or with a file they may not write) that fails. Then it is
        // opened immutable, which makes nothing beside it. Immutable promises SQLite that the
        // file does not change while it is open: it takes no locks and ignores a -wal file.
        // That holds for a memory nobody may write; only a program that may (the owner,
        // root) could change it under us, and the worst is a stale or failed read.
        const QString file = QString::fromStdString(path);
        const bool writable = Writable(file) && Writable(QFileInfo(file).absolutePath());
        if (writable ||
            (error.GetKind() != MemoryError::Kind::ReadOnly && error.GetKind() != MemoryError::Kind::Unavailable)) {
            throw;
        }
        database_ = std::make_unique<SqliteDatabase>(path, SqliteOpen::Immutable, busyTimeoutMilliseconds);
        schema = CheckSchema();
    }
    if (schema.version < kSchemaVersion) {
        database_.reset();
        return false;
    }
    database_->Execute(kCacheSize);
    return true;
}

TranslationMemory::Schema TranslationMemory::CheckSchema() {
    SqliteDatabase& db = *database_;
    // The first read of the file: a file that is no database fails here, untouched. One
    // read transaction, so that a schema another program makes meanwhile is seen whole or
    // not at all.
    std::int64_t version = 0;
    std::int64_t applicationId = 0;
    std::int64_t tables = 0;
    db.Execute("BEGIN");
    try {
        version = db.QueryInteger("PRAGMA user_version");
        applicationId = db.QueryInteger("PRAGMA application_id");
        tables = db.QueryInteger("SELECT count(*) FROM sqlite_schema");
        db.Execute("COMMIT");
    } catch (...) {
        try {
            db.Execute("ROLLBACK");
        } catch (...) {  // no transaction left to end: the error above is the one to report
        }
        throw;
    }
    if (version > kSchemaVersion) {
        throw MemoryError(MemoryError::Kind::NewerVersion, db.Path(),
                          "schema version " + std::to_string(version) + ", this program knows up to " +
                              std::to_string(kSchemaVersion));
    }
    if ((version == 0 && tables > 0) || (version > 0 && applicationId != kApplicationId)) {
        throw MemoryError(MemoryError::Kind::Unavailable, db.Path(),
                          "this database belongs to another program and was left as it is");
    }
    return {version, tables};
}

void TranslationMemory::OpenSchema(int busyTimeoutMilliseconds) {
    SqliteDatabase& db = *database_;
    const auto [version, tables] = CheckSchema();
    // Pages of 8 KiB for a new file (before its first write fixes them): a fill costs a
    // fifth less processor time than with 4 KiB, in fewer writes.
    if (tables == 0) db.Execute("PRAGMA page_size = 8192");
    // WAL: the editor reads suggestions while vorla-strings (or a second editor) writes.
    // The switch needs the file alone for a moment, and SQLite does not wait for that while
    // another connection reads it (a second program opening it at the same time).
    constexpr int kRetryMilliseconds = 10;
    for (int waited = 0;; waited += kRetryMilliseconds) {
        try {
            db.Execute("PRAGMA journal_mode = WAL");
            break;
        } catch (const MemoryError& error) {
            if (error.GetKind() != MemoryError::Kind::Locked || waited >= busyTimeoutMilliseconds) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMilliseconds));
        }
    }
    db.Execute("PRAGMA synchronous = NORMAL");
    // The duplicate index is probed at random: keep it in memory.
    db.Execute(kCacheSize);
    if (version == kSchemaVersion) return;
    SqliteTransaction transaction(db);
    // Another program may have done it meanwhile.
    const std::int64_t current = db.QueryInteger("PRAGMA user_version");
    for (std::int64_t step = current; step < kSchemaVersion; ++step) db.Execute(kUpgrades[step]);
    if (current < kSchemaVersion) {
        db.Execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        db.Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    transaction.Commit();
}

std::int64_t TranslationMemory::LanguagesId(const std::string& source, const std::string& target) {
    auto key = std::make_pair(source, target);
    const auto known = statements_->languages.find(key);
    if (known != statements_->languages.end()) return known->second;
    SqliteStatement& find = statements_->findLanguages;
    find.Reset();
    find.Bind(1, source);
    find.Bind(2, target);
    std::int64_t id = 0;
    if (find.Step()) {
        id = find.Integer(0);
    } else {
        SqliteStatement& add = statements_->addLanguages;
        add.Reset();
        add.Bind(1, source);
        add.Bind(2, target);
        add.Step();
        statements_->lastId.Reset();
        statements_->lastId.Step();
        id = statements_->lastId.Integer(0);
    }
    find.Reset();
    statements_->languages.emplace(std::move(key), id);
    return id;
}

std::int64_t TranslationMemory::OriginId(const std::string& name) {
    const auto known = statements_->origins.find(name);
    if (known != statements_->origins.end()) return known->second;
    SqliteStatement& find = statements_->findOrigin;
    find.Reset();
    find.Bind(1, name);
    std::int64_t id = 0;
    if (find.Step()) {
        id = find.Integer(0);
    } else {
        SqliteStatement& add = statements_->addOrigin;
        add.Reset();
        add.Bind(1, name);
        add.Step();
        statements_->lastId.Reset();
        statements_->lastId.Step();
        id = statements_->lastId.Integer(0);
    }
    find.Reset();
    statements_->origins.emplace(name, id);
    return id;
}

AddResult TranslationMemory::Add(const std::vector<MemoryUnit>& units) {
    if (units.empty()) return {};
    std::size_t at = 0;
    return Add([&](MemoryUnit& unit) {
        if (at == units.size()) return false;
        unit = units[at++];
        return true;
    });
}

AddResult TranslationMemory::Add(const std::function<bool(MemoryUnit& unit)>& next) {
    if (readOnly_) {
        throw MemoryError(MemoryError::Kind::ReadOnly, Path(), "it was opened for reading only");
    }
    AddResult result;
    SqliteTransaction transaction(*database_);
    try {
        Statements& statements = *statements_;
        SqliteStatement& insert = statements.insert;
        statements.nextId.Reset();
        statements.nextId.Step();
        const std::int64_t firstId = statements.nextId.Integer(0);
        statements.nextId.Reset();
        std::int64_t id = firstId;
        statements.anyHash.Reset();
        const bool storedHashes = statements.anyHash.Step() && statements.anyHash.Integer(0) != 0;
        statements.anyHash.Reset();
        std::int64_t languages = -1;
        // Whether the row `statement` stands on holds the languages and texts of `unit`.
        auto same = [&](const SqliteStatement& statement, const MemoryUnit& unit) {
            return statement.Integer(0) == languages && statement.Text(1) == unit.source &&
                   statement.Text(2) == unit.target;
        };
        BatchClaims claims;
        // Units wait here to be inserted several a statement; their texts are bound as they
        // stand, so the next ones come into other objects.
        std::array<MemoryUnit, kUnitsAStatement> pending;
        struct Numbers {
            std::int64_t id;
            std::int64_t languages;
            std::int64_t origin;
        };
        std::array<Numbers, kUnitsAStatement> pendingNumbers{};
        std::size_t waiting = 0;
        // Inserts the waiting units; the one at `waiting` (being looked at) moves to the first place.
        auto flush = [&] {
            SqliteStatement& statement = waiting == kUnitsAStatement ? statements.insertMany : insert;
            const std::size_t rows = waiting == kUnitsAStatement ? kUnitsAStatement : 1;
            for (std::size_t done = 0; done < waiting; done += rows) {
                statement.Reset();
                for (std::size_t row = 0; row < rows; ++row) {
                    const MemoryUnit& unit = pending[done + row];
                    const Numbers& numbers = pendingNumbers[done + row];
                    const int first = static_cast<int>(row * 7);
                    statement.Bind(first + 1, numbers.id);
                    statement.Bind(first + 2, numbers.languages);
                    statement.BindUnchanged(first + 3, unit.source);
                    statement.BindUnchanged(first + 4, unit.target);
                    statement.Bind(first + 5, numbers.origin);
                    BindKey(statement, first + 6, unit.originKey);
                    statement.Bind(first + 7, unit.time);
                }
                statement.Step();
            }
            statement.Reset();
            if (waiting < kUnitsAStatement && waiting > 0) std::swap(pending[0], pending[waiting]);
            waiting = 0;
        };
        // A batch mostly shares its languages and origin: looked up once.
        std::string sourceLanguage;
        std::string targetLanguage;
        std::string originName;
        std::int64_t origin = -1;
        // Whether an origin had units before this call: only then can an entry's own unit be
        // there to replace (a first fill asks nothing more).
        std::unordered_map<std::int64_t, bool> originHadUnits;
        while (next(pending[waiting])) {
            const MemoryUnit& unit = pending[waiting];
            if (languages < 0 || unit.sourceLanguage != sourceLanguage || unit.targetLanguage != targetLanguage) {
                languages = LanguagesId(unit.sourceLanguage, unit.targetLanguage);
                sourceLanguage = unit.sourceLanguage;
                targetLanguage = unit.targetLanguage;
            }
            if (origin < 0 || unit.origin != originName) {
                origin = OriginId(unit.origin);
                originName = unit.origin;
            }
            if (unit.replacesOwn && !unit.originKey.empty()) {
                auto [had, first] = originHadUnits.try_emplace(origin, false);
                if (first) {
                    SqliteStatement& ask = statements.originHasUnits;
                    ask.Reset();
                    ask.Bind(1, origin);
                    had->second = ask.Step() && ask.Integer(0) != 0;
                    ask.Reset();
                }
                if (had->second) {
                    SqliteStatement& replace = statements.replace;
                    replace.Reset();
                    replace.Bind(1, origin);
                    BindKey(replace, 2, unit.originKey);
                    replace.Bind(3, languages);
                    replace.BindUnchanged(4, unit.source);
                    replace.BindUnchanged(5, unit.target);
                    replace.Step();
                    result.replaced += database_->Changes();
                    replace.Reset();
                }
            }
            // The unit claims its hash value: held by a unit of this batch or a stored one,
            // it is a duplicate of that unit or the next value is tried. A value whose unit
            // went is passed (the units that went on past it may be this one), and the first
            // such is taken when no duplicate comes.
            bool duplicate = false;
            std::optional<std::int64_t> tombstone;
            const auto claimFree = [&](std::int64_t hash) {
                claims.Claim(static_cast<std::uint32_t>(tombstone.value_or(hash)), static_cast<std::uint32_t>(id - firstId));
            };
            for (std::int64_t hash = UnitHash(unit);; hash = NextHash(hash)) {
                const std::int64_t batchHolder = claims.Holder(static_cast<std::uint32_t>(hash));
                if (batchHolder < 0 && !storedHashes) {
                    claimFree(hash);
                    break;
                }
                // The batch's holder may be waiting still.
                if (batchHolder >= 0) flush();
                const MemoryUnit& current = pending[waiting];
                SqliteStatement& holder = batchHolder >= 0 ? statements.unitTexts : statements.holder;
                holder.Bind(1, batchHolder >= 0 ? firstId + batchHolder : hash);
                const bool held = holder.Step();
                const bool gone = held && batchHolder < 0 && holder.Integer(3) != 0;
                duplicate = held && !gone && same(holder, current);
                holder.Reset();
                if (duplicate) break;
                if (gone && !tombstone) tombstone = hash;
                if (!held) {
                    claimFree(hash);
                    break;
                }
            }
            if (duplicate) {
                ++result.duplicates;
                continue;
            }
            pendingNumbers[waiting] = {id++, languages, origin};
            ++result.added;
            if (++waiting == kUnitsAStatement) flush();
        }
        flush();
        const std::vector<std::uint64_t> sorted = claims.Sorted();
        auto bind = [&](SqliteStatement& statement, int first, std::uint64_t entry) {
            statement.Bind(first, static_cast<std::int64_t>(entry >> 32));
            statement.Bind(first + 1, firstId + static_cast<std::int64_t>(entry & 0xFFFFFFFFu) - 1);
        };
        std::size_t done = 0;
        for (SqliteStatement& claim : {std::ref(statements.claimMany), std::ref(statements.claim)}) {
            const std::size_t rows = &claim == &statements.claim ? 1 : kClaimsAStatement;
            for (; done + rows <= sorted.size(); done += rows) {
                claim.Reset();
                for (std::size_t row = 0; row < rows; ++row) bind(claim, static_cast<int>(2 * row + 1), sorted[done + row]);
                claim.Step();
            }
            claim.Reset();
        }
        if (result.added > 0) {
            statements.keepNextId.Reset();
            statements.keepNextId.Bind(1, id);
            statements.keepNextId.Step();
            statements.keepNextId.Reset();
            statements.indexWords.Reset();
            statements.indexWords.Bind(1, firstId);
            statements.indexWords.Step();
            statements.indexWords.Reset();
        }
        transaction.Commit();
    } catch (...) {
        // Ids of languages and origins made in the rolled-back transaction are gone too.
        statements_->languages.clear();
        statements_->origins.clear();
        throw;
    }
    return result;
}

void TranslationMemory::ForEach(const UnitFilter& filter, const std::function<void(const StoredUnit&)>& visit) {
    SqliteDatabase& db = *database_;
    db.Execute("BEGIN");
    try {
        const std::string sql = std::string("SELECT ") + kUnitColumns +
                                " FROM units u JOIN languages l ON l.id = u.languages"
                                " JOIN origins o ON o.id = u.origin"
                                " WHERE (?1 = '' OR l.source = ?1) AND (?2 = '' OR l.target = ?2) ORDER BY u.id";
        SqliteStatement select(db, sql.c_str());
        select.Bind(1, filter.sourceLanguage);
        select.Bind(2, filter.targetLanguage);
        StoredUnit stored;
        while (select.Step()) {
            ReadUnitRow(select, stored);
            visit(stored);
        }
    } catch (...) {
        db.Execute("ROLLBACK");
        throw;
    }
    db.Execute("COMMIT");
}

void TranslationMemory::ForEachSource(const std::string& sourceLanguage, const std::string& targetLanguage,
                                      std::int64_t afterId,
                                      const std::function<void(std::int64_t id, std::string_view source)>& visit) {
    SqliteStatement select(*database_,
                           "SELECT u.id, u.source FROM units u WHERE u.id > ?3 AND u.languages ="
                           " (SELECT id FROM languages WHERE source = ?1 AND target = ?2) ORDER BY u.id");
    select.Bind(1, sourceLanguage);
    select.Bind(2, targetLanguage);
    select.Bind(3, afterId);
    while (select.Step()) visit(select.Integer(0), select.Text(1));
}

std::optional<StoredUnit> TranslationMemory::Fetch(std::int64_t id) {
    SqliteStatement& select = statements_->fetch;
    select.Reset();
    select.Bind(1, id);
    if (!select.Step()) {
        select.Reset();
        return std::nullopt;
    }
    StoredUnit stored;
    ReadUnitRow(select, stored);
    select.Reset();
    return stored;
}

std::int64_t TranslationMemory::Count() {
    return database_->QueryInteger("SELECT count(*) FROM units");
}

std::vector<std::string> TranslationMemory::SourceLanguages() {
    SqliteStatement select(*database_,
                           "SELECT DISTINCT l.source FROM languages l"
                           " WHERE EXISTS (SELECT 1 FROM units u WHERE u.languages = l.id) ORDER BY l.source");
    std::vector<std::string> languages;
    while (select.Step()) languages.emplace_back(select.Text(0));
    return languages;
}

std::int64_t TranslationMemory::LastId() {
    return database_->QueryInteger(
        "SELECT max(coalesce((SELECT max(id) FROM units), 0),"
        " coalesce((SELECT value FROM counters WHERE name = 'next_unit'), 1) - 1)");
}

std::int64_t TranslationMemory::Delete(const std::vector<std::int64_t>& ids) {
    if (readOnly_) throw MemoryError(MemoryError::Kind::ReadOnly, Path(), "it was opened for reading only");
    std::int64_t deleted = 0;
    SqliteTransaction transaction(*database_);
    SqliteStatement& remove = statements_->remove;
    for (const std::int64_t id : ids) {
        remove.Reset();
        remove.Bind(1, id);
        remove.Step();
        deleted += database_->Changes();
    }
    remove.Reset();
    transaction.Commit();
    return deleted;
}

namespace {

// The words of a search as an FTS5 query: one phrase, quotes doubled, so that nothing the
// user types is taken for the query language; the last word may be the start of one.
std::string PhraseQuery(const std::string& text, bool lastWordPrefix) {
    std::string phrase = "\"";
    for (const char c : text) {
        phrase += c;
        if (c == '"') phrase += '"';
    }
    phrase += '"';
    // A word's start of one letter would find nearly every unit: it is taken as a word.
    std::size_t lastWordLetters = 0;
    for (auto at = text.rbegin(); at != text.rend(); ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80 && std::isalnum(byte) == 0) break;
        if ((byte & 0xC0) != 0x80) ++lastWordLetters;  // not a continuation byte
    }
    if (lastWordPrefix && lastWordLetters >= 2) phrase += " *";
    return phrase;
}

bool HasWord(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalnum(byte) != 0;
    });
}

}  // namespace

std::vector<std::int64_t> TranslationMemory::OriginsNamed(const std::string& origin) {
    std::vector<std::int64_t> ids;
    SqliteStatement select(*database_, "SELECT id, name FROM origins");
    while (select.Step()) {
        const std::string_view name = select.Text(1);
        const std::size_t slash = name.find_last_of("/\\");
        const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
        if (name == origin || file == origin) ids.push_back(select.Integer(0));
    }
    return ids;
}

std::string TranslationMemory::MatchingUnitsSql(const UnitSearch& search, const std::vector<std::int64_t>& origins,
                                                const char* columns) const {
    std::string sql = std::string("SELECT ") + columns +
                      " FROM units u JOIN languages l ON l.id = u.languages JOIN origins o ON o.id = u.origin"
                      " WHERE 1";
    if (HasWord(search.text)) sql += " AND u.id IN (SELECT rowid FROM unit_words WHERE unit_words MATCH ?1)";
    if (!search.sourceLanguage.empty()) sql += " AND l.source = ?2";
    if (!search.targetLanguage.empty()) sql += " AND l.target = ?3";
    if (!search.origin.empty()) {
        sql += " AND u.origin IN (-1";
        for (std::size_t i = 0; i < origins.size(); ++i) sql += ", ?" + std::to_string(i + 10);
        sql += ')';
    }
    return sql;
}

void TranslationMemory::BindSearch(SqliteStatement& statement, const UnitSearch& search,
                                   const std::vector<std::int64_t>& origins) const {
    if (HasWord(search.text)) statement.Bind(1, PhraseQuery(search.text, search.lastWordPrefix));
    if (!search.sourceLanguage.empty()) statement.Bind(2, search.sourceLanguage);
    if (!search.targetLanguage.empty()) statement.Bind(3, search.targetLanguage);
    for (std::size_t i = 0; i < origins.size(); ++i) statement.Bind(static_cast<int>(i + 10), origins[i]);
}

std::vector<StoredUnit> TranslationMemory::Search(const UnitSearch& search, std::size_t limit) {
    std::vector<StoredUnit> found;
    // A text of no words (punctuation, a placeholder) finds nothing rather than everything.
    if (!search.text.empty() && !HasWord(search.text)) return found;
    const std::vector<std::int64_t> origins = search.origin.empty() ? std::vector<std::int64_t>() : OriginsNamed(search.origin);
    SqliteStatement select(*database_,
                           (MatchingUnitsSql(search, origins, kUnitColumns) +
                            " ORDER BY u.id DESC LIMIT ?4")
                               .c_str());
    BindSearch(select, search, origins);
    select.Bind(4, static_cast<std::int64_t>(limit));
    while (select.Step()) {
        StoredUnit stored;
        ReadUnitRow(select, stored);
        found.push_back(std::move(stored));
    }
    return found;
}

std::int64_t TranslationMemory::DeleteMatching(const UnitSearch& search, bool dryRun) {
    if (!search.text.empty() && !HasWord(search.text)) return 0;
    if (!dryRun && readOnly_) throw MemoryError(MemoryError::Kind::ReadOnly, Path(), "it was opened for reading only");
    const std::vector<std::int64_t> origins = search.origin.empty() ? std::vector<std::int64_t>() : OriginsNamed(search.origin);
    const std::string matching = MatchingUnitsSql(search, origins, "u.id");
    if (dryRun) {
        SqliteStatement count(*database_, ("SELECT count(*) FROM (" + matching + ")").c_str());
        BindSearch(count, search, origins);
        return count.Step() ? count.Integer(0) : 0;
    }
    SqliteTransaction transaction(*database_);
    SqliteStatement remove(*database_, ("DELETE FROM units WHERE id IN (" + matching + ")").c_str());
    BindSearch(remove, search, origins);
    remove.Step();
    const std::int64_t deleted = database_->Changes();
    remove.Reset();
    transaction.Commit();
    return deleted;
}

std::optional<std::int64_t> TranslationMemory::ReplaceTarget(std::int64_t id, const std::string& target) {
    std::optional<StoredUnit> stored = Fetch(id);
    if (!stored) return std::nullopt;
    if (stored->unit.target == target) return id;
    MemoryUnit unit = stored->unit;
    unit.target = target;
    unit.time = CurrentUnitTime();
    // Stored anew (its hash is of its texts), then the old one goes; a target another unit
    // has already leaves that one.
    Add({unit});
    Delete({id});
    SqliteStatement select(*database_,
                           "SELECT u.id FROM units u JOIN languages l ON l.id = u.languages"
                           " WHERE l.source = ?1 AND l.target = ?2 AND u.source = ?3 AND u.target = ?4"
                           " ORDER BY u.id DESC LIMIT 1");
    select.Bind(1, unit.sourceLanguage);
    select.Bind(2, unit.targetLanguage);
    select.Bind(3, unit.source);
    select.Bind(4, unit.target);
    if (!select.Step()) return std::nullopt;
    return select.Integer(0);
}

std::int64_t CurrentUnitTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace vorla::memory
