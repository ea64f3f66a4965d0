// TForm1's document commands: Open, Save, Reset all changes, closing, Find and replace,
// Undo and Redo, and the availability of every command and editing control.
#include <QAction>
#include <QActionGroup>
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
#include "ui/DialogService.h"
#include "ui/EntryTableModel.h"
#include "ui/GridColumns.h"
#include "ui/ProgressIndicator.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

namespace vorla {

namespace {
// How long a message stands in the status area.
constexpr int kStatusMessageMilliseconds = 5000;

using platform::LocalPath;
}  // namespace

QString TForm1::CurrentFileNameText() const {
    return platform::PathText(Doc.CurrentFileName());
}

bool TForm1::FindDialogShowing() const {
    return Form2 != nullptr && Form2->isVisible();
}

void TForm1::DocumentStateChanged() {
    MM12->setEnabled(Doc.Modified());
    MMUndo->setEnabled(Doc.CanUndo());
    MMRedo->setEnabled(Doc.CanRedo());
    const bool translating = Doc.IsLoaded() && Doc.Reference() != nullptr;
    MMOpenReference->setEnabled(Doc.IsLoaded());
    MMExport->setEnabled(Doc.IsLoaded());
    MMSaveAs->setEnabled(Doc.IsLoaded());
    MMImport->setEnabled(Doc.IsLoaded());
    MMCloseReference->setEnabled(Doc.Reference() != nullptr);
    MMNextUntranslated->setEnabled(translating);
    FilterItems->setEnabled(translating);
    model_->RefreshFilterAfterRowChanges();
    // Rows added or removed may bring a wider number or ID.
    if (Doc.IsLoaded() && Doc.Table().RowCount() != widthsRowCount_) ApplyColumnWidths();
    // Without a reference (closed, or gone with its document) every row shows again.
    if (model_->Filter() == RowFilter::All) MMFilterAll->setChecked(true);
    ShowStatusCounts();
}

void TForm1::MakeEditingUnavailable() {
    Doc.Table().SetEnabled(false);
    Edit1->setEnabled(false);
    for (QAction* command : {MM21, MM22, MM23, MM24, MM25}) command->setEnabled(false);
    GroupBox3->setEnabled(false);
    Edit3->setEnabled(false);
}

void TForm1::SetDeleteAvailability() {
    MM25->setEnabled(Doc.CurrentKind() == FileKind::Text && Doc.Table().RowCount() >= 3);
}

void TForm1::MakeEditingAvailableForKind() {
    GroupBox1->setEnabled(true);
    ShowFileCaption();
    Doc.Table().SetEnabled(true);
    Edit1->setEnabled(true);
    for (QAction* command : {MM21, MM22}) command->setEnabled(false);
    MM23->setEnabled(true);
    const bool text = Doc.CurrentKind() == FileKind::Text;
    GroupBox3->setEnabled(text);
    Edit3->setEnabled(text);
    MM24->setEnabled(text);
    SetDeleteAvailability();
}

void TForm1::ApplyColumnLayout() {
    ApplyColumnWidths();
    EntryTableModel* model = StringGrid1->Model();
    model->SetHeaderText(kNumberColumn, UiTexts.ColumnNoHeader);
    model->SetHeaderText(kIdColumn, ColumnsFor(Doc.CurrentKind(), 0).idHeader);
    model->SetHeaderText(kTextColumn, GridColumns::kTextHeader);
    Edit1->setMaxLength(Doc.CurrentKind() == FileKind::Text ? std::numeric_limits<int>::max() : kCarNameLength);
}

void TForm1::ApplyColumnWidths() {
    EntryTable& table = Doc.Table();
    // After a failed open the kind stays while the table has one column: no widths then.
    if (Doc.CurrentKind() == FileKind::None || table.ColCount() <= kTextColumn) return;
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
        if (table.ColWidth(column) != columns.widths[static_cast<std::size_t>(column)]) {
            table.SetColWidth(column, columns.widths[static_cast<std::size_t>(column)]);
        }
    }
    if (columns.referenceWidth > 0) StringGrid1->setColumnWidth(EntryTableModel::kReferenceColumn, columns.referenceWidth);
}

void TForm1::FocusEditorLineAtEnd() {
    Edit1->setFocus();
    Edit1->end(false);
}

bool TForm1::SaveQuestionNeeded() const {
    return Doc.Modified() || HasUnappliedEdit();
}

TForm1::SaveQuestionAnswer TForm1::AskSaveQuestion() {
    RadioGroup1Click();
    switch (dialogs_.ShowMessage(this, UiTexts.SavePromptText, UiTexts.SavePromptCaption, MessageIcon::Question,
                                 MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            // A pending edit is saved with the rest; a text that can't be stored, or a
            // failed save, keeps everything: the question ends as Cancel does.
            if (HasUnappliedEdit() && !ApplyEditorLine()) return SaveQuestionAnswer::Cancelled;
            return SaveDocument() ? SaveQuestionAnswer::Saved : SaveQuestionAnswer::Cancelled;
        case MessageAnswer::No: return SaveQuestionAnswer::NotSaved;
        default: return SaveQuestionAnswer::Cancelled;
    }
}

void TForm1::LoadSucceeded() {
    ApplyColumnLayout();
    // A reference of another kind has been closed; one of the same kind stays.
    ReferenceChanged();
    MakeEditingAvailableForKind();
    Doc.Table().SetCurrentRow(1);
    ShowInEditorLine(1);
}

QString TForm1::LeftBackupOf(const QString& path) const {
    const QString backup = platform::PathText(BackupPathFor(LocalPath(path)));
    const QFileInfo info(backup);
    return info.isFile() && !info.isSymLink() ? backup : QString();
}

void TForm1::LoadFailed(const QString& fileNamePart, const QString& backup) {
    // The document has cleared the table and the path already.
    InvalidFileName = fileNamePart;
    RadioGroup1Click();
    Edit1->clear();
    QString text = UiTexts.LoadErrorText;
    if (!backup.isEmpty()) {
        text += QLatin1Char('\n') + LanguageTextsShown().loadErrorBackupText.arg(FileNamePartOf(backup));
    }
    dialogs_.ShowMessage(this, text, UiTexts.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    Progress().Reset();
}

void TForm1::ToolButton1Click() {
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, OpenDialogRequest{OpenDialog1->Title, OpenDialog1->Filter, OpenDialog1->DefaultExt});
    if (chosen) OpenFile(*chosen);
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

    Edit1->clear();
    if (Form2 != nullptr) Form2->ClearSearchLine();
    Edit3->clear();
    GroupBox1->setEnabled(false);
    GroupBox1->setTitle(CurrentFileNameText());
    MakeEditingUnavailable();

    // Not trapped: a file that can't be opened for reading and writing goes to the
    // top-level error report, and the command ends here with the table cleared.
    const LoadOutcome outcome = fromBackup ? Doc.OpenFromBackup(LocalPath(path), LocalPath(backup), Progress())
                                           : Doc.Open(LocalPath(path), Progress());
    if (!outcome.loaded) {
        LoadFailed(FileNamePartOf(path), backup);
        return;
    }
    LoadSucceeded();
    AddRecentFile(path);
    FocusEditorLineAtEnd();
}

void TForm1::MMSaveAsClick() {
    const std::optional<ChosenExchangeFile> chosen = dialogs_.ChooseExchangeFile(
        this, {WithoutMnemonic(LanguageTextsShown().menuSaveAs), QtNameFilters(OpenDialog1->Filter), true});
    if (!chosen) return;
    if (HasUnappliedEdit() && !ApplyEditorLine()) return;
    const SaveOutcome outcome = Doc.SaveAs(LocalPath(chosen->path), Progress());
    if (!outcome.Saved()) {
        ReportSaveFailure(outcome);
        return;
    }
    for (QAction* command : {MM21, MM22}) command->setEnabled(false);
    ShowFileCaption();
    AddRecentFile(CurrentFileNameText());
}

void TForm1::ShowFileCaption() {
    if (!Doc.IsLoaded()) {
        GroupBox1->setToolTip(QString());
        return;
    }
    const QString path = CurrentFileNameText();
    const QString mark = Doc.IsReadOnly() ? QLatin1Char(' ') + LanguageTextsShown().readOnlyMark : QString();
    // A long path loses its middle, so that the file name stays in view.
    const QFontMetrics metrics(GroupBox1->font());
    const int room = GroupBox1->width() - 2 * metrics.averageCharWidth() - metrics.horizontalAdvance(mark);
    GroupBox1->setTitle(metrics.elidedText(path, Qt::ElideMiddle, room) + mark);
    GroupBox1->setToolTip(path + mark);
}

bool TForm1::SaveDocument() {
    // Another program's changes are not replaced without asking.
    if (Doc.ChangedOnDisk() &&
        dialogs_.ShowMessage(this, LanguageTextsShown().changedOnDiskText.arg(FileNamePartOf(CurrentFileNameText())),
                             UiTexts.SavePromptCaption, MessageIcon::Question,
                             MessageButtons::YesNoCancel) != MessageAnswer::Yes) {
        return false;
    }
    const SaveOutcome outcome = Doc.Save(Progress());
    if (outcome.Saved()) {
        for (QAction* command : {MM21, MM22}) command->setEnabled(false);
        ShowFileCaption();
        AddRecentFile(CurrentFileNameText());
        return true;
    }
    ReportSaveFailure(outcome);
    return false;
}

void TForm1::ReportSaveFailure(const SaveOutcome& outcome) {
    const LanguageTexts& texts = LanguageTextsShown();
    const QString reason = platform::SystemText(outcome.systemReason);
    QString text = UiTexts.SaveErrorText + QLatin1Char('\n') +
                   (outcome.lockedByOther ? texts.beingSavedText.arg(FileNamePartOf(CurrentFileNameText()))
                    : outcome.tooLarge    ? texts.tooLargeText
                    : outcome.writerRan   ? texts.writeFailedText.arg(reason)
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
    for (QAction* command : {MM21, MM22}) command->setEnabled(false);
    const QString fileNamePart = FileNamePartOf(CurrentFileNameText());
    const QString backup = LeftBackupOf(CurrentFileNameText());
    if (!Doc.Reset(Progress()).loaded) {
        // The document is closed: nothing of the file stays where a save could write it back.
        MakeEditingUnavailable();
        GroupBox1->setEnabled(false);
        LoadFailed(fileNamePart, backup);
        return;
    }
    SetDeleteAvailability();
    Doc.Table().SetCurrentRow(1);
    ShowInEditorLine(Doc.Table().CurrentRow());
}

void TForm1::MMUndoClick() {
    ShowChangedRow(Doc.Undo());
}

void TForm1::MMRedoClick() {
    ShowChangedRow(Doc.Redo());
}

void TForm1::ShowChangedRow(int row) {
    if (row < 1) return;
    SetDeleteAvailability();
    // Reset all changes is worth offering exactly when the table differs from the file.
    MM22->setEnabled(Doc.Modified());
    RevealRow(row);
    Doc.Table().SetCurrentRow(row);
    ShowInEditorLine(row);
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

void TForm1::GoToFoundRow(int row) {
    // The selection rule fills the editor line and, while the dialog shows, leaves the
    // focus there; the line is filled again for a match in the current row.
    RevealRow(row);
    Doc.Table().SetCurrentRow(row);
    ShowInEditorLine(row);
}

int TForm1::ReplaceAllTexts(const std::string& find, const std::string& replacement) {
    const int changed = Doc.ReplaceAll(find, replacement, codePage_->UpperCaseTable());
    RefreshEditorLine();
    return changed;
}

}  // namespace vorla
