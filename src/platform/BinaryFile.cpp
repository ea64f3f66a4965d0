/*
 * Implements file access on POSIX around one owned descriptor. The openers consult the fault seam
 * first and then go through OpenRegular, which admits only regular files; CreateUnique makes its
 * own file instead. Reads and writes carry their own offset (pread, pwrite), so they do not depend
 * on a shared file position or on the order of calls. A descriptor of -1 marks an object that was
 * closed or moved from, and the destructor and Close() leave such an object alone.
 */
#include "platform/BinaryFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/FaultInjection.h"
#include "platform/IoError.h"

namespace vorla::platform {

namespace {

// FailedToOpen recognises an opening failure by the first two of these texts, so code that opens
// or creates a file must raise its errors with one of them.
constexpr char kOpenAction[] = "Cannot open";
constexpr char kCreateAction[] = "Cannot create";
constexpr char kReadAction[] = "Cannot read";
constexpr char kWriteAction[] = "Cannot write";
constexpr char kSyncAction[] = "Cannot flush to disk";
constexpr char kCloseAction[] = "Cannot close";

// The error number comes in as an argument, so errno is read at the call, before SystemReason or
// building the exception can change it.
[[noreturn]] void Raise(const char* action, const std::string& path, int errorNumber) {
    throw IoError(action, path, SystemReason(errorNumber), errorNumber);
}

// Consults the fault seam; an injected failure looks like EIO from the system.
void CheckFault(FileOp op, const std::string& path, const char* action) {
    if (FaultFor(op, path) == Fault::Fail) Raise(action, path, EIO);
}

}  // namespace

bool FailedToOpen(const IoError& error) {
    return error.Action() == kOpenAction || error.Action() == kCreateAction;
}

BinaryFile::BinaryFile(std::string path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

// Leaves -1 in the source, so two objects never close the same descriptor.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

// Closes the file held so far before taking over the other. Without the self-assignment check the
// object would close its own descriptor and then go on using the number.
BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

// Checks the type with fstat on the open descriptor rather than on the path, so the file checked
// is the file used even if the name is replaced meanwhile.
BinaryFile BinaryFile::OpenRegular(const std::string& path, int flags, unsigned mode, const char* action) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a partner; it is cleared again below.
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (descriptor < 0) Raise(action, path, errno);
    // From here the object owns the descriptor, so each throw below closes it.
    BinaryFile file(path, descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) Raise(action, path, errno);
    if (S_ISDIR(status.st_mode)) Raise(action, path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw IoError(action, path, "Not a regular file");
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // O_NONBLOCK is taken out.
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) Raise(action, path, errno);
    return file;
}

// The mode 0 has no effect here: open() uses it only when O_CREAT is given.
BinaryFile BinaryFile::OpenReadWrite(const std::string& path) {
    CheckFault(FileOp::Open, path, kOpenAction);
    return OpenRegular(path, O_RDWR, 0, kOpenAction);
}

BinaryFile BinaryFile::OpenReadOnly(const std::string& path) {
    CheckFault(FileOp::Open, path, kOpenAction);
    return OpenRegular(path, O_RDONLY, 0, kOpenAction);
}

void BinaryFile::SetMode(unsigned mode) {
    if (::fchmod(descriptor_, static_cast<mode_t>(mode)) != 0) Raise("Cannot change the permissions of", path_, errno);
}

// mkostemp overwrites the six X in place, so `name` holds the final name afterwards: "/tmp/a"
// becomes "/tmp/aXXXXXX" and then, say, "/tmp/ak3Zq9B". The fault seam sees only the prefix, as
// the name is not yet known.
BinaryFile BinaryFile::CreateUnique(const std::string& prefix) {
    CheckFault(FileOp::Create, prefix, kCreateAction);
    std::string name = prefix + "XXXXXX";
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) Raise(kCreateAction, name, errno);
    return BinaryFile(std::move(name), descriptor);
}

// The process's umask narrows `newFileMode`: 0666 under umask 022 gives 0644. An existing file
// that is emptied keeps its mode. The descriptor is write-only, so ReadAt fails on it.
BinaryFile BinaryFile::Create(const std::string& path, bool failIfExists, unsigned newFileMode) {
    CheckFault(FileOp::Create, path, kCreateAction);
    const int flags = O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : O_TRUNC);
    return OpenRegular(path, flags, newFileMode, kCreateAction);
}

std::int64_t BinaryFile::Size() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) Raise("Cannot determine the size of", path_, errno);
    return status.st_size;
}

// Masks off the file type: st_mode 0100644 gives 0644. The set-id and sticky bits stay.
unsigned BinaryFile::Mode() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) Raise("Cannot determine the mode of", path_, errno);
    return status.st_mode & 07777;
}

void BinaryFile::CheckOffset(std::int64_t offset, const char* action) const {
    if (offset < 0) Raise(action, path_, EINVAL);
}

// pread may deliver less than asked, hence the loop. Asking for 100 bytes at offset 50 of a
// 120-byte file reads 70, then gets 0 at offset 120 and throws; those 70 bytes are already in the
// buffer.
void BinaryFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    CheckFault(FileOp::Read, path_, kReadAction);
    CheckOffset(offset, kReadAction);
    auto* cursor = static_cast<char*>(buffer);
    while (count > 0) {
        const ssize_t got = ::pread(descriptor_, cursor, count, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            Raise(kReadAction, path_, errno);
        }
        if (got == 0) throw IoError(kReadAction, path_, "Read beyond the end of the file");
        cursor += got;
        offset += got;
        count -= static_cast<std::size_t>(got);
    }
}

// An injected short write of 9 bytes writes 4 through the normal loop and then raises ENOSPC at
// the end.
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
        const ssize_t put = ::pwrite(descriptor_, cursor, count, offset);
        if (put < 0) {
            if (errno == EINTR) continue;
            Raise(kWriteAction, path_, errno);
        }
        // Without this, a write that makes no progress would repeat forever.
        if (put == 0) Raise(kWriteAction, path_, ENOSPC);
        cursor += put;
        offset += put;
        count -= static_cast<std::size_t>(put);
    }
    if (fault == Fault::ShortWrite) Raise(kWriteAction, path_, ENOSPC);
}

void BinaryFile::Sync() {
    CheckFault(FileOp::Sync, path_, kSyncAction);
    if (::fsync(descriptor_) != 0) Raise(kSyncAction, path_, errno);
}

// A second call does nothing. The member is set to -1 before anything can throw, so the destructor
// does not close the number again.
void BinaryFile::Close() {
    if (descriptor_ < 0) return;
    const int descriptor = std::exchange(descriptor_, -1);
    const bool injected = FaultFor(FileOp::Close, path_) == Fault::Fail;
    // The descriptor is released whatever close() reports; retrying after EINTR could
    // close a descriptor that another open() has reused meanwhile.
    if (::close(descriptor) != 0 && errno != EINTR) Raise(kCloseAction, path_, errno);
    // Raised only after the real close, so an injected failure leaks no descriptor.
    if (injected) Raise(kCloseAction, path_, EIO);
}

}  // namespace vorla::platform
