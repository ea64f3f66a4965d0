// TForm1's Export and Import: the open document to and from the files translation tools
// read (PO, XLIFF, CSV).
#include <QAction>
#include <QFile>
#include <QFileInfo>

#include "exchange/Exchange.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "mainwindow/Unit1.h"

namespace vorla {

namespace {

struct FileType {
    ExchangeFormat format;
    const char* extension;
};
// In the order of the dialog's file types; import reads no template.
constexpr FileType kExportTypes[] = {{ExchangeFormat::Po, "po"},
                                     {ExchangeFormat::Pot, "pot"},
                                     {ExchangeFormat::Xliff, "xlf"},
                                     {ExchangeFormat::Csv, "csv"}};
constexpr FileType kImportTypes[] = {{ExchangeFormat::Po, "po"}, {ExchangeFormat::Xliff, "xlf"}, {ExchangeFormat::Csv, "csv"}};

QStringList Filters(const LanguageTexts& texts, bool withTemplate) {
    QStringList filters{QStringLiteral("PO (*.po)")};
    if (withTemplate) filters << texts.poTemplateFilter;
    filters << QStringLiteral("XLIFF (*.xlf *.xliff)") << QStringLiteral("CSV (*.csv)");
    return filters;
}


}  // namespace

void TForm1::MMExportClick() {
    const LanguageTexts& texts = LanguageTextsShown();
    // Beside the document, under its name with the first file type's extension (textdb_pl.po).
    const QString suggested = QFileInfo(CurrentFileNameText()).completeBaseName() + QLatin1Char('.') +
                              QString::fromLatin1(kExportTypes[0].extension);
    const std::optional<ChosenExchangeFile> chosen = dialogs_.ChooseExchangeFile(
        this, {WithoutMnemonic(texts.menuExport), Filters(texts, true), true, DialogFolder(), suggested});
    if (!chosen) return;
    const FileType type = kExportTypes[std::clamp(chosen->filterIndex, 0, 3)];
    // A name typed without an extension gets the file type's.
    std::string path = QFile::encodeName(chosen->path).toStdString();
    if (!FormatFromPath(path)) path += std::string(".") + type.extension;
    try {
        WriteExchangeFile(type.format, MakeHeader(Doc), MakeUnits(Doc, *codePage_, *referenceCodePage_), path);
    } catch (const std::exception& error) {
        dialogs_.ShowMessage(this, texts.exportFailedText.arg(QString::fromLocal8Bit(error.what())),
                             UiTexts.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    }
}

void TForm1::MMImportClick() {
    const LanguageTexts& texts = LanguageTextsShown();
    const std::optional<ChosenExchangeFile> chosen =
        dialogs_.ChooseExchangeFile(this, {WithoutMnemonic(texts.menuImport), Filters(texts, false), false, DialogFolder(), QString()});
    if (!chosen) return;
    const FileType type = kImportTypes[std::clamp(chosen->filterIndex, 0, 2)];
    const QString name = FileNamePartOf(chosen->path);
    auto refuse = [&](const QString& text) {
        dialogs_.ShowMessage(this, text, UiTexts.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    };
    std::vector<ImportedUnit> units;
    try {
        units = ReadExchangeFile(type.format, QFile::encodeName(chosen->path).toStdString());
    } catch (const ExchangeFileError& error) {
        return refuse(texts.importInvalidText.arg(name).arg(error.Line()).arg(QString::fromStdString(error.Message())));
    } catch (const std::exception& error) {
        return refuse(name + texts.loadErrorSuffix + QLatin1Char('\n') + QString::fromLocal8Bit(error.what()));
    }
    const ImportPlan plan = PlanImport(Doc, units, *codePage_, false);
    if (!plan.unencodable.empty()) {
        QStringList lines;
        for (const std::string& line : plan.unencodable) lines << QString::fromStdString(line);
        return refuse(texts.importUnencodableText.arg(codePage_->Name(), lines.join(QLatin1Char('\n'))));
    }
    // Typed text is a step of its own before the import's.
    if (ShowRefusal(Session.ApplyTyped())) return;
    try {
        // One step of the history; the file is untouched until Save.
        Doc.Import(plan.changes, plan.additions);
    } catch (const TextRefused& refused) {
        ShowRefusal(refused.Refusal());
        return;
    }
    Session.DocumentChanged();
    const QLocale numbers(texts.numberLocale);
    dialogs_.ShowMessage(this,
                         texts.importSummary.arg(numbers.toString(plan.changed), numbers.toString(plan.unchanged),
                                                 numbers.toString(plan.skipped), numbers.toString(plan.notInFile)),
                         texts.importCaption, MessageIcon::Information, MessageButtons::Ok);
}

}  // namespace vorla
