#pragma once

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "memory/TranslationMemory.h"
#include "support/TestFiles.h"

namespace vorla::memory::test {

using vorla::test::TempDir;
using vorla::test::TextEntry;

// A second connection of our own to a database, as another program would hold it.
class RawConnection {
public:
    explicit RawConnection(const std::string& path) {
        if (sqlite3_open(path.c_str(), &handle_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    }
    ~RawConnection() { sqlite3_close(handle_); }
    // Two copies would close the same handle twice.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    // Gives SQLite's result code instead of throwing, so that a test can expect a failure as well
    // as SQLITE_OK.
    int Execute(const std::string& sql) { return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of the first row. A statement that fails, a result without rows and a NULL
    // all come back as an empty string.
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            // Copied before the finalize below, which ends the life of SQLite's own buffer.
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* handle_ = nullptr;
};

// The arguments run in another order than the fields: the two texts come first, so that the
// languages and the origin can be left to their defaults.
inline MemoryUnit Unit(std::string source, std::string target, std::string sourceLanguage = "en",
                       std::string targetLanguage = "pl", std::string origin = "textdb_pl.def",
                       std::string key = "", std::int64_t time = 1700000000) {
    return {std::move(sourceLanguage), std::move(source), std::move(targetLanguage), std::move(target),
            std::move(origin), std::move(key), time};
}

// A document FILE (texts in `entries`) with REF (texts in `reference`) opened beside it.
inline std::unique_ptr<Document> OpenPair(const TempDir& dir, const std::string& name,
                                          const std::vector<TextEntry>& entries, const std::string& referenceName,
                                          const std::vector<TextEntry>& reference, int codePage = 1252,
                                          int referenceCodePage = 1252) {
    vorla::test::WriteBytes(dir.File(name), vorla::test::TextDbBytes(entries));
    vorla::test::WriteBytes(dir.File(referenceName), vorla::test::TextDbBytes(reference));
    auto document = std::make_unique<Document>();
    document->SetCodePageNumber(codePage);
    NullProgress progress;
    if (!document->Open(dir.File(name), progress).loaded) throw std::runtime_error("cannot load " + name);
    document->SetReferenceCodePage(referenceCodePage, platform::CodePage(referenceCodePage).Characters());
    if (document->OpenReference(dir.File(referenceName), progress).result != ReferenceOutcome::Result::Opened) {
        throw std::runtime_error("cannot load " + referenceName);
    }
    document->SetReferenceCodePage(referenceCodePage, platform::CodePage(referenceCodePage).Characters());
    return document;
}

// Waits until `spy` has `count` signals: also those that came before the wait began (a
// worker may answer before the caller gets to wait).
inline bool WaitForSignals(QSignalSpy& spy, int count, int milliseconds = 5000) {
    // The wait runs an event loop, without which queued signals would not reach the spy. It goes
    // in steps of 20 ms and checks the count before each, so signals already there end it at once.
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < milliseconds) spy.wait(20);
    // The count decides, not the clock: a last signal that comes just as the time runs out still
    // counts.
    return spy.count() >= count;
}

// Every unit of a memory, in the order stored.
inline std::vector<StoredUnit> AllUnits(TranslationMemory& memory) {
    std::vector<StoredUnit> units;
    memory.ForEach({}, [&](const StoredUnit& unit) { units.push_back(unit); });
    return units;
}

}  // namespace vorla::memory::test
