// The desktop's conventions: keys, Tab, files from outside the dialog, Save as, recent
// files, read-only files, Qt's own German.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QDir>
#include <QSettings>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QThread>

#include <filesystem>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "support/WriteProtectedCopy.h"
#include "mainwindow/EntryGrid.h"

namespace vorla::test {
namespace {

// Adds dropping a file and building numbered entries to the shared fixture.
class DesktopTest : public EditorTest {
protected:
    int Row() { return mainWindow.session().CurrentRow(); }
    // Drags a file over `target`, as the drag manager does, and drops it where it was
    // taken: true when something took it.
    bool DragAndDrop(QWidget* target, const std::string& path) {
        // The events keep just a pointer to the data, so it has to live until both are sent. The
        // drop is sent only when the drag was accepted, as a refused drag never ends in a drop.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        // The window takes what the edit lines pass on.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainWindow, &drop);
        return true;
    }
    // Row, ID and text carry the same number, so entry 7 is "text 7" in row 7 and a wrong row
    // shows in the text.
    std::vector<TextEntry> Entries(int count) {
        std::vector<TextEntry> entries;
        for (int i = 1; i <= count; ++i) entries.push_back({i, "text " + std::to_string(i)});
        return entries;
    }
};

// Asks Qt for the expected keys at run time, since a standard key has different sequences from
// platform to platform, sometimes several or none. Comparing the complete lists covers all of
// these.
TEST_F(DesktopTest, CommandsHaveThePlatformsKeysAndTheMenusMnemonics) {
    const struct {
        QAction* action;
        QKeySequence::StandardKey key;
    } keys[] = {{ui.openAction(), QKeySequence::Open},      {ui.saveAction(), QKeySequence::Save},
                {ui.saveAsAction(), QKeySequence::SaveAs}, {ui.findReplaceAction(), QKeySequence::Find},
                {ui.exitAction(), QKeySequence::Quit},       {ui.findNextAction(), QKeySequence::FindNext},
                {ui.findPreviousAction(), QKeySequence::FindPrevious}};
    for (const auto& k : keys) {
        EXPECT_EQ(k.action->shortcuts(), QKeySequence::keyBindings(k.key)) << k.action->objectName().toStdString();
    }
    EXPECT_EQ(ui.fileMenu()->title(), "&File");
    // The letter after the & is part of the translation, so it changes along with the title.
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(ui.fileMenu()->title(), "&Datei");
    EXPECT_EQ(ui.editMenu()->title(), "&Bearbeiten");
    EXPECT_EQ(WithoutMnemonic(ui.resetAction()->text()), "Alle Änderungen zurücksetzen");  // the same words
}

// Tab passes over disabled controls, so the commands have to be available before the order can be
// checked in full.
TEST_F(DesktopTest, TabGoesThroughTheControlsInReadingOrderAndBack) {
    Open(WriteFile("textdb_en.def", TextDbBytes(Entries(5))));
    // Apply and Reset all changes available: a change applied, and a key in the line.
    ui.clickRow(3);
    ui.type("changed");
    ui.choose(ui.applyAction());
    // Applying the change made Apply unavailable again; this turns it back on without altering the
    // text.
    TypeAndTakeBack();
    QWidget* first = ui.languageItems()->checkedButton();
    first->setFocus();
    QStringList forward;
    // Eight presses for the seven names compared: the last one goes a control further. Seven steps
    // back from there must then end on the first control reached.
    for (int press = 0; press < 8; ++press) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        forward << Focused()->objectName();
    }
    EXPECT_EQ(forward.mid(0, 7), (QStringList{"Edit3", "Button4", "StringGrid1", "Edit1", "Button1", "Button5",
                                              "Button2"}));
    EXPECT_EQ(Row(), 3);  // Tab through the grid leaves the current row alone
    for (int press = 0; press < 7; ++press) QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(Focused()->objectName(), "Edit3");
}

// The page is worked out from the grid's height, since the number of rows that fit depends on the
// window.
TEST_F(DesktopTest, PagesAndTheEndsFromTheEditorLine) {
    Open(WriteFile("textdb_en.def", TextDbBytes(Entries(100))));
    const int page = ui.grid()->viewport()->height() / EntryGrid::kRowHeight;
    // With a page of one row, Page Down could not be told from Down.
    ASSERT_GT(page, 1);
    QTest::keyClick(ui.editorLine(), Qt::Key_PageDown);
    // The row moves by a full page: with 12 rows showing, from row 1 to row 13, and later from row
    // 100 back to row 88.
    EXPECT_EQ(Row(), 1 + page);
    EXPECT_EQ(ui.editorLine()->text().toStdString(), "text " + std::to_string(1 + page));
    EXPECT_FALSE(ui.applyAction()->isEnabled());  // a move, not an edit
    QTest::keyClick(ui.editorLine(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Row(), 100);
    EXPECT_EQ(ui.editorLine()->cursorPosition(), ui.editorLine()->text().size());
    QTest::keyClick(ui.editorLine(), Qt::Key_PageDown);  // at the end: stays
    EXPECT_EQ(Row(), 100);
    QTest::keyClick(ui.editorLine(), Qt::Key_PageUp);
    EXPECT_EQ(Row(), 100 - page);
    QTest::keyClick(ui.editorLine(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Row(), 1);
}

// Starts in row 1, which matches itself. The search goes on from the entry after the current one,
// ignores case and stops at the end instead of starting over.
TEST_F(DesktopTest, FindNextRepeatsTheSearchAndSaysWhenThereIsNoMore) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{1, "apple"}, {2, "pear"}, {3, "apple pie"}})));
    ui.findNextAction()->trigger();  // nothing searched yet: the dialog asks
    ASSERT_TRUE(findDialog.isVisible());
    findUi.searchLine()->setText("APPLE");
    // Closing the dialog without a search is enough: its text is what Find next looks for.
    findUi.closeButton()->click();
    ui.findNextAction()->trigger();
    // Row 3 and not row 1, as the current entry is passed over.
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Focused(), ui.editorLine());
    ui.findNextAction()->trigger();
    // No further match: the row stays and the status bar says so, without a message box to close.
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(ui.statusBar()->currentMessage(), "\"APPLE\" not found.");
    ui.findPreviousAction()->trigger();
    EXPECT_EQ(Row(), 1);
}

TEST_F(DesktopTest, FilesComeInByNameByDropAndFromTheRecentList) {
    TempDir settingsDir;
    QSettings settings(QString::fromStdString(settingsDir.File("settings.ini")), QSettings::IniFormat);
    mainWindow.setSettings(&settings);
    const std::string first = WriteFile("textdb_en.def", TextDbBytes({{1, "one"}}));
    const std::string second = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));

    mainWindow.openFile(QString::fromStdString(first));  // what a file named at start does
    EXPECT_EQ(mainWindow.document().CurrentFileName(), first);
    EXPECT_TRUE(DragAndDrop(ui.editorLine()->viewport(), second));  // on the editor line: the window opens it
    EXPECT_EQ(mainWindow.document().CurrentFileName(), second);
    EXPECT_FALSE(ui.editorLine()->text().contains("file:"));
    EXPECT_EQ(settings.value("recentFiles").toStringList(),
              (QStringList{QString::fromStdString(second), QString::fromStdString(first)}));

    // A recent file that is gone is taken off the list with a message.
    std::filesystem::remove(FsPath(first));
    const QList<QAction*> recent = ui.recentMenu()->actions();
    ASSERT_EQ(recent.size(), 2);
    recent[1]->trigger();
    EXPECT_EQ(dialogs.messages.back().text.toStdString(), first + " is gone; it was taken off the list.");
    EXPECT_EQ(ui.recentMenu()->actions().size(), 1);
    EXPECT_EQ(mainWindow.document().CurrentFileName(), second);

    // A name given relative to the folder the program started in is remembered whole.
    const QString started = QDir::currentPath();
    const QFileInfo secondFile(QString::fromStdString(second));
    ASSERT_TRUE(QDir::setCurrent(secondFile.absolutePath()));
    mainWindow.openFile(QStringLiteral("textdb_de.def"));
    QDir::setCurrent(started);
    EXPECT_EQ(settings.value("recentFiles").toStringList().front(), secondFile.absoluteFilePath());
}

// Save as writes the table, with its unsaved edit, to the new name and makes that the current
// file. The old file is not touched.
TEST_F(DesktopTest, SaveAsWritesANewFileWholeAndOpensIt) {
    const std::string original = TextDbBytes({{1, "one"}, {2, "two"}});
    const std::string english = WriteFile("textdb_en.def", original);
    Open(english);
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "jeden");
    ui.applyAction()->trigger();
    const std::string polish = dir.File("textdb_pl.def");
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(polish), 0});
    ui.saveAsAction()->trigger();
    // The entry that was not edited is there as well: the new file is complete and not just the
    // changes.
    EXPECT_EQ(ReadBytes(polish), TextDbBytes({{1, "jeden"}, {2, "two"}}));
    EXPECT_EQ(ReadBytes(english), original);
    EXPECT_EQ(mainWindow.document().CurrentFileName(), polish);
#ifdef _WIN32
    // The temporary folder's longer path (C:\users\...) is shown shortened in the middle,
    // with the system's separators.
    EXPECT_TRUE(ui.tableBox()->title().endsWith(QStringLiteral("\\textdb_pl.def"))) << ui.tableBox()->title().toStdString();
#else
    EXPECT_EQ(ui.tableBox()->title().toStdString(), polish);
#endif
    // The edit is in the new file, so nothing is left to save and opening the next file brings no
    // question.
    EXPECT_FALSE(ui.saveAction()->isEnabled());
    // Only the new file is in the folder: no temporary one is left.
    EXPECT_FALSE(Exists(polish + ".part"));

    // A car file keeps the rest of its records.
    const std::string cars = CarFileBytes(164, 4, {"A", "B"});
    Open(WriteFile("carindex.def", cars));
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(dir.File("copy.def")), 0});
    ui.saveAsAction()->trigger();
    // Nothing was edited, so the copy must equal the original byte for byte, including the parts
    // of a record the editor does not show.
    EXPECT_EQ(ReadBytes(dir.File("copy.def")), cars);
}

// Write protection does not stop a file from being read or its text from being edited; it comes
// into play at Save, which asks before removing it.
TEST_F(DesktopTest, AFileThatCannotBeWrittenOpensForViewing) {
    const std::string source = WriteFile("source.def", TextDbBytes({{1, "one"}, {2, "two"}}));
    const WriteProtectedCopy locked(dir, source);
    // Whether a file can be protected depends on the system and the user's rights. Without
    // protection no question would come, so the test is skipped instead of failing.
    if (!locked.Protected()) GTEST_SKIP() << "no way to protect a file from writing here";
    Open(locked.Path());
    ASSERT_TRUE(mainWindow.document().IsLoaded());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(ui.tableBox()->title().endsWith(" (read-only)"));
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "changed");
    ui.applyAction()->trigger();
    dialogs.answers = {MessageAnswer::No};
    ui.saveAction()->trigger();  // asked first; No leaves everything as it is
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "textdb_en.def is write-protected. Remove the protection and save?");
    // No button is the default, so pressing Enter by habit does not remove the protection.
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoNoDefault);
    EXPECT_EQ(ReadBytes(locked.Path()), ReadBytes(source));
    EXPECT_TRUE(ui.saveAction()->isEnabled());

    dialogs.answers = {MessageAnswer::Yes};
    ui.saveAction()->trigger();  // Yes saves as before: where the protection can't go, it says why
    // Whether the protection can be removed depends on the system too, so the bytes on disk decide
    // which result to expect. If they are unchanged, there must be three messages: the two
    // questions and the error. Otherwise the edit is saved and Save goes off.
    if (ReadBytes(locked.Path()) == ReadBytes(source)) {
        ASSERT_EQ(dialogs.messages.size(), 3u);
        EXPECT_TRUE(dialogs.messages[2].text.startsWith("Error while saving!\n"));
        EXPECT_TRUE(ui.saveAction()->isEnabled());
    } else {
        EXPECT_EQ(ReadBytes(locked.Path()), TextDbBytes({{1, "changed"}, {2, "two"}}));
        EXPECT_FALSE(ui.saveAction()->isEnabled());
    }
}

// Qt supplies the texts of the standard buttons itself, so they need a translation of their own
// beside the program's.
TEST_F(DesktopTest, QtsOwnTextsFollowTheLanguage) {
    // Builds a new box at each call, because a button gets its text when it is made.
    auto yes = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes);
        return box.button(QMessageBox::Yes)->text();
    };
    EXPECT_EQ(WithoutMnemonic(yes()), "Yes");
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(WithoutMnemonic(yes()), "Ja");
    ui.languageItems()->button(kEnglish)->click();
    EXPECT_EQ(WithoutMnemonic(yes()), "Yes");
}

}  // namespace
}  // namespace vorla::test

namespace vorla::test {
namespace {

// Adds nothing to the fixture; it gives the tests about other writers a suite name of their own.
class SavingAmongOthersTest : public EditorTest {};

// The document remembers the file as it was when opened, and Save compares before it writes.
TEST_F(SavingAmongOthersTest, AnotherProgramsChangeIsNotReplacedWithoutAsking) {
    const std::string path = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}, {2, "zwei"}}));
    Open(path);
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "mine");
    ui.applyAction()->trigger();
    // Lets the clock move on, so the other program's write does not get the same time stamp as the
    // file that was opened.
    QThread::msleep(10);
    const std::string theirs = TextDbBytes({{1, "theirs"}});
    WriteBytes(path, theirs);
    dialogs.answers = {MessageAnswer::No};
    ui.saveAction()->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "textdb_de.def was changed by another program since it was opened. "
                                        "Save anyway and replace those changes?");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoCancelNoDefault);  // No the default
    // No keeps the other program's content on disk and the user's change in the window, so neither
    // is lost yet.
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    dialogs.answers = {MessageAnswer::Yes};
    ui.saveAction()->trigger();
    // Yes writes the whole table. "zwei" is back although the other program had dropped it; the
    // two versions are not merged.
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{1, "mine"}, {2, "zwei"}}));
    EXPECT_FALSE(ui.saveAction()->isEnabled());
}

// A backup beside the file means that an earlier save did not finish. Opening asks which of the
// two to read.
TEST_F(SavingAmongOthersTest, ABackupLeftBesideTheFileIsOffered) {
    const std::string path = WriteFile("textdb_de.def", "damaged");
    // Written after the file, so the backup is the newer one, as the question says.
    const std::string backup = WriteFile("textdb_de.qbk", TextDbBytes({{1, "complete"}}));
    dialogs.answers = {MessageAnswer::No};
    Open(path);  // No: the file as it is, whose load error names the backup
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "A backup copy from a save that did not finish was found: textdb_de.qbk. "
                                        "The file has not been changed since the backup was made: the backup is "
                                        "newer. Open the backup's content instead?");
    EXPECT_EQ(dialogs.messages[1].text, "textdb_de.def is not a valid Vorla text file!\nThe backup copy "
                                        "textdb_de.qbk holds the content from before a save that did not finish.");
    dialogs.answers = {MessageAnswer::Yes};
    Open(path);  // Yes: the backup's content, to be saved into the file
    // The content is the backup's but the name is the file's, so Save repairs the file itself.
    EXPECT_EQ(mainWindow.document().CurrentFileName(), path);
    EXPECT_EQ(ui.editorLine()->text(), "complete");
    // Available without an edit, because the table differs from what is in the file.
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    ui.saveAction()->trigger();
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{1, "complete"}}));
    // The save finished, so the backup goes and the question does not come up at the next opening.
    EXPECT_FALSE(Exists(backup));
}

TEST_F(DesktopTest, AMessageQuotesATextAsTyped) {
    QtDialogService service;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            format = label->textFormat();
        }
        box->accept();
    });
    service.ShowMessage(&mainWindow, QStringLiteral("\"<B>Enter</B> <levelname>\" not found."), QStringLiteral("Find"),
                        MessageIcon::Information, MessageButtons::Ok);
    EXPECT_EQ(shown, "\"<B>Enter</B> <levelname>\" not found.");
    EXPECT_EQ(format, Qt::PlainText);
}

// Measures the real message box, not the fixture's recorded dialogs, with 3000 lines that would be
// far taller than a screen if shown in full.
TEST_F(DesktopTest, ABoxWithThousandsOfDetailsFitsTheScreenAndScrollsThem) {
    QStringList details;
    for (int line = 1; line <= 3000; ++line) details << QStringLiteral("%1: the line breaks differ").arg(line);
    QtDialogService service;
    QSize shown;
    QSize available;
    bool scrolls = false;
    // ShowDetails returns only when the box is closed, so the check is queued first and runs
    // inside the box's own event loop. The captured variables outlive it for the same reason.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Opened as the user would, with the details showing.
        for (QAbstractButton* button : box->buttons()) {
            // Qt gives the button that shows the details the action role, which finds it without
            // depending on its translated label.
            if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
        }
        // The box grows when the details open; the pending events have to run before its size
        // means anything.
        QApplication::processEvents();
        auto* area = box->findChild<QTextEdit*>();
        // A maximum above 0 means that the text is longer than the area and can be scrolled.
        scrolls = area != nullptr && area->isVisible() && area->verticalScrollBar()->maximum() > 0;
        shown = box->frameGeometry().size();
        available = box->screen()->availableGeometry().size();
        // Closes the box after it was measured. This ends its event loop and lets ShowDetails
        // return.
        box->accept();
    });
    service.ShowDetails(&mainWindow, QStringLiteral("1 changed\n3000 with warnings (see the details)"), details.join(u'\n'),
                        QStringLiteral("Import"), MessageIcon::Information);
    EXPECT_TRUE(scrolls);
    // The frame's size is compared, title bar included, with the screen area left free by task
    // bars, so the buttons stay within reach.
    EXPECT_LE(shown.height(), available.height());
    EXPECT_LE(shown.width(), available.width());
}

}  // namespace
}  // namespace vorla::test
