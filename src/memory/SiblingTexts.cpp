/*
 * Finds the text databases of other languages that lie beside a document and hands out their texts
 * for one of its entries. The constructor only lists file names; TextsFor opens each file through
 * Load at the first request that gets as far as the files, then answers from the kept table and
 * its index of IDs. The language taken from a file's path picks the code page its bytes are
 * decoded with. TextsFor changes siblings_ and failures_ without a lock, so calls on one object
 * must not overlap.
 */
#include "memory/SiblingTexts.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <map>

#include "data/FileAccess.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "memory/MemoryFill.h"
#include "platform/CodePage.h"

namespace vorla::memory {

// Codes are matched exactly, so "PL" or "pl-PL" gets the fallback, not 1250.
int CodePageOfLanguage(const std::string& language, int fallback) {
    static const std::map<std::string, int> kCodePages = {
        {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250},
        {"ru", 1251}, {"uk", 1251}, {"bg", 1251}, {"sr", 1251}, {"be", 1251},
        {"en", 1252}, {"de", 1252}, {"fr", 1252}, {"es", 1252}, {"it", 1252}, {"nl", 1252}, {"pt", 1252},
        {"da", 1252}, {"sv", 1252}, {"no", 1252}, {"nb", 1252}, {"fi", 1252},
        {"el", 1253}, {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"et", 1257}, {"lv", 1257}, {"lt", 1257},
        {"vi", 1258},
    };
    const auto found = kCodePages.find(language);
    return found != kCodePages.end() ? found->second : fallback;
}

// A listed file and, once Load has run, its contents. `loaded` means that a read was tried,
// `failed` that it did not succeed.
struct SiblingTexts::Sibling {
    std::string path;
    std::string language;
    bool loaded = false;
    bool failed = false;
    EntryTable table;
    // Rows stand in ascending order, so element n is the (n+1)-th entry with that ID; TextsFor
    // relies on this.
    std::unordered_map<std::int32_t, std::vector<int>> rowsOfId;
};

// Any kind but Text leaves the list empty, and TextsFor then returns at once.
SiblingTexts::SiblingTexts(const std::string& documentPath, const std::string& referencePath, FileKind kind) {
    if (kind != FileKind::Text) return;
    const QFileInfo document(QString::fromStdString(documentPath));
    const QFileInfo reference(QString::fromStdString(referencePath));
    const QDir folder = document.absoluteDir();
    for (const QString& name :
         folder.entryList({QStringLiteral("textdb_*.def")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QFileInfo file(folder.filePath(name));
        // An empty referencePath means there is no reference, so it is not compared.
        if (file == document || (!referencePath.empty() && file == reference)) continue;
        const std::string language = LanguageOfFile(file.filePath().toStdString(), FileKind::Text);
        // Without a language there is nothing to choose a code page by or to label the text with.
        if (language.empty()) continue;
        auto sibling = std::make_unique<Sibling>();
        sibling->path = file.filePath().toStdString();
        sibling->language = language;
        siblings_.push_back(std::move(sibling));
    }
}

// Defined here because destroying the unique_ptrs needs the complete Sibling, which the header
// only declares.
SiblingTexts::~SiblingTexts() = default;

std::vector<std::string> SiblingTexts::Files() const {
    std::vector<std::string> files;
    for (const auto& sibling : siblings_) files.push_back(sibling->path);
    return files;
}

// Set before the attempt, `loaded` keeps a bad file from being read again, and its failure from
// being listed again, at each request.
void SiblingTexts::Load(Sibling& sibling) {
    sibling.loaded = true;
    try {
        const ProbedFile probed = DetectFileKind(sibling.path, platform::FileAccess::ReadOnly);
        // The constructor went by the name alone; throwing here sends a file of another kind down
        // the same path as a read error.
        if (probed.kind != FileKind::Text) {
            throw std::runtime_error("not a text database");
        }
        NullProgress progress;
        CarRecordSizes unused;
        LoadFileOfKind(probed.kind, sibling.path, probed.size, sibling.table, progress, unused,
                       platform::FileAccess::ReadOnly);
        for (int row = 1; row < sibling.table.RowCount(); ++row) {
            std::int32_t id = 0;
            if (ParseEntryId(sibling.table.Cell(kIdColumn, row), id)) sibling.rowsOfId[id].push_back(row);
        }
    } catch (const std::exception& error) {
        // The index may be partly filled by now; this flag makes TextsFor pass over it.
        sibling.failed = true;
        failures_.push_back(sibling.path + ": " + error.what());
    }
}

std::vector<SiblingText> SiblingTexts::TextsFor(const EntryTable& document, int row) {
    std::vector<SiblingText> texts;
    if (siblings_.empty() || row < 1 || row >= document.RowCount()) return texts;
    const std::string_view idText = document.Cell(kIdColumn, row);
    std::int32_t id = 0;
    if (!ParseEntryId(idText, id)) return texts;
    // The how-many-th entry of its ID this row is.
    std::size_t repetition = 0;
    // With IDs 5, 7, 5 in rows 1 to 3, row 3 gets repetition 1 and so takes the second row listed
    // for ID 5 in each sibling.
    for (int earlier = 1; earlier < row; ++earlier) {
        if (document.Cell(kIdColumn, earlier) == idText) ++repetition;
    }
    for (const auto& sibling : siblings_) {
        // Load has to come before the test of `failed`, which it sets.
        if (!sibling->loaded) Load(*sibling);
        if (sibling->failed) continue;
        const auto found = sibling->rowsOfId.find(id);
        // A sibling with fewer repetitions of the ID is left out rather than giving the text of a
        // different repetition.
        if (found == sibling->rowsOfId.end() || repetition >= found->second.size()) continue;
        SiblingText text;
        text.language = sibling->language;
        text.path = sibling->path;
        text.codePageNumber = CodePageOfLanguage(sibling->language, 1252);
        text.bytes = std::string(sibling->table.Cell(kTextColumn, found->second[repetition]));
        text.text = platform::CodePage(text.codePageNumber).Decode(text.bytes);
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace vorla::memory
