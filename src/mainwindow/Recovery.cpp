// The recovery journal: the window's side of keeping unsaved changes through a crash.
#include <QDir>
#include "mainwindow/GrowingTextLine.h"

#include <exception>

#include "mainwindow/MainWindow.h"
#include "platform/FileFunctions.h"
#include "platform/PathNames.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/DialogService.h"

namespace vorla {

void MainWindow::keepRecoveryJournalIn(const QString& folder) {
    QDir().mkpath(folder);
    recoveryFolder_ = folder;
    journal_ = std::make_unique<RecoveryJournal>(platform::LocalPath(folder));
    document_.SetChangeListener([this](TableChanges* changes) { journalChanges(changes); });
}

void MainWindow::flushRecoveryJournal() {
    if (journal_) journal_->Flush();
}

void MainWindow::journalChanges(TableChanges* changes) {
    typedNoted_ = false;
    // The file's own content again (loaded, saved, reset); a backup's content opened in its
    // place is no such thing, and openFile sets it apart.
    if (changes == nullptr) journalUsable_ = true;
    if (changes != nullptr && !journalUsable_) return;
    journal_->DocumentChanged(document_, changes);
}

void MainWindow::journalTyped() {
    if (!journal_ || !journalUsable_ || !document_.IsLoaded()) return;
    // Once typed text is in the journal, going back to the row's own text is news too.
    if (!session_.HasTypedText() && !typedNoted_) return;
    typedNoted_ = true;
    journal_->NoteTyped(RecoveryJournal::HeaderOf(document_), session_.CurrentRow(), session_.LineText());
}

void MainWindow::offerRecovery() {
    if (recoveryFolder_.isEmpty()) return;
    for (const std::string& path : FindLeftJournals(platform::LocalPath(recoveryFolder_))) {
        const std::optional<RecoveredJournal> journal = ReadJournal(path);
        // A journal with nothing in it, or none at all, holds no work.
        if (!journal || (journal->steps.empty() && !journal->typed)) {
            platform::DeleteFileA(path);
            continue;
        }
        if (!recoverJournal(*journal)) continue;
        // One file is open at a time: the others wait for the next start.
        if (document_.IsLoaded()) return;
    }
}

bool MainWindow::recoverJournal(const RecoveredJournal& journal) {
    const LanguageTexts& texts = languageTextsShown();
    const QString file = platform::PathText(journal.header.file);
    const int steps = static_cast<int>(journal.steps.size()) + (journal.typed ? 1 : 0);
    const MessageAnswer answer =
        dialogs_.ShowMessage(this,
                             texts.recoveryFoundText.arg(file, steps == 1 ? texts.recoveryStepOne
                                                                          : texts.recoverySteps.arg(steps)),
                             ApplicationTitle(),
                             MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel) return false;
    if (answer == MessageAnswer::No) {
        platform::DeleteFileA(journal.path);
        return true;
    }
    // A journal that cannot be done again is kept under a name no start offers again.
    const std::string kept = journal.path + ".kept";
    if (platform::IdentityOf(journal.header.file) != journal.header.identity) {
        platform::MoveFileExA(journal.path, kept, platform::MOVEFILE_REPLACE_EXISTING);
        dialogs_.ShowMessage(this, texts.recoveryRefusedText.arg(file, platform::PathText(kept)),
                             ApplicationTitle(), MessageIcon::Error, MessageButtons::Ok);
        return true;
    }
    openFile(file);
    if (!document_.IsLoaded() || document_.CurrentFileName() != journal.header.file) return true;
    try {
        for (const TableChanges& step : journal.steps) document_.ReplayChanges(step);
    } catch (const std::exception& error) {
        session_.DocumentChanged();
        platform::MoveFileExA(journal.path, kept, platform::MOVEFILE_REPLACE_EXISTING);
        dialogs_.ShowMessage(this, texts.recoveryFailedText.arg(platform::SystemText(error.what())),
                             ApplicationTitle(), MessageIcon::Error, MessageButtons::Ok);
        return true;
    }
    session_.DocumentChanged();
    if (journal.typed && journal.typed->first >= 1 && journal.typed->first < document_.Table().RowCount()) {
        // Typed text comes back into the editor line, not applied, as it was left.
        session_.MoveTo(journal.typed->first);
        sessionChanged();
        editorLine_->setText(QString::fromStdString(journal.typed->second));
    }
    // The steps are in this editor's own journal now.
    platform::DeleteFileA(journal.path);
    return true;
}

}  // namespace vorla
