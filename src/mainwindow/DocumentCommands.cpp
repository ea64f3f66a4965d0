// TForm1's document commands: Open, Save, Reset all changes, closing, Find and replace,
// Undo and Redo, and the availability of every command and editing control.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QStatusBar>

#include <QFontMetrics>

#include <algorithm>
#include <limits>

#include "data/CarFiles.h"
#include "data/SaveWithBackup.h"
#include "data/TableLayout.h"
#include "document/TextSearch.h"
#include "find/Unit2.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/GridColumns.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"
#include "mainwindow/WindowMemory.h"

namespace vorla {

namespace {
using platform::LocalPath;
}  // namespace

QString TForm1::CurrentFileNameText() const {
    return platform::PathText(Doc.CurrentFileName());
}

bool TForm1::FindDialogShowing() const {
    return Form2 != nullptr && Form2->isVisible();
}

void TForm1::SessionChanged() {
    const CommandAvailability can = Session.Availability();
    MM12->setEnabled(can.save);
    MM21->setEnabled(can.apply);
    MM22->setEnabled(can.resetAll);
    MM23->setEnabled(can.findReplace);
    MM24->setEnabled(can.adding);
    MM25->setEnabled(can.deleteString);
    MMUndo->setEnabled(can.undo);
    MMRedo->setEnabled(can.redo);
    MMOpenReference->setEnabled(can.openReference);
    MMCloseReference->setEnabled(can.closeReference);
    for (QAction* command : {MMSaveAs, MMExport, MMImport}) command->setEnabled(can.exchange);
    MMNextUntranslated->setEnabled(can.nextUntranslated);
    MMCopyReference->setEnabled(can.copyReference);
    MMAddMissing->setEnabled(can.addMissing);
    MMSearchBar->setEnabled(can.editing);
    FilterItems->setEnabled(can.nextUntranslated);
    StringGrid1->setEnabled(can.editing);
    Edit1->setEnabled(can.editing);
    GroupBox3->setEnabled(can.adding);
    Edit3->setEnabled(can.adding);

    // Rows added or removed are numbered anew: the search is made again.
    if (Searching() && model_->RowsChangedWhileFiltered()) ApplySearch();
    model_->RefreshFilterAfterRowChanges();
    // Rows added or removed may bring a wider number or ID.
    if (Doc.IsLoaded() && Doc.Table().RowCount() != widthsRowCount_) ApplyColumnWidths();
    // Without a reference (closed, or gone with its document) every row shows again.
    if (model_->Filter() == RowFilter::All) MMFilterAll->setChecked(true);
    const QString line = QString::fromStdString(Session.LineText());
    if (Edit1->text() != line) Edit1->setText(line);
    if (StringGrid1->CurrentTableRow() != Session.CurrentRow()) {
        RevealRow(Session.CurrentRow());
        StringGrid1->ShowCurrentRow(Session.CurrentRow());
    }
    ShowRowInfo();
    ShowStatusCounts();
    FollowCurrentEntry();
}

void TForm1::ApplyColumnLayout() {
    ApplyColumnWidths();
    EntryTableModel* model = StringGrid1->Model();
    model->SetHeaderText(kNumberColumn, UiTexts.ColumnNoHeader);
    model->SetHeaderText(kIdColumn, ColumnsFor(Doc.CurrentKind(), 0).idHeader);
    model->SetHeaderText(kTextColumn, GridColumns::kTextHeader);
    Edit1->setMaxLength(Doc.CurrentKind() == FileKind::Text ? std::numeric_limits<int>::max()
                                                            : static_cast<int>(kCarNameBytes));
}

void TForm1::ApplyColumnWidths() {
    const EntryTable& table = Doc.Table();
    // No file (also after a failed open, whose kind stays): nothing to show.
    if (!Doc.IsLoaded() || table.ColCount() <= kTextColumn) {
        for (int column = 0; column < model_->columnCount(); ++column) StringGrid1->SetColumnWidth(column, 0);
        return;
    }
    widthsRowCount_ = table.RowCount();
    // The number and ID columns as wide as their widest values.
    const QFontMetrics metrics(StringGrid1->font());
    const int padding = 2 * metrics.averageCharWidth();
    const std::size_t widestId = Doc.CurrentKind() == FileKind::Text ? LongestCell(table, kIdColumn) : 0;
    const int numberDigits = static_cast<int>(std::to_string(table.RowCount() - 1).size());
    const ColumnNeeds needs{metrics.horizontalAdvance(QString(numberDigits, QLatin1Char('9'))) + padding,
                            widestId > 0 ? metrics.horizontalAdvance(QString(static_cast<qsizetype>(widestId),
                                                                             QLatin1Char('9'))) + padding
                                         : 0};
    const GridColumns columns = ColumnsFor(Doc.CurrentKind(), StringGrid1->width(), needs, Doc.Reference() != nullptr);
    for (int column = 0; column <= kTextColumn; ++column) {
        StringGrid1->SetColumnWidth(column, columns.widths[static_cast<std::size_t>(column)]);
    }
    StringGrid1->SetColumnWidth(EntryTableModel::kReferenceColumn, columns.referenceWidth);
}

void TForm1::FocusEditorLineAtEnd() {
    Edit1->setFocus();
    Edit1->end(false);
}


QString TForm1::SavePromptText() const {
    const LanguageTexts& texts = LanguageTextsShown();
    return texts.savePromptPrefix + FileNamePartOf(CurrentFileNameText()) + texts.savePromptSuffix;
}

QString TForm1::LoadErrorText() const {
    return InvalidFileName + LanguageTextsShown().loadErrorSuffix;
}

TForm1::SaveQuestionAnswer TForm1::AskSaveQuestion() {
    switch (dialogs_.ShowMessage(this, SavePromptText(), UiTexts.SavePromptCaption, MessageIcon::Question,
                                 MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            // A text that can't be stored, or a failed save, keeps everything: the question
            // ends as Cancel does.
            return SaveDocument() ? SaveQuestionAnswer::Saved : SaveQuestionAnswer::Cancelled;
        case MessageAnswer::No: return SaveQuestionAnswer::NotSaved;
        default: return SaveQuestionAnswer::Cancelled;
    }
}

void TForm1::LoadSucceeded() {
    ApplyColumnLayout();
    // A reference of another kind has been closed; one of the same kind stays.
    ReferenceChanged();
    GroupBox1->setEnabled(true);
    ShowFileCaption();
    // The dictionary follows the file's language; one chosen holds for its file.
    if (Doc.CurrentFileName() != memory_->dictionaryChoiceFile) memory_->dictionaryChoice.clear();
    BuildDictionaryMenu();
    ChooseSpellingChecker();
}

QString TForm1::LeftBackupOf(const QString& path) const {
    const std::optional<std::string> backup = LeftBackupBeside(LocalPath(path));
    return backup ? platform::PathText(*backup) : QString();
}

void TForm1::LoadFailed(const QString& fileNamePart, const QString& backup) {
    // The document has cleared the table and the path already.
    InvalidFileName = fileNamePart;
    GroupBox1->setTitle(LanguageTextsShown().fileGroupCaption);
    ShowFileCaption();
    QString text = LoadErrorText();
    if (!backup.isEmpty()) {
        text += QLatin1Char('\n') + LanguageTextsShown().loadErrorBackupText.arg(FileNamePartOf(backup));
    }
    dialogs_.ShowMessage(this, text, UiTexts.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    Progress().Reset();
}

void TForm1::ToolButton1Click() {
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, OpenDialogRequest{OpenDialog1->Title, OpenDialog1->Filter, OpenDialog1->DefaultExt, DialogFolder()});
    if (!chosen) return;
    NoteDialogFolder(*chosen);
    OpenFile(*chosen);
}

void TForm1::OpenFile(const QString& path) {
    if (SaveQuestionNeeded() && AskSaveQuestion() == SaveQuestionAnswer::Cancelled) return;
    // A backup beside the file is what a save that did not finish left: it may hold the only
    // complete copy.
    const QString backup = LeftBackupOf(path);
    bool fromBackup = false;
    if (!backup.isEmpty()) {
        const MessageAnswer answer =
            dialogs_.ShowMessage(this, LanguageTextsShown().backupFoundText.arg(FileNamePartOf(backup)),
                                 UiTexts.SavePromptCaption, MessageIcon::Question, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel) return;
        fromBackup = answer == MessageAnswer::Yes;
    }

    if (Form2 != nullptr) Form2->ClearSearchLine();
    Edit3->clear();
    HideSearchBar();
    // A file opened before comes back as it was left: its code pages and its reference. The
    // reference open now goes first, so the new document is not paired with it in vain.
    const std::optional<RememberedFile> remembered = fileMemory_.Find(path);
    if (remembered && Doc.Reference() != nullptr) {
        Doc.CloseReference();
        ReferenceChanged();
    }
    GroupBox1->setEnabled(false);
    GroupBox1->setTitle(CurrentFileNameText());

    // Not trapped: a file that can't be opened for reading and writing goes to the
    // top-level error report, and the command ends here with the table cleared.
    const LoadOutcome outcome =
        Session.Open(LocalPath(path), Progress(), fromBackup ? LocalPath(backup) : std::string());
    if (!outcome.loaded) {
        LoadFailed(FileNamePartOf(path), backup);
        return;
    }
    LoadSucceeded();
    if (remembered) RestoreRemembered(*remembered);
    RememberDocument();
    AddRecentFile(path);
    FocusEditorLineAtEnd();
}

void TForm1::MMSaveAsClick() {
    // The document's folder and name, to be changed for the new one.
    const std::optional<ChosenExchangeFile> chosen =
        dialogs_.ChooseExchangeFile(this, {WithoutMnemonic(LanguageTextsShown().menuSaveAs), QtNameFilters(OpenDialog1->Filter),
                                           true, DialogFolder(), FileNamePartOf(CurrentFileNameText())});
    if (!chosen) return;
    NoteDialogFolder(chosen->path);
    const SessionSaveResult result = Session.SaveAs(LocalPath(chosen->path), Progress());
    if (ShowRefusal(result.refusal)) return;
    if (!result.outcome.Saved()) {
        ReportSaveFailure(result.outcome);
        return;
    }
    ShowFileCaption();
    RememberDocument();
    AddRecentFile(CurrentFileNameText());
    FillMemoryAfterSave();
    // Another name may be another language.
    BuildDictionaryMenu();
    ChooseSpellingChecker();
}

void TForm1::ShowFileCaption() {
    if (!Doc.IsLoaded()) {
        GroupBox1->setToolTip(QString());
        return;
    }
    // With the system's separators: a path from the file dialog has '/' on Windows too.
    const QString path = QDir::toNativeSeparators(CurrentFileNameText());
    const QString mark = Doc.IsReadOnly() ? QLatin1Char(' ') + LanguageTextsShown().readOnlyMark : QString();
    // A long path loses its middle, so that the file name stays in view.
    const QFontMetrics metrics(GroupBox1->font());
    const int room = GroupBox1->width() - 2 * metrics.averageCharWidth() - metrics.horizontalAdvance(mark);
    GroupBox1->setTitle(metrics.elidedText(path, Qt::ElideMiddle, room) + mark);
    GroupBox1->setToolTip(path + mark);
}

bool TForm1::SaveDocument() {
    const LanguageTexts& texts = LanguageTextsShown();
    const QString fileName = FileNamePartOf(CurrentFileNameText());
    // Another program's changes are not replaced without asking.
    if (Doc.ChangedOnDisk() &&
        dialogs_.ShowMessage(this, texts.changedOnDiskText.arg(fileName), UiTexts.SavePromptCaption,
                             MessageIcon::Question, MessageButtons::YesNoCancelNoDefault) != MessageAnswer::Yes) {
        return false;
    }
    // Nor is a write protection taken away.
    const bool protectedFile = Doc.WriteProtected();
    if (protectedFile && dialogs_.ShowMessage(this, texts.writeProtectedText.arg(fileName), UiTexts.SavePromptCaption,
                                              MessageIcon::Question, MessageButtons::YesNoNoDefault) != MessageAnswer::Yes) {
        return false;
    }
    const SessionSaveResult result = Session.Save(Progress(), protectedFile);
    if (ShowRefusal(result.refusal)) return false;
    if (result.outcome.Saved()) {
        ShowFileCaption();
        AddRecentFile(CurrentFileNameText());
        // The file first, the memory after: a memory that can't be used costs no translation.
        FillMemoryAfterSave();
        return true;
    }
    ReportSaveFailure(result.outcome);
    return false;
}

void TForm1::ReportSaveFailure(const SaveOutcome& outcome) {
    const LanguageTexts& texts = LanguageTextsShown();
    const QString reason = platform::SystemText(outcome.systemReason);
    QString text = UiTexts.SaveErrorText + QLatin1Char('\n') +
                   (outcome.lockedByOther   ? texts.beingSavedText.arg(FileNamePartOf(CurrentFileNameText()))
                    : outcome.tooLarge      ? texts.tooLargeText
                    : outcome.fileUntouched ? texts.fileUntouchedText.arg(reason)
                    : outcome.writerRan     ? texts.writeFailedText.arg(reason)
                                            : texts.backupFailedText.arg(reason));
    if (outcome.result == SaveOutcome::Result::RestoreFailed) {
        text += QStringLiteral("\n\n") + texts.restoreFailedPrefix + platform::PathText(outcome.backupPath) +
                texts.restoreFailedSuffix;
    }
    dialogs_.ShowMessage(this, text, UiTexts.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    Progress().Reset();
}

void TForm1::ToolButton2Click() {
    SaveDocument();
}

void TForm1::Button2Click() {
    const QString fileNamePart = FileNamePartOf(CurrentFileNameText());
    const QString backup = LeftBackupOf(CurrentFileNameText());
    if (!Session.ResetAllChanges(Progress()).loaded) {
        // The document is closed: nothing of the file stays where a save could write it back.
        GroupBox1->setEnabled(false);
        LoadFailed(fileNamePart, backup);
    }
}

void TForm1::MMUndoClick() {
    Session.Undo();
    FocusEditorLineAtEnd();
}

void TForm1::MMRedoClick() {
    Session.Redo();
    FocusEditorLineAtEnd();
}

void TForm1::FormClose(bool& closeWindow) {
    if (!isEnabled()) {
        // The find-and-replace dialog is showing: the main window takes no input.
        closeWindow = false;
        return;
    }
    if (!SaveQuestionNeeded()) return;
    // Open until the answer is known: an error that escapes the save keeps the window.
    closeWindow = false;
    closeWindow = AskSaveQuestion() != SaveQuestionAnswer::Cancelled;
}

void TForm1::ToolButton5Click() {
    if (Form2 == nullptr) return;
    setEnabled(false);
    Form2->show();
    // The keyboard goes to the dialog, whose search line has the focus now.
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::FindDialogClosed() {
    setEnabled(true);
    activateWindow();
    FocusEditorLineAtEnd();
}

void TForm1::ShowNotFound(const QString& search) {
    StatusBar1->showMessage(LanguageTextsShown().notFoundText.arg(search), kStatusMessageMilliseconds);
}

void TForm1::MMFindNextClick() {
    // Nothing searched for yet: the dialog asks what.
    if (Form2 != nullptr && !Form2->FindAgain(true)) ToolButton5Click();
}

void TForm1::MMFindPreviousClick() {
    if (Form2 != nullptr && !Form2->FindAgain(false)) ToolButton5Click();
}

bool TForm1::GoToFoundRow(int row, QWidget* parent) {
    // The line is filled again also for a match in the current row; while the dialog shows,
    // the focus stays there.
    RevealRow(row);
    return MoveToRow(row, parent);
}

std::optional<int> TForm1::ReplaceAllTexts(const std::string& find, const std::string& replacement, QWidget* parent) {
    const ReplaceResult result = Session.ReplaceAll(find, replacement, codePage_->UpperCaseTable());
    if (ShowRefusal(result.refusal, parent)) return std::nullopt;
    return result.changed;
}

}  // namespace vorla
