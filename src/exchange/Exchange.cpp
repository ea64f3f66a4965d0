#include "exchange/Exchange.h"

#include <cstdlib>

#include <unordered_map>

#include "data/IdTable.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/ExchangeText.h"
#include "platform/CodePage.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::optional<ExchangeFormat> FormatFromName(std::string_view name) {
    if (name == "po") return ExchangeFormat::Po;
    if (name == "pot") return ExchangeFormat::Pot;
    if (name == "xliff") return ExchangeFormat::Xliff;
    if (name == "csv") return ExchangeFormat::Csv;
    return std::nullopt;
}

std::optional<ExchangeFormat> FormatFromPath(const std::string& path) {
    const std::string name = platform::FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = Lower(name.substr(dot + 1));
    if (extension == "xlf") return ExchangeFormat::Xliff;
    return FormatFromName(extension);
}

std::vector<std::string> EntryKeys(const EntryTable& table, FileKind kind) {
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
        const int repetition = ++seen.Find(id);
        std::string& key = keys[static_cast<std::size_t>(row)];
        key = text;
        if (repetition > 1) key += "#" + std::to_string(repetition);
    }
    return keys;
}

std::string LanguageOfFileName(const std::string& path) {
    const std::string name = platform::FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    const std::size_t underscore = stem.rfind('_');
    if (underscore == std::string::npos) return "und";
    const std::string language = stem.substr(underscore + 1);
    if (language.size() < 2 || language.size() > 3) return "und";
    for (const char c : language) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return "und";
    }
    return Lower(language);
}

std::vector<ExchangeUnit> MakeUnits(const Document& document, const platform::CodePage& codePage,
                                    const platform::CodePage& referenceCodePage) {
    const EntryTable& table = document.Table();
    const std::vector<std::string> keys = EntryKeys(table, document.CurrentKind());
    const ReferenceFile* reference = document.Reference();
    std::vector<ExchangeUnit> units;
    units.reserve(static_cast<std::size_t>(table.RowCount()));
    std::vector<bool> paired(reference != nullptr ? static_cast<std::size_t>(reference->table.RowCount()) : 0, false);
    for (int row = 1; row < table.RowCount(); ++row) {
        ExchangeUnit unit;
        unit.key = keys[static_cast<std::size_t>(row)];
        unit.number = row;
        unit.target = ToExchangeText(table.Cell(kTextColumn, row), codePage);
        const int partner = document.Translation().Partner(row);
        if (reference != nullptr && partner > 0) {
            unit.source = ToExchangeText(reference->table.Cell(kTextColumn, partner), referenceCodePage);
            paired[static_cast<std::size_t>(partner)] = true;
        } else {
            unit.source = unit.target;
            unit.notInReference = reference != nullptr;
        }
        units.push_back(std::move(unit));
    }
    if (reference == nullptr) return units;
    // What the reference has and the document lacks, for a translator to fill in.
    const std::vector<std::string> referenceKeys = EntryKeys(reference->table, reference->kind);
    for (int row = 1; row < reference->table.RowCount(); ++row) {
        if (paired[static_cast<std::size_t>(row)]) continue;
        ExchangeUnit unit;
        unit.key = referenceKeys[static_cast<std::size_t>(row)];
        unit.source = ToExchangeText(reference->table.Cell(kTextColumn, row), referenceCodePage);
        units.push_back(std::move(unit));
    }
    return units;
}

ExchangeHeader MakeHeader(const Document& document) {
    ExchangeHeader header;
    header.fileName = platform::FileNamePart(document.CurrentFileName());
    header.targetLanguage = LanguageOfFileName(document.CurrentFileName());
    header.sourceLanguage = document.Reference() != nullptr ? LanguageOfFileName(document.Reference()->path)
                                                            : header.targetLanguage;
    header.carNames = document.CurrentKind() != FileKind::Text;
    return header;
}

void WriteExchangeFile(ExchangeFormat format, const ExchangeHeader& header, const std::vector<ExchangeUnit>& units,
                       const std::string& path) {
    const std::string temporary = platform::CreateTemporaryFileBeside(path);
    try {
        switch (format) {
            case ExchangeFormat::Po:
            case ExchangeFormat::Pot: WritePo(header, units, format == ExchangeFormat::Pot, temporary); break;
            case ExchangeFormat::Xliff: WriteBytesFile(temporary, WriteXliff(header, units)); break;
            case ExchangeFormat::Csv: WriteBytesFile(temporary, WriteCsv(units)); break;
        }
        platform::FileFailure failure;
        if (!platform::MoveFileExA(temporary, path, platform::MOVEFILE_REPLACE_EXISTING, &failure)) {
            throw platform::IoError("Cannot replace", path, failure.systemReason);
        }
    } catch (...) {
        platform::DeleteFileA(temporary);
        throw;
    }
}

std::vector<ImportedUnit> ReadExchangeFile(ExchangeFormat format, const std::string& path) {
    switch (format) {
        case ExchangeFormat::Po:
        case ExchangeFormat::Pot: return ReadPo(path);
        case ExchangeFormat::Xliff: return ReadXliff(ReadBytesFile(path));
        case ExchangeFormat::Csv: return ReadCsv(ReadBytesFile(path));
    }
    return {};
}

ImportPlan PlanImport(const Document& document, const std::vector<ImportedUnit>& units,
                      const platform::CodePage& codePage, bool addMissing) {
    const EntryTable& table = document.Table();
    const std::vector<std::string> keys = EntryKeys(table, document.CurrentKind());
    // Units mostly come in the table's order; the index is built only for those that don't.
    std::unordered_map<std::string_view, int> rows;
    int expected = 1;
    auto rowOf = [&](const std::string& key) {
        if (expected < table.RowCount() && keys[static_cast<std::size_t>(expected)] == key) return expected++;
        if (rows.empty()) {
            rows.reserve(keys.size());
            for (int row = 1; row < table.RowCount(); ++row) rows.emplace(keys[static_cast<std::size_t>(row)], row);
        }
        const auto found = rows.find(key);
        if (found == rows.end()) return 0;
        expected = found->second + 1;
        return found->second;
    };

    ImportPlan plan;
    for (const ImportedUnit& unit : units) {
        const int row = rowOf(unit.key);
        std::int32_t newId = 0;
        const bool addable = row == 0 && addMissing && document.CurrentKind() == FileKind::Text &&
                             ParseEntryId(unit.key.substr(0, unit.key.find('#')), newId);
        if (row == 0 && !addable) {
            ++plan.notInFile;
            continue;
        }
        if (unit.skipped) {
            ++plan.skipped;
            continue;
        }
        QStringList missing;
        std::optional<std::string> bytes = FromExchangeText(unit.target, codePage, &missing);
        if (!bytes) {
            for (const QString& character : missing) {
                const QString code =
                    QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
                plan.unencodable.push_back(unit.key + ": \"" + character.toStdString() + "\" (U+" + code.toStdString() +
                                           ") is not in " + codePage.Name().toStdString());
            }
            continue;
        }
        if (addable) {
            plan.additions.push_back({newId, std::move(*bytes)});
            ++plan.changed;
        } else if (table.Cell(kTextColumn, row) == *bytes) {
            ++plan.unchanged;
        } else {
            plan.changes.push_back({row, std::move(*bytes)});
            ++plan.changed;
        }
    }
    return plan;
}

}  // namespace vorla
