// TForm1's document commands: Open, Save, Reset all changes, closing, Find and replace,
// and the availability of every command and editing control.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>

#include <limits>

#include "data/SaveWithBackup.h"
#include "find/Unit2.h"
#include "platform/BinaryFile.h"
#include "platform/CodePage.h"
#include "ui/DialogService.h"
#include "ui/ProgressIndicator.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

namespace vorla {

namespace {
constexpr int kCarNameLimit = 32;
}  // namespace

std::string TForm1::LocalPath() const {
    return QFile::encodeName(CurrentFileName).toStdString();
}

bool TForm1::FindDialogShowing() const {
    return Form2 != nullptr && Form2->isVisible();
}

void TForm1::MakeEditingUnavailable() {
    Table.SetEnabled(false);
    Edit1->setEnabled(false);
    for (QAction* command : {MM21, MM22, MM12, MM23, MM24, MM25}) command->setEnabled(false);
    GroupBox3->setEnabled(false);
    Edit3->setEnabled(false);
}

void TForm1::SetDeleteAvailability() {
    MM25->setEnabled(CurrentKind == FileKind::Text && Table.RowCount() >= 3);
}

void TForm1::MakeEditingAvailableForKind() {
    GroupBox1->setEnabled(true);
    GroupBox1->setTitle(CurrentFileName);
    Table.SetEnabled(true);
    Edit1->setEnabled(true);
    for (QAction* command : {MM21, MM22, MM12}) command->setEnabled(false);
    MM23->setEnabled(true);
    const bool text = CurrentKind == FileKind::Text;
    GroupBox3->setEnabled(text);
    Edit3->setEnabled(text);
    MM24->setEnabled(text);
    SetDeleteAvailability();
}

void TForm1::FocusEditorLineAtEnd() {
    Edit1->setFocus();
    Edit1->end(false);
}

TForm1::SaveQuestionAnswer TForm1::AskSaveQuestion() {
    RadioGroup1Click();
    switch (dialogs_.ShowMessage(this, UiTexts.SavePromptText, UiTexts.SavePromptCaption, MessageIcon::Question,
                                 MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            // A failed save keeps the unsaved changes: the question ends as Cancel does.
            return SaveDocument() ? SaveQuestionAnswer::Saved : SaveQuestionAnswer::Cancelled;
        case MessageAnswer::No: return SaveQuestionAnswer::NotSaved;
        default: return SaveQuestionAnswer::Cancelled;
    }
}

void TForm1::RunReaderOfCurrentKind() {
    if (CurrentKind == FileKind::Text) Edit1->clear();
    const TableLayout layout{StringGrid1->width(), CodePage().Encode(UiTexts.ColumnNoHeader)};
    LoadFileOfKind(CurrentKind, LocalPath(), CurrentFileSize, Table, layout, Progress(), RecordSizes);
    Edit1->setMaxLength(CurrentKind == FileKind::Text ? std::numeric_limits<int>::max() : kCarNameLimit);
}

void TForm1::LoadFailed() {
    Table.Clear();
    InvalidFileName = FileNamePartOf(CurrentFileName);
    CurrentFileName.clear();
    RadioGroup1Click();
    Edit1->clear();
    dialogs_.ShowMessage(this, UiTexts.LoadErrorText, UiTexts.LoadErrorCaption, MessageIcon::Error,
                         MessageButtons::Ok);
    Progress().Reset();
}

void TForm1::ToolButton1Click() {
    const std::optional<QString> chosen = dialogs_.ChooseFileToOpen(
        this, OpenDialogRequest{OpenDialog1->Title, OpenDialog1->Filter, OpenDialog1->DefaultExt});
    if (!chosen) return;
    if (MM12->isEnabled() && AskSaveQuestion() == SaveQuestionAnswer::Cancelled) return;

    Table.Clear();
    Edit1->clear();
    if (Form2 != nullptr) Form2->Edit2->clear();
    Edit3->clear();
    GroupBox1->setEnabled(false);
    GroupBox1->setTitle(CurrentFileName);
    MakeEditingUnavailable();

    CurrentFileName = *chosen;
    // Not trapped: a file that can't be opened for reading and writing goes to the
    // top-level error report, and the command ends here.
    const ProbedFile probed = DetectFileKind(LocalPath());
    CurrentFileSize = probed.size;
    CurrentKind = probed.kind;

    try {
        RunReaderOfCurrentKind();
    } catch (...) {
        LoadFailed();
        return;
    }
    MakeEditingAvailableForKind();
    Table.SetCurrentRow(1);
    ShowInEditorLine(1);
    FocusEditorLineAtEnd();
}

bool TForm1::SaveDocument() {
    const SaveOutcome outcome = SaveWithBackup(LocalPath(), [this](const std::string& path) {
        SaveFileOfKind(CurrentKind, path, Table, RecordSizes, Progress());
    });
    if (outcome.Saved()) {
        for (QAction* command : {MM21, MM22, MM12}) command->setEnabled(false);
        return true;
    }
    QString text = UiTexts.SaveErrorText;
    if (outcome.result == SaveOutcome::Result::RestoreFailed) {
        const LanguageTexts& texts = TextsOf(RadioGroup1ItemIndex() == kGerman ? kGerman : kEnglish);
        text += QStringLiteral("\n\n") + texts.restoreFailedPrefix + QFile::decodeName(outcome.backupPath.c_str()) +
                texts.restoreFailedSuffix;
    }
    dialogs_.ShowMessage(this, text, UiTexts.SaveErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    Progress().Reset();
    return false;
}

void TForm1::ToolButton2Click() {
    SaveDocument();
}

void TForm1::Button2Click() {
    for (QAction* command : {MM21, MM22, MM12}) command->setEnabled(false);
    Table.Clear();
    try {
        CurrentFileSize = platform::BinaryFile::OpenReadWrite(LocalPath()).Size();
        RunReaderOfCurrentKind();
    } catch (...) {
        // A part of the file must never stay in the table where a save could write it back.
        MakeEditingUnavailable();
        GroupBox1->setEnabled(false);
        LoadFailed();
        return;
    }
    SetDeleteAvailability();
    Table.SetCurrentRow(1);
    ShowInEditorLine(Table.CurrentRow());
}

void TForm1::FormClose(bool& closeWindow) {
    if (!isEnabled()) {
        // The find-and-replace dialog is showing: the main window takes no input.
        closeWindow = false;
        return;
    }
    if (!MM12->isEnabled()) return;
    // Open until the answer is known: an error that escapes the save keeps the window.
    closeWindow = false;
    closeWindow = AskSaveQuestion() != SaveQuestionAnswer::Cancelled;
}

void TForm1::ToolButton5Click() {
    setEnabled(false);
    if (Form2 == nullptr) return;
    Form2->show();
    // The keyboard goes to the dialog, whose search line has the focus now.
    Form2->raise();
    Form2->activateWindow();
}

}  // namespace vorla
