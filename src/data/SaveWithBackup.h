#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorla {

struct SaveOutcome {
    enum class Result {
        Saved,
        // The file on disk is as it was before the save.
        NotSaved,
        // The writer failed and the backup could not be copied back: the file may be
        // damaged, and the backup at `backupPath` holds its content from before the save.
        RestoreFailed,
    };

    Result result = Result::Saved;
    std::string reason;        // what failed, in full (empty after success)
    std::string systemReason;  // the system's own words for why, for a message to the user
    std::string backupPath;    // where the backup was made
    bool writerRan = false;    // false when the backup could not be made
    bool lockedByOther = false;  // another program was saving the file the whole time
    bool tooLarge = false;       // the texts exceed what the format can address: nothing written
    bool writeProtected = false;  // the file is write-protected and was to stay so: nothing done
    // The writer could not open the file at all: it is as it was, and the backup is gone.
    bool fileUntouched = false;

    bool Saved() const { return result == Result::Saved; }
};

// The backup beside `path`: its last three characters replaced by "qbk". A path that would
// be its own backup (it ends in "qbk") or whose file name is too short to give up three
// characters gets "<path>.qbk" instead, so the backup never replaces the file itself or
// lands outside its folder.
std::string BackupPathFor(const std::string& path);

// A backup that a save which did not finish left beside its file (a plain file, not a link).
struct LeftBackup {
    std::string path;
    // The file was written after the backup was made: the save stopped while or after
    // writing it, so the file may hold newer work than the backup. Otherwise the file is
    // as the backup found it.
    bool fileIsNewer = false;
};
std::optional<LeftBackup> LeftBackupBeside(const std::string& path);

// The start of the temporary names the backup is copied to before it takes the backup's
// name (six random characters follow).
std::string PartialBackupPrefixFor(const std::string& backupPath);

// How long a temporary file beside the file itself (of a Save As or an export into it,
// which take no lock) is left alone before a save takes it for the remains of one that was
// stopped.
inline constexpr int kPartInProgressSeconds = 60;

// How long a save waits for another program's save of the same file.
inline constexpr int kSaveLockTimeoutMilliseconds = 5000;

// Saves in place through a backup copy: the file is copied
// to its backup (flushed to the disk), and `writer` rewrites it; after success the backup
// is deleted, after a failure the backup is copied back over the file and stays. When the
// backup cannot be made, the writer does not run and the file is left untouched.
//
// The copy is made under a temporary name and renamed to the backup's name once it is
// complete and on disk, so the backup's name never holds a partial copy, and a backup left
// by an earlier save survives a copy that fails.
//
// The file is locked (flock) from the copy to the backup's deletion, so two saves of one
// file take turns; a save that finds the lock held longer than the timeout gives up without
// touching anything. `lockHeld` says the caller holds that lock already.
//
// What earlier saves stopped halfway left is deleted first: every partial backup (made only
// under the lock), and the file's own temporary files once they are a minute old.
//
// A write-protected file is saved only with `removeProtection` (it then gets the owner's
// write permission back); without it nothing is done. When the writer fails before it has
// opened the file, the file was never touched: the backup is deleted, nothing is copied back.
SaveOutcome SaveWithBackup(const std::string& path, const std::function<void(const std::string&)>& writer,
                           bool lockHeld = false, int lockTimeoutMilliseconds = kSaveLockTimeoutMilliseconds,
                           bool removeProtection = false);

}  // namespace vorla
