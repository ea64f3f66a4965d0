#pragma once

#include <QList>
#include <QString>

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

// The remembered files, the last kMostFiles of them, kept in the window's settings; only
// the editor window has settings (vorla-strings takes options alone).
class RememberedFiles {
public:
    static constexpr qsizetype kMostFiles = 100;

    // Reads what `settings` hold; without settings nothing is kept beyond the window's life.
    void Load(QSettings* settings);
    std::optional<RememberedFile> Find(const QString& path) const;
    // Keeps `file` first, in place of what was known of its path.
    void Remember(const RememberedFile& file);
    // The remembered files, the most recent first.
    const QList<RememberedFile>& Files() const { return files_; }

private:
    void Store();

    QSettings* settings_ = nullptr;
    QList<RememberedFile> files_;
};

// `path` made absolute and clean ("a/../b" as "b"), the form files are remembered by.
QString AbsolutePath(const QString& path);

}  // namespace vorla
