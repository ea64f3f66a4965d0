#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/TableChanges.h"
#include "platform/FileFunctions.h"

namespace vorla {

class Document;

// Which file a journal belongs to, and how that file stood when its unsaved changes began:
// they can be done again only on the file as it was then.
struct JournalHeader {
    std::string file;
    platform::FileIdentity identity;
    bool operator==(const JournalHeader&) const = default;
};

// A journal read back after the editor that wrote it ended without a save or a clean exit.
struct RecoveredJournal {
    std::string path;  // the journal's own file
    JournalHeader header;
    std::vector<TableChanges> steps;
    // Text typed into an entry after the last step and not applied.
    std::optional<std::pair<int, std::string>> typed;
};

// The journals in `folder` whose editor is gone: those of a running editor are locked.
std::vector<std::string> FindLeftJournals(const std::string& folder);

// Reads a journal; a record cut short by the end of the editor is left out. Nothing when the
// file is no journal or can't be read.
std::optional<RecoveredJournal> ReadJournal(const std::string& path);

// The recovery journal of the open document's unsaved changes: each step as it is done,
// taken back or done again, and the text being typed, written on a thread of its own so that
// editing never waits for the disk. The journal is a file in `folder` (the data folder's
// "recovery"), locked while this editor lives; it goes when nothing is unsaved.
class RecoveryJournal {
public:
    explicit RecoveryJournal(std::string folder);
    // Writes what is queued; the journal stays (a clean close calls Discard first).
    ~RecoveryJournal();
    RecoveryJournal(const RecoveryJournal&) = delete;
    RecoveryJournal& operator=(const RecoveryJournal&) = delete;

    // The document's change listener: each step recorded, the journal gone when nothing is
    // unsaved (told nothing, or back at the saved state).
    void DocumentChanged(const Document& document, TableChanges* changes);
    // The open file of `document` and how it stood when it was loaded or saved.
    static JournalHeader HeaderOf(const Document& document);

    // A step's changes to the file of `header`; a journal of another file starts anew.
    void Record(const JournalHeader& header, TableChanges changes);
    // The text typed into `row` and not applied: written at most every few seconds.
    void NoteTyped(const JournalHeader& header, int row, std::string text);
    // Nothing is unsaved: the journal goes.
    void Discard();
    // Returns when everything handed over so far is written (tests, a clean close).
    void Flush();

    // How long typed text waits before it is written.
    static constexpr int kTypedDelayMilliseconds = 2000;

private:
    struct Request {
        enum class Kind { Step, Typed, Discard };
        Kind kind = Kind::Step;
        JournalHeader header;
        TableChanges changes;
        int row = 0;
        std::string text;
    };
    struct Open;
    void Run();
    // On the writing thread.
    void Write(const Request& request);
    void StartJournal(const JournalHeader& header);
    // Writes a record StartRecord began, its length filled in.
    void Append(std::string& record);
    void RemoveJournal();

    std::string folder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Request> queue_;
    std::optional<Request> typed_;  // the latest typed text, waiting for its time
    std::chrono::steady_clock::time_point typedWritten_{};
    bool writing_ = false;
    bool flushing_ = false;
    bool stopping_ = false;

    std::unique_ptr<Open> open_;  // the writing thread's journal file
    // The writing thread's: a write failed (a full disk), and nothing more is kept until the
    // journal is discarded, since one missing a step would do the wrong thing again.
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace vorla
