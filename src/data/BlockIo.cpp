/*
 * Serves small reads from one cached stretch of the file and gathers small sequential writes in a
 * buffer, while requests as large as the buffer go directly to the file. The reader refills its
 * block from the requested offset, which suits forward walks. The writer needs a Flush after the
 * last append, since its destructor writes nothing.
 */
#include "data/BlockIo.h"

#include <algorithm>
#include <cstring>

#include "platform/BinaryFile.h"

namespace vorla {

BlockReader::BlockReader(platform::BinaryFile& file, std::int64_t fileSize, std::size_t blockSize)
    : file_(file), fileSize_(fileSize), block_(static_cast<std::size_t>(std::min<std::int64_t>(
                                             static_cast<std::int64_t>(blockSize), std::max<std::int64_t>(fileSize, 1)))) {}

void BlockReader::Read(std::int64_t offset, char* destination, std::size_t count) {
    if (count == 0) return;
    const std::int64_t blockEnd = blockStart_ + static_cast<std::int64_t>(blockLength_);
    if (offset >= blockStart_ && offset + static_cast<std::int64_t>(count) <= blockEnd) {
        std::memcpy(destination, block_.data() + (offset - blockStart_), count);
        return;
    }
    // A large read bypasses the block, so what is cached there stays valid.
    if (count >= block_.size()) {
        file_.ReadAt(offset, destination, count);
        return;
    }
    // Refill from `offset`; a request reaching past the end makes ReadAt fail as it should.
    const std::int64_t available = std::max<std::int64_t>(fileSize_ - offset, 0);
    const auto length = static_cast<std::size_t>(
        std::max<std::int64_t>(std::min<std::int64_t>(available, static_cast<std::int64_t>(block_.size())),
                               static_cast<std::int64_t>(count)));
    // Marked empty before the read: if ReadAt throws, the old range would otherwise still count as
    // cached over bytes that may have been overwritten.
    blockLength_ = 0;
    file_.ReadAt(offset, block_.data(), length);
    blockStart_ = offset;
    blockLength_ = length;
    std::memcpy(destination, block_.data(), count);
}

BlockWriter::BlockWriter(platform::BinaryFile& file, std::int64_t start, std::size_t blockSize)
    : file_(file), position_(start), block_(blockSize) {}

// Flushing first keeps the bytes in order and frees the whole block, so a piece smaller than the
// block then fits.
void BlockWriter::AppendBeyondBlock(const char* data, std::size_t count) {
    Flush();
    if (count >= block_.size()) {
        file_.WriteAt(position_, data, count);
        position_ += static_cast<std::int64_t>(count);
        return;
    }
    if (count != 0) std::memcpy(block_.data() + used_, data, count);
    used_ += count;
}

void BlockWriter::Flush() {
    if (used_ == 0) return;
    file_.WriteAt(position_, block_.data(), used_);
    position_ += static_cast<std::int64_t>(used_);
    used_ = 0;
}

}  // namespace vorla
