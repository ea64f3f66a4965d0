#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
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

    void Append(const char* data, std::size_t count) {
        if (used_ + count <= block_.size()) {
            if (count != 0) std::memcpy(block_.data() + used_, data, count);
            used_ += count;
            return;
        }
        AppendBeyondBlock(data, count);
    }
    // `text` and a 0 byte after it.
    void AppendText(std::string_view text) {
        if (used_ + text.size() < block_.size()) {
            // An empty view may have no bytes at all to point to.
            if (!text.empty()) std::memcpy(block_.data() + used_, text.data(), text.size());
            used_ += text.size();
            block_[used_++] = '\0';
            return;
        }
        AppendBeyondBlock(text.data(), text.size());
        Append("", 1);
    }
    void Flush();

private:
    void AppendBeyondBlock(const char* data, std::size_t count);

    platform::BinaryFile& file_;
    std::int64_t position_;
    std::vector<char> block_;
    std::size_t used_ = 0;
};

}  // namespace vorla
