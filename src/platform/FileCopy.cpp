// The copies that go through BinaryFile on every system, so that the fault seam sees each step.
#include "platform/FileCopy.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/FaultInjection.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla::platform {

namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

bool Fail(FileFailure* failure, const IoError& error) {
    if (failure != nullptr) *failure = {error.what(), error.Reason()};
    return false;
}

}  // namespace

// The size is read once, so bytes appended to the source during the copy are left out. A file of
// 2.5 MiB goes over in blocks of 1, 1 and 0.5 MiB; an empty one skips the loop and is still
// flushed and closed.
void CopyContent(BinaryFile& from, BinaryFile& to) {
    const std::int64_t size = from.Size();
    std::vector<char> block(static_cast<std::size_t>(std::min<std::int64_t>(size, kCopyBlock)));
    for (std::int64_t done = 0; done < size;) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size - done, kCopyBlock));
        from.ReadAt(done, block.data(), count);
        to.WriteAt(done, block.data(), count);
        done += static_cast<std::int64_t>(count);
    }
    to.Sync();
    to.Close();
    from.Close();
}

bool CopyToNewFile(const std::string& source, const std::string& prefix, std::string& created, FileFailure* failure) {
    // Stays empty until CreateUnique has made the file. After a later failure it names the
    // unfinished copy, so the caller can tell that there is something to delete.
    created.clear();
    if (FaultFor(FileOp::Copy, prefix) == Fault::Fail) {
        return Fail(failure, IoError("Cannot copy to", prefix, SystemReason(EIO), EIO));
    }
    try {
        BinaryFile from = BinaryFile::OpenReadOnly(source);
        BinaryFile to = BinaryFile::CreateUnique(prefix);
        created = to.Path();
        // Keeps the read, write and execute bits and drops set-user-ID, set-group-ID and sticky.
        to.SetMode(from.Mode() & 0777);
        CopyContent(from, to);
        return true;
    } catch (const IoError& error) {
        return Fail(failure, error);
    }
}

}  // namespace vorla::platform
