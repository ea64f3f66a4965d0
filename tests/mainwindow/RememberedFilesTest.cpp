/*
 * Checks what RememberedFiles carries from one run to the next: one object is filled, then a
 * second one loads from the same settings and is asked for the result. Both tests share an ini
 * file in a temporary directory, so they neither read nor change the user's own settings. Load
 * comes before the first change, since it hands over the settings that the changes are written to.
 */
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

#include "mainwindow/RememberedFiles.h"
#include "support/TestFiles.h"

namespace vorla::test {
namespace {

class RememberedFilesTest : public ::testing::Test {
protected:
    TempDir settingsDir;
    QSettings settings{QString::fromStdString(settingsDir.File("settings.ini")), QSettings::IniFormat};
};

TEST_F(RememberedFilesTest, KeepsTheLastHundredFilesByAbsolutePath) {
    // "/files" as an absolute path of this system (on Windows with the current drive).
    const QString files = QFileInfo(QStringLiteral("/files")).absoluteFilePath();
    RememberedFiles memory;
    memory.Load(&settings);
    for (int file = 0; file < 105; ++file) memory.Remember({files + QStringLiteral("/%1.def").arg(file), 1250, {}, 1252});
    // The same file as /7.def once the path is made absolute and cleaned, so it moves to the
    // front. As a new entry it would be one too many and push out 5.def, which is looked up below.
    memory.Remember({QStringLiteral("/files/sub/../7.def"), 1251, files + QStringLiteral("/en.def"), 1252});
    RememberedFiles again;
    again.Load(&settings);
    ASSERT_EQ(again.Files().size(), RememberedFiles::kMostFiles);
    EXPECT_EQ(again.Files().front(), (RememberedFile{files + "/7.def", 1251, files + "/en.def", 1252}));
    EXPECT_EQ(again.Find(files + QStringLiteral("/104.def"))->codePage, 1250);
    EXPECT_FALSE(again.Find(files + QStringLiteral("/4.def")));  // the oldest went
    EXPECT_TRUE(again.Find(files + QStringLiteral("/5.def")));
}

TEST_F(RememberedFilesTest, TheRecentFilesAndTheDialogFolderOutliveTheRun) {
    const QString files = QFileInfo(QStringLiteral("/files")).absoluteFilePath();
    RememberedFiles memory;
    memory.Load(&settings);
    EXPECT_TRUE(memory.RecentFiles().isEmpty());
    EXPECT_TRUE(memory.DialogFolder().isEmpty());
    for (int file = 0; file < 10; ++file) memory.AddRecent(files + QStringLiteral("/%1.def").arg(file));
    memory.AddRecent(files + QStringLiteral("/3.def"));  // again: first, and once
    memory.AddRecent(QStringLiteral("relative.def"));    // whole, for a start in another folder
    memory.ForgetRecent(files + QStringLiteral("/9.def"));
    memory.NoteDialogFolder(files + QStringLiteral("/sub/textdb_pl.def"));

    RememberedFiles again;
    again.Load(&settings);
    // Before 9.def is forgotten the list is full with eight: relative, 3, 9, 8, 7, 6, 5, 4.
    // Forgetting it leaves seven, and 2.def, pushed out earlier, doesn't come back.
    const QStringList expected{QDir::current().absoluteFilePath(QStringLiteral("relative.def")),
                               files + "/3.def", files + "/8.def", files + "/7.def", files + "/6.def",
                               files + "/5.def", files + "/4.def"};
    EXPECT_EQ(again.RecentFiles(), expected);
    EXPECT_EQ(again.DialogFolder(), files + QStringLiteral("/sub"));

    // Without settings nothing outlives the object.
    RememberedFiles none;
    none.Load(nullptr);
    none.AddRecent(files + QStringLiteral("/1.def"));
    EXPECT_EQ(none.RecentFiles(), QStringList{files + QStringLiteral("/1.def")});
}

}  // namespace
}  // namespace vorla::test
