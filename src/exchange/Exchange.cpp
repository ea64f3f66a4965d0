#include "exchange/Exchange.h"

#include "data/IdTable.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "exchange/ExchangeFiles.h"
#include "platform/CodePage.h"
#include "platform/FileFunctions.h"
#include "platform/FileNameLanguage.h"
#include "platform/IoError.h"
#include "platform/OutputFile.h"

namespace vorla {

namespace {

// Changes ASCII letters only, whatever the locale; the bytes of a UTF-8 character pass through as
// they are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Lowers the extension first because FormatFromName compares exactly: "Texts.PO" gives "po". A
// name without a dot, or ending in one, has no format.
std::optional<ExchangeFormat> FormatOfExtension(const std::string& path) {
    const std::string name = platform::FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = Lower(name.substr(dot + 1));
    // FormatFromName knows only "xliff", so the short extension is matched here and is not
    // accepted as a format name.
    if (extension == "xlf") return ExchangeFormat::Xliff;
    return FormatFromName(extension);
}

}  // namespace

std::optional<ExchangeFormat> FormatFromName(std::string_view name) {
    if (name == "po") return ExchangeFormat::Po;
    if (name == "pot") return ExchangeFormat::Pot;
    if (name == "xliff") return ExchangeFormat::Xliff;
    if (name == "csv") return ExchangeFormat::Csv;
    return std::nullopt;
}

ExchangeFormat ChooseExchangeFormat(const std::string& path, std::optional<ExchangeFormat> stated,
                                    ExchangeFormat otherwise) {
    if (stated) return *stated;
    return FormatOfExtension(path).value_or(otherwise);
}

bool HasExchangeExtension(const std::string& path) {
    return FormatOfExtension(path).has_value();
}

std::vector<std::string> EntryKeys(const EntryTable& table, FileKind kind) {
    // At least one element, so that the unused row 0 exists even for a table without rows.
    const int rows = std::max(table.RowCount(), 1);
    std::vector<std::string> keys(static_cast<std::size_t>(rows));
    if (kind != FileKind::Text) {
        for (int row = 1; row < rows; ++row) keys[static_cast<std::size_t>(row)] = std::to_string(row);
        return keys;
    }
    // How often each ID has come by.
    IdTable<int> seen(static_cast<std::size_t>(rows));
    for (int row = 1; row < rows; ++row) {
        const std::string_view text = table.Cell(kIdColumn, row);
        std::int32_t id = 0;
        ParseEntryId(text, id);
        // Repetitions are counted by the parsed number, while the key keeps the cell's own text.
        // Three rows with ID 7 get "7", "7#2" and "7#3"; the first stays bare.
        const int repetition = ++seen.Find(id);
        std::string& key = keys[static_cast<std::size_t>(row)];
        key = text;
        if (repetition > 1) key += "#" + std::to_string(repetition);
    }
    return keys;
}

std::string LanguageOfFileName(const std::string& path) {
    const std::string language = platform::FileNameLanguage(path);
    return language.empty() ? "und" : language;
}

ExchangeHeader MakeHeader(const Document& document, const platform::CodePage& codePage) {
    ExchangeHeader header;
    header.fileName = platform::FileNamePart(document.CurrentFileName());
    header.targetLanguage = LanguageOfFileName(document.CurrentFileName());
    // With no reference open, the sources are the document's own texts, so both languages are the
    // same.
    header.sourceLanguage = document.Reference() != nullptr ? LanguageOfFileName(document.Reference()->path)
                                                            : header.targetLanguage;
    header.carNames = document.CurrentKind() != FileKind::Text;
    header.codePageName = codePage.Name().toStdString();
    return header;
}

namespace {

// Writes a file of the format from the units `next` hands out (false when none are left),
// as every output is written (platform::WriteOutputFile).
template <typename NextUnits>
void WriteUnits(ExchangeFormat format, const ExchangeHeader& header, const std::string& path, NextUnits next,
                std::ostream* standardOutput) {
    platform::WriteOutputFile(
        path,
        [&](const std::string& file) {
            // The writer is made in here because it needs the path handed to this callback, and it
            // is destroyed before the callback returns.
            std::unique_ptr<UnitWriter> writer;
            switch (format) {
                case ExchangeFormat::Po:
                case ExchangeFormat::Pot: writer = MakePoWriter(header, format == ExchangeFormat::Pot, file); break;
                case ExchangeFormat::Xliff: writer = MakeXliffWriter(header, file); break;
                case ExchangeFormat::Csv: writer = MakeCsvWriter(file); break;
            }
            // Reused for every round, so `next` must replace its contents, not add to them.
            std::vector<ExchangeUnit> chunk;
            while (next(chunk)) writer->Write(chunk);
            // Runs even when there were no units, but not when a Write throws.
            writer->Finish();
        },
        standardOutput);
}

}  // namespace

void WriteExchangeFile(ExchangeFormat format, const ExchangeHeader& header, ExportUnits& units,
                       const std::string& path, std::ostream* standardOutput) {
    // Uses up `units`, which only moves forward: another export needs a new ExportUnits.
    WriteUnits(
        format, header, path, [&](std::vector<ExchangeUnit>& chunk) { return units.Next(chunk); }, standardOutput);
}

void WriteExchangeFile(ExchangeFormat format, const ExchangeHeader& header, const std::vector<ExchangeUnit>& units,
                       const std::string& path) {
    // Makes the whole list one chunk: the first call copies it, the second ends the loop.
    bool given = false;
    WriteUnits(format, header, path, [&](std::vector<ExchangeUnit>& chunk) {
        if (given) return false;
        chunk = units;
        given = true;
        return true;
    }, nullptr);
}

void ExportDocument(const Document& document, const platform::CodePage& codePage,
                    const platform::CodePage& referenceCodePage, ExchangeFormat format, const ExportOptions& options,
                    const std::string& path, std::ostream* standardOutput) {
    // Holds references to the document and both code pages, so they must outlive the write below.
    ExportUnits units(document, codePage, referenceCodePage, options);
    WriteExchangeFile(format, MakeHeader(document, codePage), units, path, standardOutput);
}

// An error can come after some units were visited, as with a short CSV record late in the file. A
// visitor that changes things at once must allow for that.
void ReadExchangeFile(ExchangeFormat format, const std::string& path, const UnitVisitor& visit) {
    switch (format) {
        case ExchangeFormat::Po:
        case ExchangeFormat::Pot: ReadPo(path, visit); break;
        case ExchangeFormat::Xliff: ReadXliff(ReadBytesFile(path), visit); break;
        case ExchangeFormat::Csv: ReadCsv(ReadBytesFile(path), visit); break;
    }
}

// All or nothing for the caller: if the reader throws, the units collected so far are dropped.
std::vector<ImportedUnit> ReadExchangeFile(ExchangeFormat format, const std::string& path) {
    std::vector<ImportedUnit> units;
    ReadExchangeFile(format, path, [&](ImportedUnit& unit) { units.push_back(std::move(unit)); });
    return units;
}

QByteArray ReadBytesFile(const std::string& path) {
    platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(path);
    // The array starts uninitialized, so the read below has to fill all of it.
    QByteArray bytes(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
    file.ReadAt(0, bytes.data(), static_cast<std::size_t>(bytes.size()));
    file.Close();
    return bytes;
}

}  // namespace vorla
