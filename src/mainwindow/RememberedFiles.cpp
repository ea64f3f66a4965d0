/*
 * Holds the files' code pages and references, the recent files and the dialog folder in memory,
 * and writes each change through to the settings at once. Load comes first: it empties what was
 * held and takes the settings pointer that later writes go through; with a null one the lists
 * still work but nothing is written. Both lists run newest first and are cut at the end, and files
 * are matched by the exact text of their paths.
 */
#include "mainwindow/RememberedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vorla {

namespace {
const QString kFilesKey = QStringLiteral("files");
const QString kRecentFilesKey = QStringLiteral("recentFiles");
const QString kDialogFolderKey = QStringLiteral("dialogFolder");
}  // namespace

// An empty path stays empty, so a file without a reference keeps none. Links are not followed, and
// a relative path is taken from the current folder at the time of the call.
QString AbsolutePath(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void RememberedFiles::Load(QSettings* settings) {
    settings_ = settings;
    files_.clear();
    recentFiles_.clear();
    dialogFolder_.clear();
    if (settings_ == nullptr) return;
    recentFiles_ = settings_->value(kRecentFilesKey).toStringList();
    dialogFolder_ = settings_->value(kDialogFolderKey).toString();
    const int count = settings_->beginReadArray(kFilesKey);
    // Entries without a path are skipped and do not count towards the limit. A missing or
    // unreadable code page arrives as 0 and is kept so; the range is left to the reader of the
    // entry.
    for (int at = 0; at < count && files_.size() < kMostFiles; ++at) {
        settings_->setArrayIndex(at);
        RememberedFile file;
        file.path = settings_->value(QStringLiteral("path")).toString();
        file.codePage = settings_->value(QStringLiteral("codePage")).toInt();
        file.reference = settings_->value(QStringLiteral("reference")).toString();
        file.referenceCodePage = settings_->value(QStringLiteral("referenceCodePage")).toInt();
        if (!file.path.isEmpty()) files_.append(file);
    }
    // Closes the group opened by beginReadArray; left open, later keys would be looked up inside
    // it.
    settings_->endArray();
}

std::optional<RememberedFile> RememberedFiles::Find(const QString& path) const {
    const QString absolute = AbsolutePath(path);
    for (const RememberedFile& file : files_) {
        if (file.path == absolute) return file;
    }
    return std::nullopt;
}

void RememberedFiles::Remember(const RememberedFile& file) {
    RememberedFile kept = file;
    kept.path = AbsolutePath(file.path);
    kept.reference = AbsolutePath(file.reference);
    // The same file with the same values already in front costs no write; a changed code page
    // alone is enough to go on and replace the entry.
    if (!files_.isEmpty() && files_.constFirst() == kept) return;
    files_.removeIf([&](const RememberedFile& known) { return known.path == kept.path; });
    files_.prepend(kept);
    while (files_.size() > kMostFiles) files_.removeLast();
    Store();
}

void RememberedFiles::Store() {
    if (settings_ == nullptr) return;
    // The old array goes first, since writing fewer entries over it would leave the surplus
    // behind: 120 stored entries load as 100 at most.
    settings_->remove(kFilesKey);
    settings_->beginWriteArray(kFilesKey, static_cast<int>(files_.size()));
    for (qsizetype at = 0; at < files_.size(); ++at) {
        settings_->setArrayIndex(static_cast<int>(at));
        const RememberedFile& file = files_[at];
        settings_->setValue(QStringLiteral("path"), file.path);
        settings_->setValue(QStringLiteral("codePage"), file.codePage);
        settings_->setValue(QStringLiteral("reference"), file.reference);
        settings_->setValue(QStringLiteral("referenceCodePage"), file.referenceCodePage);
    }
    settings_->endArray();
}

void RememberedFiles::AddRecent(const QString& given) {
    // An absolute path is kept as given, not cleaned as in Remember, so two spellings of one file
    // make two entries.
    const QString path = QFileInfo(given).isRelative() ? QFileInfo(given).absoluteFilePath() : given;
    recentFiles_.removeAll(path);
    recentFiles_.prepend(path);
    while (recentFiles_.size() > kMostRecentFiles) recentFiles_.removeLast();
    StoreRecent();
}

// The path has to be spelled as it is in the list; an unknown one changes nothing but is still
// followed by a write.
void RememberedFiles::ForgetRecent(const QString& path) {
    recentFiles_.removeAll(path);
    StoreRecent();
}

void RememberedFiles::StoreRecent() {
    if (settings_ != nullptr) settings_->setValue(kRecentFilesKey, recentFiles_);
}

void RememberedFiles::NoteDialogFolder(const QString& chosenPath) {
    dialogFolder_ = QFileInfo(chosenPath).absolutePath();
    if (settings_ != nullptr) settings_->setValue(kDialogFolderKey, dialogFolder_);
}

}  // namespace vorla
