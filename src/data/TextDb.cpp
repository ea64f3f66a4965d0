#include "data/TextDb.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <vector>

#include "data/BlockIo.h"
#include "data/EntryTable.h"
#include "data/Errors.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "platform/BinaryFile.h"

namespace vorla {

namespace {

constexpr std::int64_t kHeaderSize = 8;
constexpr std::int64_t kIndexEntrySize = 8;
// With one entry the stored offset is not read: the text follows the index directly.
constexpr std::int64_t kSingleTextStart = 16;

// Digits of a number without a heap allocation; a cell keeps them inline.
class DecimalText {
public:
    explicit DecimalText(std::int64_t value) : end_(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr) {}
    std::string_view View() const { return {digits_, static_cast<std::size_t>(end_ - digits_)}; }
    operator std::string() const { return std::string(View()); }

private:
    char digits_[24];
    char* end_;
};

std::string EntryPrefix(std::int64_t entry) {
    return "Entry " + std::string(DecimalText(entry)) + ": ";
}

std::string Decimal(std::int64_t value) {
    return DecimalText(value);
}

}  // namespace

bool ParseEntryId(std::string_view text, std::int32_t& id) {
    // Optional sign, then 1 to 10 decimal digits within the 32-bit range; nothing else.
    std::size_t position = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) position = 1;
    const std::size_t digits = text.size() - position;
    if (digits == 0 || digits > 10) return false;
    std::int64_t magnitude = 0;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    id = static_cast<std::int32_t>(value);
    return true;
}

void LoadTextDb(const std::string& path, std::int64_t fileSize, EntryTable& table, ProgressSink& progress,
                platform::FileAccess access) {
    EntryTable::UpdateScope batch(table);
    platform::BinaryFile file = platform::BinaryFile::Open(path, access);
    if (fileSize < 4) {
        throw FormatError("The file is " + Decimal(fileSize) + " bytes long, too short to hold an entry count");
    }
    unsigned char countField[4];
    file.ReadAt(0, countField, sizeof countField);
    const std::int64_t count = ReadInt32LE(countField);
    if (count < 1) {
        throw FormatError("The entry count is " + Decimal(count) + "; a text database holds at least one entry");
    }
    // Refused before anything is built or read, so a few damaged bytes can't ask for gigabytes.
    if (kHeaderSize + kIndexEntrySize * count > fileSize || count >= std::numeric_limits<std::int32_t>::max()) {
        throw FormatError("The file claims " + Decimal(count) + " entries, but their index does not fit in its " +
                          Decimal(fileSize) + " bytes");
    }

    // The whole file in one read; the text cells point into it instead of copying.
    const std::int64_t size = file.Size();
    auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
    file.ReadAt(0, buffer.get(), static_cast<std::size_t>(size));
    file.Close();
    const char* bytes = table.KeepBytes(std::move(buffer));
    auto field = [bytes](std::int64_t offset) {
        return ReadInt32LE(reinterpret_cast<const unsigned char*>(bytes + offset));
    };

    const auto entries = static_cast<int>(count);
    LayOutEntryTable(table, entries);
    progress.Start(entries);

    // The index lies within the file (checked above against the measured size; the read
    // size may be smaller only if the file shrank meanwhile).
    if (kHeaderSize + kIndexEntrySize * count > size) {
        throw FormatError("The file has become shorter than its index since it was measured");
    }
    std::int64_t start = kSingleTextStart;
    std::int64_t nextOffset = 0;
    for (int entry = 1; entry <= entries; ++entry) {
        const std::int64_t index = kIndexEntrySize * entry;
        table.SetCell(0, entry, DecimalText(entry).View());
        table.SetCell(1, entry, DecimalText(field(index)).View());

        std::int64_t length = 0;
        if (entry < entries) {
            start = field(index + 4);
            nextOffset = field(index + 12);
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
        if (start + length > size) {
            throw FormatError(EntryPrefix(entry) + "the text at offset " + Decimal(start) +
                              " runs past the end of the file");
        }
        table.SetCellBorrowed(2, entry, std::string_view(bytes + start, static_cast<std::size_t>(length)));
        progress.Step();
    }
}

void SaveTextDb(const std::string& path, const EntryTable& table, ProgressSink& progress) {
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    const int entries = table.RowCount() - 1;

    unsigned char header[8] = {};
    WriteInt32LE(entries, header);
    file.WriteAt(0, header, sizeof header);
    progress.Start(entries);

    const std::int64_t textArea = kHeaderSize + kIndexEntrySize * entries;
    std::int64_t textBytes = 0;
    for (int entry = 1; entry <= entries; ++entry) textBytes += static_cast<std::int64_t>(table.Cell(2, entry).size()) + 1;
    // Blocks no larger than what they will hold: a small file costs no megabyte buffers.
    constexpr std::int64_t kBlock = 1 << 20;
    BlockWriter index(file, kHeaderSize, static_cast<std::size_t>(std::clamp<std::int64_t>(textArea - kHeaderSize, 1, kBlock)));
    BlockWriter texts(file, textArea, static_cast<std::size_t>(std::clamp<std::int64_t>(textBytes, 1, kBlock)));
    std::int64_t start = textArea;
    for (int entry = 1; entry <= entries; ++entry) {
        std::int32_t id = 0;
        if (!ParseEntryId(table.Cell(1, entry), id)) {
            throw FormatError(EntryPrefix(entry) + "the ID \"" + std::string(table.Cell(1, entry)) +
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

        const std::string_view text = table.Cell(2, entry);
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
