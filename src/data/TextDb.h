#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/BinaryFile.h"

namespace vorla {

class EntryTable;
class ProgressSink;

// The ID the editing commands keep in the last row of a text database.
inline constexpr std::int32_t EndMarkerId = 99999999;

// Reads the text database at `path` into the cleared `table`. `fileSize` is the size the
// caller measured; the last text runs up to its second-last byte. Throws FormatError for a
// malformed file and platform::IoError when the file cannot be read.
void LoadTextDb(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                platform::FileAccess access = platform::FileAccess::ReadWrite);

// Throws FormatError when the table's texts would lie beyond the 2 GiB that the format's
// offsets reach.
void CheckTextDbFits(const EntryTable& table);

// Writes the whole table, packed, over the file at `path`, and flushes it to the disk.
// A table that CheckTextDbFits refuses is refused before the file is touched.
void SaveTextDb(const std::string& path, const EntryTable& table, ProgressSink& progress);

// Column 1's text as a signed 32-bit number, as the writer reads it; false for anything else.
bool ParseEntryId(std::string_view text, std::int32_t& id);

}  // namespace vorla
