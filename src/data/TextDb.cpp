#include "data/TextDb.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <stdexcept>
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

std::int32_t FieldAt(const char* bytes, std::int64_t offset) {
    return ReadInt32LE(reinterpret_cast<const unsigned char*>(bytes + offset));
}

// The file's bytes, their index checked: entry e's ID is the field at 8e, its text runs
// from its offset up to the byte before the next entry's offset (the last one's up to the
// file's second-last byte).
class TextDbImage final : public EntryImage {
public:
    TextDbImage(platform::LargeBuffer bytes, std::int64_t bufferSize, int entries, std::int64_t fileSize)
        : bytes_(std::move(bytes)), bufferSize_(bufferSize), entries_(entries), fileSize_(fileSize) {}

    bool ViewCell(int column, int entry, std::string_view& view) const override {
        if (column != kTextColumn) return false;
        view = Text(entry);
        return true;
    }

    bool NumberCells(int column, int firstEntry, int count, std::int64_t* numbers) const override {
        if (column != kIdColumn) return EntryImage::NumberCells(column, firstEntry, count, numbers);
        for (int offset = 0; offset < count; ++offset) {
            numbers[offset] = FieldAt(bytes_.get(), kIndexEntrySize * (firstEntry + offset));
        }
        return true;
    }

    bool ViewCells(int column, int firstEntry, int count, std::string_view* views) const override {
        if (column != kTextColumn) return false;
        if (entries_ == 1) return ViewCell(column, firstEntry, views[0]);
        const char* bytes = bytes_.get();
        const int end = firstEntry + count;
        // The entries before the last end where the next one starts.
        const int beforeLast = std::min(end, entries_);
        std::int64_t start = FieldAt(bytes, kIndexEntrySize * firstEntry + 4);
        for (int entry = firstEntry; entry < beforeLast; ++entry) {
            const std::int64_t next = FieldAt(bytes, kIndexEntrySize * entry + 12);
            *views++ = {bytes + start, static_cast<std::size_t>(next - start - 1)};
            start = next;
        }
        if (end > entries_) *views = Text(entries_);
        return true;
    }

    bool PackedCells(int column, int firstEntry, int count, std::string_view& bytes) const override {
        if (column != kTextColumn || count <= 0) return false;
        const int last = firstEntry + count - 1;
        // The last text's 0 byte is the file's last one, which a file that shrank while it
        // was read may lack.
        if (last == entries_ && fileSize_ > bufferSize_) return false;
        const char* data = bytes_.get();
        for (int entry = firstEntry; entry < last; ++entry) {
            if (data[FieldAt(data, kIndexEntrySize * entry + 12) - 1] != '\0') return false;
        }
        const std::string_view first = Text(firstEntry);
        const std::string_view lastText = Text(last);
        if (lastText.data()[lastText.size()] != '\0') return false;
        bytes = {first.data(), static_cast<std::size_t>(lastText.data() + lastText.size() + 1 - first.data())};
        return true;
    }

    CellText DecodeCell(int column, int entry) const override {
        std::int64_t number = 0;
        if (NumberCell(column, entry, number)) return CellText(DecimalText(number).View());
        return CellText::Borrow(Text(entry));
    }

    bool NumberCell(int column, int entry, std::int64_t& number) const override {
        if (column == kNumberColumn) {
            number = entry;
            return true;
        }
        if (column == kIdColumn) {
            number = FieldAt(bytes_.get(), kIndexEntrySize * entry);
            return true;
        }
        return false;
    }

private:
    std::string_view Text(int entry) const {
        const std::int64_t start =
            entries_ == 1 ? kSingleTextStart : FieldAt(bytes_.get(), kIndexEntrySize * entry + 4);
        const std::int64_t end = entry < entries_ ? FieldAt(bytes_.get(), kIndexEntrySize * entry + 12) : fileSize_;
        return {bytes_.get() + start, static_cast<std::size_t>(end - start - 1)};
    }

    platform::LargeBuffer bytes_;
    std::int64_t bufferSize_;
    int entries_;
    std::int64_t fileSize_;
};

constexpr std::int64_t kReadChunk = 64 << 20;
constexpr int kCheckChunk = 1 << 16;
constexpr int kSaveChunk = 1 << 12;

// Whether every text lies within the `size` bytes read, found without a branch per entry;
// `checked(entry)` is told after each chunk of entries. When it returns false,
// ThrowFirstTextFault names the fault.
template <typename Checked>
bool TextsLieInFile(const char* bytes, int entries, std::int64_t fileSize, std::int64_t size, Checked checked) {
    int faults = 0;
    for (int first = 1; first < entries; first += kCheckChunk) {
        const int end = first + std::min(kCheckChunk, entries - first);
        for (int entry = first; entry < end; ++entry) {
            const std::int64_t start = FieldAt(bytes, kIndexEntrySize * entry + 4);
            const std::int64_t next = FieldAt(bytes, kIndexEntrySize * entry + 12);
            faults |= static_cast<int>(start < 0) | static_cast<int>(next <= start) | static_cast<int>(next - 1 > size);
        }
        checked(end);
    }
    const std::int64_t lastStart = entries == 1 ? kSingleTextStart : FieldAt(bytes, kIndexEntrySize * entries + 4);
    return faults == 0 && lastStart >= 0 && fileSize - lastStart - 1 >= 0 && fileSize - 1 <= size;
}

// The first entry whose text does not lie in the file, with what is wrong with it.
[[noreturn]] void ThrowFirstTextFault(const char* bytes, int entries, std::int64_t fileSize, std::int64_t size) {
    std::int64_t start = kSingleTextStart;
    std::int64_t nextOffset = 0;
    for (int entry = 1; entry <= entries; ++entry) {
        const std::int64_t index = kIndexEntrySize * entry;
        std::int64_t length = 0;
        if (entry < entries) {
            start = FieldAt(bytes, index + 4);
            nextOffset = FieldAt(bytes, index + 12);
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
    }
    throw std::logic_error("ThrowFirstTextFault found no fault");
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

    const auto entries = static_cast<int>(count);
    LayOutEntryTable(table, entries);
    progress.Start(entries);
    // Half the steps for reading the file, half for checking its index.
    int stepsDone = 0;
    auto advanceTo = [&progress, &stepsDone](std::int64_t steps) {
        progress.Advance(static_cast<int>(steps) - stepsDone);
        stepsDone = static_cast<int>(steps);
    };
    const std::int64_t readSteps = entries / 2;

    // The whole file in memory; the table reads its cells from these bytes.
    const std::int64_t size = file.Size();
    platform::LargeBuffer buffer = platform::AllocateLargeBuffer(static_cast<std::size_t>(size));
    for (std::int64_t done = 0; done < size;) {
        const std::int64_t chunk = std::min(kReadChunk, size - done);
        file.ReadAt(done, buffer.get() + done, static_cast<std::size_t>(chunk));
        done += chunk;
        advanceTo(readSteps * done / size);
    }
    file.Close();
    const char* bytes = buffer.get();

    // The index lies within the file (checked above against the measured size; the read
    // size may be smaller only if the file shrank meanwhile).
    if (kHeaderSize + kIndexEntrySize * count > size) {
        throw FormatError("The file has become shorter than its index since it was measured");
    }
    // Every text must lie in the file before any cell is shown.
    const auto checked = [&](int entry) { advanceTo(readSteps + (entries - readSteps) * entry / entries); };
    if (!TextsLieInFile(bytes, entries, fileSize, size, checked)) ThrowFirstTextFault(bytes, entries, fileSize, size);
    advanceTo(entries);
    table.SetImage(std::make_unique<TextDbImage>(std::move(buffer), size, entries, fileSize), entries);
}

void CheckTextDbFits(const EntryTable& table) {
    // The last text's offset is the largest one written.
    const int entries = table.RowCount() - 1;
    std::int64_t lastStart = kHeaderSize + kIndexEntrySize * entries;
    std::vector<std::string_view> texts(static_cast<std::size_t>(std::min(entries, kCheckChunk)));
    for (int first = 1; first < entries; first += kCheckChunk) {
        const int count = std::min(kCheckChunk, entries - first);
        table.CellViews(kTextColumn, first, count, texts.data());
        for (int text = 0; text < count; ++text) lastStart += static_cast<std::int64_t>(texts[static_cast<std::size_t>(text)].size()) + 1;
    }
    if (lastStart > std::numeric_limits<std::int32_t>::max()) {
        throw FormatError(EntryPrefix(std::max(entries, 1)) + "the texts exceed the 2 GiB a text database can address");
    }
}

void SaveTextDb(const std::string& path, const EntryTable& table, ProgressSink& progress) {
    // Refused before the file is touched.
    CheckTextDbFits(table);
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    const int entries = table.RowCount() - 1;

    unsigned char header[8] = {};
    WriteInt32LE(entries, header);
    file.WriteAt(0, header, sizeof header);
    progress.Start(entries);

    const std::int64_t textArea = kHeaderSize + kIndexEntrySize * entries;
    // Blocks no larger than what they will hold: a small file costs no megabyte buffers.
    constexpr std::int64_t kBlock = 1 << 20;
    const auto indexBlock = static_cast<std::size_t>(std::clamp<std::int64_t>(textArea - kHeaderSize, 1, kBlock));
    BlockWriter index(file, kHeaderSize, indexBlock);
    BlockWriter texts(file, textArea, indexBlock);
    std::int64_t start = textArea;
    // A chunk of rows at a time: the texts as views, the IDs as the image's numbers where
    // none of the chunk's IDs was written, and texts the file holds packed as one piece.
    const auto chunkSize = static_cast<std::size_t>(std::min(entries, kSaveChunk));
    std::vector<std::string_view> textsOfChunk(chunkSize);
    std::vector<std::int64_t> idsOfChunk(chunkSize);
    for (int first = 1; first <= entries; first += kSaveChunk) {
        const int count = std::min(kSaveChunk, entries - first + 1);
        table.CellViews(kTextColumn, first, count, textsOfChunk.data());
        const bool imageIds = table.ImageNumbers(kIdColumn, first, count, idsOfChunk.data());
        std::string_view packed;
        const bool packedTexts = table.ImagePackedCells(kTextColumn, first, count, packed);
        for (int entry = first; entry < first + count; ++entry) {
            const auto inChunk = static_cast<std::size_t>(entry - first);
            std::int32_t id = 0;
            if (imageIds) {
                id = static_cast<std::int32_t>(idsOfChunk[inChunk]);
            } else if (!ParseEntryId(table.Cell(kIdColumn, entry), id)) {
                throw FormatError(EntryPrefix(entry) + "the ID \"" + std::string(table.Cell(kIdColumn, entry)) +
                                  "\" is not a signed 32-bit number");
            }
            unsigned char field[8];
            WriteInt32LE(id, field);
            WriteInt32LE(static_cast<std::int32_t>(start), field + 4);
            index.Append(reinterpret_cast<const char*>(field), sizeof field);

            const std::string_view text = textsOfChunk[inChunk];
            if (!packedTexts) texts.AppendText(text);
            start += static_cast<std::int64_t>(text.size()) + 1;
        }
        if (packedTexts) texts.Append(packed.data(), packed.size());
        progress.Advance(count);
    }
    index.Flush();
    texts.Flush();
    file.Sync();
    file.Close();
}

}  // namespace vorla
