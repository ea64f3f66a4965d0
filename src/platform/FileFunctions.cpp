/*
 * Carries out on POSIX systems the file operations that a save calls by Windows names, with the
 * streams, locks and scratch files that go with them. Functions taking a FileFailure ask the fault
 * seam first and hand an I/O failure back through it with a false result, while StreamFile and the
 * makers of temporary files throw IoError. For a whole-file write, CreateTemporaryFileBeside
 * supplies the name to fill, MoveFileExA puts it in place and SyncParentDirectory makes the new
 * name last; LeftTemporaryFiles finds what an interrupted write left. StreamFile, FileLock and
 * ScratchFile each own at most one descriptor, with -1 for none.
 */
#include "platform/FileFunctions.h"

#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <string_view>
#include <utility>

#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/FileCopy.h"
#include "platform/IoError.h"

namespace vorla::platform {

namespace {

// Returns false so that a caller can report and leave in one return statement; a null `failure`
// drops the details.
bool Fail(FileFailure* failure, const IoError& error) {
    if (failure != nullptr) *failure = {error.what(), error.Reason()};
    return false;
}

bool FailWithErrno(FileFailure* failure, const char* action, const std::string& path, int errorNumber) {
    return Fail(failure, IoError(action, path, SystemReason(errorNumber)));
}

}  // namespace

// Works on the permission bits: read-only turns 0644 into 0444, and any other request turns 0444
// into 0644, giving write permission back to the owner but not to group or others.
bool SetFileAttributesA(const std::string& path, std::uint32_t attributes, FileFailure* failure) {
    constexpr char kAction[] = "Cannot change the attributes of";
    if (FaultFor(FileOp::SetAttributes, path) == Fault::Fail) return FailWithErrno(failure, kAction, path, EIO);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return FailWithErrno(failure, kAction, path, errno);
    mode_t mode = status.st_mode & 07777;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    } else {
        mode |= S_IWUSR;
    }
    // Without a change there is no chmod, so a file that belongs to another user still succeeds
    // when its bits are already right.
    if (mode == (status.st_mode & 07777)) return true;
    if (::chmod(path.c_str(), mode) != 0) return FailWithErrno(failure, kAction, path, errno);
    return true;
}

bool IsWriteProtected(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    // Tested before access(), because root passes access() even on a file without write bits.
    if ((status.st_mode & S_IWUSR) == 0) return true;
    // Only refusals count as protection; another error, such as a file that has vanished
    // meanwhile, gives false.
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

bool CopyFileA(const std::string& source, const std::string& target, bool failIfExists, FileFailure* failure) {
    if (FaultFor(FileOp::Copy, target) == Fault::Fail) {
        return FailWithErrno(failure, "Cannot copy to", target, EIO);
    }
    try {
        // The source is opened first, so a missing source fails before the target is created or
        // touched.
        BinaryFile from = BinaryFile::OpenReadOnly(source);
        BinaryFile to = BinaryFile::Create(target, failIfExists, from.Mode() & 0777);
        CopyContent(from, to);
        return true;
    } catch (const IoError& error) {
        return Fail(failure, error);
    } catch (const std::exception& error) {
        // Other exceptions, such as running out of memory for the copy block, also become a false
        // result; they carry no separate system reason, so the text serves for both fields.
        if (failure != nullptr) *failure = {error.what(), error.what()};
        return false;
    }
}

bool DeleteFileA(const std::string& path, FileFailure* failure) {
    constexpr char kAction[] = "Cannot delete";
    if (FaultFor(FileOp::Delete, path) == Fault::Fail) return FailWithErrno(failure, kAction, path, EIO);
    if (::unlink(path.c_str()) != 0) return FailWithErrno(failure, kAction, path, errno);
    return true;
}

bool MoveFileExA(const std::string& existing, const std::string& newName, std::uint32_t flags, FileFailure* failure) {
    constexpr char kAction[] = "Cannot rename";
    if (FaultFor(FileOp::Rename, existing) == Fault::Fail) return FailWithErrno(failure, kAction, existing, EIO);
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        struct stat status {};
        // lstat looks at the name itself, so a symbolic link counts as taken even when it leads
        // nowhere. rename() would replace it without asking.
        if (::lstat(newName.c_str(), &status) == 0) return FailWithErrno(failure, kAction, existing, EEXIST);
    }
    if (::rename(existing.c_str(), newName.c_str()) != 0) return FailWithErrno(failure, kAction, existing, errno);
    return true;
}

bool SyncParentDirectory(const std::string& path, FileFailure* failure) {
    constexpr char kAction[] = "Cannot flush the folder of";
    if (FaultFor(FileOp::Sync, path) == Fault::Fail) return FailWithErrno(failure, kAction, path, EIO);
    const std::size_t slash = path.rfind('/');
    // "save/a.dat" gives "save", "/a.dat" gives "/", and a bare "a.dat" gives "." for the current
    // folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return FailWithErrno(failure, kAction, path, errno);
    const bool synced = ::fsync(descriptor) == 0;
    // Saved at once, since close() may overwrite errno before it is looked at.
    const int syncError = errno;
    ::close(descriptor);
    // Some filesystems cannot flush folders at all; that is no failure of the copy.
    if (!synced && syncError != EINVAL && syncError != EROFS) return FailWithErrno(failure, kAction, path, syncError);
    return true;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    // The time is joined into one count of nanoseconds: 2 s and 5 ns become 2'000'000'005. Two
    // writes within the same second can thus still be told apart where the filesystem records
    // finer times.
    return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
                        static_cast<long long>(status.st_size),
                        static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

bool SameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> one = IdentityOf(first);
    const std::optional<FileIdentity> other = IdentityOf(second);
    return one && other && one->device == other->device && one->inode == other->inode;
}

namespace {

// The descriptor that a name of the process's own descriptors stands for, or -1.
int OwnDescriptorNamed(const std::string& path) {
    if (path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        // A bare "/dev/fd/" has no digits after it and falls through to -1.
        if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
        const std::string digits = path.substr(folder.size());
        // At most six digits keeps std::stoi within int, so it cannot throw here: "/dev/fd/3"
        // gives 3, while "/dev/fd/3x" gives -1.
        if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(digits);
    }
    return -1;
}

bool IsStreamMode(mode_t mode) {
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

}  // namespace

std::optional<StreamFile> StreamFile::OpenIfStream(const std::string& path) {
    constexpr char kAction[] = "Cannot open";
    if (const int own = OwnDescriptorNamed(path); own >= 0) {
        // A duplicate is handed out, so closing the StreamFile leaves the program's own descriptor
        // open. Both share one file position, and the duplicate is not inherited by programs
        // started with exec.
        const int descriptor = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) throw IoError(kAction, path, SystemReason(errno), errno);
        return StreamFile(path, descriptor);
    }
    struct stat status {};
    // The type is checked before opening, so a regular file is turned away without being opened
    // for writing.
    if (::stat(path.c_str(), &status) != 0 || !IsStreamMode(status.st_mode)) return std::nullopt;
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal of the process.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) throw IoError(kAction, path, SystemReason(errno), errno);
    // Looked at again once open: a name swapped for a regular file meanwhile is replaced
    // like any other, never written into.
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !IsStreamMode(opened.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return StreamFile(path, descriptor);
}

StreamFile::StreamFile(std::string path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
    // Without this check a self-assignment would close the descriptor and then keep nothing.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

StreamFile::~StreamFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// write() may take only part of the data, as pipes do: of 10000 bytes it may store 4096, and the
// next round offers the other 5904. A call interrupted by a signal before writing anything is
// repeated.
void StreamFile::Write(const void* data, std::size_t count) {
    const char* next = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t written = ::write(descriptor_, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A result of 0 sets no errno and would make the loop spin without progress, so it is
            // raised as EIO.
            const int error = written < 0 ? errno : EIO;
            throw IoError("Cannot write", path_, SystemReason(error), error);
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
}

void StreamFile::Close() {
    // The descriptor is given up before close(), so neither a second Close() nor the destructor
    // closes that number again, even when this throws. By then it might belong to another file.
    const int descriptor = std::exchange(descriptor_, -1);
    // On Linux the descriptor is already gone when close() reports EINTR, so this counts as closed
    // and is not retried.
    if (descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR) {
        throw IoError("Cannot close", path_, SystemReason(errno), errno);
    }
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Acquire(const std::string& path, int timeoutMilliseconds) {
    // A lock still held by this object is dropped first, so one FileLock holds at most one file.
    Release();
    // Reading rights are enough for flock, so a write-protected file can be locked too. O_NONBLOCK
    // keeps the open from waiting when the path is a FIFO.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // The result is true but Held() stays false, which is how a caller tells this from a lock
    // really taken.
    if (descriptor < 0) return true;
    constexpr int kPauseMilliseconds = 20;
    // Tries first and pauses afterwards, so a timeout of 0 makes one attempt. With 50 ms the
    // attempts come at 0, 20, 40 and 60 ms, since the limit is tested in whole pauses.
    for (int waited = 0;; waited += kPauseMilliseconds) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            descriptor_ = descriptor;
            return true;
        }
        if (errno != EWOULDBLOCK || waited >= timeoutMilliseconds) break;
        ::usleep(kPauseMilliseconds * 1000);
    }
    ::close(descriptor);
    return false;
}

void FileLock::Release() {
    // Makes repeated calls harmless, which Acquire and the destructor rely on.
    if (descriptor_ < 0) return;
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
    descriptor_ = -1;
}

std::string CreateTemporaryFileBeside(const std::string& path) {
    std::string name = TemporaryPrefixBeside(path) + "XXXXXX";
    // mkstemp writes the characters it chose over the six X in this very buffer, so `name` holds
    // the real name afterwards.
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) throw IoError("Cannot create", name, SystemReason(errno), errno);
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // umask() can be read only by setting it, so the old value is put back at once. With 0022
        // a new file gets 0666 & ~0022 = 0644; without this step it would keep the 0600 that
        // mkstemp gives.
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    ::fchmod(descriptor, mode);
    ::close(descriptor);
    return name;
}

// For the prefix "save/a.dat.part-" the folder "save" is searched for names of "a.dat.part-" and
// six characters, such as "a.dat.part-Xy12Zq", which is returned as "save/a.dat.part-Xy12Zq".
std::vector<std::string> LeftTemporaryFiles(const std::string& prefix, int minimumAgeSeconds) {
    const std::size_t slash = prefix.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : prefix.substr(0, slash == 0 ? 1 : slash);
    const std::string namePrefix = FileNamePart(prefix);
    std::vector<std::string> found;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return found;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() != namePrefix.size() + kTemporaryNameCharacters || name.substr(0, namePrefix.size()) != namePrefix) {
            continue;
        }
        bool random = true;
        for (const char c : name.substr(namePrefix.size())) random = random && std::isalnum(static_cast<unsigned char>(c));
        struct stat status {};
        if (!random || ::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
        // A minimum of 0 turns the age test off. A file dated in the future has a negative age and
        // is passed over otherwise.
        if (minimumAgeSeconds > 0 && now - status.st_mtim.tv_sec < minimumAgeSeconds) continue;
        found.push_back((slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1)) + std::string(name));
    }
    ::closedir(directory);
    return found;
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CreateTemporaryFile(const std::string& namePrefix) {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the file would land in the root folder.
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/" + namePrefix + "XXXXXX";
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) throw IoError("Cannot create", name, SystemReason(errno), errno);
    ::close(descriptor);
    return name;
}

ScratchFile::ScratchFile(const std::string& namePrefix) {
#ifdef __linux__
    memoryFile_ = ::memfd_create(namePrefix.c_str(), MFD_CLOEXEC);
    if (memoryFile_ >= 0) {
        // The number is the descriptor's own, such as "/proc/self/fd/5". The name works while that
        // descriptor stays open, and "self" means whichever process opens it.
        path_ = "/proc/self/fd/" + std::to_string(memoryFile_);
        // Opened by that name it is the same file; without /proc it can't be, and a file in
        // the temporary folder serves instead.
        if (::access(path_.c_str(), R_OK | W_OK) == 0) {
            libraryName_ = path_;
            return;
        }
        ::close(memoryFile_);
        // Back to -1, which tells the destructor that there is a file on disk to delete by name.
        memoryFile_ = -1;
    }
#endif
    path_ = CreateTemporaryFile(namePrefix);
    libraryName_ = PathForCLibrary(path_);
}

ScratchFile::~ScratchFile() {
    if (memoryFile_ >= 0) {
        ::close(memoryFile_);
    } else {
        // The result is dropped, as a destructor has no caller to report to.
        DeleteFileA(path_);
    }
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string PathForCLibrary(const std::string& path) {
    return path;
}

}  // namespace vorla::platform
