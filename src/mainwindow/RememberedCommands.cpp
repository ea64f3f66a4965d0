// MainWindow's memory between runs: the recent files, each file's code pages and reference,
// the window's place and its parts' sizes, and the folder the file dialogs start in.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>

#include "platform/CodePage.h"
#include "platform/FileNameLanguage.h"
#include "platform/SystemLanguage.h"
#include "platform/PathNames.h"
#include "widgets/DialogService.h"
#include "mainwindow/MainWindow.h"

namespace vorla {

namespace {
const QString kGeometryKey = QStringLiteral("window/geometry");
// What the handles between the window's parts set.
const QString kEditorLinesKey = QStringLiteral("window/editorLines");
const QString kPanesHeightKey = QStringLiteral("window/panesHeight");
const QString kSuggestionsShareKey = QStringLiteral("window/suggestionsShare");
// A remembered size beyond these is taken for one written by hand, and left.
constexpr int kMostRememberedLines = 40;
constexpr int kMostRememberedPanesHeight = 2000;

// Settings written by hand (or by another version) may name anything.
bool IsWindowsCodePage(int number) {
    return number >= platform::kFirstWindowsCodePage && number <= platform::kLastWindowsCodePage;
}
}  // namespace

void MainWindow::setSettings(QSettings* settings) {
    settings_ = settings;
    remembered_.Load(settings_);
    showRecentFiles();
    const QByteArray geometry = settings_ != nullptr ? settings_->value(kGeometryKey).toByteArray() : QByteArray();
    geometryRestored_ = !geometry.isEmpty() && restoreGeometry(geometry);
    restoreSplits();
}

void MainWindow::restoreSplits() {
    if (settings_ == nullptr) return;
    bool number = false;
    if (const int lines = settings_->value(kEditorLinesKey).toInt(&number);
        number && lines >= 1 && lines <= kMostRememberedLines) {
        editorLeastLines_ = lines;
    }
    if (const int height = settings_->value(kPanesHeightKey).toInt(&number);
        number && height >= kLeastMemoryListsHeight && height <= kMostRememberedPanesHeight) {
        panesHeight_ = height;
    }
    if (const double share = settings_->value(kSuggestionsShareKey).toDouble(&number);
        number && share > 0 && share < 1) {
        suggestionsShare_ = share;
    }
    layOutForSize();
}

void MainWindow::saveWindowGeometry() {
    if (settings_ == nullptr) return;
    settings_->setValue(kGeometryKey, saveGeometry());
    settings_->setValue(kEditorLinesKey, editorLeastLines_);
    settings_->setValue(kPanesHeightKey, panesHeight_);
    settings_->setValue(kSuggestionsShareKey, suggestionsShare_);
}

QString MainWindow::dialogFolder() const {
    // Also the folder of a file that failed to load: the user was there last.
    if (!document_.CurrentFileName().empty()) return QFileInfo(currentFileNameText()).absolutePath();
    return remembered_.DialogFolder();
}

void MainWindow::rememberDocument() {
    if (!document_.IsLoaded()) return;
    const ReferenceFile* reference = document_.Reference();
    remembered_.Remember({currentFileNameText(), document_.CodePageNumber(),
                          reference != nullptr ? platform::PathText(reference->path) : QString(),
                          referenceCodePage_->Number()});
}

void MainWindow::restoreRemembered(const RememberedFile& remembered) {
    if (IsWindowsCodePage(remembered.codePage)) setDocumentCodePage(remembered.codePage);
    if (IsWindowsCodePage(remembered.referenceCodePage)) setReferenceCodePage(remembered.referenceCodePage);
    // A reference that is gone is passed over without a word; one that can't be read says
    // so in the status bar, without a box in the way of the file just opened.
    if (!remembered.reference.isEmpty() && QFileInfo::exists(remembered.reference)) {
        openReferenceFile(remembered.reference, true);
    }
}

void MainWindow::takeCodePageFromName(const QString& path, bool reference) {
    const std::optional<int> number = platform::CodePageOfFileName(platform::LocalPath(path));
    if (!number) return;
    if (reference) {
        setReferenceCodePage(*number);
    } else {
        setDocumentCodePage(*number);
    }
    const LanguageTexts& texts = languageTextsShown();
    const QString name = codePageOf(*number).Name();
    statusBar_->showMessage(reference ? texts.referenceCodePageFromName.arg(name) : texts.codePageFromName.arg(name),
                            kStatusMessageMilliseconds);
}

void MainWindow::showRecentFiles() {
    recentMenu_->clear();
    for (const QString& path : remembered_.RecentFiles()) {
        QString shown = QDir::toNativeSeparators(path);
        QAction* item = recentMenu_->addAction(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, path] { guarded([this, path] { openRecentFile(path); }); });
    }
    recentMenu_->setEnabled(!remembered_.RecentFiles().isEmpty());
}

void MainWindow::openRecentFile(const QString& path) {
    if (QFileInfo::exists(path)) {
        openFile(path);
        return;
    }
    remembered_.ForgetRecent(path);
    showRecentFiles();
    dialogs_.ShowMessage(this, languageTextsShown().recentMissingText.arg(path), texts_.LoadErrorCaption,
                         MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace vorla
