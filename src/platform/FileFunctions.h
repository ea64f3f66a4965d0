#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorla::platform {

// The file functions the save procedure calls by their Windows names. Like the originals
// they report success as their result; `failure`, when given, receives what went wrong.

struct FileFailure {
    std::string text;          // what failed, on which path, and why
    std::string systemReason;  // the system's own words for why ("Permission denied")
};

// On Windows these names are also the system's macros, of the same values: where
// <windows.h> came first, its macros serve.
#ifndef FILE_ATTRIBUTE_READONLY
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
#endif
#ifndef FILE_ATTRIBUTE_NORMAL
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
#endif

// FILE_ATTRIBUTE_NORMAL gives the owner the write permission back (what "not read-only"
// means here); FILE_ATTRIBUTE_READONLY takes every write permission away.
bool SetFileAttributesA(const std::string& path, std::uint32_t attributes, FileFailure* failure = nullptr);

// Whether the file at `path` is write-protected: it has FILE_ATTRIBUTE_READONLY (on POSIX:
// lacks the owner's write permission), or the system refuses writing it. False when it
// can't be looked at: whatever needs it fails on its own then.
bool IsWriteProtected(const std::string& path);

// Byte copy of `source` over `target`, replacing it unless `failIfExists`. The copy is
// flushed to the disk before the function reports success. An existing target keeps
// its inode, mode and owner; a new one gets the source's permission bits.
bool CopyFileA(const std::string& source, const std::string& target, bool failIfExists, FileFailure* failure = nullptr);

bool DeleteFileA(const std::string& path, FileFailure* failure = nullptr);

// A byte copy of `source` in a new file named `prefix` and six random characters, created
// with O_CREAT|O_EXCL (never through a link, never over a name someone else has taken) and
// flushed to the disk; `created` receives its name. The copy gets the source's permission bits.
bool CopyToNewFile(const std::string& source, const std::string& prefix, std::string& created,
                   FileFailure* failure = nullptr);

// Which file a path names and how it stood: enough to tell that another program replaced or
// changed it.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at `path` (through links); nothing when it can't be read.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Whether two paths name one file, through symbolic and hard links alike: the same device
// and inode (on Windows the same volume serial number and file index). False when either
// can't be looked at.
bool SameFile(const std::string& first, const std::string& second);

// An existing FIFO, character device or terminal opened for writing as a stream: nothing is
// created beside it and nothing replaced.
class StreamFile {
public:
    // Opens `path` when it names (through links) a FIFO, a character device or a terminal
    // (on Windows a device such as NUL or CON, or a pipe); on POSIX also when it names a
    // descriptor the program was started with (/dev/stdout, /dev/stderr, /dev/fd/N,
    // /proc/self/fd/N), which is then written as the shell set it up, wherever it leads.
    // Nothing for anything else (a regular file, a folder, a name not there). Throws IoError
    // when it is a stream that cannot be opened. Opening a FIFO waits for its reader.
    static std::optional<StreamFile> OpenIfStream(const std::string& path);

    StreamFile(StreamFile&& other) noexcept;
    StreamFile& operator=(StreamFile&& other) noexcept;
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    ~StreamFile();

    // Writes all `count` bytes; throws IoError.
    void Write(const void* data, std::size_t count);
    // Closes the stream and reports a failed close.
    void Close();

private:
    std::string path_;
#ifdef _WIN32
    StreamFile(std::string path, void* handle);
    void* handle_ = nullptr;  // a Win32 HANDLE
#else
    StreamFile(std::string path, int descriptor);
    int descriptor_ = -1;
#endif
};

// An exclusive advisory lock (flock) on a file, held while the object lives: two saves of
// one file, in one program or two, take turns.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Waits up to `timeoutMilliseconds` for the lock; false when another holder keeps it
    // that long. A file that can't be opened is not locked (true: whatever needs it fails
    // on its own).
    bool Acquire(const std::string& path, int timeoutMilliseconds);
    void Release();
#ifdef _WIN32
    // A Win32 HANDLE with LockFileEx's lock on one byte far beyond any data, so that the
    // lock excludes other locks only and never the reads and writes of the file itself.
    bool Held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
#else
    bool Held() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
#endif
};

#ifndef MOVEFILE_REPLACE_EXISTING
inline constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x01;
#endif

// Renames `existing` to `newName` in one step; with MOVEFILE_REPLACE_EXISTING a file under
// the new name is replaced, so that the name holds the old or the new file, never a part.
bool MoveFileExA(const std::string& existing, const std::string& newName, std::uint32_t flags,
                 FileFailure* failure = nullptr);

// Flushes the folder holding `path`, so that a file just created there survives a crash.
bool SyncParentDirectory(const std::string& path, FileFailure* failure = nullptr);

// How many random letters and digits follow the prefix of a temporary file's name.
inline constexpr std::size_t kTemporaryNameCharacters = 6;

// The start of the names of the temporary files made beside `path` (six random characters
// follow).
inline std::string TemporaryPrefixBeside(const std::string& path) {
    return path + ".part-";
}

// A new, empty file of our own beside `path` (its name unused before), for a whole file to
// be written and then renamed into place. It has the permissions of the file at `path`, or
// those of a new file. Throws IoError.
std::string CreateTemporaryFileBeside(const std::string& path);

// The files that a write of ours stopped halfway left behind: regular files (not links) of
// this user whose names are `prefix` and six letters or digits, as CreateTemporaryFileBeside
// (with TemporaryPrefixBeside) and CopyToNewFile name them, last changed at least `minimumAgeSeconds` ago. None when the
// folder can't be read.
std::vector<std::string> LeftTemporaryFiles(const std::string& prefix, int minimumAgeSeconds);

// The text after the last '/' of a path (on Windows also '\\' and ':'), or the whole path
// when it has none.
std::string FileNamePart(const std::string& path);

// A new, empty file of our own in the system's temporary folder (TMPDIR or /tmp; on Windows
// GetTempPathW), named `namePrefix` and six random characters. Throws IoError.
std::string CreateTemporaryFile(const std::string& namePrefix);

// A scratch file of our own for a library that reads and writes files only by name: on
// Linux a file in memory (memfd_create) named through /proc/self/fd, so that nothing goes to
// a disk and nothing is left behind; elsewhere, or where that is not available, a new file
// in the temporary folder (CreateTemporaryFile). Gone with this object. Throws IoError.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& namePrefix);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // The name to open it by with BinaryFile; opening it with O_TRUNC empties it.
    const std::string& Path() const { return path_; }
    // The name a C library's fopen() finds it by (PathForCLibrary).
    const std::string& LibraryName() const { return libraryName_; }

private:
    std::string path_;
    std::string libraryName_;
    int memoryFile_ = -1;  // the descriptor that keeps a file in memory alive
};

// Whether `path` names a regular file itself (a link to one does not count).
bool IsRegularFile(const std::string& path);

// The name under which the C library's fopen() finds `path`, for libraries that open files
// by name. On POSIX systems the path itself; on Windows, whose C library takes names in the
// ANSI code page, the path in that code page where it holds every character, else the
// short (8.3) name of the file or of its folder. Throws IoError when there is none.
std::string PathForCLibrary(const std::string& path);

}  // namespace vorla::platform
