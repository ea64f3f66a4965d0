/*
 * Picks the reader or writer for a file's kind and carries the car files' record sizes from one to
 * the other. A load stores the size its reader returns in the field of that kind, and a later save
 * hands that field to the writer, so both calls need the same CarRecordSizes.
 */
#include "data/FileAccess.h"

#include <stdexcept>

#include "data/CarFiles.h"
#include "data/TextDb.h"

namespace vorla {

void LoadFileOfKind(FileKind kind, const std::string& path, std::int64_t fileSize, EntryTable& table,
                    ProgressSink& progress, CarRecordSizes& recordSizes, platform::FileAccess access) {
    switch (kind) {
        case FileKind::Text: LoadTextDb(path, fileSize, table, progress, access); return;
        // The field is assigned only once the reader has returned, so a reader that throws leaves
        // the earlier size in place.
        case FileKind::CarIndex: recordSizes.carIndex = LoadCarIndex(path, fileSize, table, progress, access); return;
        case FileKind::CarCyclopedia:
            recordSizes.carCyclopedia = LoadCarCyclopedia(path, fileSize, table, progress, access);
            return;
        case FileKind::None: break;
    }
    // None ends here before any reader has run, with the table and the sizes unchanged.
    throw std::logic_error("No file kind has been decided for \"" + path + "\"");
}

void SaveFileOfKind(FileKind kind, const std::string& path, const EntryTable& table,
                    const CarRecordSizes& recordSizes, ProgressSink& progress) {
    switch (kind) {
        case FileKind::CarCyclopedia: SaveCarCyclopedia(path, table, recordSizes.carCyclopedia, progress); return;
        case FileKind::CarIndex: SaveCarIndex(path, table, recordSizes.carIndex, progress); return;
        case FileKind::Text: SaveTextDb(path, table, progress); return;
        case FileKind::None: break;
    }
    throw std::logic_error("No file kind has been decided for \"" + path + "\"");
}

}  // namespace vorla
