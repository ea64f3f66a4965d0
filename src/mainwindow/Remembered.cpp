// TForm1's memory between runs: the recent files, each file's code pages and reference,
// the window's place and the folder the file dialogs start in.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "platform/CodePage.h"
#include "platform/SystemLanguage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "mainwindow/Unit1.h"

namespace vorla {

namespace {
const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kDialogFolderKey = QStringLiteral("dialogFolder");
const QString kGeometryKey = QStringLiteral("window/geometry");

// Settings written by hand (or by another version) may name anything.
bool IsWindowsCodePage(int number) {
    return number >= platform::kFirstWindowsCodePage && number <= platform::kLastWindowsCodePage;
}
}  // namespace

void TForm1::SetSettings(QSettings* settings) {
    settings_ = settings;
    recentFiles_ = settings_ != nullptr ? settings_->value(kRecentFilesKey).toStringList() : QStringList();
    ShowRecentFiles();
    fileMemory_.Load(settings_);
    dialogFolder_ = settings_ != nullptr ? settings_->value(kDialogFolderKey).toString() : QString();
    const QByteArray geometry = settings_ != nullptr ? settings_->value(kGeometryKey).toByteArray() : QByteArray();
    geometryRestored_ = !geometry.isEmpty() && restoreGeometry(geometry);
}

void TForm1::SaveWindowGeometry() {
    if (settings_ != nullptr) settings_->setValue(kGeometryKey, saveGeometry());
}

QString TForm1::DialogFolder() const {
    // Also the folder of a file that failed to load: the user was there last.
    if (!Doc.CurrentFileName().empty()) return QFileInfo(CurrentFileNameText()).absolutePath();
    return dialogFolder_;
}

void TForm1::NoteDialogFolder(const QString& chosenPath) {
    dialogFolder_ = QFileInfo(chosenPath).absolutePath();
    if (settings_ != nullptr) settings_->setValue(kDialogFolderKey, dialogFolder_);
}

void TForm1::RememberDocument() {
    if (!Doc.IsLoaded()) return;
    const ReferenceFile* reference = Doc.Reference();
    fileMemory_.Remember({CurrentFileNameText(), Doc.CodePageNumber(),
                          reference != nullptr ? platform::PathText(reference->path) : QString(),
                          referenceCodePage_->Number()});
}

void TForm1::RestoreRemembered(const RememberedFile& remembered) {
    if (IsWindowsCodePage(remembered.codePage)) SetDocumentCodePage(remembered.codePage);
    if (IsWindowsCodePage(remembered.referenceCodePage)) SetReferenceCodePage(remembered.referenceCodePage);
    // A reference that is gone is passed over without a word; one that can't be read says
    // so in the status bar, without a box in the way of the file just opened.
    if (!remembered.reference.isEmpty() && QFileInfo::exists(remembered.reference)) {
        OpenReferenceFile(remembered.reference, true);
    }
}

void TForm1::AddRecentFile(const QString& given) {
    constexpr qsizetype kMostRecentFiles = 8;
    // A name from the command line is relative to a folder the next start may not share.
    const QString path = QFileInfo(given).isRelative() ? QFileInfo(given).absoluteFilePath() : given;
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    while (recentFiles_.size() > kMostRecentFiles) recentFiles_.removeLast();
    if (settings_ != nullptr) settings_->setValue(kRecentFilesKey, recentFiles_);
    ShowRecentFiles();
}

void TForm1::ShowRecentFiles() {
    MMRecent->clear();
    for (const QString& path : recentFiles_) {
        QString shown = QDir::toNativeSeparators(path);
        QAction* item = MMRecent->addAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, path] { Guarded([this, path] { OpenRecentFile(path); }); });
    }
    MMRecent->setEnabled(!recentFiles_.isEmpty());
}

void TForm1::OpenRecentFile(const QString& path) {
    if (QFileInfo::exists(path)) {
        OpenFile(path);
        return;
    }
    recentFiles_.removeAll(path);
    if (settings_ != nullptr) settings_->setValue(kRecentFilesKey, recentFiles_);
    ShowRecentFiles();
    dialogs_.ShowMessage(this, LanguageTextsShown().recentMissingText.arg(path), UiTexts.LoadErrorCaption,
                         MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace vorla
