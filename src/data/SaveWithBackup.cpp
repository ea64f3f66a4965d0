#include "data/SaveWithBackup.h"

#include <algorithm>
#include <exception>

#include "platform/BinaryFile.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla {

namespace {
constexpr char kBackupEnding[] = "qbk";
constexpr std::size_t kReplacedCharacters = 3;

bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}
}  // namespace

std::string BackupPathFor(const std::string& path) {
    if (EndsWith(path, kBackupEnding) || platform::FileNamePart(path).size() < kReplacedCharacters) {
        return path + "." + kBackupEnding;
    }
    return path.substr(0, path.size() - kReplacedCharacters) + kBackupEnding;
}

std::optional<LeftBackup> LeftBackupBeside(const std::string& path) {
    LeftBackup left{BackupPathFor(path)};
    if (!platform::IsRegularFile(left.path)) return std::nullopt;
    const std::optional<platform::FileIdentity> file = platform::IdentityOf(path);
    const std::optional<platform::FileIdentity> backup = platform::IdentityOf(left.path);
    left.fileIsNewer = file && backup && file->modifiedNanoseconds > backup->modifiedNanoseconds;
    return left;
}

std::string PartialBackupPrefixFor(const std::string& backupPath) {
    return platform::TemporaryPrefixBeside(backupPath);
}

SaveOutcome SaveWithBackup(const std::string& path, const std::function<void(const std::string&)>& writer,
                           bool lockHeld, int lockTimeoutMilliseconds, bool removeProtection) {
    SaveOutcome outcome;
    platform::FileLock lock;
    if (!lockHeld && !lock.Acquire(path, lockTimeoutMilliseconds)) {
        outcome.result = SaveOutcome::Result::NotSaved;
        outcome.lockedByOther = true;
        outcome.reason = outcome.systemReason = "The file is being saved by another program";
        outcome.backupPath = BackupPathFor(path);
        return outcome;
    }
    outcome.backupPath = BackupPathFor(path);
    if (platform::IsWriteProtected(path)) {
        if (!removeProtection) {
            outcome.result = SaveOutcome::Result::NotSaved;
            outcome.writeProtected = true;
            outcome.reason = outcome.systemReason = "The file is write-protected";
            return outcome;
        }
        // A failure here shows when the writer opens the file.
        platform::SetFileAttributesA(path, platform::FILE_ATTRIBUTE_NORMAL);
    }

    // Whatever of these cannot be deleted stays until the next save.
    for (const std::string& left : platform::LeftTemporaryFiles(PartialBackupPrefixFor(outcome.backupPath), 0)) {
        platform::DeleteFileA(left);
    }
    for (const std::string& left : platform::LeftTemporaryFiles(platform::TemporaryPrefixBeside(path), kPartInProgressSeconds)) {
        platform::DeleteFileA(left);
    }

    platform::FileFailure failure;
    // A new file of our own, so that nothing planted under a known name (a link to another
    // file) is ever written through; rename then replaces whatever holds the backup's name.
    std::string partial;
    if (!platform::CopyToNewFile(path, PartialBackupPrefixFor(outcome.backupPath), partial, &failure) ||
        !platform::MoveFileExA(partial, outcome.backupPath, platform::MOVEFILE_REPLACE_EXISTING, &failure) ||
        !platform::SyncParentDirectory(outcome.backupPath, &failure)) {
        // Without a complete backup on disk the file is not touched at all.
        if (!partial.empty()) platform::DeleteFileA(partial);
        outcome.result = SaveOutcome::Result::NotSaved;
        // The temporary name is ours; the user knows the backup's.
        std::string text = failure.text;
        const std::string prefix = PartialBackupPrefixFor(outcome.backupPath);
        if (const std::size_t at = text.find(prefix); at != std::string::npos) {
            text.replace(at, std::min(prefix.size() + platform::kTemporaryNameCharacters, text.size() - at), outcome.backupPath);
        }
        outcome.reason = "The backup copy could not be made: " + text;
        outcome.systemReason = failure.systemReason;
        return outcome;
    }
    outcome.writerRan = true;

    bool written = false;
    bool untouched = false;
    try {
        writer(path);
        written = true;
    } catch (const platform::IoError& error) {
        outcome.reason = error.what();
        outcome.systemReason = error.Reason();
        untouched = error.Path() == path && platform::FailedToOpen(error);
    } catch (const std::exception& error) {
        outcome.reason = error.what();
        outcome.systemReason = error.what();
    } catch (...) {
        outcome.reason = outcome.systemReason = "Unknown error while writing";
    }
    if (untouched) {
        // Copying the backup back could only fail the same way, and would claim damage
        // where there is none.
        platform::DeleteFileA(outcome.backupPath);
        outcome.result = SaveOutcome::Result::NotSaved;
        outcome.fileUntouched = true;
        return outcome;
    }
    if (!written) {
        platform::FileFailure restoreFailure;
        if (platform::CopyFileA(outcome.backupPath, path, false, &restoreFailure)) {
            outcome.result = SaveOutcome::Result::NotSaved;
        } else {
            outcome.result = SaveOutcome::Result::RestoreFailed;
            outcome.reason += "\nThe file could not be restored from its backup: " + restoreFailure.text;
        }
        return outcome;
    }

    // The writer has flushed the file, so the backup is no longer needed; a backup that
    // can't be deleted only stays in place.
    platform::DeleteFileA(outcome.backupPath);
    outcome.result = SaveOutcome::Result::Saved;
    return outcome;
}

}  // namespace vorla
