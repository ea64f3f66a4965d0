#include "memory/MemoryFill.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <set>
#include <unordered_map>

#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Document.h"
#include "platform/CodePage.h"

namespace vorla::memory {

namespace {

// "pl" from "textdb_pl.def": two or three letters after the last '_' of the name's stem.
std::string LanguageOfName(const QString& fileName) {
    const QString stem = fileName.left(fileName.lastIndexOf(QLatin1Char('.')) < 0 ? fileName.size()
                                                                                     : fileName.lastIndexOf(QLatin1Char('.')));
    const qsizetype underscore = stem.lastIndexOf(QLatin1Char('_'));
    if (underscore < 0) return {};
    const QString language = stem.mid(underscore + 1);
    if (language.size() < 2 || language.size() > 3) return {};
    for (const QChar c : language) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))) {
            return {};
        }
    }
    return language.toLower().toStdString();
}

std::string Utf8(const platform::CodePage& codePage, std::string_view bytes) {
    return codePage.Decode(bytes).toUtf8().toStdString();
}

bool IsTranslated(EntryStatus status) {
    return status == EntryStatus::Translated || status == EntryStatus::Warning;
}

// The unit of one entry row, when it is translated and its reference has a text.
struct RowUnits {
    const Document& document;
    const UnitLanguages& languages;
    std::int64_t time;
    platform::CodePage codePage{document.CodePageNumber()};
    platform::CodePage referenceCodePage{document.Reference()->codePageNumber};
    std::string origin = QFileInfo(QString::fromStdString(document.CurrentFileName())).fileName().toStdString();

    void Add(int row, std::vector<MemoryUnit>& units) const {
        if (!IsTranslated(document.Translation().Status(row))) return;
        const std::string_view source = document.ReferenceText(row);
        const std::string_view target = document.Table().Cell(kTextColumn, row);
        MemoryUnit unit;
        unit.sourceLanguage = languages.source;
        unit.targetLanguage = languages.target;
        unit.source = Utf8(referenceCodePage, source);
        unit.target = Utf8(codePage, target);
        unit.origin = origin;
        unit.originKey = std::string(document.CurrentKind() == FileKind::Text
                                         ? document.Table().Cell(kIdColumn, row)
                                         : document.Table().Cell(kNumberColumn, row));
        unit.time = time;
        units.push_back(std::move(unit));
    }
};

}  // namespace

std::string LanguageOfFile(const std::string& path, FileKind kind) {
    const QFileInfo file(QString::fromStdString(path));
    if (kind == FileKind::Text) return LanguageOfName(file.fileName());
    const QStringList names =
        file.absoluteDir().entryList({QStringLiteral("textdb_*.def")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::set<std::string> languages;
    for (const QString& name : names) {
        const std::string language = LanguageOfName(name);
        if (!language.empty()) languages.insert(language);
    }
    return languages.size() == 1 ? *languages.begin() : std::string();
}

UnitLanguages LanguagesOf(const Document& document, const std::string& sourceOverride,
                          const std::string& targetOverride) {
    UnitLanguages languages;
    languages.target = !targetOverride.empty() ? targetOverride
                                               : LanguageOfFile(document.CurrentFileName(), document.CurrentKind());
    languages.source = !sourceOverride.empty() ? sourceOverride
                       : document.Reference() != nullptr
                           ? LanguageOfFile(document.Reference()->path, document.Reference()->kind)
                           : std::string();
    return languages;
}

std::vector<MemoryUnit> UnitsOfDocument(const Document& document, const UnitLanguages& languages,
                                        std::int64_t time) {
    std::vector<MemoryUnit> units;
    if (document.Reference() == nullptr || !document.IsLoaded()) return units;
    const RowUnits rows{document, languages, time};
    const int count = document.Table().RowCount();
    for (int row = 1; row < count; ++row) rows.Add(row, units);
    return units;
}

std::vector<MemoryUnit> UnitsOfImport(const Document& document, const std::vector<TextChange>& changes,
                                      const std::vector<NewEntry>& additions, const UnitLanguages& languages,
                                      std::int64_t time) {
    std::vector<MemoryUnit> units;
    if (document.Reference() == nullptr || !document.IsLoaded()) return units;
    const RowUnits rows{document, languages, time};
    for (const TextChange& change : changes) rows.Add(change.row, units);
    if (additions.empty()) return units;
    // Added entries stand last among those of their ID: find them from the end.
    std::unordered_map<std::int32_t, int> wanted;
    for (const NewEntry& entry : additions) ++wanted[entry.id];
    const EntryTable& table = document.Table();
    for (int row = table.RowCount() - 1; row >= 1 && !wanted.empty(); --row) {
        std::int32_t id = 0;
        if (!ParseEntryId(table.Cell(kIdColumn, row), id)) continue;
        const auto found = wanted.find(id);
        if (found == wanted.end()) continue;
        rows.Add(row, units);
        if (--found->second == 0) wanted.erase(found);
    }
    return units;
}

}  // namespace vorla::memory
