#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/BinaryFile.h"

namespace vorla {

// None until the first file has been probed.
enum class FileKind { None, Text, CarIndex, CarCyclopedia };

// "text", "carindex", "carcyclopedia"; empty for None.
std::string_view FileKindName(FileKind kind);

struct ProbedFile {
    std::int64_t size = 0;
    FileKind kind = FileKind::None;
};

// Tells the kind from the content: the size and at most the bytes at 0, 164, 168, 200 and
// 204. The file is opened with read and write access unless `access` says otherwise, so a
// file that cannot be written fails here with an IoError.
ProbedFile DetectFileKind(const std::string& path,
                          platform::FileAccess access = platform::FileAccess::ReadWrite);

// The decision alone, from the size and the five probe bytes (bytes past the end are 0).
FileKind DecideFileKind(unsigned char b0, unsigned char b164, unsigned char b168, unsigned char b200,
                        unsigned char b204);

}  // namespace vorla
