#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

namespace vorla {

// What the window remembers of a file it had open: the code page its texts were shown in,
// and the reference beside it with the reference's code page.
struct RememberedFile {
    QString path;  // absolute
    int codePage = 0;
    QString reference;  // absolute; empty without one
    int referenceCodePage = 0;
    bool operator==(const RememberedFile&) const = default;
};

// What the editor remembers between runs of the files it had open, kept in its settings:
// each file's code pages and reference (the last kMostFiles files), the recent files of the
// File menu (the last kMostRecentFiles) and the folder a file was last chosen in. Only the
// editor window has settings (vorla-strings takes options alone).
class RememberedFiles {
public:
    static constexpr qsizetype kMostFiles = 100;
    static constexpr qsizetype kMostRecentFiles = 8;

    // Reads what `settings` hold; without settings nothing is kept beyond the window's life.
    void Load(QSettings* settings);

    std::optional<RememberedFile> Find(const QString& path) const;
    // Keeps `file` first, in place of what was known of its path.
    void Remember(const RememberedFile& file);
    // The remembered files, the most recent first.
    const QList<RememberedFile>& Files() const { return files_; }

    // The recent files, the most recent first, as the File menu lists them.
    const QStringList& RecentFiles() const { return recentFiles_; }
    // `path` first among the recent files; a name relative to the start folder is kept whole,
    // since the next start may not share that folder.
    void AddRecent(const QString& path);
    // A recent file that is gone is dropped from the list.
    void ForgetRecent(const QString& path);

    // The folder of the file chosen last in a file dialog; empty before the first choice.
    const QString& DialogFolder() const { return dialogFolder_; }
    void NoteDialogFolder(const QString& chosenPath);

private:
    void Store();
    void StoreRecent();

    QSettings* settings_ = nullptr;
    QList<RememberedFile> files_;
    QStringList recentFiles_;
    QString dialogFolder_;
};

// `path` made absolute and clean ("a/../b" as "b"), the form files are remembered by.
QString AbsolutePath(const QString& path);

}  // namespace vorla
