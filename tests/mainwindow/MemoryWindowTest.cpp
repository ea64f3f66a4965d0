// The translation memory and spelling in the window: suggestions under the editor line and
// their keys, exact hints in the grid's tool tips, the other languages' texts, the memory
// filled after a save and an import (also when it can't be used), unknown words underlined
// with their context menu, and the "Spelling" warning of every row.
#include <QAction>
#include <QDir>
#include <QActionGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>

#include <filesystem>
#include <functional>

#include "EditorFixture.h"
#include "WaitFor.h"
#include "../memory/MemoryTestSupport.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"
#include "mainwindow/EntryTableModel.h"
#include "mainwindow/EntryGrid.h"
#include "spelling/SpellChecker.h"
#include "widgets/PlainText.h"
#include "memory/TranslationMemory.h"

namespace vorla::test {
namespace {

using memory::MemoryUnit;
using memory::TranslationMemory;
using memory::test::AllUnits;
using memory::test::RawConnection;
using memory::test::Unit;

// Every test gets an English and a Polish file with the same ids, written as the members are set
// up and thus before the test's body runs. A test that needs other contents overwrites them before
// it calls OpenPair.
class MemoryWindowTest : public EditorTest {
protected:
    // The language is a parameter so that the German tests can share this fixture.
    explicit MemoryWindowTest(const char* lang = "en_US.UTF-8") : EditorTest(lang) {
        std::filesystem::create_directories(FsPath(dir.File("dictionaries")));
        // Room for the three suggestions.
        mainWindow.resize(800, 600);
    }

    EntryTableModel* Model() { return ui.grid()->Model(); }
    // The tests open this file themselves, next to the window, to fill it beforehand and to look
    // into it afterwards.
    std::string MemoryPath() const { return dir.File("memory/translation-memory.sqlite"); }
    void Remember(const std::vector<MemoryUnit>& units) {
        // The connection lasts for this call only, so it holds no lock when the window starts to
        // read. The tests fill the memory before OpenPair, so that the window's first questions
        // already find the units.
        TranslationMemory memory(MemoryPath());
        memory.Add(units);
    }
    // The code page is chosen before the reference is opened, so that the Polish letters are read
    // as windows-1250. The file name is queued before the action is triggered, because the
    // scripted dialog takes its answer from there.
    void OpenPair() {
        Open(polish);
        ui.choose(ui.codePageItem(1250));
        dialogs.chosenFiles.push_back(QString::fromStdString(english));
        ui.openReferenceAction()->trigger();
    }
    // A small Polish dictionary of the test's own.
    void WriteDictionary() {
        // Hunspell's own format: SET names the encoding of the dictionary, TRY the letters to try
        // when it makes suggestions. The .dic file starts with its number of words, here 8, and
        // has to be changed with the list.
        WriteFile("dictionaries/pl_PL.aff", "SET UTF-8\nTRY aeioyzcnwrstgjkl\n");
        WriteFile("dictionaries/pl_PL.dic", "8\nnowa\ngra\nopcje\nwczytaj\ngrę\nwyjście\nauto\nma\n");
    }
    QString ToolTip(int row) {
        // Takes a row of the table, counted from 1, and has the model translate it, since a filter
        // can make the two differ.
        return Model()->index(Model()->ModelRow(row), kTextColumn).data(Qt::ToolTipRole).toString();
    }

    // Entries 2, 3 and 5 and the end marker read the same in both files, so they count as
    // untranslated; 1 and 4 are translated. Several numbers in the tests below rest on this split.
    const std::string english = WriteFile(
        "textdb_en.def", TextDbBytes({{1, "New game"}, {2, "Load game"}, {3, "Quit"}, {4, "Options"},
                                      {5, "Your car has %d points"}, {EndMarkerId, "END"}}));
    // windows-1250: 0xEA "ę".
    const std::string polish = WriteFile(
        "textdb_pl.def", TextDbBytes({{1, "Nowa gra"}, {2, "Load game"}, {3, "Quit"}, {4, "Opcje"},
                                      {5, "Your car has %d points"}, {EndMarkerId, "END"}}));
};

TEST_F(MemoryWindowTest, TheBestThreeUnderTheEditorLineAndTheirKeysPutThemIn) {
    Remember({Unit("Load game", "Wczytaj gr\xC4\x99", "en", "pl", "textdb_pl_v1.def", "2"),
              Unit("Load games", "Wczytaj gry", "en", "pl", "old.tmx"),
              // Cyrillic: windows-1250 can't hold it.
              Unit("Load game", "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xB8\xD1\x82\xD1\x8C", "en", "pl",
                   "team.tmx"),
              Unit("Load game", "Charger", "en", "fr")});
    OpenPair();
    ASSERT_TRUE(ui.suggestionsList()->isVisible());
    ui.clickRow(2);
    ASSERT_TRUE(WaitFor([&] { return ui.suggestionsList()->count() == 3; })) << Items(ui.suggestionsList()).join('|').toStdString();
    const QStringList items = Items(ui.suggestionsList());
    // The two exact ones first (in either order), each with its score and origin.
    const int polishIndex = items[0].contains("Wczytaj gr\u0119") ? 0 : 1;
    const int cyrillicIndex = 1 - polishIndex;
    EXPECT_EQ(items[polishIndex],
              QString::number(polishIndex + 1) + "  100 %  Wczytaj gr\u0119  \u2014 textdb_pl_v1.def, 2");
    EXPECT_TRUE(items[cyrillicIndex].startsWith(QString::number(cyrillicIndex + 1) + "  100 %  \u0417")) << items[cyrillicIndex].toStdString();
    EXPECT_TRUE(items[2].startsWith("3  ")) << items[2].toStdString();
    EXPECT_TRUE(items[2].contains("Wczytaj gry  \u2014 old.tmx")) << items[2].toStdString();
    EXPECT_FALSE(items[2].startsWith("3  100 %")) << items[2].toStdString();
    // Its tip marks the words of its source that differ from the entry's reference.
    const QString tip = ui.suggestionsList()->item(2)->data(kFormattedTipRole).toString();
    EXPECT_TRUE(tip.contains("Source: Load <s style=\"color:#a01010\">games</s><u style=\"color:#106010\">game</u>"))
        << tip.toStdString();
    EXPECT_EQ(ui.suggestionsList()->item(2)->toolTip().section('\n', 0, 0), "Source: Load games");
    // The Cyrillic one is marked and can't be inserted, by key or by click.
    EXPECT_TRUE(items[cyrillicIndex].endsWith("[not in windows-1250]")) << items[cyrillicIndex].toStdString();
    EXPECT_FALSE(ui.suggestionsList()->item(cyrillicIndex)->flags() & Qt::ItemIsEnabled);
    QAction* keys[] = {ui.suggestion1Action(), ui.suggestion2Action(), ui.suggestion3Action()};
    EXPECT_FALSE(keys[cyrillicIndex]->isEnabled());
    EXPECT_TRUE(keys[polishIndex]->isEnabled());
    ui.editorLine()->setFocus();
    QTest::keyClick(ui.editorLine(), static_cast<Qt::Key>(Qt::Key_1 + cyrillicIndex), Qt::ControlModifier);
    EXPECT_EQ(ui.editorLine()->text(), "Load game");
    EXPECT_FALSE(mainWindow.session().HasTypedText());
    QTest::mouseClick(ui.suggestionsList()->viewport(), Qt::LeftButton, {},
                      ui.suggestionsList()->visualItemRect(ui.suggestionsList()->item(cyrillicIndex)).center());
    EXPECT_EQ(ui.editorLine()->text(), "Load game");

    QTest::keyClick(ui.editorLine(), static_cast<Qt::Key>(Qt::Key_1 + polishIndex), Qt::ControlModifier);
    EXPECT_EQ(ui.editorLine()->text(), "Wczytaj gr\u0119");
    EXPECT_TRUE(mainWindow.session().HasTypedText());
    EXPECT_EQ(ui.editorLine()->selectedText(), ui.editorLine()->text());  // typing replaces it
    // A click puts the third in; Enter applies it as typed text.
    const QRect third = ui.suggestionsList()->visualItemRect(ui.suggestionsList()->item(2));
    QTest::mouseClick(ui.suggestionsList()->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(ui.editorLine()->text(), "Wczytaj gry");
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(mainWindow.document().Table().Cell(kTextColumn, 2), "Wczytaj gry");
    EXPECT_EQ(mainWindow.session().CurrentRow(), 3);

    // An entry the memory knows nothing of says so, and its keys do nothing.
    ASSERT_TRUE(WaitFor([&] { return Items(ui.suggestionsList()) == QStringList{"No suggestions"}; }));
    EXPECT_FALSE(ui.suggestion1Action()->isEnabled());
    ui.choose(ui.suggestion1Action());
    EXPECT_EQ(ui.editorLine()->text(), "Quit");
}

// Lookups run beside the window, so answers can arrive after the user has moved on. An answer is
// shown only if it belongs to the row that is current.
TEST_F(MemoryWindowTest, AnAnswerForARowLeftIsDropped) {
    Remember({Unit("New game", "Nowa gra"), Unit("Options", "Opcje"), Unit("Quit", "Wyjd\xC5\xBA")});
    OpenPair();
    // Three rows in a row before any answer: only the last one's suggestions show.
    ui.clickRow(4);
    ui.clickRow(1);
    ui.clickRow(3);
    // "No suggestions" can't end the wait, since it is no answer from the memory that proves
    // anything here.
    ASSERT_TRUE(WaitFor([&] { return ui.suggestionsList()->count() > 0 && ui.suggestionsList()->item(0)->text() != "No suggestions"; }));
    // Gives late answers for rows 4 and 1 the time to arrive; if they were not dropped, they would
    // replace the right one by now.
    QTest::qWait(200);
    EXPECT_EQ(Items(ui.suggestionsList()), QStringList{"1  100 %  Wyjd\u017A  \u2014 textdb_pl.def"});
}

TEST_F(MemoryWindowTest, AnExactTranslationOfAnotherEntryIsHintedAndOtherLanguagesAreShown) {
    Remember({Unit("Quit", "Wyjd\xC5\xBA", "en", "pl", "menu.def", "77")});
    WriteFile("textdb_de.def", TextDbBytes({{1, "Neues Spiel"}, {3, "Beenden"}, {EndMarkerId, "ENDE"}}));
    WriteFile("textdb_fr.def", TextDbBytes({{3, "Quitter"}, {EndMarkerId, "FIN"}}));
    OpenPair();
    ASSERT_TRUE(WaitFor([&] { return ToolTip(3).contains("translation memory"); })) << ToolTip(3).toStdString();
    EXPECT_EQ(ToolTip(3), "Untranslated: the same text as the reference, or empty\nThe translation memory knows this text: \"Wyjd\u017A\" (menu.def, 77)");
    EXPECT_FALSE(ToolTip(4).contains("translation memory"));

    // The same entry in the other languages' files of the folder, with their language.
    ui.clickRow(3);
    EXPECT_EQ(Items(ui.otherLanguagesList()), (QStringList{"de:  Beenden", "fr:  Quitter"}));
    ui.clickRow(1);
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"de:  Neues Spiel"});
    // Their files are there; they lack this entry.
    ui.clickRow(4);
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"The other languages have no entry with this ID"});

    // Without a reference neither list shows, and the grid has the room.
    const int gridHeight = ui.grid()->height();
    ui.closeReferenceAction()->trigger();
    EXPECT_FALSE(ui.suggestionsList()->isVisible());
    EXPECT_FALSE(ui.otherLanguagesList()->isVisible());
    EXPECT_GT(ui.grid()->height(), gridHeight);
}

// The game's markup is part of its texts: a tag, or what looks like one, shows as typed
// wherever the text does, never as formatting.
TEST_F(MemoryWindowTest, TheGamesMarkupShowsAsTypedWhereverATextShows) {
    const std::string source = "Press <B>Enter</B> for <levelname>";
    WriteFile("textdb_en.def", TextDbBytes({{1, source}, {EndMarkerId, "END"}}));
    WriteFile("textdb_pl.def", TextDbBytes({{1, "Wcisnij <B>Enter dla <levelname>"}, {EndMarkerId, "END"}}));
    WriteFile("textdb_de.def", TextDbBytes({{1, "<B>Enter</B> zum <levelname>"}, {EndMarkerId, "ENDE"}}));
    Remember({Unit(source, "Wcisnij <B>Enter</B> dla <levelname>", "en", "pl", "<I>old</I>.def", "1")});
    OpenPair();
    ASSERT_TRUE(WaitFor([&] { return ToolTip(1).contains("translation memory"); })) << ToolTip(1).toStdString();
    ASSERT_TRUE(WaitFor([&] { return ui.suggestionsList()->item(0)->flags() & Qt::ItemIsEnabled; }));

    // The row's tip: its warning names the tags, the memory's hint quotes a text.
    EXPECT_EQ(ToolTip(1), "Warning: the markup tags (<B>, <I>, ...) differ\nThe translation memory knows this text: "
                          "\"Wcisnij <B>Enter</B> dla <levelname>\" (<I>old</I>.def, 1)");
    const QRect cell = ui.grid()->visualRect(Model()->index(0, kTextColumn));
    EXPECT_EQ(ui.shownToolTip(ui.grid()->viewport(), cell.center()), ToolTip(1));
    const QListWidgetItem* suggestion = ui.suggestionsList()->item(0);
    EXPECT_TRUE(suggestion->toolTip().startsWith("Source: Press <B>Enter</B> for <levelname>\nFrom <I>old</I>.def"))
        << suggestion->toolTip().toStdString();
    EXPECT_EQ(ui.shownToolTip(ui.suggestionsList()->viewport(), ui.suggestionsList()->visualItemRect(suggestion).center()),
              suggestion->toolTip());
    EXPECT_TRUE(suggestion->text().contains("Wcisnij <B>Enter</B> dla <levelname>  \u2014 <I>old</I>.def"));

    // The lines and lists show their texts plain by their nature; the labels are made so.
    EXPECT_EQ(ui.referenceLine()->text(), QString::fromStdString(source));
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"de:  <B>Enter</B> zum <levelname>"});
    EXPECT_EQ(ui.rowInfoLabel()->text(), "the markup tags (<B>, <I>, ...) differ");
    for (QLabel* label : {ui.rowInfoLabel(), ui.bytesLabel(), ui.clockLabel(), static_cast<QLabel*>(ui.progressLabel()),
                          static_cast<QLabel*>(ui.statusCountsLabel()), static_cast<QLabel*>(ui.spellingLabel())}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

TEST_F(MemoryWindowTest, AWindowOfTheDesignedSizeGrowsOnceForTheReferenceWithinTheScreen) {
    // As the program starts it without a remembered place (the fixture made it larger).
    const QSize designed = mainWindow.minimumSize();
    // The fixture's larger window would already have room, and then nothing would need to grow.
    mainWindow.resize(designed);
    QTRY_COMPARE(mainWindow.size(), designed);
    const int gridAlone = ui.grid()->height();
    OpenPair();
    const QRect screen = mainWindow.screen()->availableGeometry();
    EXPECT_GT(mainWindow.height(), designed.height());
    EXPECT_GE(mainWindow.width(), designed.width());
    // The frame is included, so the title bar and borders have to be on the screen too and not
    // just the window's contents.
    EXPECT_TRUE(screen.contains(mainWindow.frameGeometry()));
    // More of the grid than before the reference, its line and the lists came.
    EXPECT_GT(ui.grid()->height(), gridAlone);
    // Once: a size the user chose stays when the reference opens again.
    mainWindow.resize(designed);
    QTRY_COMPARE(mainWindow.size(), designed);
    ui.closeReferenceAction()->trigger();
    // Every opening of a reference takes one queued file name, so the second one needs its own.
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.openReferenceAction()->trigger();
    // This time the window has to keep the size it was given: growing again would undo the user's
    // choice.
    EXPECT_EQ(mainWindow.size(), designed);
}

TEST_F(MemoryWindowTest, TheListsGiveWayToTheGridInASmallWindow) {
    OpenPair();
    // At the fixture's 800 x 600 there is room for the lists' full height; 3 pixels of it are left
    // free.
    EXPECT_EQ(ui.suggestionsList()->height(), MainWindow::kMemoryListsHeight - 3);
    struct Case {
        const char* what;
        QSize size;
        bool searchBar;
        bool lists;
    };
    // The cases run in this order on one window, and the search bar is never closed again once it
    // is open. A case without it therefore has to stand before those that have it. The minimum
    // sizes are read while the list is built, before the loop changes the minimum.
    for (const Case& test : {Case{"smallest", mainWindow.minimumSize(), false, true},
                             Case{"smallest with the search bar", mainWindow.minimumSize(), true, true},
                             Case{"large with the search bar", QSize(800, 600), true, true},
                             Case{"below the designed size", QSize(600, 400), true, false}}) {
        // Qt doesn't resize a window below its minimum, so the limit is lifted for the case that
        // goes under it.
        if (test.size.height() < mainWindow.minimumHeight()) mainWindow.setMinimumSize(0, 0);
        mainWindow.resize(test.size);
        // The action switches the bar on and off, so it is triggered only while the bar is hidden.
        if (test.searchBar && !ui.searchLine()->isVisible()) ui.searchBarAction()->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.suggestionsList()->isVisible(), test.lists) << test.what;
        EXPECT_EQ(ui.otherLanguagesList()->isVisible(), test.lists) << test.what;
        // Holds with and without the lists: the buttons must never be pushed out of the box.
        EXPECT_LE(ui.applyButton()->geometry().bottom(), ui.tableBox()->height()) << test.what;
        if (test.lists) {
            // In a tight window the lists may shrink, but only down to their own least height;
            // below that they are hidden altogether.
            EXPECT_GE(ui.suggestionsList()->height(), MainWindow::kLeastMemoryListsHeight - 3) << test.what;
            // The search bar takes the grid's top; the grid keeps a header and two rows without it.
            const int searchLine = test.searchBar ? ui.searchLine()->height() + 4 : 0;
            EXPECT_GE(ui.grid()->height() + searchLine, MainWindow::kLeastGridHeight) << test.what;
            // The lists lie between the row's information and the buttons and overlap neither.
            EXPECT_GE(ui.suggestionsList()->geometry().top(), ui.rowInfoLabel()->geometry().bottom()) << test.what;
            EXPECT_LT(ui.suggestionsList()->geometry().bottom(), ui.applyButton()->geometry().top()) << test.what;
        }
    }
}

TEST_F(MemoryWindowTest, EachAppliedTextIsLearnedAtOnceAndASaveFillsInTheRest) {
    OpenPair();
    const std::string origin = QFileInfo(QString::fromStdString(polish)).absoluteFilePath().toStdString();
    const auto stored = [&] {
        TranslationMemory memory(MemoryPath());
        std::vector<std::string> pairs;
        for (const memory::StoredUnit& unit : AllUnits(memory)) {
            EXPECT_EQ(unit.unit.origin, origin);
            pairs.push_back(unit.unit.source + "=" + unit.unit.target + "@" + unit.unit.sourceLanguage + ">" +
                            unit.unit.targetLanguage + ":" + unit.unit.originKey);
        }
        return pairs;
    };
    // Enter stores the translation without a word.
    ui.clickRow(2);
    ui.editorLine()->setText(QStringLiteral("Wczytaj gr\u0119"));
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(QString::fromStdString(MemoryPath())) && stored().size() == 1; }));
    EXPECT_EQ(stored(), std::vector<std::string>{"Load game=Wczytaj gr\xC4\x99@en>pl:2"});
    EXPECT_FALSE(ui.statusBar()->currentMessage().contains("stored")) << ui.statusBar()->currentMessage().toStdString();
    // Offered at once, named by its folder and file, the whole path in the tip.
    ui.clickRow(2);
    const QFileInfo file(QString::fromStdString(origin));
    ASSERT_TRUE(WaitFor([&] { return ui.suggestionsList()->count() == 1 && ui.suggestionsList()->item(0)->text().startsWith("1  100 %"); }));
    EXPECT_TRUE(ui.suggestionsList()->item(0)->text().endsWith(file.dir().dirName() + "/textdb_pl.def, 2"))
        << ui.suggestionsList()->item(0)->text().toStdString();
    EXPECT_TRUE(ui.suggestionsList()->item(0)->toolTip().contains(file.absoluteFilePath()));
    // A correction replaces the entry's unit instead of standing beside it.
    ui.editorLine()->setText(QStringLiteral("Wczytaj gr\u0119!"));
    ui.applyAction()->trigger();
    ASSERT_TRUE(WaitFor([&] { return stored() == std::vector<std::string>{"Load game=Wczytaj gr\xC4\x99!@en>pl:2"}; }))
        << stored().size();
    // Save stores every translated entry; what is there already is not counted.
    ui.saveAction()->trigger();
    EXPECT_TRUE(WaitFor([&] { return ui.statusBar()->currentMessage() == "2 translations stored in the translation memory"; }));
    EXPECT_EQ(stored(), (std::vector<std::string>{"Load game=Wczytaj gr\xC4\x99!@en>pl:2", "New game=Nowa gra@en>pl:1",
                                                  "Options=Opcje@en>pl:4"}));
}

// Spoils the memory in two ways and saves each time. The document's save has to succeed without a
// message box, the file on disk must have the new text, and the trouble is named in the status bar
// only.
TEST_F(MemoryWindowTest, AMemoryInUseOrDamagedIsNamedAndNoTranslationIsLost) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    };
    // Declared outside the cases because the lock taken in the first has to last until the second
    // lets go of it.
    std::unique_ptr<RawConnection> holder;
    const std::vector<Case> cases = {
        {"locked",
         [&] {
             // The exclusive transaction stays open as long as this connection does, so the window
             // can't write. A failing ASSERT leaves only the lambda, not the test.
             holder = std::make_unique<RawConnection>(MemoryPath());
             // The window's worker may be reading it this moment.
             ASSERT_EQ(holder->Execute("PRAGMA busy_timeout = 5000"), 0);
             ASSERT_EQ(holder->Execute("BEGIN EXCLUSIVE"), 0);
         },
         "is in use by another program; nothing was changed in it"},
        {"damaged",
         [&] {
             // Closing the connection ends its transaction and frees the first file. The window is
             // then pointed to another one: 4096 bytes of "x", which SQLite can't take for a
             // database.
             holder.reset();
             mainWindow.setMemoryPlaces({WriteFile("memory/damaged.sqlite", std::string(4096, 'x')),
                                    {dir.File("dictionaries")}, dir.File("memory")});
         },
         "is damaged"},
    };
    // Creates the memory before the loop, so that there is a database for the first case to lock.
    Remember({Unit("x", "y")});
    OpenPair();
    // Each round needs a text of its own. With the same one twice, the second save would have
    // nothing new to write.
    const char* texts[] = {"Wczytaj", "Wczytaj gr\xC4\x99"};
    int index = 0;
    for (const Case& test : cases) {
        test.spoil();
        ui.clickRow(2);
        ui.editorLine()->setText(QString::fromUtf8(texts[index++]));
        ui.saveAction()->trigger();
        // Saved at once, whatever the memory does.
        EXPECT_TRUE(dialogs.messages.empty()) << test.what;
        EXPECT_FALSE(mainWindow.document().Modified()) << test.what;
        // Reads the file back with a fresh document, so the check sees what is on the disk and not
        // what the window holds. The code page is set before opening so that both tables hold the
        // text alike.
        Document saved;
        NullProgress progress;
        saved.SetCodePageNumber(1250);
        ASSERT_TRUE(saved.Open(polish, progress).loaded);
        EXPECT_EQ(saved.Table().Cell(kTextColumn, 2), mainWindow.document().Table().Cell(kTextColumn, 2)) << test.what;
        EXPECT_TRUE(WaitFor([&] { return ui.statusBar()->currentMessage().contains(test.message); }))
            << test.what << ": " << ui.statusBar()->currentMessage().toStdString();
    }
    EXPECT_EQ(ReadBytes(dir.File("memory/damaged.sqlite")), std::string(4096, 'x'));  // left as it is
}

TEST_F(MemoryWindowTest, AnImportsTranslationsGoIntoTheMemory) {
    OpenPair();
    // The "c" is written as 0x63 because a plain one after \x84 would be read as a further digit
    // of that escape. Entry 3 is named by its number in the context column.
    const std::string csv = WriteFile("pl.csv", "context,source,target\n3,Quit,Zako\xC5\x84\x63z\n");
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(csv), 2});
    ui.importAction()->trigger();
    // The table keeps the bytes of the file's code page: 0xF1 is "ń" in windows-1250. The memory
    // gets the same word in UTF-8, as checked at the end.
    ASSERT_EQ(mainWindow.document().Table().Cell(kTextColumn, 3), "Zako\xF1" "cz");
    ASSERT_TRUE(WaitFor([&] {
        if (!QFile::exists(QString::fromStdString(MemoryPath()))) return false;
        TranslationMemory memory(MemoryPath());
        // Only the imported row goes in. The file's two older translations, entries 1 and 4, were
        // not part of the import, and nothing has been saved here.
        return memory.Count() == 1;
    }));
    TranslationMemory memory(MemoryPath());
    const std::vector<memory::StoredUnit> units = AllUnits(memory);
    EXPECT_EQ(units[0].unit.source, "Quit");
    EXPECT_EQ(units[0].unit.target, "Zako\xC5\x84\x63z");
}

TEST_F(MemoryWindowTest, UnknownWordsAreUnderlinedAndTheirMenuMendsThem) {
    WriteDictionary();
    OpenPair();
    ASSERT_EQ(mainWindow.spellingLanguage(), "pl");
    EXPECT_FALSE(ui.spellingLabel()->isVisible());
    EXPECT_TRUE(mainWindow.underlinedWords().empty());  // "Nowa gra"
    // Placeholders, tags and the reference's words are not checked.
    ui.editorLine()->setText(QStringLiteral("Nowa grra %d <B>gra</B> x2 game"));
    EXPECT_EQ(mainWindow.underlinedWords(), (std::vector<std::pair<int, int>>{{5, 4}}));

    QMenu* menu = mainWindow.makeEditorMenu(6);
    QStringList suggestions;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == "SpellingSuggestion") suggestions << action->text();
    }
    ASSERT_FALSE(suggestions.isEmpty());
    EXPECT_LE(suggestions.size(), 5);
    EXPECT_EQ(suggestions.front(), "gra");
    EXPECT_EQ(menu->findChild<QAction*>("AddToDictionary")->text(), "Add to dictionary");
    EXPECT_EQ(menu->findChild<QAction*>("IgnoreWord")->text(), "Ignore");
    // The line's own items follow.
    EXPECT_GT(menu->actions().size(), suggestions.size() + 4);
    menu->actions().front()->trigger();
    EXPECT_EQ(ui.editorLine()->text(), "Nowa gra %d <B>gra</B> x2 game");
    EXPECT_TRUE(mainWindow.underlinedWords().empty());
    delete menu;

    // A click elsewhere than on an unknown word has no spelling items.
    ui.editorLine()->setText(QStringLiteral("Vroom Zoom"));
    menu = mainWindow.makeEditorMenu(0);
    EXPECT_NE(menu->findChild<QAction*>("AddToDictionary"), nullptr);
    delete menu;
    menu = mainWindow.makeEditorMenu(5);
    EXPECT_NE(menu->findChild<QAction*>("AddToDictionary"), nullptr);  // at the word's end
    delete menu;
    menu = mainWindow.makeEditorMenu(0);
    menu->findChild<QAction*>("AddToDictionary")->trigger();
    delete menu;
    EXPECT_EQ(mainWindow.underlinedWords(), (std::vector<std::pair<int, int>>{{6, 4}}));
    // Capitalised only for starting the line: added as written inside a sentence.
    EXPECT_EQ(ReadBytes(dir.File("memory/words_pl.txt")), "vroom\n");
    menu = mainWindow.makeEditorMenu(7);
    menu->findChild<QAction*>("IgnoreWord")->trigger();
    delete menu;
    EXPECT_TRUE(mainWindow.underlinedWords().empty());
    EXPECT_EQ(ReadBytes(dir.File("memory/words_pl.txt")), "vroom\n");  // ignored only for now
}

// Rows are checked in the background after loading, so the tests wait until none is left unchecked
// before they trust a number.
TEST_F(MemoryWindowTest, SpellingIsOneMoreWarningCountedForEveryRowOffTheGuiThread) {
    WriteDictionary();
    // Enough rows for the worker: every third has an unknown word.
    std::vector<TextEntry> entries;
    std::vector<TextEntry> reference;
    // Ids 1 to 60 with every third misspelled gives 60 / 3 = 20 rows. The reference texts differ
    // from all of them, so no row counts as untranslated.
    for (int id = 1; id <= 60; ++id) {
        reference.push_back({id, "Game " + std::to_string(id)});
        entries.push_back({id, id % 3 == 0 ? "Nowa grra" : "Nowa gra"});
    }
    // Replaces the fixture's files, which is why it has to happen before the pair is opened.
    WriteFile("textdb_pl.def", TextDbBytes(entries));
    WriteFile("textdb_en.def", TextDbBytes(reference));
    OpenPair();
    ASSERT_TRUE(WaitFor([&] { return mainWindow.document().Spelling().UncheckedCount() == 0; }));
    EXPECT_EQ(ui.statusCountsLabel()->text(),
              "60 entries: 0 untranslated, 0 with warnings, 0 not in the reference, 20 with spelling errors");
    EXPECT_EQ(ToolTip(3), "Spelling: grra");
    // Row 2 is spelled correctly and has no other warning, so its tool tip is empty.
    EXPECT_EQ(ToolTip(2), "");
    EXPECT_TRUE(Model()->index(Model()->ModelRow(3), kTextColumn).data(Qt::BackgroundRole).isValid());
    ui.filterSpellingAction()->trigger();
    EXPECT_EQ(Model()->rowCount(), 20);
    // The filter keeps every third row, so the first one shown is row 3 of the table.
    EXPECT_EQ(Model()->TableRow(0), 3);

    // An edit is checked again at once; the count follows.
    ui.editorLine()->setText(QStringLiteral("Nowa gra"));
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    // No wait here: an applied text is checked on the spot, and one row of the 20 is mended.
    EXPECT_EQ(mainWindow.document().Spelling().MisspelledCount(), 19);
    EXPECT_TRUE(ui.statusCountsLabel()->text().endsWith(", 19 with spelling errors"));
    // A word added to the dictionary clears every row that had it.
    ui.filterAllAction()->trigger();
    // Row 6 is the next one with "grra". Position 6 in "Nowa grra" is inside that word.
    ui.clickRow(6);
    QMenu* menu = mainWindow.makeEditorMenu(6);
    menu->findChild<QAction*>("AddToDictionary")->trigger();
    delete menu;
    // A new word can clear rows anywhere in the table, so they are checked anew in the background
    // and the count is right only when that is done.
    ASSERT_TRUE(WaitFor([&] { return mainWindow.document().Spelling().UncheckedCount() == 0; }));
    EXPECT_EQ(mainWindow.document().Spelling().MisspelledCount(), 0);

    // No dictionary: no count, nothing underlined.
    mainWindow.findChild<QAction*>("DictionaryNone")->trigger();
    EXPECT_EQ(mainWindow.spellingLanguage(), "");
    // With no dictionary the whole part about spelling is left out of the line, instead of showing
    // 0 errors that nobody has looked for.
    EXPECT_EQ(ui.statusCountsLabel()->text(), "60 entries: 0 untranslated, 0 with warnings, 0 not in the reference");
    ui.editorLine()->setText(QStringLiteral("grra"));
    EXPECT_TRUE(mainWindow.underlinedWords().empty());
    // The user chose to have none, so nothing is reported as missing.
    EXPECT_FALSE(ui.spellingLabel()->isVisible());
}

// A row's colour tells its trouble apart: spelling has its own, named in the row's tip;
// a warning's colour holds where the row has both.
TEST_F(MemoryWindowTest, SpellingHasAColourOfItsOwnExplainedInTheTip) {
    WriteDictionary();
    WriteFile("textdb_en.def", TextDbBytes({{1, "New game"}, {2, "%d cars"}, {3, "%d trucks"}, {4, "Options"},
                                            {5, "Quit"}, {EndMarkerId, "END"}}));
    WriteFile("textdb_pl.def", TextDbBytes({{1, "Nowa grra"}, {2, "auto"}, {3, "grra"}, {4, "Options"},
                                            {6, "Nowa gra"}, {EndMarkerId, "END"}}));
    OpenPair();
    ASSERT_TRUE(WaitFor([&] { return mainWindow.document().Spelling().UncheckedCount() == 0; }));
    auto colour = [&](int row) {
        return Model()->index(Model()->ModelRow(row), kTextColumn).data(Qt::BackgroundRole).value<QColor>();
    };
    const QColor spelling = colour(1);
    ASSERT_TRUE(spelling.isValid());
    // Warning, warning and spelling, untranslated, not in the reference: each other than spelling's.
    for (const int row : {2, 3, 4, 5}) EXPECT_NE(colour(row), spelling) << row;
    EXPECT_EQ(colour(3), colour(2));
    EXPECT_EQ(ToolTip(1), "Spelling: grra");
    EXPECT_EQ(ToolTip(3), "Warning: the placeholders (%d, %s, ...) differ from the reference\nSpelling: grra");
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(ToolTip(1), "Rechtschreibung: grra");
}

class MemoryWindowGermanTest : public MemoryWindowTest {
protected:
    // Runs the same fixture in German, which the expected texts below depend on.
    MemoryWindowGermanTest() : MemoryWindowTest("de_DE.UTF-8") {}
};

// Whether the folder has no other languages or they lack the entry, the list says which.
TEST_F(MemoryWindowGermanTest, TheOtherLanguagesSayWhetherTheyAreThereOrLackTheEntry) {
    OpenPair();  // the folder holds the document and its reference alone
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"Keine anderen Sprachen im Ordner"});
    ui.languageItems()->button(kEnglish)->click();
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"No other languages in the folder"});

    std::filesystem::create_directories(FsPath(dir.File("other")));
    WriteFile("other/textdb_pl.def", TextDbBytes({{1, "Nowa gra"}, {EndMarkerId, "END"}}));
    WriteFile("other/textdb_en.def", TextDbBytes({{1, "New game"}, {EndMarkerId, "END"}}));
    WriteFile("other/textdb_fr.def", TextDbBytes({{2, "Charger"}, {EndMarkerId, "FIN"}}));
    Open(dir.File("other/textdb_pl.def"));
    dialogs.chosenFiles.push_back(QString::fromStdString(dir.File("other/textdb_en.def")));
    ui.openReferenceAction()->trigger();
    ui.clickRow(1);
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"The other languages have no entry with this ID"});
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(Items(ui.otherLanguagesList()), QStringList{"Die anderen Sprachen haben keinen Eintrag mit dieser ID"});
}

TEST_F(MemoryWindowGermanTest, AMissingDictionaryIsNamedAndAnotherCanBeChosen) {
    WriteFile("dictionaries/de_DE.aff", "SET UTF-8\n");
    WriteFile("dictionaries/de_DE.dic", "2\nneues\nspiel\n");
    mainWindow.setMemoryPlaces({MemoryPath(), {dir.File("dictionaries")}, dir.File("memory")});
    OpenPair();
    // The note of the code page the reference's name gave goes after a while, and with it
    // what it covered comes back.
    ui.statusBar()->clearMessage();
    // The file's language has none here.
    EXPECT_EQ(mainWindow.spellingLanguage(), "");
    EXPECT_TRUE(ui.spellingLabel()->isVisible());
    if (spelling::kDictionariesFromPackages) {
        EXPECT_EQ(ui.spellingLabel()->text(), "Kein Wörterbuch für „pl“: hunspell-pl installieren.");
    } else {
        // Windows has no packages: the files and where to put them.
        EXPECT_EQ(ui.spellingLabel()->text(),
                  QString::fromUtf8("Kein Wörterbuch für „pl“: pl_PL.aff und pl_PL.dic in %1 legen.")
                      .arg(QDir::toNativeSeparators(QString::fromStdString(dir.File("memory/dictionaries")))));
    }
    ui.editorLine()->setText(QStringLiteral("Neues grra"));
    EXPECT_TRUE(mainWindow.underlinedWords().empty());
    EXPECT_EQ(ui.statusCountsLabel()->text(), "5 Einträge: 3 unübersetzt, 0 mit Warnungen, 0 nicht in der Referenz");

    // The menu offers the file's language, the dictionaries there are, and none.
    QStringList items;
    for (QAction* item : ui.dictionaryMenu()->actions()) {
        if (!item->isSeparator()) items << item->text();
    }
    EXPECT_EQ(items, (QStringList{"&Sprache der Datei (pl)", "de_DE", "&Keines"}));
    EXPECT_EQ(ui.toolsMenu()->title(), "&Extras");
    EXPECT_EQ(ui.suggestion1Action()->text(), "Vorschlag &1 einfügen");
    EXPECT_EQ(ui.filterSpellingAction()->text(), "Rechtschreibun&g");
    mainWindow.findChild<QAction*>("Dictionary_de_DE")->trigger();
    EXPECT_EQ(mainWindow.spellingLanguage(), "de_DE");
    EXPECT_FALSE(ui.spellingLabel()->isVisible());
    ui.editorLine()->setText(QStringLiteral("Neues grra"));
    EXPECT_EQ(mainWindow.underlinedWords(), (std::vector<std::pair<int, int>>{{6, 4}}));
    QMenu* menu = mainWindow.makeEditorMenu(8);
    EXPECT_EQ(menu->findChild<QAction*>("AddToDictionary")->text(), "Zum Wörterbuch hinzufügen");
    EXPECT_EQ(menu->findChild<QAction*>("IgnoreWord")->text(), "Ignorieren");
    delete menu;
    ASSERT_TRUE(WaitFor([&] { return mainWindow.document().Spelling().UncheckedCount() == 0; }));
    EXPECT_TRUE(ui.statusCountsLabel()->text().endsWith(", 2 mit Rechtschreibfehlern"))
        << ui.statusCountsLabel()->text().toStdString();
    EXPECT_EQ(Items(ui.suggestionsList()), QStringList{"Keine Vorschläge"});

    // Another file follows its own language again (the typing above not saved).
    dialogs.answers.push_back(MessageAnswer::No);
    Open(WriteFile("textdb_de.def", TextDbBytes({{1, "Neues Spiel"}})));
    EXPECT_EQ(mainWindow.spellingLanguage(), "de");
    EXPECT_TRUE(mainWindow.findChild<QAction*>("DictionaryOfFile")->isChecked());
    EXPECT_EQ(mainWindow.findChild<QAction*>("DictionaryOfFile")->text(), "&Sprache der Datei (de)");
}

TEST_F(MemoryWindowTest, PreTranslateFillsTheUntranslatedEntriesFromTheMemoryAsOneStep) {
    Remember({Unit("Load game", "Wczytaj gr\xC4\x99", "en", "pl", "other/textdb_pl.def", "2"),
              Unit("Quit", "Wyj\xC5\x9B" "cie", "en", "pl"),
              Unit("Your car has %d points", "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB8\xD0\xBD\xD0\xB0 %d", "en", "pl"),
              Unit("New game", "Neues Spiel", "en", "de")});
    OpenPair();
    ASSERT_TRUE(ui.pretranslateAction()->isEnabled());
    EXPECT_TRUE(ui.toolsMenu()->actions().contains(ui.pretranslateAction()));
    // What is typed counts first: entry 3 is the translator's own, not the memory's.
    ui.clickRow(3);
    ui.editorLine()->setText(QStringLiteral("Koniec"));
    const std::size_t shown = dialogs.messages.size();
    ui.pretranslateAction()->trigger();
    ASSERT_TRUE(WaitFor([&] { return dialogs.messages.size() > shown; }));
    const Document& document = mainWindow.document();
    EXPECT_EQ(dialogs.messages.back().text,
              "1 filled from the memory and marked for review, 1 left untranslated. The memory knows 1 of those "
              "with characters windows-1250 lacks.");
    EXPECT_EQ(dialogs.messages.back().caption, "Pre-translate from the memory");
    EXPECT_EQ(document.Table().Cell(kTextColumn, 2), "Wczytaj gr\xEA");
    EXPECT_EQ(document.Translation().Status(2), EntryStatus::NeedsReview);
    EXPECT_EQ(document.DecisionOf(2)->provenance, Provenance::Pretranslated);
    EXPECT_EQ(document.Table().Cell(kTextColumn, 3), "Koniec");
    EXPECT_EQ(document.Translation().Status(3), EntryStatus::Translated);
    EXPECT_EQ(document.Table().Cell(kTextColumn, 5), "Your car has %d points");
    EXPECT_TRUE(ui.pretranslateAction()->isEnabled());
    // One step takes it back; what was typed before stays.
    ui.undoAction()->trigger();
    EXPECT_EQ(document.Table().Cell(kTextColumn, 2), "Load game");
    EXPECT_EQ(document.Table().Cell(kTextColumn, 3), "Koniec");

    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(WithoutMnemonic(ui.pretranslateAction()->text()), "Aus dem Übersetzungsspeicher vorübersetzen");
    ui.pretranslateAction()->trigger();
    ASSERT_TRUE(WaitFor([&] { return dialogs.messages.size() > shown + 1; }));
    EXPECT_EQ(dialogs.messages.back().text,
              "1 aus dem Übersetzungsspeicher gefüllt und zum Prüfen markiert, 1 bleiben unübersetzt. 1 davon kennt "
              "der Übersetzungsspeicher mit Zeichen, die windows-1250 fehlen.");
}

TEST_F(MemoryWindowTest, PreTranslateNeedsTheLanguagesOfTheFilesNames) {
    Open(WriteFile("strings.def", TextDbBytes({{1, "Load game"}, {EndMarkerId, "END"}})));
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.openReferenceAction()->trigger();
    ASSERT_TRUE(ui.pretranslateAction()->isEnabled());
    const std::size_t shown = dialogs.messages.size();
    ui.pretranslateAction()->trigger();
    ASSERT_EQ(dialogs.messages.size(), shown + 1);
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("The translation memory finds translations by language"));
    EXPECT_EQ(mainWindow.document().Table().Cell(kTextColumn, 1), "Load game");
}

}  // namespace
}  // namespace vorla::test

namespace vorla::test {
namespace {

TEST_F(MemoryWindowTest, TheGlossaryMarksItsTermsListsThemChecksThemAndCtrlTAddsOne) {
    {
        TranslationMemory memory(MemoryPath());
        memory.AddTerms("en", "pl", {{0, "car", "samoch\xC3\xB3" "d", "a vehicle", memory::TermKind::Normal},
                                     {0, "points", "punkty", "", memory::TermKind::Normal},
                                     // Cyrillic: windows-1250 can't hold it.
                                     {0, "game", "\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0", "", memory::TermKind::Normal}});
    }
    OpenPair();
    ui.clickRow(5);
    // Row 5 is its reference's text: untranslated, not checked. Translated without the
    // glossary's word, it warns.
    ui.typeOverEditorLine("Twoje auto ma %d punkty");
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return mainWindow.document().Translation().Warnings(5) == kGlossary; }))
        << mainWindow.document().Table().Cell(kTextColumn, 5) << " " << mainWindow.document().Translation().Warnings(5)
        << " glossary " << (mainWindow.document().ProjectCheckSources().Empty() ? "none" : "set");
    ui.clickRow(5);
    EXPECT_EQ(ui.rowInfoLabel()->text(), "glossary: \"car\" is translated as \"samochód\"");
    // Its terms are underlined in the reference line and listed after the suggestions.
    const QList<QTextEdit::ExtraSelection> marks = ui.referenceLine()->extraSelections();
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0].cursor.selectedText(), "car");
    EXPECT_EQ(marks[1].cursor.selectedText(), "points");
    ASSERT_TRUE(ui.glossaryList()->isVisible());
    EXPECT_EQ(Items(ui.glossaryList()), (QStringList{"car \u2192 samoch\u00f3d", "points \u2192 punkty"}));
    // A click puts the translation in at the caret.
    ui.editorLine()->setFocus();
    ui.editorLine()->setSelection(6, 4);  // "auto"
    QTest::mouseClick(ui.glossaryList()->viewport(), Qt::LeftButton, {},
                      ui.glossaryList()->visualItemRect(ui.glossaryList()->item(0)).center());
    EXPECT_EQ(ui.editorLine()->text(), "Twoje samochód ma %d punkty");
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(mainWindow.document().Translation().Status(5), EntryStatus::Translated);

    // A term the code page cannot hold is shown, marked, and not put in.
    ui.clickRow(2);
    ASSERT_EQ(Items(ui.glossaryList()).size(), 1);
    EXPECT_TRUE(Items(ui.glossaryList())[0].startsWith("game \u2192 ")) << Items(ui.glossaryList())[0].toStdString();
    EXPECT_TRUE(Items(ui.glossaryList())[0].endsWith("[not in windows-1250]"));
    EXPECT_FALSE(ui.glossaryList()->item(0)->flags() & Qt::ItemIsEnabled);
    ui.clickRow(3);
    EXPECT_EQ(Items(ui.glossaryList()), QStringList{"No glossary terms"});

    // Ctrl+T: the reference line's selection is the term, the editor line's its translation.
    ui.clickRow(4);
    ui.referenceLine()->setFocus();
    ui.referenceLine()->setSelection(0, 7);  // "Options"
    ui.editorLine()->setFocus();
    ui.editorLine()->setSelection(0, 5);     // "Opcje"
    dialogs.terms.push_back(ChosenTerm{"Options", "Opcje", "the menu", 0});
    QTest::keyClick(ui.editorLine(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(dialogs.termRequests.size(), 1u);
    EXPECT_EQ(dialogs.termRequests[0].term, "Options");
    EXPECT_EQ(dialogs.termRequests[0].translation, "Opcje");
    ASSERT_TRUE(WaitFor([&] { return ui.referenceLine()->extraSelections().size() == 1; }));
    EXPECT_EQ(TranslationMemory(MemoryPath(), memory::MemoryAccess::Read).Terms("en", "pl").size(), 4u);
    // Cancelled, nothing is added.
    QTest::keyClick(ui.editorLine(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(dialogs.termRequests.size(), 2u);
    EXPECT_EQ(TranslationMemory(MemoryPath(), memory::MemoryAccess::Read).Terms("en", "pl").size(), 4u);
}

}  // namespace
}  // namespace vorla::test

namespace vorla::test {
namespace {

TEST_F(MemoryWindowTest, AGlossaryFileComesInWholeOrNotAtAllAndGoesOutAsTheUserChose) {
    OpenPair();
    const std::string bad = WriteFile("bad.tbx", "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"/>\n");
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(bad), 0});
    mainWindow.findChild<QAction*>("MMImportGlossary")->trigger();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text,
              "bad.tbx, line 2: the root element is <tmx>, not <martif> or <tbx>\nNothing was added to the glossary.");
    EXPECT_EQ(dialogs.exchangeRequests.back().filters, (QStringList{"TBX (*.tbx)", "CSV (*.csv)"}));

    const std::string csv = WriteFile("team.csv", "term,translation,note\ncar,samoch\xC3\xB3" "d,a vehicle\nlap,\n");
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(csv), 1});
    mainWindow.findChild<QAction*>("MMImportGlossary")->trigger();
    ASSERT_TRUE(WaitFor([&] { return ui.glossaryList()->isVisible(); }));
    EXPECT_EQ(mainWindow.statusBar()->currentMessage(), "Glossary: 1 added or changed, 1 skipped");
    ui.clickRow(5);
    EXPECT_EQ(Items(ui.glossaryList()), QStringList{"car \u2192 samoch\u00f3d"});

    // Out as CSV: the type chosen gives a name without an extension its own.
    dialogs.exchangeFiles.push_back(ChosenExchangeFile{QString::fromStdString(dir.File("out")), 1});
    mainWindow.findChild<QAction*>("MMExportGlossary")->trigger();
    EXPECT_EQ(ReadBytes(dir.File("out.csv")), "\xEF\xBB\xBFterm,translation,note,kind\r\ncar,samoch\xC3\xB3" "d,a vehicle,normal\r\n");
    EXPECT_EQ(dialogs.exchangeRequests.back().suggestedName, "glossary_en_pl.tbx");
}

}  // namespace
}  // namespace vorla::test
