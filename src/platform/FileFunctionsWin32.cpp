// The Win32 implementation of the file functions: the system's own CopyFileW, DeleteFileW,
// SetFileAttributesW and MoveFileExW behind their names, LockFileEx for the save's lock.
#include "platform/WindowsSupport.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <optional>
#include <utility>

#include "platform/BinaryFile.h"
#include "platform/FaultInjection.h"
#include "platform/IoError.h"

namespace vorla::platform {

namespace {

bool Fail(FileFailure* failure, const IoError& error) {
    if (failure != nullptr) *failure = {error.what(), error.Reason()};
    return false;
}

bool FailWithError(FileFailure* failure, const char* action, const std::string& path, DWORD error) {
    // Carries the Windows error as an errno value too, so that callers can test one set of codes
    // on both systems.
    return Fail(failure, IoError(action, path, windows::ReasonFor(error), windows::ErrnoFor(error)));
}

// An injected failure reads as in the POSIX build.
bool FailInjected(FileFailure* failure, const char* action, const std::string& path) {
    return Fail(failure, IoError(action, path, SystemReason(EIO), EIO));
}

constexpr DWORD kSettableAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                      FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_TEMPORARY;

// Sets or clears the read-only attribute and leaves the others as they are.
bool SetReadOnly(const std::wstring& path, DWORD current, bool readOnly) {
    // GetFileAttributesW also reports bits that SetFileAttributesW does not take, such as those
    // for a folder or a compressed file. They are masked out of the new value and of the
    // comparison below.
    DWORD wanted = current & kSettableAttributes;
    wanted = readOnly ? wanted | FILE_ATTRIBUTE_READONLY : wanted & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    // Nothing to change means success without a system call, even where changing attributes would
    // be refused.
    if (wanted == (current & kSettableAttributes)) return true;
    // Taking read-only off an archive file turns 0x21 into 0x20. When read-only was the sole
    // attribute nothing is left, and FILE_ATTRIBUTE_NORMAL is the value that says so.
    return ::SetFileAttributesW(path.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted) != 0;
}

// Where the save's lock sits: one byte far past the end of any file of the game, so that it
// only keeps out other locks (LockFileEx locks are mandatory for the bytes they cover).
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
// Together the halves give the offset 0x7FFFFFFF00000000, which still fits a signed 64-bit file
// position. Programs that are to exclude each other must lock this same byte.
constexpr DWORD kLockOffsetLow = 0;

// `text` in the ANSI code page, or nothing when a character has no byte there.
std::optional<std::string> InAnsiCodePage(const std::wstring& text) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered before the
    // call.
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    // The first call only measures and notes whether a character would need the default one.
    // WC_NO_BEST_FIT_CHARS rules out look-alikes, which would pass as converted and yet name a
    // different file.
    const int length =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), length, nullptr, &usedDefault);
    if (usedDefault) return std::nullopt;
    return bytes;
}

std::optional<std::wstring> ShortPathOf(const std::wstring& path) {
    // Without a buffer the call returns the length including the closing null, with one the length
    // without it: for a short path of 10 characters that is 11, then 10.
    const DWORD length = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring shortPath(length, L'\0');
    const DWORD written = ::GetShortPathNameW(path.c_str(), shortPath.data(), length);
    // A result as large as the buffer means that the path grew between the two calls, so the
    // buffer does not hold it.
    if (written == 0 || written >= length) return std::nullopt;
    // Cuts off the closing null, which would otherwise be part of the string.
    shortPath.resize(written);
    return shortPath;
}

// Locking and unlocking both take their position from here, since UnlockFileEx has to name exactly
// the range that was locked.
OVERLAPPED LockPosition() {
    OVERLAPPED position{};
    position.Offset = kLockOffsetLow;
    position.OffsetHigh = kLockOffsetHigh;
    return position;
}

}  // namespace

bool SetFileAttributesA(const std::string& path, std::uint32_t attributes, FileFailure* failure) {
    constexpr char kAction[] = "Cannot change the attributes of";
    if (FaultFor(FileOp::SetAttributes, path) == Fault::Fail) return FailInjected(failure, kAction, path);
    try {
        const std::wstring wide = windows::Wide(path, kAction);
        const DWORD current = ::GetFileAttributesW(wide.c_str());
        if (current == INVALID_FILE_ATTRIBUTES) return FailWithError(failure, kAction, path, ::GetLastError());
        // Only the read-only attribute follows the request: hidden, archive and the like stay.
        if (!SetReadOnly(wide, current, (attributes & FILE_ATTRIBUTE_READONLY) != 0)) {
            return FailWithError(failure, kAction, path, ::GetLastError());
        }
        return true;
    } catch (const IoError& error) {
        // A path that windows::Wide refuses with IoError is reported like any other failure, so
        // callers see a false result and no exception.
        return Fail(failure, error);
    }
}

bool IsWriteProtected(const std::string& path) {
    try {
        const std::wstring wide = windows::Wide(path, "Cannot open");
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return true;
        // An access list that refuses writing; opening for writing changes nothing in the file.
        const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a refusal of access means protected. A sharing violation, for one, says that
        // another program has the file open at the moment, and gives false.
        if (handle == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_ACCESS_DENIED;
        ::CloseHandle(handle);
        return false;
    } catch (const IoError&) {
        return false;
    }
}

// CopyFileW does the copying, and the steps around it add what it lacks: the old attributes are
// noted first, read-only is taken off so that the copy can be opened and flushed, and the right
// state is set last. The order matters, since a read-only file cannot be opened for writing.
bool CopyFileA(const std::string& source, const std::string& target, bool failIfExists, FileFailure* failure) {
    constexpr char kAction[] = "Cannot copy to";
    if (FaultFor(FileOp::Copy, target) == Fault::Fail) return FailInjected(failure, kAction, target);
    // The seam sees the steps the POSIX build takes: opening the source, creating the target,
    // flushing and closing it.
    if (FaultFor(FileOp::Open, source) == Fault::Fail) return FailInjected(failure, "Cannot open", source);
    // Asked before CopyFileW runs, so an injected failure to create leaves the target as it was.
    if (FaultFor(FileOp::Create, target) == Fault::Fail) return FailInjected(failure, "Cannot create", target);
    try {
        const std::wstring from = windows::Wide(source, kAction);
        const std::wstring to = windows::Wide(target, kAction);
        // CopyFileW gives the target the source's attributes; an existing target keeps its own,
        // as in the POSIX build, a new one takes the source's read-only state.
        const DWORD before = ::GetFileAttributesW(to.c_str());
        if (!::CopyFileW(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE)) {
            // Fetched before the next system call, which may replace the last error.
            const DWORD error = ::GetLastError();
            // The reason names the file that is missing, as the POSIX build's open does.
            const bool sourceMissing = ::GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES;
            return FailWithError(failure, sourceMissing ? "Cannot open" : kAction, sourceMissing ? source : target,
                                 error);
        }
        const DWORD copied = ::GetFileAttributesW(to.c_str());
        // When a read-only source is copied over a writable target, `before` lacks the attribute
        // and `copied` has it, so the target ends up writable. Had there been no target, the copy
        // would end up read-only.
        const bool readOnlyAfter = before != INVALID_FILE_ATTRIBUTES ? (before & FILE_ATTRIBUTE_READONLY) != 0
                                                                      : (copied & FILE_ATTRIBUTE_READONLY) != 0;
        // The copy reaches the disk before success is reported; flushing needs write access.
        if (copied != INVALID_FILE_ATTRIBUTES && !SetReadOnly(to, copied, false)) {
            return FailWithError(failure, kAction, target, ::GetLastError());
        }
        {
            const windows::Handle written(::CreateFileW(to.c_str(), GENERIC_WRITE, windows::kShareAll, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            // From here on a failure no longer undoes the copy: the target already holds the new
            // bytes although the result is false.
            if (!written.Valid()) return FailWithError(failure, kAction, target, ::GetLastError());
            if (FaultFor(FileOp::Sync, target) == Fault::Fail) return FailInjected(failure, "Cannot flush to disk", target);
            if (!::FlushFileBuffers(written.Get())) return FailWithError(failure, kAction, target, ::GetLastError());
        }
        if (FaultFor(FileOp::Close, target) == Fault::Fail) return FailInjected(failure, "Cannot close", target);
        // The attributes are read afresh, because SetReadOnly above may have changed them since
        // `copied` was taken.
        if (readOnlyAfter && !SetReadOnly(to, ::GetFileAttributesW(to.c_str()), true)) {
            return FailWithError(failure, kAction, target, ::GetLastError());
        }
        return true;
    } catch (const IoError& error) {
        return Fail(failure, error);
    } catch (const std::exception& error) {
        // Anything else that is thrown, such as a lack of memory, also ends as a false result,
        // with the same text in both fields.
        if (failure != nullptr) *failure = {error.what(), error.what()};
        return false;
    }
}

bool DeleteFileA(const std::string& path, FileFailure* failure) {
    constexpr char kAction[] = "Cannot delete";
    if (FaultFor(FileOp::Delete, path) == Fault::Fail) return FailInjected(failure, kAction, path);
    try {
        // DeleteFileW refuses a read-only file, where unlink in the POSIX build would remove it.
        // Such a file needs SetFileAttributesA with FILE_ATTRIBUTE_NORMAL first.
        if (!::DeleteFileW(windows::Wide(path, kAction).c_str())) {
            return FailWithError(failure, kAction, path, ::GetLastError());
        }
        return true;
    } catch (const IoError& error) {
        return Fail(failure, error);
    }
}

bool MoveFileExA(const std::string& existing, const std::string& newName, std::uint32_t flags, FileFailure* failure) {
    constexpr char kAction[] = "Cannot rename";
    if (FaultFor(FileOp::Rename, existing) == Fault::Fail) return FailInjected(failure, kAction, existing);
    try {
        const std::wstring from = windows::Wide(existing, kAction);
        const std::wstring to = windows::Wide(newName, kAction);
        const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
        // Write-through makes the call wait until the move has reached the disk.
        // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails instead of becoming
        // a copy and a delete, which would not be one step.
        const DWORD moveFlags = (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH;
        if (::MoveFileExW(from.c_str(), to.c_str(), moveFlags)) return true;
        // Kept in a variable because the attribute query below may overwrite the last error.
        DWORD error = ::GetLastError();
        // Windows refuses to replace a read-only file, where a POSIX rename replaces any: the
        // attribute is taken off for the rename and put back if it fails all the same.
        const DWORD target = ::GetFileAttributesW(to.c_str());
        // SetReadOnly stands last in the condition, so the attribute is touched only after all the
        // other tests hold: a replacement was asked for, access was denied, and the target exists
        // and is read-only.
        if (replace && error == ERROR_ACCESS_DENIED && target != INVALID_FILE_ATTRIBUTES &&
            (target & FILE_ATTRIBUTE_READONLY) != 0 && SetReadOnly(to, target, false)) {
            if (::MoveFileExW(from.c_str(), to.c_str(), moveFlags)) return true;
            // The second attempt's error is the one reported, and it is taken before the attribute
            // is restored, since that makes system calls of its own.
            error = ::GetLastError();
            SetReadOnly(to, ::GetFileAttributesW(to.c_str()), true);
        }
        return FailWithError(failure, kAction, existing, error);
    } catch (const IoError& error) {
        return Fail(failure, error);
    }
}

bool SyncParentDirectory(const std::string& path, FileFailure* failure) {
    constexpr char kAction[] = "Cannot flush the folder of";
    if (FaultFor(FileOp::Sync, path) == Fault::Fail) return FailInjected(failure, kAction, path);
    // Windows file systems keep their folders in a journal of their own: a folder cannot be
    // flushed by a program, nor does it need to be.
    return true;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    std::wstring wide;
    try {
        // Converted ahead of the open so that a path without a wide form gives no identity instead
        // of an exception.
        wide = windows::Wide(path, "Cannot open");
    } catch (const IoError&) {
        return std::nullopt;
    }
    // Asking for the attributes alone needs no right to read the contents.
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open folders too, and since reparse points are
    // not asked for as such, a link leads to its target.
    const windows::Handle file(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, windows::kShareAll, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid()) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file.Get(), &information)) return std::nullopt;
    // Joins the two 32-bit halves in which Windows hands out 64-bit values: high 1 and low 2 give
    // 4294967298. The cast comes before the shift, as shifting a DWORD by 32 is undefined.
    const auto wide64 = [](DWORD high, DWORD low) {
        return (static_cast<unsigned long long>(high) << 32) | static_cast<unsigned long long>(low);
    };
    return FileIdentity{
        information.dwVolumeSerialNumber, wide64(information.nFileIndexHigh, information.nFileIndexLow),
        static_cast<long long>(wide64(information.nFileSizeHigh, information.nFileSizeLow)),
        // FILETIME counts 100 ns steps.
        static_cast<long long>(wide64(information.ftLastWriteTime.dwHighDateTime,
                                      information.ftLastWriteTime.dwLowDateTime)) * 100};
}

// Through IdentityOf: the volume serial number and file index GetFileInformationByHandle
// gives, so hard links and links of any kind count as the file they lead to.
bool SameFile(const std::string& first, const std::string& second) {
    const std::optional<FileIdentity> one = IdentityOf(first);
    const std::optional<FileIdentity> other = IdentityOf(second);
    // Size and time are left out on purpose of the comparison: the two lookups happen one after
    // the other, and a file being written may change between them.
    return one && other && one->device == other->device && one->inode == other->inode;
}

std::optional<StreamFile> StreamFile::OpenIfStream(const std::string& path) {
    std::wstring wide;
    try {
        wide = windows::Wide(path, "Cannot open");
    } catch (const IoError&) {
        // A path that cannot be converted counts as no stream, like a name that cannot be opened.
        return std::nullopt;
    }
    // Opening an existing file for writing without truncating changes nothing; what it is
    // then shows in its type. A name that can't be opened is left to the replacing write.
    HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, windows::kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const DWORD type = ::GetFileType(handle);
    // Consoles and NUL report FILE_TYPE_CHAR, pipes FILE_TYPE_PIPE. A regular file reports
    // FILE_TYPE_DISK and is closed again with its contents as they were.
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
        ::CloseHandle(handle);
        return std::nullopt;
    }
    // The StreamFile owns the handle from here and closes it.
    return StreamFile(path, handle);
}

// A null handle stands for none in this class. CreateFileW's own failure value is a different one,
// INVALID_HANDLE_VALUE, and is sorted out before an object is made.
StreamFile::StreamFile(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
    // Assigning an object to itself would otherwise close the handle and leave it empty.
    if (this != &other) {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

StreamFile::~StreamFile() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
}

void StreamFile::Write(const void* data, std::size_t count) {
    const char* next = static_cast<const char*>(data);
    while (count > 0) {
        constexpr std::size_t kMostAtOnce = 1U << 30;
        // WriteFile counts in a 32-bit DWORD, so larger data goes out in pieces of at most 1 GiB:
        // 2.5 GiB takes pieces of 1, 1 and 0.5 GiB when each is written whole.
        const DWORD piece = static_cast<DWORD>(std::min(count, kMostAtOnce));
        DWORD written = 0;
        if (!::WriteFile(handle_, next, piece, &written, nullptr)) windows::RaiseLastError("Cannot write", path_);
        // A call that succeeds without storing anything would repeat forever, so it is raised as a
        // write fault.
        if (written == 0) windows::RaiseError("Cannot write", path_, ERROR_WRITE_FAULT);
        // Moves on by what was really written, which may be less than the piece offered; the rest
        // goes into the next round.
        next += written;
        count -= written;
    }
}

void StreamFile::Close() {
    // The member is emptied before CloseHandle, so the destructor does not close the handle a
    // second time when this throws, and another Close() does nothing.
    HANDLE handle = std::exchange(handle_, nullptr);
    if (handle != nullptr && !::CloseHandle(handle)) windows::RaiseLastError("Cannot close", path_);
}

FileLock::~FileLock() {
    Release();
}

bool FileLock::Acquire(const std::string& path, int timeoutMilliseconds) {
    // Gives up a lock that this object still holds, so that its handle is not overwritten and
    // lost.
    Release();
    std::wstring wide;
    try {
        wide = windows::Wide(path, "Cannot open");
    } catch (const IoError&) {
        // Treated like a file that cannot be opened: the result is true, with Held() still false.
        return true;
    }
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, windows::kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return true;
    constexpr int kPauseMilliseconds = 20;
    // The attempt comes before the pause, so a timeout of 0 tries once. A timeout of 100 ms allows
    // six attempts with five pauses of 20 ms between them.
    for (int waited = 0;; waited += kPauseMilliseconds) {
        OVERLAPPED position = LockPosition();
        // LOCKFILE_FAIL_IMMEDIATELY makes the call return instead of waiting, which leaves the
        // timeout to this loop. The 1 and 0 are the low and high halves of the length, one byte.
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &position)) {
            handle_ = handle;
            return true;
        }
        const DWORD error = ::GetLastError();
        // These errors mean that someone else holds the lock, which is worth another attempt. Any
        // other error ends the wait at once with false.
        if ((error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) || waited >= timeoutMilliseconds) break;
        ::Sleep(kPauseMilliseconds);
    }
    ::CloseHandle(handle);
    return false;
}

void FileLock::Release() {
    if (handle_ == nullptr) return;
    // Unlocked explicitly before closing, because Windows frees the locks of a closed handle at a
    // time of its own choosing, and the next holder would have to wait for that.
    OVERLAPPED position = LockPosition();
    ::UnlockFileEx(handle_, 0, 1, 0, &position);
    ::CloseHandle(handle_);
    handle_ = nullptr;
}

std::string CreateTemporaryFileBeside(const std::string& path) {
    // The file takes no attributes from the one it will replace: it must stay writable.
    std::string name;
    ::CloseHandle(windows::CreateUniqueFile(TemporaryPrefixBeside(path), name));
    // The file is closed again by now, as the caller opens it by this name to fill it.
    return name;
}

std::vector<std::string> LeftTemporaryFiles(const std::string& prefix, int minimumAgeSeconds) {
    std::vector<std::string> found;
    std::wstring pattern;
    try {
        // Six question marks stand for the random characters. Windows also lets them match fewer
        // characters at the end of a name and compares short 8.3 names, so the loop checks each
        // hit again.
        pattern = windows::Wide(prefix + "??????", "Cannot open");
    } catch (const IoError&) {
        return found;
    }
    const std::string namePrefix = FileNamePart(prefix);
    // Keeps its closing separator, so that a found name can be appended directly:
    // "C:/save/a.dat.part-" splits into "C:/save/" and "a.dat.part-". Without a folder it is
    // empty.
    const std::string folder = prefix.substr(0, prefix.size() - namePrefix.size());
    WIN32_FIND_DATAW data{};
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    FILETIME nowTime{};
    ::GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts 100 ns steps.
    const unsigned long long minimumAge = static_cast<unsigned long long>(minimumAgeSeconds) * 10'000'000ULL;
    do {
        const std::string name = windows::Utf8(data.cFileName);
        // Both lengths count UTF-8 bytes, so a prefix with characters outside ASCII is measured
        // alike on both sides, and the random part has one byte per character.
        if (name.size() != namePrefix.size() + kTemporaryNameCharacters) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(namePrefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
            continue;
        }
        // Symbolic links are reparse points, so this leaves out links as well as folders.
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        const unsigned long long now = ticks(nowTime);
        const unsigned long long written = ticks(data.ftLastWriteTime);
        // The values are unsigned, so a file dated after `now` is tested for first; the
        // subtraction would wrap to a huge age. For 60 seconds the minimum is 600'000'000 steps,
        // and 0 turns the test off.
        if (minimumAge > 0 && (written > now || now - written < minimumAge)) continue;
        found.push_back(folder + name);
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
    return found;
}

std::string FileNamePart(const std::string& path) {
    // The colon covers paths relative to a drive: "C:save.dat" gives "save.dat". A path that ends
    // in a separator gives an empty name.
    const std::size_t separator = path.find_last_of("/\\:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string CreateTemporaryFile(const std::string& namePrefix) {
    wchar_t folder[MAX_PATH + 2] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, folder);
    // On success the length leaves out the closing null. A value beyond the buffer is the size
    // that would have been needed, and the folder was not stored then.
    if (length == 0 || length > MAX_PATH + 1) windows::RaiseLastError("Cannot create", namePrefix);
    std::string name;
    ::CloseHandle(windows::CreateUniqueFile(windows::Utf8(std::wstring_view(folder, length)) + namePrefix, name));
    return name;
}

// The order of the members in the class counts here: path_ is declared first and so is set by the
// time libraryName_ is worked out from it.
ScratchFile::ScratchFile(const std::string& namePrefix)
    : path_(CreateTemporaryFile(namePrefix)), libraryName_(PathForCLibrary(path_)) {}

ScratchFile::~ScratchFile() { DeleteFileA(path_); }

bool IsRegularFile(const std::string& path) {
    try {
        const DWORD attributes = ::GetFileAttributesW(windows::Wide(path, "Cannot open").c_str());
        // The query looks at the name itself, so a link shows its reparse point attribute and does
        // not count. The comparison with INVALID_FILE_ATTRIBUTES comes first because that value
        // has every bit set and describes no file.
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
    } catch (const IoError&) {
        return false;
    }
}

// Tries the forms from the most to the least faithful: the path unchanged, the path in the ANSI
// code page, the short name of the whole path, and last the folder's short name with the file's
// own name.
std::string PathForCLibrary(const std::string& path) {
    constexpr char kAction[] = "Cannot open";
    const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII characters have the same bytes in UTF-8 and in the ANSI code page, and where that page
    // is UTF-8 itself no path needs converting.
    if (ascii || ::GetACP() == CP_UTF8) return path;
    const std::wstring wide = windows::Wide(path, kAction);
    if (auto ansi = InAnsiCodePage(wide)) return *ansi;
    if (auto shortPath = ShortPathOf(wide)) {
        // A volume may keep no short names, in which case the long one can come back; the result
        // therefore goes through the same conversion test.
        if (auto ansi = InAnsiCodePage(*shortPath)) return *ansi;
    }
    // A file still to be made has no short name, but its folder may.
    const std::size_t separator = wide.find_last_of(L"/\\");
    if (separator != std::wstring::npos) {
        // The separator stays with the folder, so the name is appended to it without another one.
        const auto folder = ShortPathOf(wide.substr(0, separator + 1));
        // The file's own name must fit the code page here, as there is no short form to fall back
        // on.
        const auto name = InAnsiCodePage(wide.substr(separator + 1));
        if (folder && name) {
            if (auto ansiFolder = InAnsiCodePage(*folder)) return *ansiFolder + *name;
        }
    }
    // ENOENT makes this look like a file that cannot be found, which is how it would appear to a
    // library that opens files by name.
    throw IoError(kAction, path, "The name has characters that the system's code page does not hold", ENOENT);
}

}  // namespace vorla::platform
