// vorla-strings spell: the words of a file's texts its language's dictionary does not know.
#include <optional>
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

int RunSpell(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    Document document;
    if (!LoadWithReference(options.positional[1], options, document, err)) return kExitInvalidFile;
    const std::string language = !options.language.empty()
                                     ? options.language
                                     : memory::LanguageOfFile(document.CurrentFileName(), document.CurrentKind());
    const std::optional<spelling::DictionaryFiles> dictionary =
        spelling::FindDictionary(language, spelling::DictionaryFolders(options.dictionaryFolder));
    if (!dictionary) {
        err << spelling::DescribeMissingDictionary(language) << '\n';
        return kExitNoDictionary;
    }
    spelling::SpellChecker checker(*dictionary,
                                 spelling::PersonalWordListPath(memory::UserDataFolder(), dictionary->language));
    const platform::CodePage codePage(document.CodePageNumber());
    const platform::CodePage referenceCodePage(options.referenceCodePage);
    const EntryTable& table = document.Table();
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
            out << (i > 0 ? ", " : "") << word.toStdString() << " ("
                << checker.Suggestions(word).join(QStringLiteral(" ")).toStdString() << ")";
        }
        out << '\n';
    }
    err << flagged << " entries with unknown words (" << dictionary->name << ")\n";
    return kExitSuccess;
}

}  // namespace vorla::cli
