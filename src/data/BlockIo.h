#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla::platform {
class BinaryFile;
}

namespace vorla {

// Reads a file in large blocks for callers that walk it mostly forward in small pieces,
// so a million fields cost a few dozen system calls instead of a million.
class BlockReader {
public:
    BlockReader(platform::BinaryFile& file, std::int64_t fileSize, std::size_t blockSize = 1 << 20);

    std::int64_t FileSize() const { return fileSize_; }
    // Exactly `count` bytes at `offset`; the caller has checked that they lie in the file.
    void Read(std::int64_t offset, char* destination, std::size_t count);

private:
    platform::BinaryFile& file_;
    std::int64_t fileSize_;
    std::vector<char> block_;
    std::int64_t blockStart_ = 0;
    std::size_t blockLength_ = 0;
};

// Collects strictly sequential writes from a start offset and writes them in large blocks.
class BlockWriter {
public:
    BlockWriter(platform::BinaryFile& file, std::int64_t start, std::size_t blockSize = 1 << 20);

    void Append(const char* data, std::size_t count);
    void Flush();

private:
    platform::BinaryFile& file_;
    std::int64_t position_;
    std::vector<char> block_;
    std::size_t used_ = 0;
};

}  // namespace vorla
