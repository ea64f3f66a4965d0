// vorla-strings spell: the words of a file's texts its language's dictionary does not know.
#include <QHash>
#include <QStringList>

#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/TmCommands.h"
#include "cli/VorlaStrings.h"
#include "data/TableLayout.h"
#include "document/Document.h"
#include "memory/MemoryFill.h"
#include "spelling/SpellChecker.h"
#include "spelling/Spelling.h"
#include "memory/UserData.h"
#include "platform/CodePage.h"

namespace vorla::cli {

namespace {

// Suggestions take a tenth of a second or more a word: a file of many unknown words would
// keep the command busy for hours. They are looked for once a word, for this many different
// words; later words are listed without them.
constexpr int kSuggestedWords = 100;

}  // namespace

int RunSpell(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    Document document;
    if (!LoadWithReference(options.positional[1], options, document, err)) return kExitInvalidFile;
    const std::string language = !options.language.empty()
                                     ? options.language
                                     : memory::LanguageOfFile(document.CurrentFileName(), document.CurrentKind());
    const spelling::LoadedSpellChecker loaded =
        spelling::LoadSpellChecker(language, spelling::DictionaryFolders(options.dictionaryFolder),
                                   spelling::PersonalWordListPath(memory::UserDataFolder(), language));
    for (const spelling::DictionaryFiles& unreadable : loaded.unreadable) {
        err << spelling::DescribeUnreadableDictionary(unreadable) << '\n';
    }
    if (!loaded.checker) {
        if (loaded.unreadable.empty()) err << spelling::DescribeMissingDictionary(language) << '\n';
        return kExitNoDictionary;
    }
    spelling::SpellChecker& checker = *loaded.checker;
    const platform::CodePage codePage(document.CodePageNumber());
    const platform::CodePage referenceCodePage(document.Reference() != nullptr ? document.Reference()->codePageNumber
                                                                               : document.CodePageNumber());
    const EntryTable& table = document.Table();
    QHash<QString, QStringList> suggested;
    bool suggestionsLeftOut = false;
    int flagged = 0;
    for (int row = 1; row < table.RowCount(); ++row) {
        const QString text = codePage.Decode(table.Cell(kTextColumn, row));
        const QString reference = referenceCodePage.Decode(document.ReferenceText(row));
        const std::vector<spelling::WordRange> words = spelling::MisspelledWords(checker, text, reference);
        if (words.empty()) continue;
        ++flagged;
        out << row << '\t' << table.Cell(kIdColumn, row) << '\t';
        for (std::size_t i = 0; i < words.size(); ++i) {
            const QString word = text.mid(words[i].start, words[i].length);
            out << (i > 0 ? ", " : "") << word.toStdString();
            auto found = suggested.constFind(word);
            if (found == suggested.constEnd() && suggested.size() < kSuggestedWords) {
                found = suggested.insert(word, checker.Suggestions(word));
            }
            if (found == suggested.constEnd()) {
                suggestionsLeftOut = true;
                continue;
            }
            out << " (" << found->join(QStringLiteral(" ")).toStdString() << ")";
        }
        out << '\n';
    }
    err << flagged << " entries with unknown words (" << checker.Dictionary().name << ")\n";
    if (suggestionsLeftOut) err << "suggestions only for the first " << kSuggestedWords << " different unknown words\n";
    return kExitSuccess;
}

}  // namespace vorla::cli
