#include "data/TextDb.h"

#include <charconv>
#include <limits>
#include <vector>

#include "data/BlockIo.h"
#include "data/EntryTable.h"
#include "data/Errors.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "platform/BinaryFile.h"

namespace vorla {

namespace {

constexpr std::int64_t kHeaderSize = 8;
constexpr std::int64_t kIndexEntrySize = 8;
// With one entry the stored offset is not read: the text follows the index directly.
constexpr std::int64_t kSingleTextStart = 16;

std::string Decimal(std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string EntryPrefix(std::int64_t entry) {
    return "Entry " + Decimal(entry) + ": ";
}

std::int32_t ReadField(BlockReader& reader, std::int64_t offset) {
    unsigned char bytes[4];
    reader.Read(offset, reinterpret_cast<char*>(bytes), sizeof bytes);
    return ReadInt32LE(bytes);
}

}  // namespace

bool ParseEntryId(const std::string& text, std::int32_t& id) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    std::int32_t value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || first == last) return false;
    id = value;
    return true;
}

void LoadTextDb(const std::string& path, std::int64_t fileSize, EntryTable& table, const TableLayout& layout,
                ProgressSink& progress) {
    EntryTable::UpdateScope batch(table);
    LayOutColumns(table, {30, 55, layout.gridWidth - 106});

    platform::BinaryFile file = platform::BinaryFile::OpenReadWrite(path);
    BlockReader index(file, file.Size());
    BlockReader texts(file, file.Size());

    if (fileSize < 4) {
        throw FormatError("The file is " + Decimal(fileSize) + " bytes long, too short to hold an entry count");
    }
    const std::int64_t count = ReadField(index, 0);
    if (count < 1) {
        throw FormatError("The entry count is " + Decimal(count) + "; a text database holds at least one entry");
    }
    // Refused before any row is built, so a few damaged bytes can't ask for gigabytes.
    if (kHeaderSize + kIndexEntrySize * count > fileSize || count >= std::numeric_limits<std::int32_t>::max()) {
        throw FormatError("The file claims " + Decimal(count) + " entries, but their index does not fit in its " +
                          Decimal(fileSize) + " bytes");
    }
    const auto entries = static_cast<int>(count);
    LayOutRows(table, entries, layout.columnNoHeader, "ID");
    progress.Start(entries);

    std::int64_t start = kSingleTextStart;
    std::int64_t nextOffset = 0;
    for (int entry = 1; entry <= entries; ++entry) {
        const std::int64_t field = kIndexEntrySize * entry;
        const std::int32_t id = ReadField(index, field);
        table.SetCell(0, entry, Decimal(entry));
        table.SetCell(1, entry, Decimal(id));

        std::int64_t length = 0;
        if (entry < entries) {
            start = ReadField(index, field + 4);
            nextOffset = ReadField(index, field + 12);
            length = nextOffset - start - 1;
            if (start >= 0 && length < 0) {
                throw FormatError(EntryPrefix(entry) + "the text offset " + Decimal(start) +
                                  " is not below the next offset " + Decimal(nextOffset));
            }
        } else {
            if (entries > 1) start = nextOffset;
            length = fileSize - start - 1;
            if (start >= 0 && length < 0) {
                throw FormatError(EntryPrefix(entry) + "the text offset " + Decimal(start) +
                                  " is not below the file size " + Decimal(fileSize));
            }
        }
        if (start < 0) throw FormatError(EntryPrefix(entry) + "the text offset " + Decimal(start) + " is negative");
        if (start + length > texts.FileSize()) {
            throw FormatError(EntryPrefix(entry) + "the text at offset " + Decimal(start) + " runs past the end of the file");
        }
        table.SetCell(2, entry, texts.ReadString(start, static_cast<std::size_t>(length)));
        progress.Step();
    }
    file.Close();
}

void SaveTextDb(const std::string& path, const EntryTable& table, ProgressSink& progress) {
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    const int entries = table.RowCount() - 1;

    unsigned char header[8] = {};
    WriteInt32LE(entries, header);
    file.WriteAt(0, header, sizeof header);
    progress.Start(entries);

    const std::int64_t textArea = kHeaderSize + kIndexEntrySize * entries;
    BlockWriter index(file, kHeaderSize);
    BlockWriter texts(file, textArea);
    std::int64_t start = textArea;
    for (int entry = 1; entry <= entries; ++entry) {
        std::int32_t id = 0;
        if (!ParseEntryId(table.Cell(1, entry), id)) {
            throw FormatError(EntryPrefix(entry) + "the ID \"" + table.Cell(1, entry) +
                              "\" is not a signed 32-bit number");
        }
        if (entry > 1) start += static_cast<std::int64_t>(table.Cell(2, entry - 1).size()) + 1;
        // Offsets are 32-bit fields: a text area beyond them can't be stored.
        if (start > std::numeric_limits<std::int32_t>::max()) {
            throw FormatError(EntryPrefix(entry) + "the texts exceed the 2 GiB a text database can address");
        }
        unsigned char field[8];
        WriteInt32LE(id, field);
        WriteInt32LE(static_cast<std::int32_t>(start), field + 4);
        index.Append(reinterpret_cast<const char*>(field), sizeof field);

        const std::string& text = table.Cell(2, entry);
        texts.Append(text.data(), text.size());
        texts.Append("", 1);
        progress.Step();
    }
    index.Flush();
    texts.Flush();
    file.Sync();
    file.Close();
}

}  // namespace vorla
