#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vorla::memory {

// Why the translation memory could not be used. The memory is a helper: callers save the
// document before they touch it, so an error here never costs a translation.
class MemoryError : public std::runtime_error {
public:
    enum class Kind {
        Locked,        // another program (another editor) holds the database
        Damaged,       // not a database, or a damaged one: left as it is
        NewerVersion,  // made by a newer version of the program: left as it is
        Unavailable,   // cannot be created, opened, read or written (folder, disk, rights)
        ReadOnly,      // the file or its folder may not be written: only reading is possible
    };
    MemoryError(Kind kind, std::string path, std::string detail);

    Kind GetKind() const { return kind_; }
    const std::string& Path() const { return path_; }
    // SQLite's own words, for the curious.
    const std::string& Detail() const { return detail_; }

private:
    Kind kind_;
    std::string path_;
    std::string detail_;
};

// The message a user reads for an error (English; the window composes its own language's).
std::string DescribeMemoryError(const MemoryError& error);

class SqliteStatement;

// How a connection opens its file.
enum class SqliteOpen {
    Create,     // read and written; made when missing
    ReadOnly,   // never written; for a WAL file SQLite still needs a -shm file beside it
    Immutable,  // never written, and nothing made beside it: the file must not change while
                // it is open (SQLite then takes no locks and reads no -wal file)
};

// One connection to a database file; use it from one thread at a time (each thread opens
// its own). Every failure is thrown as a MemoryError naming the file.
class SqliteDatabase {
public:
    // Opens the database at `path` so.
    SqliteDatabase(const std::string& path, SqliteOpen mode, int busyTimeoutMilliseconds);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that take no parameters and give no rows.
    void Execute(const char* sql);
    // The same, for a cleanup that must not throw: a failure is left to the next statement.
    void ExecuteQuietly(const char* sql) noexcept;
    // The rows the last statement inserted, changed or deleted.
    std::int64_t Changes() const;
    // The single integer a statement gives (PRAGMA user_version and the like).
    std::int64_t QueryInteger(const char* sql);

    const std::string& Path() const { return path_; }
    // Whether SQLite opened the file for reading only (asked for, or the file's own rights).
    bool IsReadOnly() const;
    sqlite3* Handle() const { return handle_; }
    // Turns a SQLite result code into the error it means (never returns).
    [[noreturn]] void Fail(int code) const;

private:
    std::string path_;
    sqlite3* handle_ = nullptr;
};

// A prepared statement. Values are only ever bound as parameters, never spliced into SQL.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& database, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1.
    void Bind(int index, std::int64_t value);
    void Bind(int index, std::string_view text);
    // Without a copy: `text` must stay as it is until the statement is reset.
    void BindUnchanged(int index, std::string_view text);
    void BindNull(int index);
    // True while a row is there to read; false when done.
    bool Step();
    // Ready to run again; the parameters stay bound until bound anew.
    void Reset();

    std::int64_t Integer(int column) const;
    std::string_view Text(int column) const;
    bool IsNull(int column) const;

private:
    SqliteDatabase& database_;
    sqlite3_stmt* statement_ = nullptr;
};

// A transaction: committed by Commit, rolled back when left without it (an exception).
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteDatabase& database_;
    bool open_ = true;
};

}  // namespace vorla::memory
