#include "support/TestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vorla::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vorla-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

unsigned ModeOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
    return status.st_mode & 07777;
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

std::string Int32LE(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

std::string TextDbBytes(const std::vector<TextEntry>& entries) {
    const auto count = static_cast<std::int32_t>(entries.size());
    std::string index = Int32LE(count) + Int32LE(0);
    std::string texts;
    auto offset = static_cast<std::int32_t>(8 * count + 8);
    for (const TextEntry& entry : entries) {
        index += Int32LE(entry.id) + Int32LE(offset);
        texts += entry.text;
        texts += '\0';
        offset += static_cast<std::int32_t>(entry.text.size() + 1);
    }
    return index + texts;
}

std::string CarFileBytes(int recordSize, int records, const std::vector<std::string>& names) {
    std::string bytes;
    for (int record = 0; record < records; ++record) {
        std::string data(static_cast<std::size_t>(recordSize), '\0');
        data[0] = '\x2D';
        // Filler before the name field only: the bytes the probe looks at inside the first
        // record (164, 168, 200) stay 0, as in the game's files.
        for (int i = 1; i < 96; ++i) data[static_cast<std::size_t>(i)] = static_cast<char>((record * 7 + i) % 251 + 1);
        if (record >= 1 && record <= static_cast<int>(names.size())) {
            std::string name = names[static_cast<std::size_t>(record - 1)];
            name.resize(32, '\0');
            data.replace(96, 32, name);
        }
        bytes += data;
    }
    return bytes;
}

}  // namespace vorla::test
