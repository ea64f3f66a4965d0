/*
 * Moves the 32-byte names of fixed-size car records between a file and column 2 of the entry
 * table. Loading picks the record size, derives the number of entries from the file size and fills
 * one row per entry. Saving puts each name back at the same offset, using the record size that
 * loading returned. Entry n lies in record n counted from zero, so record 0 is not an entry.
 */
#include "data/CarFiles.h"

#include <limits>

#include "data/BlockIo.h"
#include "data/EntryTable.h"
#include "data/Errors.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "platform/BinaryFile.h"

namespace vorla {

namespace {

int LoadCarFile(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                const CarRecordFormat& format, platform::FileAccess access) {
    EntryTable::UpdateScope batch(table);
    platform::BinaryFile file = platform::BinaryFile::Open(path, access);
    BlockReader reader(file, file.Size());

    char sizeByte = 0;
    reader.Read(format.shortSize, &sizeByte, 1);
    const int recordSize = sizeByte != 0 ? format.shortSize : format.longSize;
    const std::int64_t count = CarEntryCount(fileSize, recordSize);

    if (count < 1) {
        throw FormatError("The file of " + std::to_string(fileSize) + " bytes holds no car records of " +
                          std::to_string(recordSize) + " bytes");
    }
    // Keeps the count at 2147483646 or less, so that the entries plus the heading row still fit in
    // an int.
    if (count >= std::numeric_limits<std::int32_t>::max()) {
        throw FormatError("The file holds more car records than a table can take");
    }
    const auto entries = static_cast<int>(count);
    LayOutEntryTable(table, entries);
    // One step fewer than entries: the indicator is full before the last name.
    progress.Start(entries - 1);

    char field[kCarNameLength];
    for (int entry = 1; entry <= entries; ++entry) {
        // Widened before multiplying, as the offset can exceed an int. With 168-byte records the
        // name of entry 1 starts at 168 + 96 = 264.
        reader.Read(static_cast<std::int64_t>(entry) * recordSize + kCarNameOffset, field, kCarNameLength);
        // A name that fills all 32 bytes has no terminator, so the length comes from trimming
        // zeros at the end; a field of zeros gives an empty name.
        std::size_t length = kCarNameLength;
        while (length > 0 && field[length - 1] == '\0') --length;
        table.SetCell(0, entry, std::to_string(entry));
        table.SetCell(2, entry, std::string_view(field, length));
        progress.Step();
    }
    file.Close();
    return recordSize;
}

void SaveCarFile(const std::string& path, const EntryTable& table, int recordSize, ProgressSink& progress) {
    // A name field ends at byte 128 of its record, so no smaller size can be real. A size of 0
    // would send every name to offset 96.
    if (recordSize < kCarNameOffset + kCarNameLength) {
        throw FormatError("No car file of this kind has been loaded; its record size is unknown");
    }
    const int entries = table.RowCount() - 1;
    progress.Start(entries - 1);
    platform::BinaryFile file = platform::BinaryFile::OpenReadWrite(path);
    const std::int64_t size = file.Size();
    for (int entry = 1; entry <= entries; ++entry) {
        const std::int64_t position = static_cast<std::int64_t>(entry) * recordSize + kCarNameOffset;
        // The names go back where they came from; a file that shrank since it was loaded
        // must not be extended with names beyond its records.
        if (position + kCarNameLength > size) {
            throw FormatError("Entry " + std::to_string(entry) + ": the file has become shorter since it was loaded");
        }
        std::string name(table.Cell(2, entry));
        // Cuts a longer name to 32 bytes and pads a shorter one with zeros, so nothing of the
        // previous name remains behind it and loading trims back to the same text.
        name.resize(kCarNameLength, '\0');
        file.WriteAt(position, name.data(), kCarNameLength);
        progress.Step();
    }
    file.Sync();
    file.Close();
}

}  // namespace

// For 2016 bytes and records of 168, (2016 - 336) / 168 gives 10 entries. A file shorter than two
// records can give a negative result, which the loader rejects along with 0.
std::int64_t CarEntryCount(std::int64_t fileSize, int recordSize) {
    const std::int64_t numerator = fileSize - 2 * static_cast<std::int64_t>(recordSize);
    // Floor division, then round the remainder to nearest with halves to even; exact for any
    // size, unlike a division in floating point.
    std::int64_t quotient = numerator / recordSize;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..recordSize-1.
    // For 100 bytes and records of 164, -228 gives -1 remainder -64, which becomes -2 remainder
    // 100 and then rounds to -1.
    std::int64_t remainder = numerator % recordSize;
    if (remainder < 0) {
        remainder += recordSize;
        --quotient;
    }
    // Doubling compares with one half without fractions: at records of 164 and remainder 82, a
    // quotient of 10 stays and 11 becomes 12.
    const std::int64_t twice = 2 * remainder;
    if (twice > recordSize || (twice == recordSize && quotient % 2 != 0)) ++quotient;
    return quotient;
}

int LoadCarIndex(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                 platform::FileAccess access) {
    return LoadCarFile(path, fileSize, table, progress, kCarIndexFormat, access);
}

int LoadCarCyclopedia(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                      platform::FileAccess access) {
    return LoadCarFile(path, fileSize, table, progress, kCarCyclopediaFormat, access);
}

void SaveCarIndex(const std::string& path, const EntryTable& table, int recordSize, ProgressSink& progress) {
    SaveCarFile(path, table, recordSize, progress);
}

void SaveCarCyclopedia(const std::string& path, const EntryTable& table, int recordSize, ProgressSink& progress) {
    SaveCarFile(path, table, recordSize, progress);
}

}  // namespace vorla
