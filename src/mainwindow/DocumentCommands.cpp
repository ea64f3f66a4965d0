// MainWindow's document commands: Open, Save, Reset all changes, closing, Find and replace,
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
#include "findreplace/FindReplaceDialog.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "widgets/PlainText.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/GridColumns.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/GrowingTextLine.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SpellingController.h"
#include "mainwindow/SuggestionsPanel.h"

namespace vorla {

namespace {
using platform::LocalPath;
}  // namespace

QString MainWindow::currentFileNameText() const {
    return platform::PathText(document_.CurrentFileName());
}

bool MainWindow::findDialogShowing() const {
    return findDialog_ != nullptr && findDialog_->isVisible();
}

void MainWindow::sessionChanged() {
    showAvailability(session_.Availability());
    showSessionRows();
    // What the window shows of the current row follows it. Filled anew, the line forgets
    // its typing: its undo would take back what is now a step of the document.
    const QString line = QString::fromStdString(session_.LineText());
    if (editorLine_->text() != line || session_.LineFills() != lineFillsShown_) editorLine_->setText(line);
    lineFillsShown_ = session_.LineFills();
    if (grid_->CurrentTableRow() != session_.CurrentRow()) {
        revealRow(session_.CurrentRow());
        grid_->ShowCurrentRow(session_.CurrentRow());
    }
    showRowInfo();
    showStatusCounts();
    followCurrentEntry();
}

void MainWindow::showAvailability(const CommandAvailability& can) {
    saveAction_->setEnabled(can.save);
    applyAction_->setEnabled(can.apply);
    resetAction_->setEnabled(can.resetAll);
    findReplaceAction_->setEnabled(can.findReplace);
    addEntryAction_->setEnabled(can.adding);
    deleteEntryAction_->setEnabled(can.deleteString);
    undoAction_->setEnabled(can.undo);
    redoAction_->setEnabled(can.redo);
    openReferenceAction_->setEnabled(can.openReference);
    closeReferenceAction_->setEnabled(can.closeReference);
    for (QAction* command : {saveAsAction_, exportAction_, importAction_}) command->setEnabled(can.exchange);
    nextUntranslatedAction_->setEnabled(can.nextUntranslated);
    copyReferenceAction_->setEnabled(can.copyReference);
    markDecisionAction_->setEnabled(can.markDecision);
    ignoreWarningsAction_->setEnabled(can.dismissWarnings);
    ignoreWarningsAction_->setChecked(session_.WarningsDismissed());
    pretranslateAction_->setEnabled(can.pretranslate && !suggestions_->pretranslating());
    addTermAction_->setEnabled(can.addTerm);
    qualityAction_->setEnabled(can.qualityOverview);
    importGlossaryAction_->setEnabled(can.glossaryFiles);
    exportGlossaryAction_->setEnabled(can.glossaryFiles);
    addMissingAction_->setEnabled(can.addMissing);
    searchBarAction_->setEnabled(can.editing);
    filterActions_->setEnabled(can.nextUntranslated);
    grid_->setEnabled(can.editing);
    editorLine_->setEnabled(can.editing);
    addBox_->setEnabled(can.adding);
    addLine_->setEnabled(can.adding);
}

void MainWindow::showSessionRows() {
    // Rows added or removed are numbered anew: the search is made again.
    if (searching() && model_->RowsChangedWhileFiltered()) applySearch();
    model_->RefreshFilterAfterRowChanges();
    // Rows added or removed may bring a wider number or ID.
    if (document_.IsLoaded() && document_.Table().RowCount() != widthsRowCount_) applyColumnWidths();
    // Without a reference (closed, or gone with its document) every row shows again.
    if (model_->Filter() == RowFilter::All) filterAllAction_->setChecked(true);
}

void MainWindow::applyColumnLayout() {
    applyColumnWidths();
    EntryTableModel* model = grid_->Model();
    model->SetHeaderText(kNumberColumn, texts_.ColumnNoHeader);
    model->SetHeaderText(kIdColumn, ColumnsFor(document_.CurrentKind(), 0).idHeader);
    model->SetHeaderText(kTextColumn, GridColumns::kTextHeader);
    editorLine_->setMaxLength(document_.CurrentKind() == FileKind::Text ? std::numeric_limits<int>::max()
                                                            : static_cast<int>(kCarNameBytes));
}

void MainWindow::applyColumnWidths() {
    const EntryTable& table = document_.Table();
    // No file (also after a failed open, whose kind stays): nothing to show.
    if (!document_.IsLoaded() || table.ColCount() <= kTextColumn) {
        for (int column = 0; column < model_->columnCount(); ++column) grid_->SetColumnWidth(column, 0);
        return;
    }
    widthsRowCount_ = table.RowCount();
    // The number and ID columns as wide as their widest values.
    const QFontMetrics metrics(grid_->font());
    const int padding = 2 * metrics.averageCharWidth();
    const std::size_t widestId = document_.CurrentKind() == FileKind::Text ? LongestCell(table, kIdColumn) : 0;
    const int numberDigits = static_cast<int>(std::to_string(table.RowCount() - 1).size());
    const ColumnNeeds needs{metrics.horizontalAdvance(QString(numberDigits, QLatin1Char('9'))) + padding,
                            widestId > 0 ? metrics.horizontalAdvance(QString(static_cast<qsizetype>(widestId),
                                                                             QLatin1Char('9'))) + padding
                                         : 0};
    const GridColumns columns = ColumnsFor(document_.CurrentKind(), grid_->width(), needs, document_.Reference() != nullptr);
    for (int column = 0; column <= kTextColumn; ++column) {
        grid_->SetColumnWidth(column, columns.widths[static_cast<std::size_t>(column)]);
    }
    grid_->SetColumnWidth(EntryTableModel::kReferenceColumn, columns.referenceWidth);
}

void MainWindow::focusEditorLineAtEnd() {
    editorLine_->setFocus();
    editorLine_->end(false);
}


QString MainWindow::savePromptText() const {
    const LanguageTexts& texts = languageTextsShown();
    return texts.savePromptPrefix + FileNamePartOf(currentFileNameText()) + texts.savePromptSuffix;
}

QString MainWindow::loadErrorText() const {
    return invalidFileName_ + languageTextsShown().loadErrorSuffix;
}

MainWindow::SaveQuestionAnswer MainWindow::askSaveQuestion() {
    switch (dialogs_.ShowMessage(this, savePromptText(), texts_.SavePromptCaption, MessageIcon::Question,
                                 MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            // A text that can't be stored, or a failed save, keeps everything: the question
            // ends as Cancel does.
            return saveDocument() ? SaveQuestionAnswer::Saved : SaveQuestionAnswer::Cancelled;
        case MessageAnswer::No: return SaveQuestionAnswer::NotSaved;
        default: return SaveQuestionAnswer::Cancelled;
    }
}

void MainWindow::loadSucceeded() {
    applyColumnLayout();
    // A reference of another kind has been closed; one of the same kind stays.
    referenceChanged();
    tableBox_->setEnabled(true);
    showFileCaption();
    spelling_->fileOpened();
    loadProjectChecks();
}

QString MainWindow::leftBackupOf(const QString& path) const {
    const std::optional<LeftBackup> backup = LeftBackupBeside(LocalPath(path));
    return backup ? platform::PathText(backup->path) : QString();
}

void MainWindow::loadFailed(const QString& fileNamePart, const QString& backup) {
    // The document has cleared the table and the path already.
    invalidFileName_ = fileNamePart;
    tableBox_->setTitle(languageTextsShown().fileGroupCaption);
    showFileCaption();
    QString text = loadErrorText();
    if (!backup.isEmpty()) {
        text += QLatin1Char('\n') + languageTextsShown().loadErrorBackupText.arg(FileNamePartOf(backup));
    }
    dialogs_.ShowMessage(this, text, texts_.LoadErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    progress().Reset();
}

void MainWindow::open() {
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, OpenDialogRequest{openDialogTexts_->Title, openDialogTexts_->Filter, openDialogTexts_->DefaultExt, dialogFolder()});
    if (!chosen) return;
    remembered_.NoteDialogFolder(*chosen);
    openFile(*chosen);
}

void MainWindow::openFile(const QString& given) {
    // Whole, so that what is kept of the file (recent files, code pages, the recovery
    // journal) finds it again from any folder (a name given at start may be relative).
    const QString path = QFileInfo(given).isRelative() ? QFileInfo(given).absoluteFilePath() : given;
    if (saveQuestionNeeded() && askSaveQuestion() == SaveQuestionAnswer::Cancelled) return;
    // A backup beside the file is what a save that did not finish left: it may hold the only
    // complete copy.
    const std::optional<LeftBackup> left = LeftBackupBeside(LocalPath(path));
    const QString backup = left ? platform::PathText(left->path) : QString();
    bool fromBackup = false;
    if (left) {
        // Which one is newer, so that a backup is not restored over work saved after it.
        const LanguageTexts& texts = languageTextsShown();
        const QString question = texts.backupFoundText.arg(
            FileNamePartOf(backup), left->fileIsNewer ? texts.backupFileNewerText : texts.backupNewerText);
        const MessageAnswer answer = dialogs_.ShowMessage(this, question, texts_.SavePromptCaption,
                                                          MessageIcon::Question, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel) return;
        fromBackup = answer == MessageAnswer::Yes;
    }

    if (findDialog_ != nullptr) findDialog_->clearSearchLine();
    // What the status bar said was of the file before.
    statusBar_->clearMessage();
    addLine_->clear();
    hideSearchBar();
    // A file opened before comes back as it was left: its code pages and its reference. The
    // reference open now goes first, so the new document is not paired with it in vain.
    const std::optional<RememberedFile> remembered = remembered_.Find(path);
    if (remembered && document_.Reference() != nullptr) {
        document_.CloseReference();
        referenceChanged();
    }
    tableBox_->setEnabled(false);
    tableBox_->setTitle(currentFileNameText());

    // Not trapped: a file that can't be opened for reading and writing goes to the
    // top-level error report, and the command ends here with the table cleared.
    const LoadOutcome outcome =
        session_.Open(LocalPath(path), progress(), fromBackup ? LocalPath(backup) : std::string());
    if (!outcome.loaded) {
        loadFailed(FileNamePartOf(path), backup);
        return;
    }
    // A backup's content is no step on the file: nothing of it can be journaled.
    journalUsable_ = !fromBackup;
    loadSucceeded();
    showStateNote(outcome.state);
    if (remembered) {
        restoreRemembered(*remembered);
    } else {
        takeCodePageFromName(path, false);
    }
    rememberDocument();
    remembered_.AddRecent(path);
    showRecentFiles();
    focusEditorLineAtEnd();
}

void MainWindow::saveAs() {
    // The document's folder and name, to be changed for the new one.
    const std::optional<ChosenExchangeFile> chosen =
        dialogs_.ChooseExchangeFile(this, {WithoutMnemonic(languageTextsShown().menuSaveAs), QtNameFilters(openDialogTexts_->Filter),
                                           true, dialogFolder(), FileNamePartOf(currentFileNameText())});
    if (!chosen) return;
    remembered_.NoteDialogFolder(chosen->path);
    const SessionSaveResult result = session_.SaveAs(LocalPath(chosen->path), progress());
    if (showRefusal(result.refusal)) return;
    if (!result.outcome.Saved()) {
        reportSaveFailure(result.outcome);
        return;
    }
    showFileCaption();
    rememberDocument();
    remembered_.AddRecent(currentFileNameText());
    showRecentFiles();
    suggestions_->fillAfterSave();
    // Another name may be another language, another folder another checks file.
    spelling_->followFile();
    loadProjectChecks();
}

void MainWindow::showFileCaption() {
    if (!document_.IsLoaded()) {
        tableBox_->setToolTip(QString());
        return;
    }
    // With the system's separators: a path from the file dialog has '/' on Windows too.
    const QString path = QDir::toNativeSeparators(currentFileNameText());
    const QString mark = document_.IsReadOnly() ? QLatin1Char(' ') + languageTextsShown().readOnlyMark : QString();
    // A long path loses its middle, so that the file name stays in view.
    const QFontMetrics metrics(tableBox_->font());
    const int room = tableBox_->width() - 2 * metrics.averageCharWidth() - metrics.horizontalAdvance(mark);
    tableBox_->setTitle(metrics.elidedText(path, Qt::ElideMiddle, room) + mark);
    tableBox_->setToolTip(PlainToolTip(path + mark));
}

bool MainWindow::saveDocument() {
    const LanguageTexts& texts = languageTextsShown();
    const QString fileName = FileNamePartOf(currentFileNameText());
    // Another program's changes are not replaced without asking.
    if (document_.ChangedOnDisk() &&
        dialogs_.ShowMessage(this, texts.changedOnDiskText.arg(fileName), texts_.SavePromptCaption,
                             MessageIcon::Question, MessageButtons::YesNoCancelNoDefault) != MessageAnswer::Yes) {
        return false;
    }
    // Nor is a write protection taken away.
    const bool protectedFile = document_.WriteProtected();
    if (protectedFile && dialogs_.ShowMessage(this, texts.writeProtectedText.arg(fileName), texts_.SavePromptCaption,
                                              MessageIcon::Question, MessageButtons::YesNoNoDefault) != MessageAnswer::Yes) {
        return false;
    }
    const SessionSaveResult result = session_.Save(progress(), protectedFile);
    if (showRefusal(result.refusal)) return false;
    if (result.outcome.Saved()) {
        showFileCaption();
        remembered_.AddRecent(currentFileNameText());
    showRecentFiles();
        // The file first, the memory after: a memory that can't be used costs no translation.
        suggestions_->fillAfterSave();
        return true;
    }
    reportSaveFailure(result.outcome);
    return false;
}

void MainWindow::reportSaveFailure(const SaveOutcome& outcome) {
    const LanguageTexts& texts = languageTextsShown();
    const QString reason = platform::SystemText(outcome.systemReason);
    QString text = texts_.SaveErrorText + QLatin1Char('\n') +
                   (outcome.lockedByOther   ? texts.beingSavedText.arg(FileNamePartOf(currentFileNameText()))
                    : outcome.tooLarge      ? texts.tooLargeText
                    : outcome.fileUntouched ? texts.fileUntouchedText.arg(reason)
                    : outcome.writerRan     ? texts.writeFailedText.arg(reason)
                                            : texts.backupFailedText.arg(reason));
    if (outcome.result == SaveOutcome::Result::RestoreFailed) {
        text += QStringLiteral("\n\n") + texts.restoreFailedPrefix + platform::PathText(outcome.backupPath) +
                texts.restoreFailedSuffix;
    }
    dialogs_.ShowMessage(this, text, texts_.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    progress().Reset();
}

void MainWindow::save() {
    saveDocument();
}

void MainWindow::resetAll() {
    const QString fileNamePart = FileNamePartOf(currentFileNameText());
    const QString backup = leftBackupOf(currentFileNameText());
    const LoadOutcome outcome = session_.ResetAllChanges(progress());
    if (!outcome.loaded) {
        // The document is closed: nothing of the file stays where a save could write it back.
        tableBox_->setEnabled(false);
        loadFailed(fileNamePart, backup);
        return;
    }
    showStateNote(outcome.state);
}

void MainWindow::undo() {
    session_.Undo();
    focusEditorLineAtEnd();
}

void MainWindow::redo() {
    session_.Redo();
    focusEditorLineAtEnd();
}

void MainWindow::mayClose(bool& closeWindow) {
    if (!isEnabled()) {
        // The find-and-replace dialog is showing: the main window takes no input.
        closeWindow = false;
        return;
    }
    if (!saveQuestionNeeded()) return;
    // Open until the answer is known: an error that escapes the save keeps the window.
    closeWindow = false;
    closeWindow = askSaveQuestion() != SaveQuestionAnswer::Cancelled;
}

void MainWindow::findReplace() {
    if (findDialog_ == nullptr) return;
    setEnabled(false);
    findDialog_->show();
    // The keyboard goes to the dialog, whose search line has the focus now.
    findDialog_->raise();
    findDialog_->activateWindow();
}

void MainWindow::findDialogClosed() {
    setEnabled(true);
    activateWindow();
    focusEditorLineAtEnd();
}

void MainWindow::showNotFound(const QString& search) {
    statusBar_->showMessage(languageTextsShown().notFoundText.arg(search), kStatusMessageMilliseconds);
}

void MainWindow::findNext() {
    // Nothing searched for yet: the dialog asks what.
    if (findDialog_ != nullptr && !findDialog_->findAgain(true)) findReplace();
}

void MainWindow::findPrevious() {
    if (findDialog_ != nullptr && !findDialog_->findAgain(false)) findReplace();
}

bool MainWindow::goToFoundRow(int row, QWidget* parent) {
    // The line is filled again also for a match in the current row; while the dialog shows,
    // the focus stays there.
    revealRow(row);
    return moveToRow(row, parent);
}

std::optional<ReplaceResult> MainWindow::replaceAllTexts(const std::string& find, const std::string& replacement,
                                                         const MatchRules& rules, QWidget* parent) {
    ReplaceResult result = session_.ReplaceAll(find, replacement, rules);
    if (showRefusal(result.refusal, parent)) return std::nullopt;
    return result;
}

}  // namespace vorla
