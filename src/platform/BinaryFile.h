#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorla::platform {

// How a reader opens a file: the open document with read and write access (a file that
// cannot be written cannot be opened), a reference file for reading only.
enum class FileAccess { ReadWrite, ReadOnly };

class IoError;

// Whether `error` says a file could not be opened or created at all: nothing of it was
// read or written.
bool FailedToOpen(const IoError& error);

// Typed file access. Every failure raises IoError with the path and the system's reason.
// The object owns the descriptor, so a file is closed when the routine that opened it
// leaves, also by an exception; Close() is there for writers that must learn whether
// closing succeeded.
//
// Only regular files are accepted: a folder, FIFO or device fails at opening, so nothing
// ever blocks on it or reads from it forever.
class BinaryFile {
public:
    // An existing file with read and write access; a file that cannot be opened for
    // writing cannot be opened at all.
    static BinaryFile OpenReadWrite(const std::string& path);
    // An existing file for reading only (the source of a copy).
    static BinaryFile OpenReadOnly(const std::string& path);
    // A new file named `prefix` and six random characters, created with O_CREAT|O_EXCL, so
    // never through a link nor over a name someone else has taken; Path() tells its name.
    static BinaryFile CreateUnique(const std::string& prefix);
    static BinaryFile Open(const std::string& path, FileAccess access) {
        return access == FileAccess::ReadOnly ? OpenReadOnly(path) : OpenReadWrite(path);
    }
    // Creates the file, or empties an existing one, for writing. A new file gets
    // `newFileMode`; with `failIfExists` an existing file is an error and stays untouched.
    static BinaryFile Create(const std::string& path, bool failIfExists = false, unsigned newFileMode = 0666);

    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    const std::string& Path() const { return path_; }

    std::int64_t Size() const;
    // Permission bits of the open file (for giving a copy the same ones).
    unsigned Mode() const;
    void SetMode(unsigned mode);

    // Reads exactly `count` bytes at `offset`; reading past the end is an error.
    void ReadAt(std::int64_t offset, void* buffer, std::size_t count);
    // Writes all `count` bytes at `offset`; a short write is an error.
    void WriteAt(std::int64_t offset, const void* data, std::size_t count);
    // Forces the written data to the disk.
    void Sync();
    // Closes the file and reports a failed close.
    void Close();

private:
    void CheckOffset(std::int64_t offset, const char* action) const;

    std::string path_;
#ifdef _WIN32
    // Paths are UTF-8 and opened through their UTF-16 form; the handle is a Win32 HANDLE.
    BinaryFile(std::string path, void* handle);
    static BinaryFile OpenRegular(const std::string& path, unsigned long access, unsigned long disposition,
                                  unsigned long attributes, const char* action);
    void* handle_ = nullptr;
#else
    BinaryFile(std::string path, int descriptor);
    static BinaryFile OpenRegular(const std::string& path, int flags, unsigned mode, const char* action);
    int descriptor_ = -1;
#endif
};

}  // namespace vorla::platform
