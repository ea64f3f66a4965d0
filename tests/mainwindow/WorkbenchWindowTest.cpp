// The translator's workbench in the window: line breaks, the reference's text copied in,
// next untranslated after Enter, missing entries, the search bar, the progress in the
// status bar, and what is remembered of each file and of the window.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QSettings>
#include <QStatusBar>

#include <filesystem>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "document/LineBreaks.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/RememberedFiles.h"
#include "mainwindow/EntryGrid.h"

namespace vorla::test {
namespace {

const QString kBreak = QString::fromUtf8(kShownLineBreak.data(), static_cast<qsizetype>(kShownLineBreak.size()));

class WorkbenchWindowTest : public EditorTest {
protected:
    explicit WorkbenchWindowTest(const char* lang = "en_US.UTF-8") : EditorTest(lang) {}

    EntryTableModel* Model() { return ui.grid()->Model(); }
    int Row() { return mainWindow.session().CurrentRow(); }
    std::string Cell(int row) { return std::string(mainWindow.document().Table().Cell(2, row)); }
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget, key, modifiers);
    }
    void OpenReference(const std::string& path) {
        dialogs.chosenFiles.push_back(QString::fromStdString(path));
        ui.openReferenceAction()->trigger();
    }
    // The numbers of the rows the grid shows.
    QStringList ShownNumbers() {
        QStringList numbers;
        for (int row = 0; row < Model()->rowCount(); ++row) numbers << Model()->index(row, 0).data().toString();
        return numbers;
    }
    void Choose(int number) { mainWindow.findChild<QAction*>(QStringLiteral("CodePage%1").arg(number))->trigger(); }

    // Polish in windows-1250 (0xEA: "ę"), beside an English reference with one more entry.
    const std::string english = WriteFile(
        "textdb_en.def", TextDbBytes({{1, "New game"}, {2, "Load game"}, {3, "Quit"}, {4, "Options"}, {5, "Credits"},
                                      {EndMarkerId, "END"}}));
    const std::string polish = WriteFile(
        "textdb_pl.def",
        TextDbBytes({{1, "Nowa gra"}, {2, "Load game"}, {3, "Quit"}, {4, "Opcje"}, {EndMarkerId, "END"}}));
};

TEST_F(WorkbenchWindowTest, LineBreaksAreShownAndTypedAsOneCharacter) {
    Open(WriteFile("textdb_de.def", TextDbBytes({{1, "Erste\r\nZeile"}, {2, "eine Zeile"}, {3, "x"}})));
    EXPECT_EQ(ui.editorLine()->text(), "Erste" + kBreak + "Zeile");
    EXPECT_EQ(Model()->index(0, 2).data().toString(), "Erste" + kBreak + "Zeile");

    Key(ui.editorLine(), Qt::Key_Down);
    Key(ui.editorLine(), Qt::Key_Return, Qt::ShiftModifier);  // a break at the caret; nothing applied
    QTest::keyClicks(ui.editorLine(), "zwei");
    EXPECT_EQ(ui.editorLine()->text(), "eine Zeile" + kBreak + "zwei");
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Cell(2), "eine Zeile");
    Key(ui.editorLine(), Qt::Key_Return);  // Enter applies as before, with the file's break
    EXPECT_EQ(Cell(2), "eine Zeile\r\nzwei");
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Model()->index(1, 2).data().toString(), "eine Zeile" + kBreak + "zwei");

    // The add line takes a break the same way.
    ui.addLine()->setText("neu");
    Key(ui.addLine(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(ui.addLine(), "da");
    Key(ui.addLine(), Qt::Key_Return);
    EXPECT_EQ(Cell(4), "neu\r\nda");
}

TEST_F(WorkbenchWindowTest, NextUntranslatedAfterEnterAndTheReferenceCopiedIn) {
    Open(polish);
    OpenReference(english);
    Choose(1250);
    // Ctrl+J selects the text, so typing replaces it.
    Key(ui.editorLine(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->selectedText(), "Load game");
    QTest::keyClicks(ui.editorLine(), "Wczytaj gre");
    Key(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(Cell(2), "Wczytaj gre");
    EXPECT_EQ(Row(), 3);
    // Enter moved to an untranslated row: Ctrl+J stays there instead of skipping it.
    Key(ui.editorLine(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Row(), 3);
    QTest::keyClicks(ui.editorLine(), "Wyjdz");
    EXPECT_EQ(ui.editorLine()->text(), "Wyjdz");  // not "QuitWyjdz"
    Key(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(Cell(3), "Wyjdz");

    // Ctrl+B: the reference's text, selected, to be applied or typed over.
    ui.clickRow(1);
    ASSERT_TRUE(ui.copyReferenceAction()->isEnabled());
    Key(ui.editorLine(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ui.editorLine()->text(), "New game");
    EXPECT_EQ(ui.editorLine()->selectedText(), "New game");
    EXPECT_TRUE(ui.applyAction()->isEnabled());
    Key(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(Cell(1), "New game");
    EXPECT_EQ(WithoutMnemonic(ui.copyReferenceAction()->text()), "Copy reference text");
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(WithoutMnemonic(ui.copyReferenceAction()->text()), "Referenztext übernehmen");
    EXPECT_EQ(WithoutMnemonic(ui.addMissingAction()->text()), "Fehlende Einträge hinzufügen");
}

TEST_F(WorkbenchWindowTest, TheReferencesNewEntriesAreCountedAndBroughtIn) {
    Open(polish);
    EXPECT_FALSE(ui.addMissingAction()->isEnabled());
    OpenReference(english);
    // 2 of the 4 entries the reference has are translated; "Load game", "Quit" and the
    // missing "Credits" are still to translate (the end marker is none).
    EXPECT_EQ(ui.progressLabel()->text(), "50 % translated, 4 words untranslated, 1 missing");
    ASSERT_TRUE(ui.addMissingAction()->isEnabled());
    ui.addMissingAction()->trigger();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "1 entry was added.");
    EXPECT_EQ(dialogs.messages.back().caption, "Add missing entries");
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 7);
    EXPECT_EQ(mainWindow.document().Table().Cell(1, 5), "5");
    EXPECT_EQ(Cell(5), "Credits");
    EXPECT_EQ(mainWindow.document().Table().Cell(1, 6), "99999999");
    EXPECT_EQ(Row(), 5);
    EXPECT_EQ(ui.progressLabel()->text(), "40 % translated, 4 words untranslated, 0 missing");
    EXPECT_FALSE(ui.addMissingAction()->isEnabled());
    ui.undoAction()->trigger();  // one step
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 6);
    EXPECT_EQ(ui.progressLabel()->text(), "50 % translated, 4 words untranslated, 1 missing");
}

TEST_F(WorkbenchWindowTest, TheSearchBarFiltersWithoutADialogAndWalksItsRows) {
    Open(polish);
    OpenReference(english);
    ASSERT_FALSE(ui.searchLine()->isVisible());
    const int gridTop = ui.grid()->y();
    const int gridBottom = ui.grid()->geometry().bottom();
    Key(ui.editorLine(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(ui.searchLine()->isVisible());
    EXPECT_EQ(Focused(), ui.searchLine());
    EXPECT_EQ(ui.grid()->y(), gridTop + ui.searchLine()->height() + 4);  // the line takes the grid's top
    EXPECT_EQ(ui.grid()->geometry().bottom(), gridBottom);

    QTest::keyClicks(ui.searchLine(), "GA");  // the text or the reference's, any case
    EXPECT_EQ(ShownNumbers(), (QStringList{"1", "2"}));
    EXPECT_EQ(Row(), 1);
    QTest::keyClicks(ui.searchLine(), "m");
    EXPECT_EQ(ShownNumbers(), (QStringList{"1", "2"}));
    ui.searchLine()->setText("99");  // the ID
    EXPECT_EQ(ShownNumbers(), (QStringList{"5"}));
    EXPECT_EQ(Row(), 5);  // the row shown becomes current
    ui.searchLine()->setText("o");
    EXPECT_EQ(ShownNumbers(), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(Row(), 1);

    // With the status filter: both must let a row through.
    ui.filterUntranslatedAction()->trigger();
    EXPECT_EQ(ShownNumbers(), (QStringList{"2"}));
    ui.filterAllAction()->trigger();

    // Enter goes to the next row shown, from the first again after the last, and the
    // keyboard stays in the search bar.
    ui.clickRow(2);
    ui.searchLine()->setFocus();
    Key(ui.searchLine(), Qt::Key_Return);
    EXPECT_EQ(Row(), 4);
    Key(ui.searchLine(), Qt::Key_Return);
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Focused(), ui.searchLine());
    EXPECT_EQ(ui.editorLine()->text(), "Nowa gra");

    ui.searchLine()->setText("nothing like it");
    EXPECT_TRUE(ShownNumbers().isEmpty());
    EXPECT_EQ(Row(), 1);  // the editor line keeps its row

    // Escape empties and hides it; every row shows again.
    Key(ui.searchLine(), Qt::Key_Escape);
    EXPECT_FALSE(ui.searchLine()->isVisible());
    EXPECT_EQ(ui.searchLine()->text(), "");
    EXPECT_EQ(ShownNumbers().size(), 5);
    EXPECT_EQ(ui.grid()->y(), gridTop);
    EXPECT_EQ(Focused(), ui.editorLine());
}

TEST_F(WorkbenchWindowTest, SearchingKeepsUpWithRowsAddedAndCommandsThatGoElsewhere) {
    Open(polish);
    ui.searchBarAction()->trigger();
    ui.searchLine()->setText("game");
    EXPECT_EQ(ShownNumbers(), (QStringList{"2"}));
    ui.addLine()->setText("Another game");
    ui.addEntryAction()->trigger();  // numbered anew, the rows are searched again
    EXPECT_EQ(ShownNumbers(), (QStringList{"2", "5"}));
    EXPECT_EQ(Row(), 5);
    // Next untranslated (with a reference) reaches a row the search hides: it shows again.
    OpenReference(english);
    ui.searchLine()->setText("Quit");
    ui.clickRow(3);
    ui.nextUntranslatedAction()->trigger();  // wraps round to "Load game"
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.searchLine()->text(), "");
    EXPECT_EQ(Model()->rowCount(), 6);
}

class WorkbenchGermanTest : public WorkbenchWindowTest {
protected:
    WorkbenchGermanTest() : WorkbenchWindowTest("de_DE.UTF-8") {}
};

TEST_F(WorkbenchGermanTest, TheStatusBarShowsTheProgressAndNothingIsCutAtTheSmallestSize) {
    std::vector<TextEntry> entries;
    std::vector<TextEntry> reference;
    for (int id = 1; id <= 1200; ++id) {
        reference.push_back({id, "Text number " + std::to_string(id)});
        entries.push_back({id, id % 8 == 0 ? reference.back().text : "Tekst " + std::to_string(id)});
    }
    Open(WriteFile("textdb_pl.def", TextDbBytes(entries)));
    reference.push_back({5000, "one more"});
    OpenReference(WriteFile("textdb_en.def", TextDbBytes(reference)));
    // The note of the code page the reference's name gave goes after a while, and with it
    // what it covered comes back.
    ui.statusBar()->clearMessage();
    // The window grew for the reference; the user makes it as small as it goes.
    mainWindow.resize(mainWindow.minimumSize());
    QTRY_COMPARE(mainWindow.size(), mainWindow.minimumSize());
    EXPECT_EQ(ui.progressLabel()->text(), "87 % übersetzt, 452 Wörter unübersetzt, 1 fehlt");
    EXPECT_EQ(ui.statusCountsLabel()->text(),
              "1.200 Einträge: 150 unübersetzt, 0 mit Warnungen, 0 nicht in der Referenz");
#ifdef _WIN32
    GTEST_SKIP() << "what fits follows the fonts' metrics, and the fonts under Wine's offscreen platform are "
                    "others than Windows' (wider, without an ellipsis)";
#endif
    QApplication::processEvents();
    mainWindow.showClock();
    ui.statusBar()->layout()->activate();
    // The clock and the progress whole; the counts whole or shortened with an ellipsis.
    EXPECT_GE(ui.clockLabel()->width(), ui.clockLabel()->sizeHint().width());
    EXPECT_FALSE(ui.progressLabel()->IsElided());
    for (const QLabel* label : {static_cast<const QLabel*>(ui.clockLabel()), static_cast<const QLabel*>(ui.progressLabel()),
                                static_cast<const QLabel*>(ui.statusCountsLabel())}) {
        EXPECT_LE(label->geometry().right(), ui.statusBar()->width()) << label->objectName().toStdString();
        EXPECT_GT(label->width(), 0) << label->objectName().toStdString();
    }
    const ElidedLabel& counts = *ui.statusCountsLabel();
    EXPECT_LE(counts.fontMetrics().horizontalAdvance(counts.ShownText()), counts.contentsRect().width());
    if (counts.IsElided()) {
        EXPECT_TRUE(counts.ShownText().endsWith(QChar(0x2026)));
    }

    // The search bar and its German hint fit the grid's width.
    ui.searchBarAction()->trigger();
    EXPECT_LE(ui.searchLine()->geometry().right(), ui.tableBox()->width());
    EXPECT_LT(ui.searchLine()->fontMetrics().horizontalAdvance(ui.searchLine()->placeholderText()),
              ui.searchLine()->width() - 30);
    EXPECT_EQ(ui.searchLine()->placeholderText(), "Zeilen nach Text, Referenz oder ID filtern");
}

class RememberedTest : public WorkbenchWindowTest {
protected:
    TempDir settingsDir;
    QSettings settings{QString::fromStdString(settingsDir.File("settings.ini")), QSettings::IniFormat};
};

TEST_F(RememberedTest, AFilesCodePageAndReferenceComeBackWhenItIsOpenedAgain) {
    mainWindow.setSettings(&settings);
    Open(polish);
    Choose(1250);
    OpenReference(english);
    EXPECT_EQ(dialogs.openRequests.back().directory.toStdString(), dir.Path());  // the document's folder
    mainWindow.findChild<QAction*>(QStringLiteral("ReferenceCodePage1252"))->trigger();
    const std::string other = WriteFile("textdb_cs.def", TextDbBytes({{1, "Nov\xE1 hra"}}));
    Open(other);  // a file never seen keeps the code page and the reference of the same kind
    EXPECT_EQ(mainWindow.document().CodePageNumber(), 1250);
    ASSERT_NE(mainWindow.document().Reference(), nullptr);

    {
        NextRun next(dialogs, codePage, settings);
        EXPECT_EQ(next.mainWindow.document().CodePageNumber(), 1252);
        next.mainWindow.openFile(QString::fromStdString(polish));
        EXPECT_EQ(next.mainWindow.document().CodePageNumber(), 1250);
        EXPECT_TRUE(next.mainWindow.findChild<QAction*>(QStringLiteral("CodePage1250"))->isChecked());
        ASSERT_NE(next.mainWindow.document().Reference(), nullptr);
        EXPECT_EQ(next.mainWindow.document().Reference()->path, english);
        EXPECT_EQ(next.mainWindow.document().Reference()->codePageNumber, 1252);
        EXPECT_EQ(next.ui.progressLabel()->text(), "50 % translated, 4 words untranslated, 1 missing");
        // Closing the reference is remembered too.
        next.ui.closeReferenceAction()->trigger();
    }
    {
        NextRun next(dialogs, codePage, settings);
        next.mainWindow.openFile(QString::fromStdString(polish));
        EXPECT_EQ(next.mainWindow.document().Reference(), nullptr);
        dialogs.chosenFiles.push_back(QString::fromStdString(english));
        next.ui.openReferenceAction()->trigger();
    }
    // A reference that is gone is passed over without a word.
    std::filesystem::remove(test::FsPath(english));
    const std::size_t messages = dialogs.messages.size();
    NextRun next(dialogs, codePage, settings);
    next.mainWindow.openFile(QString::fromStdString(polish));
    EXPECT_TRUE(next.mainWindow.document().IsLoaded());
    EXPECT_EQ(next.mainWindow.document().Reference(), nullptr);
    EXPECT_EQ(next.mainWindow.document().CodePageNumber(), 1250);
    EXPECT_EQ(dialogs.messages.size(), messages);
}

// A file never opened before takes the code page of the language in its name, and the
// status bar says so; a code page remembered or chosen by hand stays without a word, and a
// name without a language (a car file) changes nothing.
TEST_F(RememberedTest, AFileNeverSeenTakesTheCodePageOfTheLanguageInItsName) {
    mainWindow.setSettings(&settings);
    WriteFile("textdb_pl.def", TextDbBytes({{1, "nie mo\xBFna zapisa\xE6 pliku"}, {2, "Load game"}, {EndMarkerId, "END"}}));
    Open(polish);
    EXPECT_EQ(mainWindow.document().CodePageNumber(), 1250);
    EXPECT_TRUE(mainWindow.findChild<QAction*>(QStringLiteral("CodePage1250"))->isChecked());
    EXPECT_EQ(ui.editorLine()->text(), QString::fromUtf8("nie można zapisać pliku"));
    EXPECT_EQ(ui.statusBar()->currentMessage(), "windows-1250, from the file name");

    OpenReference(WriteFile("textdb_ru.def", TextDbBytes({{1, "\xC7\xE0\xEF\xE8\xF1\xFC"}, {EndMarkerId, "END"}})));
    ASSERT_NE(mainWindow.document().Reference(), nullptr);
    EXPECT_EQ(mainWindow.document().Reference()->codePageNumber, 1251);
    EXPECT_TRUE(mainWindow.findChild<QAction*>(QStringLiteral("ReferenceCodePage1251"))->isChecked());
    EXPECT_EQ(ui.referenceLine()->text(), QString::fromUtf8("Запись"));
    EXPECT_EQ(ui.statusBar()->currentMessage(), "Reference: windows-1251, from the file name");

    Choose(1252);
    Open(english);
    EXPECT_EQ(ui.statusBar()->currentMessage(), "windows-1252, from the file name");
    Open(polish);  // as chosen, with its reference
    EXPECT_EQ(mainWindow.document().CodePageNumber(), 1252);
    EXPECT_EQ(mainWindow.document().Reference()->codePageNumber, 1251);
    EXPECT_EQ(ui.statusBar()->currentMessage(), "");

    Choose(1250);
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"Vela"})));
    EXPECT_EQ(mainWindow.document().CodePageNumber(), 1250);
    EXPECT_EQ(ui.statusBar()->currentMessage(), "");
    {
        // The next run knows them all.
        NextRun next(dialogs, codePage, settings);
        next.mainWindow.openFile(QString::fromStdString(english));
        EXPECT_EQ(next.mainWindow.document().CodePageNumber(), 1252);
        EXPECT_EQ(next.ui.statusBar()->currentMessage(), "");
    }
}

TEST_F(WorkbenchGermanTest, TheCodePageFromTheFileNameIsSaidInGerman) {
    Open(polish);
    EXPECT_EQ(ui.statusBar()->currentMessage(), "windows-1250, aus dem Dateinamen");
    OpenReference(english);
    EXPECT_EQ(ui.statusBar()->currentMessage(), "Referenz: windows-1252, aus dem Dateinamen");
}

TEST_F(RememberedTest, TheWindowsPlaceAndTheDialogsFolderAndNames) {
    mainWindow.setSettings(&settings);
    dialogs.chosenFiles.push_back(std::nullopt);
    ui.openAction()->trigger();
    EXPECT_EQ(dialogs.openRequests.back().directory, "");  // nothing chosen yet: where the dialog likes
    Open(polish);
    const QSize larger = mainWindow.size() + QSize(150, 90);
    mainWindow.resize(larger);
    QTRY_COMPARE(mainWindow.size(), larger);
    mainWindow.close();

    NextRun next(dialogs, codePage, settings);
    QTRY_COMPARE(next.mainWindow.size(), larger);
    dialogs.chosenFiles.push_back(std::nullopt);
    next.ui.openAction()->trigger();
    EXPECT_EQ(dialogs.openRequests.back().directory.toStdString(), dir.Path());  // the folder chosen last

    next.mainWindow.openFile(QString::fromStdString(polish));
    next.ui.saveAsAction()->trigger();
    ASSERT_FALSE(dialogs.exchangeRequests.empty());
    EXPECT_EQ(dialogs.exchangeRequests.back().directory.toStdString(), dir.Path());
    EXPECT_EQ(dialogs.exchangeRequests.back().suggestedName, "textdb_pl.def");
    next.ui.exportAction()->trigger();
    EXPECT_EQ(dialogs.exchangeRequests.back().suggestedName, "textdb_pl.po");
    EXPECT_EQ(dialogs.exchangeRequests.back().filters.value(0), "PO (*.po)");
    EXPECT_EQ(SuffixOfFilter("PO (*.po)"), "po");
    EXPECT_EQ(SuffixOfFilter("XLIFF (*.xlf *.xliff)"), "xlf");
    EXPECT_EQ(SuffixOfFilter("Vorla text files (textdb_*.def carindex.def)"), "");
}

}  // namespace
}  // namespace vorla::test
