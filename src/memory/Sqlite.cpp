/*
 * Wraps SQLite connections, prepared statements and transactions in objects that release them on
 * destruction and report failures as MemoryError. A failing call's result code goes to
 * SqliteDatabase::Fail, which throws with a kind from KindOf and a text from FailureDetail;
 * DescribeMemoryError turns that into a sentence for the user. Statements and transactions hold a
 * reference to their database, so it must outlive them. A statement is bound, stepped and read row
 * by row, then reset before it is bound again.
 */
#include "memory/Sqlite.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QString>

#include <limits>

#include "platform/IoError.h"

namespace vorla::memory {

namespace {

// Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xFF is 5, SQLITE_BUSY. NewerVersion never comes from here; it has to be thrown
// explicitly.
MemoryError::Kind KindOf(int code) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return MemoryError::Kind::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return MemoryError::Kind::Damaged;
        case SQLITE_READONLY: return MemoryError::Kind::ReadOnly;
        default: return MemoryError::Kind::Unavailable;
    }
}

// The file: URI of a path, for the parameters only a URI can carry. Only '%', '?' and '#'
// mean something in its path; Windows paths become "file:///C:/...".
std::string FileUri(const std::string& path) {
    std::string absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    // A drive path lacks the leading slash; without it "C:" would stand where a URI has its host.
    if (absolute.empty() || absolute.front() != '/') absolute.insert(absolute.begin(), '/');
    std::string uri = "file://";
    for (const char c : absolute) {
        // Left bare, '?' or '#' would end the path early and '%' would start an escape. '#' is
        // byte 0x23 and becomes "%23".
        if (c == '%' || c == '?' || c == '#') {
            constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

// SQLite's words for a failure, and the system's where the system refused (a full disk, a
// missing folder, no permission) and SQLite would only say "disk I/O error".
std::string FailureDetail(sqlite3* handle, int code) {
    // SQLite's message belongs to the handle and may change with its next call, so it is copied,
    // and this must run before the handle is closed. Without a handle only the general text of the
    // code is available.
    std::string detail = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
    const int primary = code & 0xFF;
    const int systemError = handle != nullptr ? sqlite3_system_errno(handle) : 0;
    // The system error is used only for these codes, because it may be left over from an earlier
    // call that has nothing to do with this failure.
    if (systemError != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL)) {
        detail = platform::NativeSystemReason(systemError) + " (" + detail + ")";
    }
    return detail;
}

}  // namespace

// The base class is initialised before the members, so `path` and `detail` are still whole when
// the message is built and are moved from only afterwards.
MemoryError::MemoryError(Kind kind, std::string path, std::string detail)
    : std::runtime_error(path + ": " + detail), kind_(kind), path_(std::move(path)), detail_(std::move(detail)) {}

std::string DescribeMemoryError(const MemoryError& error) {
    const std::string name = "The translation memory \"" + error.Path() + "\"";
    switch (error.GetKind()) {
        case MemoryError::Kind::Locked:
            return name + " is in use by another program; nothing was changed in it. Try again when that "
                          "program is done.";
        case MemoryError::Kind::Damaged:
            return name + " is damaged (" + error.Detail() +
                   ") and was left as it is. Move it away to start a new one, or put back a copy.";
        case MemoryError::Kind::NewerVersion:
            return name + " was made by a newer version of the program and was left as it is.";
        case MemoryError::Kind::ReadOnly:
            return name + " cannot be written: " + error.Detail() +
                   "; nothing was changed in it.";
        // Leaves the switch for the general sentence at the end.
        case MemoryError::Kind::Unavailable: break;
    }
    return name + " cannot be used: " + error.Detail();
}

SqliteDatabase::SqliteDatabase(const std::string& path, SqliteOpen mode, int busyTimeoutMilliseconds)
    : path_(path) {
    // One connection per thread: SQLite's own locking between connections is all we need.
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = path;
    switch (mode) {
        case SqliteOpen::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        case SqliteOpen::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
        // Tells SQLite that the file cannot change, so it neither locks it nor looks for changes.
        // This holds only if nobody writes the file while it is open. The parameter is added after
        // escaping, so its '?' keeps its meaning.
        case SqliteOpen::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = FileUri(path) + "?immutable=1";
            break;
    }
    const int code = sqlite3_open_v2(name.c_str(), &handle_, flags, nullptr);
    if (code != SQLITE_OK) {
        const std::string detail = FailureDetail(handle_, code);
        // SQLite usually gives a handle even when opening fails, and the destructor does not run
        // for a constructor that throws, so it is closed here, after its message was read.
        sqlite3_close(handle_);
        handle_ = nullptr;
        throw MemoryError(KindOf(code), path_, detail);
    }
    sqlite3_extended_result_codes(handle_, 1);
    // A locked database is retried for up to this long before the call fails with SQLITE_BUSY,
    // which becomes Locked.
    sqlite3_busy_timeout(handle_, busyTimeoutMilliseconds);
}

// Asks the connection rather than the open mode: SQLite may open a write-protected file read-only
// although Create asked for writing.
bool SqliteDatabase::IsReadOnly() const {
    return sqlite3_db_readonly(handle_, "main") == 1;
}

SqliteDatabase::~SqliteDatabase() {
    // The v2 form puts off the real closing while statements are still unfinalized, where
    // sqlite3_close would refuse.
    sqlite3_close_v2(handle_);
}

// Never returns. Step counts on that, as it has no return after this call.
void SqliteDatabase::Fail(int code) const {
    throw MemoryError(KindOf(code), path_, FailureDetail(handle_, code));
}

void SqliteDatabase::Execute(const char* sql) {
    const int code = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) Fail(code);
}

// For cleanup in destructors, where an exception during unwinding would end the program; the
// result is dropped.
void SqliteDatabase::ExecuteQuietly(const char* sql) noexcept {
    sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
}

std::int64_t SqliteDatabase::Changes() const {
    return sqlite3_changes64(handle_);
}

// No row gives 0, and so does a NULL value, so the caller cannot tell these from a stored 0.
std::int64_t SqliteDatabase::QueryInteger(const char* sql) {
    SqliteStatement statement(*this, sql);
    return statement.Step() ? statement.Integer(0) : 0;
}

SqliteStatement::SqliteStatement(SqliteDatabase& database, const char* sql) : database_(database) {
    // Only the first statement in `sql` is compiled. On failure SQLite leaves statement_ null, so
    // nothing is left to finalize when Fail throws.
    const int code = sqlite3_prepare_v2(database.Handle(), sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) database.Fail(code);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

// Parameters are numbered from 1, whereas the columns read after Step are numbered from 0.
void SqliteStatement::Bind(int index, std::int64_t value) {
    const int code = sqlite3_bind_int64(statement_, index, value);
    if (code != SQLITE_OK) database_.Fail(code);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so `text` may go away after the call. The
// size check comes first because SQLite takes the length as an int.
void SqliteStatement::Bind(int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) database_.Fail(SQLITE_TOOBIG);
    // An empty view may point nowhere; SQLite takes a null pointer as NULL, not as "".
    const int code = sqlite3_bind_text(statement_, index, text.empty() ? "" : text.data(),
                                       static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) database_.Fail(code);
}

// Like Bind but without the copy: the bytes must stay alive and unchanged until the parameter is
// bound anew or the statement is destroyed.
void SqliteStatement::BindUnchanged(int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) database_.Fail(SQLITE_TOOBIG);
    const int code = sqlite3_bind_text(statement_, index, text.empty() ? "" : text.data(),
                                       static_cast<int>(text.size()), SQLITE_STATIC);
    if (code != SQLITE_OK) database_.Fail(code);
}

void SqliteStatement::BindNull(int index) {
    const int code = sqlite3_bind_null(statement_, index);
    if (code != SQLITE_OK) database_.Fail(code);
}

// True means that a row is ready to read, false that the statement has finished; everything else
// throws.
bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    database_.Fail(code);
}

void SqliteStatement::Reset() {
    // Bound values stay in place. The result is ignored because it only repeats a failure that
    // Step has already thrown.
    sqlite3_reset(statement_);
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// The view points into SQLite's memory and ends with the next Step, Reset or the statement's
// destruction. NULL reads as an empty text; IsNull tells them apart.
std::string_view SqliteStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr) return {};
    // The length is asked after the text, since fetching the text may convert the value and change
    // its byte count.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

// Ask this before Text or Integer on the same column: after a conversion SQLite no longer defines
// the type it reports.
bool SqliteStatement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : database_(database) {
    // IMMEDIATE takes the write lock at once: a second writer waits (or fails) here, before
    // any work is done, instead of at the commit.
    database_.Execute("BEGIN IMMEDIATE");
}

// Rolls back whenever Commit was not reached or threw, for instance when an exception leaves the
// scope.
SqliteTransaction::~SqliteTransaction() {
    if (open_) database_.ExecuteQuietly("ROLLBACK");
}

void SqliteTransaction::Commit() {
    database_.Execute("COMMIT");
    // Cleared only after COMMIT succeeded; if it throws, the destructor still rolls back.
    open_ = false;
}

}  // namespace vorla::memory
