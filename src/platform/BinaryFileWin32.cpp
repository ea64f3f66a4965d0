// The Win32 implementation of BinaryFile: UTF-16 paths through CreateFileW, positioned
// ReadFile and WriteFile, FlushFileBuffers.
#include "platform/BinaryFile.h"

#include <cerrno>
#include <algorithm>
#include <utility>

#include "platform/FaultInjection.h"
#include "platform/FileActions.h"
#include "platform/IoError.h"
#include "platform/WindowsSupport.h"

namespace vorla::platform {

using namespace file_actions;

namespace {

// One ReadFile or WriteFile moves at most this many bytes.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

// Splits a 64-bit offset into the two halves Win32 wants: 5 GiB (0x140000000) gives Offset
// 0x40000000 and OffsetHigh 1. The handles are opened without FILE_FLAG_OVERLAPPED, so a transfer
// with this structure still finishes before the call returns; it only starts at the given
// position.
OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return position;
}

}  // namespace

// Takes ownership of the handle. No handle is nullptr here, while CreateFileW reports failure as
// INVALID_HANDLE_VALUE, so OpenRegular tests for that before it builds the object.
BinaryFile::BinaryFile(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

// Closes the present handle before taking the other; the source is left with nullptr, so its
// destructor closes nothing.
BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
}

BinaryFile BinaryFile::OpenRegular(const std::string& path, unsigned long access, unsigned long disposition,
                                   unsigned long attributes, const char* action) {
    const std::wstring wide = windows::Wide(path, action);
    // CreateFileW refuses a folder with "access denied"; the POSIX build says what it is.
    const DWORD existing = ::GetFileAttributesW(wide.c_str());
    // Failing to get the attributes is no error at this point: the file may not exist yet, as when
    // Create makes it. CreateFileW then decides and supplies the reason.
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw IoError(action, path, SystemReason(EISDIR), EISDIR);
    }
    HANDLE handle = ::CreateFileW(wide.c_str(), access, windows::kShareAll, nullptr, disposition, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) windows::RaiseLastError(action, path);
    // The object owns the handle before the type is checked, so the throw below closes it.
    BinaryFile file(path, handle);
    // Devices (NUL, COM1, a pipe) are no files to edit: nothing may block on them.
    if (::GetFileType(handle) != FILE_TYPE_DISK) throw IoError(action, path, "Not a regular file");
    return file;
}

BinaryFile BinaryFile::OpenReadWrite(const std::string& path) {
    CheckFault(FileOp::Open, path, kOpenAction);
    return OpenRegular(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, kOpenAction);
}

BinaryFile BinaryFile::OpenReadOnly(const std::string& path) {
    CheckFault(FileOp::Open, path, kOpenAction);
    return OpenRegular(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, kOpenAction);
}

// Any write bit in `mode` makes the file writable: 0644 & 0222 is 0200, which clears the read-only
// attribute, while 0444 & 0222 is 0, which sets it. The other attributes are kept.
void BinaryFile::SetMode(unsigned mode) {
    // Windows keeps one permission of a file: the read-only attribute, set where no one may write.
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(handle_, FileBasicInfo, &basic, sizeof basic)) {
        windows::RaiseLastError("Cannot change the permissions of", path_);
    }
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is dropped before another attribute
    // may join it.
    DWORD attributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
    attributes = (mode & 0222) == 0 ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    if (attributes == basic.FileAttributes) return;
    // An attribute value of 0 would mean "no change" and leave the read-only attribute in place,
    // so NORMAL stands for the empty set.
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    // Zero times mean "leave as they are".
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
    if (!::SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic)) {
        windows::RaiseLastError("Cannot change the permissions of", path_);
    }
}

// CreateUniqueFile fills in `name`, so it has to finish before the name is moved into the object;
// hence the separate statement.
BinaryFile BinaryFile::CreateUnique(const std::string& prefix) {
    CheckFault(FileOp::Create, prefix, kCreateAction);
    std::string name;
    HANDLE handle = windows::CreateUniqueFile(prefix, name);
    return BinaryFile(std::move(name), handle);
}

// The attributes apply only to a file created here. A `newFileMode` of 0444 makes a new file
// read-only, yet this handle can still write to it, since the attribute affects later openings.
BinaryFile BinaryFile::Create(const std::string& path, bool failIfExists, unsigned newFileMode) {
    CheckFault(FileOp::Create, path, kCreateAction);
    const DWORD attributes = (newFileMode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    // OPEN_ALWAYS and truncation rather than CREATE_ALWAYS: an existing file keeps its
    // attributes and identity, as O_TRUNC keeps them.
    BinaryFile file = OpenRegular(path, GENERIC_WRITE, failIfExists ? CREATE_NEW : OPEN_ALWAYS, attributes, kCreateAction);
    // The file pointer stands at 0 after opening, so this cuts the file to length zero. With
    // CREATE_NEW the file is new and already empty.
    if (!failIfExists && !::SetEndOfFile(file.handle_)) windows::RaiseLastError(kCreateAction, path);
    return file;
}

std::int64_t BinaryFile::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_, &size)) windows::RaiseLastError("Cannot determine the size of", path_);
    return size.QuadPart;
}

// Only two answers are possible, so a mode does not come back exactly: after SetMode(0600) this
// gives 0666. Passing the result to SetMode on another file still carries the read-only state
// over.
unsigned BinaryFile::Mode() const {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle_, &information)) {
        windows::RaiseLastError("Cannot determine the mode of", path_);
    }
    return (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

// Must run before At(), which would turn -1 into 0xFFFFFFFF in both halves; WriteFile takes that
// as "append at the end".
void BinaryFile::CheckOffset(std::int64_t offset, const char* action) const {
    if (offset < 0) windows::RaiseError(action, path_, ERROR_NEGATIVE_SEEK);
}

// Moves the data in chunks, as the API counts in 32 bits: 2.5 GiB goes as 1, 1 and 0.5 GiB.
void BinaryFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    CheckFault(FileOp::Read, path_, kReadAction);
    CheckOffset(offset, kReadAction);
    auto* cursor = static_cast<char*>(buffer);
    while (count > 0) {
        OVERLAPPED position = At(offset);
        DWORD got = 0;
        // The minimum is taken before the cast; a count of exactly 4 GiB cast directly would
        // become 0.
        const auto chunk = static_cast<DWORD>(std::min(count, kLargestTransfer));
        if (!::ReadFile(handle_, cursor, chunk, &got, &position)) {
            const DWORD error = ::GetLastError();
            // With an OVERLAPPED position, a read starting at the end of the file fails with
            // ERROR_HANDLE_EOF instead of succeeding with 0 bytes. Both cases are brought to got
            // == 0 and raise the same error below.
            if (error != ERROR_HANDLE_EOF) windows::RaiseError(kReadAction, path_, error);
            got = 0;
        }
        if (got == 0) throw IoError(kReadAction, path_, "Read beyond the end of the file");
        cursor += got;
        offset += got;
        count -= got;
    }
}

// The fault is looked up once and kept, because a short write needs it twice: to halve the count
// before the loop and to raise ENOSPC after it. An injected short write of 1 byte writes nothing.
void BinaryFile::WriteAt(std::int64_t offset, const void* data, std::size_t count) {
    const Fault fault = FaultFor(FileOp::Write, path_);
    if (fault == Fault::Fail) Raise(kWriteAction, path_, EIO);
    CheckOffset(offset, kWriteAction);
    if (fault == Fault::ShortWrite) {
        // As a full disk does: part of the bytes land, then the write fails.
        count /= 2;
    }
    const auto* cursor = static_cast<const char*>(data);
    while (count > 0) {
        OVERLAPPED position = At(offset);
        DWORD put = 0;
        const auto chunk = static_cast<DWORD>(std::min(count, kLargestTransfer));
        if (!::WriteFile(handle_, cursor, chunk, &put, &position)) windows::RaiseLastError(kWriteAction, path_);
        // A successful call that wrote nothing would otherwise keep the loop running forever.
        if (put == 0) windows::RaiseError(kWriteAction, path_, ERROR_DISK_FULL);
        cursor += put;
        offset += put;
        count -= put;
    }
    if (fault == Fault::ShortWrite) Raise(kWriteAction, path_, ENOSPC);
}

// FlushFileBuffers needs a handle with write access, so this raises an error on a file from
// OpenReadOnly.
void BinaryFile::Sync() {
    CheckFault(FileOp::Sync, path_, kSyncAction);
    if (!::FlushFileBuffers(handle_)) windows::RaiseLastError(kSyncAction, path_);
}

// The member is cleared first, so neither a second call nor the destructor closes the handle
// again, even when this throws. The injected failure comes after the real close.
void BinaryFile::Close() {
    if (handle_ == nullptr) return;
    HANDLE handle = std::exchange(handle_, nullptr);
    const bool injected = FaultFor(FileOp::Close, path_) == Fault::Fail;
    if (!::CloseHandle(handle)) windows::RaiseLastError(kCloseAction, path_);
    if (injected) Raise(kCloseAction, path_, EIO);
}

}  // namespace vorla::platform
