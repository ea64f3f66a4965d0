#include "memory/MemoryFill.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Document.h"
#include "platform/CodePage.h"
#include "platform/FileNameLanguage.h"

namespace vorla::memory {

namespace {

// "pl" from "textdb_pl.def"; empty without a language.
std::string LanguageOfName(const QString& fileName) {
    return platform::FileNameLanguage(fileName.toStdString());
}

// A code page's bytes as UTF-8, straight from a table of each byte's UTF-8 form.
class Utf8Converter {
public:
    explicit Utf8Converter(int codePageNumber) {
        const platform::CodePage codePage(codePageNumber);
        for (int byte = 0; byte < 256; ++byte) {
            const QByteArray utf8 = QString(codePage.ToUnicode(static_cast<unsigned char>(byte))).toUtf8();
            Form& form = forms_[static_cast<std::size_t>(byte)];
            // One UTF-16 unit takes at most three bytes in UTF-8, which is what a form has room
            // for.
            form.size = static_cast<unsigned char>(std::min<qsizetype>(utf8.size(), 3));
            std::copy_n(utf8.constData(), form.size, form.bytes);
            // One byte below 0x80 that maps to something else turns off the plain copy in Convert
            // for the whole code page.
            if (byte < 0x80 && (form.size != 1 || form.bytes[0] != static_cast<char>(byte))) asciiAsItself_ = false;
        }
    }
    // Into `text`, whose buffer is reused.
    void Convert(std::string_view bytes, std::string& text) const {
        // Plain ASCII, the most common text, is UTF-8 as it stands.
        if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }) &&
            asciiAsItself_) {
            text.assign(bytes);
            return;
        }
        // The exact size is summed first, so the text is resized once and filled through a bare
        // pointer: an ASCII byte followed by one with a two-byte form gives 3.
        std::size_t size = 0;
        for (const char byte : bytes) size += forms_[static_cast<unsigned char>(byte)].size;
        text.resize(size);
        char* out = text.data();
        for (const char byte : bytes) {
            const Form& form = forms_[static_cast<unsigned char>(byte)];
            out[0] = form.bytes[0];
            if (form.size > 1) {
                out[1] = form.bytes[1];
                if (form.size > 2) out[2] = form.bytes[2];
            }
            out += form.size;
        }
    }

private:
    struct Form {
        char bytes[3] = {};
        unsigned char size = 0;
    };
    std::array<Form, 256> forms_;
    bool asciiAsItself_ = true;
};

bool IsTranslated(EntryStatus status) {
    return status == EntryStatus::Translated || status == EntryStatus::Warning;
}

// The unit of one entry row, when it is translated and its reference has a text.
struct RowUnits {
    const Document& document;
    const UnitLanguages& languages;
    std::int64_t time;
    Utf8Converter codePage{document.CodePageNumber()};
    Utf8Converter referenceCodePage{document.Reference()->codePageNumber};
    std::string origin = DocumentOrigin(document);

    // Fills in `unit` from `row` when it is translated.
    bool Make(int row, MemoryUnit& unit) const {
        if (!IsTranslated(document.Translation().Status(row))) return false;
        unit.sourceLanguage = languages.source;
        unit.targetLanguage = languages.target;
        referenceCodePage.Convert(document.ReferenceText(row), unit.source);
        codePage.Convert(document.Table().Cell(kTextColumn, row), unit.target);
        unit.origin = origin;
        unit.originKey = EntryKeyText(document, row);
        unit.time = time;
        unit.replacesOwn = true;
        return true;
    }
    void Add(int row, std::vector<MemoryUnit>& units) const {
        MemoryUnit unit;
        if (Make(row, unit)) units.push_back(std::move(unit));
    }
};

}  // namespace

std::string DocumentOrigin(const Document& document) {
    return QFileInfo(QString::fromStdString(document.CurrentFileName())).absoluteFilePath().toStdString();
}

std::string EntryKeyText(const Document& document, int row) {
    return KeyText(document.Translation().KeyOf(document.Table(), document.CurrentKind(), row));
}

std::optional<MemoryUnit> UnitOfRow(const Document& document, const UnitLanguages& languages, int row,
                                    std::int64_t time) {
    if (document.Reference() == nullptr || !document.IsLoaded() || row < 1 || row >= document.Table().RowCount()) {
        return std::nullopt;
    }
    MemoryUnit unit;
    if (!RowUnits{document, languages, time}.Make(row, unit)) return std::nullopt;
    return unit;
}

std::string LanguageOfFile(const std::string& path, FileKind kind) {
    const QFileInfo file(QString::fromStdString(path));
    if (kind == FileKind::Text) return LanguageOfName(file.fileName());
    const QStringList names =
        file.absoluteDir().entryList({QStringLiteral("textdb_*.def")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // A set, so several files of one language count once: "textdb_pl.def" with "textdb_PL.def"
    // gives "pl", while "pl" with "de" leaves two and the result is empty. Names without a
    // language don't count.
    std::set<std::string> languages;
    for (const QString& name : names) {
        const std::string language = LanguageOfName(name);
        if (!language.empty()) languages.insert(language);
    }
    return languages.size() == 1 ? *languages.begin() : std::string();
}

UnitLanguages LanguagesOf(const Document& document, const std::string& sourceOverride,
                          const std::string& targetOverride) {
    // Each side is settled on its own: giving only the target still takes the source from the
    // reference's name.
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

AddResult FillFromDocument(TranslationMemory& memory, const Document& document, const UnitLanguages& languages,
                           std::int64_t time) {
    if (document.Reference() == nullptr || !document.IsLoaded()) return {};
    const RowUnits rows{document, languages, time};
    const int count = document.Table().RowCount();
    // Lives outside the lambda, so each call resumes where the last one stopped. It must be
    // advanced before returning true, or the same row would be delivered again without end.
    int row = 1;
    return memory.Add([&](MemoryUnit& unit) {
        for (; row < count; ++row) {
            if (rows.Make(row, unit)) {
                ++row;
                return true;
            }
        }
        return false;
    });
}

std::vector<MemoryUnit> UnitsOfImport(const Document& document, const std::vector<TextChange>& changes,
                                      const std::vector<NewEntry>& additions, const UnitLanguages& languages,
                                      std::int64_t time) {
    std::vector<MemoryUnit> units;
    if (document.Reference() == nullptr || !document.IsLoaded()) return units;
    const RowUnits rows{document, languages, time};
    // The row numbers must fit the table as it stands now, after the import.
    for (const TextChange& change : changes) rows.Add(change.row, units);
    if (additions.empty()) return units;
    // Added entries stand last among those of their ID: find them from the end.
    std::unordered_map<std::int32_t, int> wanted;
    // Counts how many rows to take per ID: two additions with ID 7 make the scan take the last two
    // rows with that ID and leave earlier ones alone.
    for (const NewEntry& entry : additions) ++wanted[entry.id];
    const EntryTable& table = document.Table();
    for (int row = table.RowCount() - 1; row >= 1 && !wanted.empty(); --row) {
        std::int32_t id = 0;
        if (!ParseEntryId(table.Cell(kIdColumn, row), id)) continue;
        const auto found = wanted.find(id);
        if (found == wanted.end()) continue;
        rows.Add(row, units);
        // Counted down even when the row gave no unit for want of a translation; otherwise an
        // older row with the same ID would be taken in its place. Once no ID is wanted, the scan
        // ends early.
        if (--found->second == 0) wanted.erase(found);
    }
    return units;
}

}  // namespace vorla::memory
