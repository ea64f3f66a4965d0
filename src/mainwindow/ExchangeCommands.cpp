// MainWindow's Export and Import: the open document to and from the files translation tools
// read (PO, XLIFF, CSV), through the same export and import flows as vorla-strings.
#include <QAction>
#include <QFile>
#include <QFileInfo>

#include "data/CarFiles.h"
#include "document/Checks.h"
#include "exchange/Exchange.h"
#include "exchange/ImportFlow.h"
#include "memory/MemoryFill.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SuggestionsPanel.h"

namespace vorla {

namespace {

// Ties an entry of the file dialog's type list to its format and default extension.
struct FileType {
    ExchangeFormat format;
    const char* extension;
};
// In the order of the dialog's file types; import reads no template.
constexpr FileType kExportTypes[] = {{ExchangeFormat::Po, "po"},
                                     {ExchangeFormat::Pot, "pot"},
                                     {ExchangeFormat::Xliff, "xlf"},
                                     {ExchangeFormat::Csv, "csv"}};
// Leaving out the template keeps these indexes in step with Filters called without it.
constexpr FileType kImportTypes[] = {{ExchangeFormat::Po, "po"}, {ExchangeFormat::Xliff, "xlf"}, {ExchangeFormat::Csv, "csv"}};

// A box names the first lines of a list; its details area holds them all.
constexpr qsizetype kLinesInBox = 10;
// Beyond these the details say how many more there are.
constexpr qsizetype kLinesInDetails = 1000;

// The dialog returns an index into this list, which is then used on kExportTypes or kImportTypes.
// A new type has to be added at the same place in both: CSV is index 3 with the template and 2
// without.
QStringList Filters(const LanguageTexts& texts, bool withTemplate) {
    QStringList filters{QStringLiteral("PO (*.po)")};
    if (withTemplate) filters << texts.poTemplateFilter;
    filters << QStringLiteral("XLIFF (*.xlf *.xliff)") << QStringLiteral("CSV (*.csv)");
    return filters;
}

// The first `most` lines, and how many more there are.
QString FirstLines(const QStringList& lines, qsizetype most, const QString& more, const QLocale& numbers) {
    // With 25 lines and a limit of 10, the result is ten lines and a last one in which `more` is
    // filled with 15.
    if (lines.size() <= most) return lines.join(QLatin1Char('\n'));
    return lines.first(most).join(QLatin1Char('\n')) + QLatin1Char('\n') +
           more.arg(numbers.toString(static_cast<long long>(lines.size() - most)));
}

// The list carries only some keys by name, while count covers them all: with count 12 and five
// names, the text ends by saying that 7 more follow.
QString KeysText(const KeyList& keys, const LanguageTexts& texts, const QLocale& numbers) {
    QStringList named;
    for (const std::string& key : keys.first) named << QString::fromStdString(key);
    QString text = named.join(QStringLiteral(", "));
    const int more = keys.count - static_cast<int>(keys.first.size());
    if (more > 0) text += QLatin1Char(' ') + texts.moreKeys.arg(numbers.toString(more));
    return text;
}

QString WarningsText(unsigned warnings, const LanguageTexts& texts) {
    const QString names[] = {texts.warningPlaceholders, texts.warningTags, texts.warningBlanks,
                             texts.warningLineBreaks};
    // A name's place in the array is its bit number, so the constants must keep these values.
    // Warnings of 6, for example, give the tags and blanks texts.
    static_assert(kPlaceholdersDiffer == 1 && kTagsDiffer == 2 && kBlanksDiffer == 4 && kLineBreaksDiffer == 8);
    QStringList words;
    for (unsigned bit = 0; bit < std::size(names); ++bit) {
        if ((warnings & (1u << bit)) != 0) words << names[bit];
    }
    return words.join(QStringLiteral("; "));
}

// A car name that is too long is shown with its size in bytes and the limit; any other refusal
// shows the offending character and its code point, since the character alone may be invisible or
// hard to tell apart.
QString RefusalLine(const ImportRefusal& refusal, const LanguageTexts& texts) {
    const QString key = QString::fromStdString(refusal.key);
    if (refusal.kind == ImportRefusal::Kind::CarNameTooLong) {
        return texts.importCarNameTooLong.arg(key).arg(refusal.bytes).arg(kCarNameLength);
    }
    return key + QStringLiteral(": \"") + refusal.character + QStringLiteral("\" (") + CodePointName(refusal.character) +
           QLatin1Char(')');
}

}  // namespace

void MainWindow::exportFile() {
    const LanguageTexts& texts = languageTextsShown();
    // Beside the document, under its name with the first file type's extension (textdb_pl.po).
    const QString suggested = QFileInfo(currentFileNameText()).completeBaseName() + QLatin1Char('.') +
                              QString::fromLatin1(kExportTypes[0].extension);
    const std::optional<ChosenExchangeFile> chosen = dialogs_.ChooseExchangeFile(
        this, {WithoutMnemonic(texts.menuExport), Filters(texts, true), true, dialogFolder(), suggested});
    // Empty when the user cancels the dialog.
    if (!chosen) return;
    // The clamp keeps the index inside the table if the dialog reports none or one too high: -1
    // becomes 0. Its upper bound has to follow the table's size.
    const FileType type = kExportTypes[std::clamp(chosen->filterIndex, 0, 3)];
    // A name typed without an extension gets the file type's.
    std::string path = platform::LocalPath(chosen->path);
    // Done before the format is chosen, so that ChooseExchangeFormat and the export both see the
    // final path.
    if (!HasExchangeExtension(path)) path += std::string(".") + type.extension;
    try {
        // The path and the chosen file type both go into the choice of format. A failure arrives
        // as an exception and ends in a message box.
        ExportDocument(document_, *codePage_, *referenceCodePage_, ChooseExchangeFormat(path, std::nullopt, type.format), {},
                       path);
    } catch (const std::exception& error) {
        dialogs_.ShowMessage(this, texts.exportFailedText.arg(platform::SystemText(error.what())),
                             texts_.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    }
}

void MainWindow::importFile() {
    const LanguageTexts& texts = languageTextsShown();
    const std::optional<ChosenExchangeFile> chosen =
        dialogs_.ChooseExchangeFile(this, {WithoutMnemonic(texts.menuImport), Filters(texts, false), false, dialogFolder(), QString()});
    if (!chosen) return;
    const FileType type = kImportTypes[std::clamp(chosen->filterIndex, 0, 2)];
    const QString name = FileNamePartOf(chosen->path);
    const std::string path = platform::LocalPath(chosen->path);
    const QLocale numbers(texts.numberLocale);
    auto refuse = [&](const QString& text) {
        dialogs_.ShowMessage(this, text, texts_.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    };
    const ExchangeFormat format = ChooseExchangeFormat(path, std::nullopt, type.format);
    PreparedImport prepared = PrepareImport(document_, *codePage_, {path, format, false});
    // A catalogue another tool made carries no keys of ours: its sources may find the entries.
    QString unmatched;
    if (prepared.result == PreparedImport::Result::Ready && prepared.MatchedNothing()) {
        if (document_.Reference() == nullptr) {
            unmatched = texts.importNeedsReference.arg(WithoutMnemonic(texts.menuFile) + QStringLiteral(" \u2192 ") +
                                                       WithoutMnemonic(texts.menuOpenReference));
        } else if (dialogs_.ShowMessage(this, texts.importBySourceQuestion.arg(numbers.toString(prepared.notInFile), name),
                                        texts.importCaption, MessageIcon::Question,
                                        MessageButtons::YesNo) == MessageAnswer::Yes) {
            prepared = PrepareImport(document_, *codePage_, {path, format, false, false, FuzzyUnits::Skip, ImportMatch::Source});
        }
    }
    switch (prepared.result) {
        case PreparedImport::Result::Ready: break;
        case PreparedImport::Result::CannotRead:
            return refuse(name + texts.loadErrorSuffix + QLatin1Char('\n') + platform::SystemText(prepared.reason));
        case PreparedImport::Result::InvalidFile:
            return refuse(texts.importInvalidText.arg(name).arg(prepared.line).arg(QString::fromStdString(prepared.reason)));
        case PreparedImport::Result::Refused: {
            QStringList lines;
            bool unencodable = false;
            for (const ImportRefusal& refusal : prepared.refusals) {
                lines << RefusalLine(refusal, texts);
                unencodable = unencodable || refusal.kind == ImportRefusal::Kind::Unencodable;
            }
            const QString shown = FirstLines(lines, kLinesInBox, texts.moreLines, numbers);
            const QString text = unencodable ? texts.importUnencodableText.arg(codePage_->Name(), shown)
                                             : texts.importRefusedText.arg(shown);
            return dialogs_.ShowDetails(this, text, lines.join(QLatin1Char('\n')), texts_.LoadErrorCaption,
                                        MessageIcon::Error);
        }
    }
    // Typed text is a step of its own before the import's.
    if (showRefusal(session_.ApplyTyped())) return;
    // One step of the history; the file is untouched until Save.
    ApplyImport(document_, prepared);
    session_.DocumentChanged();
    // The translations brought in go into the memory too (the document keeps them anyway).
    if (document_.Reference() != nullptr) {
        const memory::UnitLanguages languages = memory::LanguagesOf(document_);
        if (!languages.source.empty() && !languages.target.empty()) {
            suggestions_->fill(memory::UnitsOfImport(document_, prepared.changes, prepared.additions, languages,
                                             memory::CurrentUnitTime()));
        }
    }
    QString text = texts.importSummary.arg(numbers.toString(prepared.changed), numbers.toString(prepared.unchanged),
                                           numbers.toString(prepared.skipped), numbers.toString(prepared.notInFile));
    if (!unmatched.isEmpty()) text += QLatin1Char('\n') + unmatched;
    QStringList details;
    if (prepared.skippedKeys.count > 0) details << texts.importSkippedKeys.arg(KeysText(prepared.skippedKeys, texts, numbers));
    if (prepared.unknownKeys.count > 0) details << texts.importUnknownKeys.arg(KeysText(prepared.unknownKeys, texts, numbers));
    if (!prepared.warnings.empty()) {
        text += QLatin1Char('\n') + texts.importWarningCount.arg(numbers.toString(static_cast<long long>(prepared.warnings.size())));
        QStringList warnings;
        for (const ImportWarning& warning : prepared.warnings) {
            if (warnings.size() == kLinesInDetails) break;
            warnings << QString::fromStdString(warning.key) + QStringLiteral(": ") + WarningsText(warning.warnings, texts);
        }
        const auto more = static_cast<long long>(prepared.warnings.size()) - kLinesInDetails;
        if (more > 0) warnings << texts.moreKeys.arg(numbers.toString(more));
        details << warnings;
    }
    if (details.isEmpty()) {
        dialogs_.ShowMessage(this, text, texts.importCaption, MessageIcon::Information, MessageButtons::Ok);
    } else {
        dialogs_.ShowDetails(this, text, details.join(QLatin1Char('\n')), texts.importCaption, MessageIcon::Information);
    }
}

}  // namespace vorla
