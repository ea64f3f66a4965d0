#pragma once

#include <cstdint>
#include <string>

#include "data/FileKind.h"

namespace vorla {

class EntryTable;
class ProgressSink;

// Record sizes found by the last car reader of each kind, used by the writer of that kind.
struct CarRecordSizes {
    int carIndex = 0;       // CarIndexRecordSize
    int carCyclopedia = 0;  // CarCyclopediaRecordSize
};

// Runs the reader of `kind` ("text" -> LoadTextDb, and so on) into the cleared table.
void LoadFileOfKind(FileKind kind, const std::string& path, std::int64_t fileSize, EntryTable& table,
                    ProgressSink& progress, CarRecordSizes& recordSizes,
                    platform::FileAccess access = platform::FileAccess::ReadWrite);

// Runs the writer of `kind` over the file at `path`.
void SaveFileOfKind(FileKind kind, const std::string& path, const EntryTable& table,
                    const CarRecordSizes& recordSizes, ProgressSink& progress);

}  // namespace vorla
