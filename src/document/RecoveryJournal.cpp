/*
 * Keeps a document's unsaved changes in a file that only grows, and reads such files back. Calls
 * from the editing side just put a Request under the mutex; the thread in Run takes requests out
 * one at a time and writes them with the mutex released, so open_ and failed_ are used by that
 * thread alone. Steps wait in a queue in their order, while typed text has a single slot that
 * newer text overwrites. The Put functions and the code that reads their records share one field
 * order, so both sides must change together.
 */
#include "document/RecoveryJournal.h"

#include <cstring>
#include <exception>
#include <utility>

#include "document/Document.h"
#include "platform/BinaryFile.h"
#include "platform/IoError.h"

namespace vorla {

// A journal: the magic line, the header record, then one record per step ('S') or typed
// text ('Y'). Every record is its type, its length (4 bytes, little-endian) and its
// payload, so that one cut short by a killed editor is seen and left out.
namespace {

constexpr char kMagic[] = "VORLA-RECOVERY 1\n";
// The terminating null that sizeof counts is not part of the file.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr char kHeaderRecord = 'H';
constexpr char kStepRecord = 'S';
constexpr char kTypedRecord = 'Y';
constexpr char kJournalPrefix[] = "recovery-";

void PutNumber(std::string& out, std::uint64_t value, int bytes) {
    // The lowest byte goes first on every machine: 258 in 4 bytes is 02 01 00 00.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size(), 4);
    out.append(text);
}

// Reads what PutNumber and PutText wrote; any read past the end fails the whole record.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
    bool Number(std::uint64_t& value, int bytes) {
        if (bytes_.size() - at_ < static_cast<std::size_t>(bytes)) return false;
        value = 0;
        // Each byte returns to the place PutNumber took it from. The unsigned cast keeps a byte of
        // 0x80 or more from becoming a negative number first.
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
        return true;
    }
    bool Text(std::string& text) {
        std::uint64_t size = 0;
        // at_ never passes the size, so the subtraction can't wrap, and a huge length from a
        // damaged file simply fails the test. The length has been consumed by then, so a caller
        // must give up the record after a false.
        if (!Number(size, 4) || bytes_.size() - at_ < size) return false;
        text.assign(bytes_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A record's type and room for its length, to which its payload is added.
std::string StartRecord(char type) {
    // The four zero bytes hold the place of the length, which Append fills in once the payload is
    // complete.
    return std::string(1, type) + std::string(4, '\0');
}

void PutHeader(std::string& out, const JournalHeader& header) {
    PutText(out, header.file);
    PutNumber(out, header.identity.device, 8);
    PutNumber(out, header.identity.inode, 8);
    PutNumber(out, static_cast<std::uint64_t>(header.identity.size), 8);
    PutNumber(out, static_cast<std::uint64_t>(header.identity.modifiedNanoseconds), 8);
}

bool ReadHeader(std::string_view payload, JournalHeader& header) {
    RecordReader in(payload);
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t modified = 0;
    // AtEnd makes a payload with bytes left over fail too. The file name may already be set when
    // this fails, so the header must not be used after a false.
    if (!in.Text(header.file) || !in.Number(device, 8) || !in.Number(inode, 8) || !in.Number(size, 8) ||
        !in.Number(modified, 8) || !in.AtEnd()) {
        return false;
    }
    header.identity.device = device;
    header.identity.inode = inode;
    header.identity.size = static_cast<long long>(size);
    header.identity.modifiedNanoseconds = static_cast<long long>(modified);
    return true;
}

void PutStep(std::string& out, const TableChanges& changes) {
    std::size_t bytes = 0;
    // Only an estimate for the reserve: 12 bytes are a row and its end, and 64 cover the fixed
    // fields. Cells are not counted, so the string may still grow.
    for (const TableChange& change : changes) bytes += change.texts.size() + 12 * change.rows.size() + 64;
    out.reserve(out.size() + bytes);
    PutNumber(out, changes.size(), 4);
    for (const TableChange& change : changes) {
        out += static_cast<char>(change.kind);
        PutNumber(out, static_cast<std::uint32_t>(change.row), 4);
        PutNumber(out, static_cast<std::uint32_t>(change.columns), 4);
        PutNumber(out, change.cells.size(), 4);
        for (const std::string& cell : change.cells) PutText(out, cell);
        PutNumber(out, change.rows.size(), 4);
        // rows and ends run in parallel, so there must be an end for each row.
        for (std::size_t i = 0; i < change.rows.size(); ++i) {
            PutNumber(out, static_cast<std::uint32_t>(change.rows[i]), 4);
            PutNumber(out, change.ends[i], 8);
        }
        PutText(out, change.texts);
    }
}

// Changes are added as they are read, so after a false the list may hold part of a step and must
// be dropped. The counts are not used to reserve memory: a damaged one ends at the first read past
// the payload.
bool ReadStep(std::string_view payload, TableChanges& changes) {
    RecordReader in(payload);
    std::uint64_t count = 0;
    if (!in.Number(count, 4)) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t kind = 0;
        std::uint64_t row = 0;
        std::uint64_t columns = 0;
        std::uint64_t cells = 0;
        if (!in.Number(kind, 1) || !in.Number(row, 4) || !in.Number(columns, 4) || !in.Number(cells, 4)) return false;
        TableChange change;
        change.kind = static_cast<TableChange::Kind>(kind);
        // The byte may hold any value, so it is checked against the known kinds. A new kind has to
        // be added here as well, or reading a journal stops at the first step that has it.
        if (change.kind != TableChange::Kind::Text && change.kind != TableChange::Kind::Insert &&
            change.kind != TableChange::Kind::Remove && change.kind != TableChange::Kind::WholeTable) {
            return false;
        }
        change.row = static_cast<std::int32_t>(row);
        change.columns = static_cast<std::int32_t>(columns);
        for (std::uint64_t cell = 0; cell < cells; ++cell) {
            if (!in.Text(change.cells.emplace_back())) return false;
        }
        std::uint64_t texts = 0;
        if (!in.Number(texts, 4)) return false;
        for (std::uint64_t text = 0; text < texts; ++text) {
            std::uint64_t textRow = 0;
            std::uint64_t end = 0;
            if (!in.Number(textRow, 4) || !in.Number(end, 8)) return false;
            // Ends only grow: each text lies inside the packed ones.
            if (!change.ends.empty() && end < change.ends.back()) return false;
            change.rows.push_back(static_cast<std::int32_t>(textRow));
            change.ends.push_back(static_cast<std::size_t>(end));
        }
        // As the ends never fall, testing the last one covers them all: ends 3, 3, 8 pass with 8
        // bytes of texts and fail with 7.
        if (!in.Text(change.texts) || (!change.ends.empty() && change.ends.back() > change.texts.size())) return false;
        changes.push_back(std::move(change));
    }
    return in.AtEnd();
}

void PutTyped(std::string& out, int row, std::string_view text) {
    PutNumber(out, static_cast<std::uint32_t>(row), 4);
    PutText(out, text);
}

}  // namespace

std::vector<std::string> FindLeftJournals(const std::string& folder) {
    std::vector<std::string> left;
    for (std::string& path : platform::LeftTemporaryFiles(folder + "/" + kJournalPrefix, 0)) {
        platform::FileLock lock;
        // A journal's lock is held from StartJournal on, so a lock that can't be had here leaves
        // the path out.
        if (lock.Acquire(path, 0)) left.push_back(std::move(path));
    }
    return left;
}

std::optional<RecoveredJournal> ReadJournal(const std::string& path) {
    std::string bytes;
    try {
        platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(path);
        bytes.resize(static_cast<std::size_t>(file.Size()));
        file.ReadAt(0, bytes.data(), bytes.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A file shorter than the magic line fails here too, which keeps the substr below within
    // range.
    if (bytes.compare(0, kMagicSize, kMagic) != 0) return std::nullopt;
    RecoveredJournal journal;
    journal.path = path;
    RecordReader in(std::string_view(bytes).substr(kMagicSize));
    bool headerRead = false;
    // Text reads a record's length and payload together, as the length has the form PutText
    // writes. A bad step or typed record ends the reading but keeps what came before it; nothing
    // after it is used, since later steps build on earlier ones.
    for (;;) {
        std::uint64_t type = 0;
        std::string payload;
        // The end, or a record the editor did not finish writing.
        if (!in.Number(type, 1) || !in.Text(payload)) break;
        // The header must be the first record: without it the steps can't be matched to a file, so
        // the whole journal is refused.
        if (!headerRead) {
            if (type != kHeaderRecord || !ReadHeader(payload, journal.header)) return std::nullopt;
            headerRead = true;
            continue;
        }
        if (type == kStepRecord) {
            TableChanges changes;
            if (!ReadStep(payload, changes)) break;
            journal.steps.push_back(std::move(changes));
            journal.typed.reset();  // applied since, or typed before the step
        } else if (type == kTypedRecord) {
            RecordReader typed(payload);
            std::uint64_t row = 0;
            std::string text;
            if (!typed.Number(row, 4) || !typed.Text(text) || !typed.AtEnd()) break;
            // A later typed record replaces an earlier one, so only the last text after the last
            // step is left.
            journal.typed.emplace(static_cast<int>(row), std::move(text));
        } else {
            break;
        }
    }
    if (!headerRead) return std::nullopt;
    return journal;
}

// The journal being written. header is compared with that of each new step or typed text to see
// whether it still belongs here, and end is where the next record goes.
struct RecoveryJournal::Open {
    JournalHeader header;
    platform::BinaryFile file;
    platform::FileLock lock;
    std::int64_t end = 0;
};

RecoveryJournal::RecoveryJournal(std::string folder) : folder_(std::move(folder)) {
    // Started in the body, when all the members Run uses have been initialized.
    thread_ = std::thread([this] { Run(); });
}

RecoveryJournal::~RecoveryJournal() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that Run can't miss it between its test and its wait. Run
        // returns only when the queue and the typed text are done, so the join below waits for
        // those writes.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecoveryJournal::DocumentChanged(const Document& document, TableChanges* changes) {
    if (changes == nullptr || !document.Modified()) {
        Discard();
    } else if (document.IsLoaded()) {
        // The changes are moved out, so the caller must not count on their contents afterwards.
        Record(HeaderOf(document), std::move(*changes));
    }
}

JournalHeader RecoveryJournal::HeaderOf(const Document& document) {
    // A document without an identity gets a default one, so its headers still compare equal from
    // step to step.
    return {document.CurrentFileName(), document.LoadedIdentity().value_or(platform::FileIdentity{})};
}

void RecoveryJournal::Record(const JournalHeader& header, TableChanges changes) {
    {
        std::lock_guard lock(mutex_);
        // A step makes the text typed before it out of date: it was applied, or left.
        typed_.reset();
        // Each request carries its own header, so the writing thread never has to ask the
        // document, which belongs to the editing side.
        queue_.push_back({Request::Kind::Step, header, std::move(changes), 0, {}});
    }
    wake_.notify_all();
}

void RecoveryJournal::NoteTyped(const JournalHeader& header, int row, std::string text) {
    {
        std::lock_guard lock(mutex_);
        // Replaces text still waiting: "a" and then "ab" before the time is up writes only "ab".
        typed_ = Request{Request::Kind::Typed, header, {}, row, std::move(text)};
    }
    wake_.notify_all();
}

void RecoveryJournal::Discard() {
    {
        std::lock_guard lock(mutex_);
        typed_.reset();
        // Queued behind the earlier steps instead of deleting here, since the file belongs to the
        // writing thread, which may be in the middle of a write.
        queue_.push_back({Request::Kind::Discard, {}, {}, 0, {}});
    }
    wake_.notify_all();
}

void RecoveryJournal::Flush() {
    std::unique_lock lock(mutex_);
    // Makes waiting typed text due at once; otherwise the wait below could last the whole typing
    // delay.
    flushing_ = true;
    wake_.notify_all();
    // writing_ is needed because a request being written has already left the queue. A write that
    // failed counts as done too.
    idle_.wait(lock, [this] { return queue_.empty() && !typed_ && !writing_; });
    flushing_ = false;
}

void RecoveryJournal::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The delay runs from the last typed write, not from the keystroke: after a write at 10.0
        // s, text typed at 10.5 s is due at 12.0 s.
        const auto typedDue = typedWritten_ + std::chrono::milliseconds(kTypedDelayMilliseconds);
        const bool typedReady = typed_ && (flushing_ || stopping_ || std::chrono::steady_clock::now() >= typedDue);
        if (queue_.empty() && !typedReady) {
            // Typed text may still be waiting for its time here, so Flush tests that itself when
            // woken. When stopping, typed text is due at once, so the return below leaves nothing
            // behind.
            idle_.notify_all();
            if (stopping_) return;
            if (typed_) {
                // A new step, a flush or the end of the object wakes it earlier, and the loop then
                // works out again what is due.
                wake_.wait_until(lock, typedDue);
            } else {
                wake_.wait(lock);
            }
            continue;
        }
        Request request;
        // The queue goes first: Record and Discard clear typed_, so text in the slot is newer than
        // everything queued, and the file keeps the order of the edits.
        if (!queue_.empty()) {
            request = std::move(queue_.front());
            queue_.pop_front();
        } else {
            request = std::move(*typed_);
            typed_.reset();
            typedWritten_ = std::chrono::steady_clock::now();
        }
        writing_ = true;
        // The disk work runs without the mutex, so callers handing over a request don't wait for
        // it.
        lock.unlock();
        try {
            Write(request);
        } catch (const std::exception&) {
            // Given up whole; the work in the window is not touched by it.
            try {
                RemoveJournal();
            } catch (const std::exception&) {
            }
            failed_ = true;
        }
        lock.lock();
        writing_ = false;
    }
}

void RecoveryJournal::Write(const Request& request) {
    switch (request.kind) {
        case Request::Kind::Discard:
            RemoveJournal();
            // With nothing unsaved, the next step starts a complete journal again.
            failed_ = false;
            return;
        case Request::Kind::Step:
            // If step 3 could not be written, step 4 is dropped as well, until a Discard comes
            // through.
            if (failed_) return;
            if (!open_ || open_->header != request.header) StartJournal(request.header);
            {
                std::string record = StartRecord(kStepRecord);
                PutStep(record, request.changes);
                Append(record);
            }
            return;
        case Request::Kind::Typed:
            if (failed_) return;
            if (!open_ || open_->header != request.header) StartJournal(request.header);
            {
                std::string record = StartRecord(kTypedRecord);
                PutTyped(record, request.row, request.text);
                Append(record);
            }
            return;
    }
}

void RecoveryJournal::StartJournal(const JournalHeader& header) {
    RemoveJournal();
    std::unique_ptr<Open> open(new Open{header, platform::BinaryFile::CreateUnique(folder_ + "/" + kJournalPrefix), {}});
    // Locked while this editor lives: the next one offers only journals whose editor is gone.
    open->lock.Acquire(open->file.Path(), 0);
    // Handed over before the first write, so that if a write throws, RemoveJournal in Run finds
    // the new file and deletes it.
    open_ = std::move(open);
    open_->file.WriteAt(0, kMagic, kMagicSize);
    open_->end = static_cast<std::int64_t>(kMagicSize);
    std::string record = StartRecord(kHeaderRecord);
    PutHeader(record, header);
    Append(record);
}

void RecoveryJournal::Append(std::string& record) {
    // The type and the length field are not counted: typed text "abc" has a payload of 4 + 4 + 3 =
    // 11 bytes in a record of 16.
    const std::size_t payload = record.size() - 5;
    for (int i = 0; i < 4; ++i) record[1 + static_cast<std::size_t>(i)] = static_cast<char>((payload >> (8 * i)) & 0xFF);
    // One write a record: a kill leaves a whole record or a short one, which reading skips.
    open_->file.WriteAt(open_->end, record.data(), record.size());
    // Moved only after the write has succeeded, so end stays at the end of the last whole record.
    open_->end += static_cast<std::int64_t>(record.size());
}

void RecoveryJournal::RemoveJournal() {
    // Makes a Discard without a journal harmless, and lets StartJournal call this every time.
    if (!open_) return;
    // Copied, since the reset below destroys the file object that gives the path. The lock and the
    // file are let go before the delete, so this editor no longer holds the file open then.
    const std::string path = open_->file.Path();
    open_->lock.Release();
    open_.reset();
    platform::DeleteFileA(path);
}

}  // namespace vorla
