// TForm1's commands for translating against a reference file: opening and closing it,
// the next untranslated entry, the filter, the code pages, and what the window shows of
// the current row and of the statuses.
#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include "data/CarFiles.h"
#include "data/TableLayout.h"
#include "platform/CodePage.h"
#include "platform/SystemLanguage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"

namespace vorla {

void TForm1::MMOpenReferenceClick() {
    // The reference's own folder, else the document's.
    const QString folder = Doc.Reference() != nullptr
                               ? QFileInfo(platform::PathText(Doc.Reference()->path)).absolutePath()
                               : DialogFolder();
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, OpenDialogRequest{WithoutMnemonic(LanguageTextsShown().menuOpenReference), OpenDialog1->Filter,
                                OpenDialog1->DefaultExt, folder});
    if (!chosen) return;
    if (OpenReferenceFile(*chosen, false)) RememberDocument();
}

bool TForm1::OpenReferenceFile(const QString& path, bool quiet) {
    const LanguageTexts& texts = LanguageTextsShown();
    const ReferenceOutcome outcome = Doc.OpenReference(platform::LocalPath(path), Progress());
    const QString name = FileNamePartOf(path);
    QString failure;
    switch (outcome.result) {
        case ReferenceOutcome::Result::Opened:
            // Shown in the reference's code page chosen in the window.
            Doc.SetReferenceCodePageNumber(referenceCodePage_->Number());
            ReferenceChanged();
            return true;
        case ReferenceOutcome::Result::OtherKind:
            failure = texts.otherKindText.arg(name, QString::fromLatin1(FileKindName(outcome.kind).data()),
                                              QString::fromLatin1(FileKindName(Doc.CurrentKind()).data()));
            break;
        case ReferenceOutcome::Result::NotLoaded:
            failure = name + texts.loadErrorSuffix + QLatin1Char('\n') + platform::SystemText(outcome.reason);
            break;
    }
    if (quiet) {
        StatusBar1->showMessage(failure.section(QLatin1Char('\n'), 0, 0), kStatusMessageMilliseconds);
    } else {
        dialogs_.ShowMessage(this, failure, UiTexts.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    }
    Progress().Reset();
    return false;
}

void TForm1::MMCloseReferenceClick() {
    Doc.CloseReference();
    ReferenceChanged();
    RememberDocument();
}

void TForm1::MMCopyReferenceClick() {
    if (!Session.CopyReferenceText()) return;
    // Typing replaces it; Enter applies it and moves on.
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm1::MMAddMissingClick() {
    int added = 0;
    if (ShowRefusal(Session.AddMissingEntries(added)) || added == 0) return;
    const LanguageTexts& texts = LanguageTextsShown();
    dialogs_.ShowMessage(this,
                         added == 1 ? texts.addMissingOne : texts.addMissingMany.arg(QLocale(texts.numberLocale).toString(added)),
                         WithoutMnemonic(texts.menuAddMissing), MessageIcon::Information, MessageButtons::Ok);
    FocusEditorLineAtEnd();
}

void TForm1::ReferenceChanged() {
    const bool reference = Doc.Reference() != nullptr && Doc.IsLoaded();
    if (!reference) MMFilterAll->setChecked(true);
    model_->ReferenceChanged();
    EditReference->setVisible(reference);
    FormResize();
    // The reference's texts are searched too, or no more.
    if (Searching()) ApplySearch();
    Session.DocumentChanged();
}

void TForm1::MMNextUntranslatedClick() {
    if (ShowRefusal(Session.GoToNextUntranslated())) return;
    // Typing replaces the text.
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm1::RevealRow(int row) {
    if (model_->ModelRow(row) >= 0) return;
    // Neither the filter nor the search hides it any more; the search bar's text goes
    // without searching again.
    if (Searching()) {
        const QSignalBlocker quiet(EditSearch);
        EditSearch->clear();
        model_->SetSearchRows(std::nullopt);
    }
    MMFilterAll->setChecked(true);
    model_->SetFilter(RowFilter::All);
}

int TForm1::NearestShownRow(int row) {
    if (model_->ModelRow(row) >= 0) return row;
    if (const int after = ShownRowAfter(row, 1); after > 0) return after;
    if (const int before = ShownRowAfter(row, -1); before > 0) return before;
    RevealRow(row);
    return row;
}

void TForm1::FilterClick(RowFilter filter) {
    // Typed text first, while its row is surely in view.
    if (ShowRefusal(Session.ApplyTyped())) {
        QAction* shown = MMFilterAll;
        switch (model_->Filter()) {
            case RowFilter::All: break;
            case RowFilter::Untranslated: shown = MMFilterUntranslated; break;
            case RowFilter::WithWarnings: shown = MMFilterWarnings; break;
            case RowFilter::Spelling: shown = MMFilterSpelling; break;
        }
        shown->setChecked(true);
        return;
    }
    model_->SetFilter(filter);
    // The current row stays when it is shown; else the first row shown becomes current.
    if (model_->ModelRow(Session.CurrentRow()) < 0 && model_->rowCount() > 0) MoveToRow(model_->TableRow(0));
    StringGrid1->ShowCurrentRow(Session.CurrentRow());
    FocusEditorLineAtEnd();
}

int TForm1::ShownRowAfter(int row, int direction) const {
    return model_->ShownRowAfter(row, direction);
}

const platform::CodePage& TForm1::CodePageOf(int number) {
    if (number == codePage_->Number()) return *codePage_;
    if (number == referenceCodePage_->Number()) return *referenceCodePage_;
    std::unique_ptr<platform::CodePage>& made = codePages_[number];
    if (!made) made = std::make_unique<platform::CodePage>(number);
    return *made;
}

void TForm1::BuildCodePageMenu() {
    MMCodePage = new QMenu(this);
    MMCodePage->setObjectName(QStringLiteral("MMCodePage"));
    MMReferenceCodePage = new QMenu(MMCodePage);
    MMReferenceCodePage->setObjectName(QStringLiteral("MMReferenceCodePage"));
    CodePageItems = new QActionGroup(this);
    ReferenceCodePageItems = new QActionGroup(this);
    for (int number = platform::kFirstWindowsCodePage; number <= platform::kLastWindowsCodePage; ++number) {
        const QString name = QStringLiteral("windows-%1").arg(number);
        for (QActionGroup* group : {CodePageItems, ReferenceCodePageItems}) {
            auto* item = new QAction(name, group);
            item->setObjectName((group == CodePageItems ? QStringLiteral("CodePage") : QStringLiteral("ReferenceCodePage")) +
                                QString::number(number));
            item->setCheckable(true);
            item->setChecked(number == codePage_->Number());
            item->setData(number);
            connect(item, &QAction::triggered, this, [this, group, number] {
                Guarded([this, group, number] {
                    if (group == CodePageItems) {
                        CodePageClick(number);
                    } else {
                        ReferenceCodePageClick(number);
                    }
                });
            });
        }
    }
    MMCodePage->addActions(CodePageItems->actions());
    MMCodePage->addSeparator();
    MMCodePage->addMenu(MMReferenceCodePage);
    MMReferenceCodePage->addActions(ReferenceCodePageItems->actions());
}

void TForm1::CodePageClick(int number) {
    // Typed text is stored in the code page it was typed for.
    if (ShowRefusal(Session.ApplyTyped())) {
        CodePageItems->actions().at(codePage_->Number() - platform::kFirstWindowsCodePage)->setChecked(true);
        return;
    }
    SetDocumentCodePage(number);
    RememberDocument();
}

void TForm1::SetDocumentCodePage(int number) {
    CodePageItems->actions().at(number - platform::kFirstWindowsCodePage)->setChecked(true);
    if (number == codePage_->Number() && number == Doc.CodePageNumber()) return;
    // The bytes stay; only what they show as, and what typed text becomes, changes.
    codePage_ = &CodePageOf(number);
    codec_.SetCodePage(*codePage_);
    Doc.SetCodePageNumber(number);
    model_->SetCodePages(codePage_, referenceCodePage_);
    rowSearch_.Forget();
    if (Searching()) ApplySearch();
    Session.SetCodec(codec_);
}

void TForm1::ReferenceCodePageClick(int number) {
    SetReferenceCodePage(number);
    RememberDocument();
}

void TForm1::SetReferenceCodePage(int number) {
    ReferenceCodePageItems->actions().at(number - platform::kFirstWindowsCodePage)->setChecked(true);
    if (number == referenceCodePage_->Number()) return;
    referenceCodePage_ = &CodePageOf(number);
    referenceCodec_.SetCodePage(*referenceCodePage_);
    Doc.SetReferenceCodePageNumber(number);
    model_->SetCodePages(codePage_, referenceCodePage_);
    rowSearch_.Forget();
    if (Searching()) ApplySearch();
    ShowRowInfo();
}

void TForm1::ShowRowInfo() {
    const LanguageTexts& texts = LanguageTextsShown();
    const int row = Session.CurrentRow();
    const bool entry = Doc.IsLoaded() && row >= 1;
    const bool reference = entry && Doc.Reference() != nullptr;
    EditReference->setText(reference ? ShownText(*referenceCodePage_, Doc.ReferenceText(row)) : QString());
    EditReference->setCursorPosition(0);
    LabelRowInfo->setText(reference ? model_->WarningText(row) : QString());
    const bool carName = reference && Doc.CurrentKind() != FileKind::Text;
    // Characters the code page cannot hold count as the one byte they would be refused as.
    LabelBytes->setText(carName ? texts.bytesText.arg(codePage_->Encode(Edit1->text()).size()).arg(kCarNameBytes)
                                : QString());
}

void TForm1::ShowStatusCounts() {
    const TranslationState& translation = Doc.Translation();
    if (translation.Empty()) {
        LabelStatusCounts->clear();
        LabelProgress->clear();
        return;
    }
    const LanguageTexts& texts = LanguageTextsShown();
    const QLocale numbers(texts.numberLocale);
    const StatusCounts& counts = translation.Counts();
    LabelProgress->setText(
        QStringList{texts.translatedShare.arg(counts.TranslatedPercent()),
                    counts.wordsUntranslated == 1 ? texts.wordUntranslated
                                                  : texts.wordsUntranslated.arg(numbers.toString(counts.wordsUntranslated)),
                    counts.missing == 1 ? texts.missingEntry : texts.missingEntries.arg(numbers.toString(counts.missing))}
            .join(QStringLiteral(", ")));
    QString shown = texts.statusCounts.arg(numbers.toString(counts.entries), numbers.toString(counts.untranslated),
                                           numbers.toString(counts.warnings), numbers.toString(counts.notInReference));
    // Spelling counts while a dictionary checks the rows.
    if (!SpellingLanguage().empty()) {
        shown += QStringLiteral(", ") + texts.memory.spellingCount.arg(numbers.toString(Doc.Spelling().MisspelledCount()));
    }
    LabelStatusCounts->setText(shown);
}

}  // namespace vorla
