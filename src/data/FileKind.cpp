/*
 * Tells a file's kind from up to five single bytes, read at fixed offsets and then judged by a
 * function that needs no file access.
 */
#include "data/FileKind.h"

#include <array>

#include "platform/BinaryFile.h"

namespace vorla {

namespace {
constexpr unsigned char kCarFileMark = 0x2D;
constexpr std::int64_t kSmallestProbedSize = 165;
// In the order of DecideFileKind's parameters, since DetectFileKind passes the bytes by position.
constexpr std::array<std::int64_t, 5> kProbeOffsets = {0, 164, 168, 200, 204};
}  // namespace

std::string_view FileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Text: return "text";
        case FileKind::CarIndex: return "carindex";
        case FileKind::CarCyclopedia: return "carcyclopedia";
        case FileKind::None: break;
    }
    return "";
}

FileKind DecideFileKind(unsigned char b0, unsigned char b164, unsigned char b168, unsigned char b200,
                        unsigned char b204) {
    if (b0 != kCarFileMark) return FileKind::Text;
    // The order matters: a marked file with nonzero bytes at both 164 and 200 is a CarIndex. One
    // with zeros at all four offsets counts as text.
    if (b164 != 0 || b168 != 0) return FileKind::CarIndex;
    if (b200 != 0 || b204 != 0) return FileKind::CarCyclopedia;
    return FileKind::Text;
}

ProbedFile DetectFileKind(const std::string& path, platform::FileAccess access) {
    platform::BinaryFile file = platform::BinaryFile::Open(path, access);
    ProbedFile probed;
    probed.size = file.Size();
    std::array<unsigned char, 5> bytes{};
    // Bytes not read stay 0. A file of 180 bytes is read at 0, 164 and 168 only; one of 100 bytes
    // is not read at all and counts as text, even if it begins with the mark.
    if (probed.size >= kSmallestProbedSize) {
        for (std::size_t i = 0; i < kProbeOffsets.size(); ++i) {
            if (kProbeOffsets[i] < probed.size) file.ReadAt(kProbeOffsets[i], &bytes[i], 1);
        }
    }
    file.Close();
    probed.kind = DecideFileKind(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
    return probed;
}

}  // namespace vorla
