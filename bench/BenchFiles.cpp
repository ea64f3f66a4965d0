/*
 * Builds text database files for the benchmarks. The generating function draws texts from a
 * fixed-seed generator and hands both to the writer, which draws the IDs from that same generator,
 * so texts and IDs form one repeatable sequence. The writer lays out the index first, appends the
 * texts and writes the whole in one call.
 */
#include "BenchFiles.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/HexConversion.h"
#include "platform/BinaryFile.h"

namespace vorla::bench {

long long WriteGeneratedTextDb(const std::string& path, int entries) {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> length(0, 60);
    // Zero is outside the range, so no text can contain the byte that ends it in the file.
    std::uniform_int_distribution<int> letter(0x20, 0xFE);
    std::vector<std::string> texts(static_cast<std::size_t>(entries));
    for (auto& text : texts) {
        text.resize(static_cast<std::size_t>(length(random)));
        for (char& c : text) c = static_cast<char>(letter(random));
    }
    return WriteTextDb(path, texts, random);
}

long long WriteTextDb(const std::string& path, const std::vector<std::string>& texts, std::mt19937& random) {
    const auto entries = static_cast<long long>(texts.size());
    std::string bytes(static_cast<std::size_t>(8 + 8 * entries), '\0');
    auto put = [&](std::size_t at, std::int32_t value) {
        WriteInt32LE(value, reinterpret_cast<unsigned char*>(bytes.data() + at));
    };
    put(0, static_cast<std::int32_t>(entries));
    // Offsets count from the start of the file: texts "ab" and "c" need an index of 8 + 8 * 2 = 24
    // bytes and start at 24 and 27. They are 32-bit, so the file must stay below 2 GiB.
    auto offset = static_cast<std::int32_t>(bytes.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        put(8 + 8 * i, static_cast<std::int32_t>(random()));
        put(12 + 8 * i, offset);
        offset += static_cast<std::int32_t>(texts[i].size() + 1);
    }
    for (const auto& text : texts) {
        bytes += text;
        bytes += '\0';
    }
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    file.WriteAt(0, bytes.data(), bytes.size());
    file.Close();
    return static_cast<long long>(bytes.size());
}

std::string TempPath(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + name;
}

}  // namespace vorla::bench
