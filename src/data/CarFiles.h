#pragma once

#include <cstdint>
#include <string>

#include "platform/BinaryFile.h"

namespace vorla {

class EntryTable;
class ProgressSink;

// The two car files hold fixed-size records; the byte at the short record size tells which
// of the two sizes a file uses (it begins the second record only in the short layout).
struct CarRecordFormat {
    int shortSize;  // also the offset of the deciding byte
    int longSize;
};
inline constexpr CarRecordFormat kCarIndexFormat{164, 168};
inline constexpr CarRecordFormat kCarCyclopediaFormat{200, 204};

inline constexpr int kCarNameOffset = 96;
inline constexpr int kCarNameLength = 32;

// Entries of a car file: (size - 2R) / R rounded to the nearest integer, halves to even.
std::int64_t CarEntryCount(std::int64_t fileSize, int recordSize);

// Read the names into the cleared table and return the record size found, for the caller
// to keep for the matching writer (CarIndexRecordSize / CarCyclopediaRecordSize).
int LoadCarIndex(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                 platform::FileAccess access = platform::FileAccess::ReadWrite);
int LoadCarCyclopedia(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                      platform::FileAccess access = platform::FileAccess::ReadWrite);

// Write the names into their 32-byte fields in place; nothing else of the file is touched.
void SaveCarIndex(const std::string& path, const EntryTable& table, int recordSize, ProgressSink& progress);
void SaveCarCyclopedia(const std::string& path, const EntryTable& table, int recordSize, ProgressSink& progress);

}  // namespace vorla
