// The editor area in the window: a long text wraps and its line grows, within the room the
// grid and the memory's lists leave; the editor line's keys in a text of several lines; the
// handles between the grid, the editor area and the lists, and their sizes in the next run.
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "document/LineBreaks.h"

namespace vorla::test {
namespace {

const QString kBreak = QString::fromUtf8(kShownLineBreak.data(), static_cast<qsizetype>(kShownLineBreak.size()));

// A level's description of about 700 characters, with the game's markup.
std::string LongText(const std::string& words) {
    std::string text;
    while (text.size() < 700) text += words;
    return text.substr(0, 700);
}

class EditorAreaWindowTest : public EditorTest {
protected:
    int Row() { return mainWindow.session().CurrentRow(); }
    std::string Cell(int row) { return std::string(mainWindow.document().Table().Cell(2, row)); }
    // The Polish file beside its English reference, in a window of a translator's size.
    void OpenPair() {
        mainWindow.resize(900, 700);
        QTRY_COMPARE(mainWindow.size(), QSize(900, 700));
        Open(polish);
        dialogs.chosenFiles.push_back(QString::fromStdString(english));
        ui.openReferenceAction()->trigger();
    }
    // The grid, the lines, the lists and the buttons one below the other, inside their box.
    void ExpectInOrder(const char* what) {
        EXPECT_LT(ui.grid()->geometry().bottom(), ui.gridEditorHandle()->y()) << what;
        EXPECT_LT(ui.gridEditorHandle()->geometry().bottom(), ui.referenceLine()->y()) << what;
        EXPECT_LT(ui.referenceLine()->geometry().bottom(), ui.editorLine()->y()) << what;
        EXPECT_LT(ui.editorLine()->geometry().bottom(), ui.rowInfoLabel()->y()) << what;
        EXPECT_LT(ui.rowInfoLabel()->geometry().bottom(), ui.suggestionsList()->y()) << what;
        EXPECT_LT(ui.suggestionsList()->geometry().bottom(), ui.applyButton()->y()) << what;
        EXPECT_LE(ui.applyButton()->geometry().bottom(), ui.tableBox()->height()) << what;
    }

    const std::string englishText =
        LongText("Race through the old harbour at night and watch out for the <B>police</B> near the docks. ");
    const std::string polishText =
        LongText("Przejedz noca przez stary port i uwazaj na <B>policje</B> przy dokach. ");
    const std::string english = WriteFile(
        "textdb_en.def", TextDbBytes({{1, "Harbour"}, {2, englishText}, {3, "Quit"}, {EndMarkerId, "END"}}));
    const std::string polish =
        WriteFile("textdb_pl.def", TextDbBytes({{1, "Port"}, {2, polishText}, {3, "Wyjdz"}, {EndMarkerId, "END"}}));
};

TEST_F(EditorAreaWindowTest, ALongTextWrapsAndItsLinesGrowWithinTheRoomTheGridLeaves) {
    OpenPair();
    ASSERT_TRUE(ui.suggestionsList()->isVisible());
    const int shortGrid = ui.grid()->height();
    EXPECT_EQ(ui.editorLine()->height(), 21);
    EXPECT_EQ(ui.referenceLine()->height(), 21);

    ui.clickRow(2);
    // Shown as typed, the markup too, in lines as many as it takes (up to six), the grid
    // giving them the room.
    EXPECT_EQ(ui.editorLine()->text(), QString::fromStdString(polishText));
    EXPECT_EQ(ui.referenceLine()->text(), QString::fromStdString(englishText));
    for (GrowingTextLine* line : {ui.editorLine(), ui.referenceLine()}) {
        SCOPED_TRACE(line->objectName().toStdString());
        ASSERT_GE(line->lineCount(), 3);
        EXPECT_EQ(line->height(), line->heightForLines(std::min(line->lineCount(), MainWindow::kMostGrowingLines)));
        EXPECT_EQ(line->horizontalScrollBar()->maximum(), 0);
    }
    const int growth = ui.editorLine()->height() - 21 + ui.referenceLine()->height() - 21;
    EXPECT_EQ(ui.grid()->height(), shortGrid - growth);
    EXPECT_EQ(ui.suggestionsList()->height(), MainWindow::kMemoryListsHeight - 3);
    ExpectInOrder("a long text");

    // In the smallest window the grid keeps its header and two rows, the lists their two
    // lines, and the editor line scrolls its text.
    mainWindow.resize(mainWindow.minimumSize());
    QTRY_COMPARE(mainWindow.size(), mainWindow.minimumSize());
    EXPECT_GE(ui.grid()->height(), MainWindow::kLeastGridHeight);
    EXPECT_GE(ui.suggestionsList()->height(), MainWindow::kLeastMemoryListsHeight - 3);
    EXPECT_GT(ui.editorLine()->verticalScrollBar()->maximum(), 0);
    ExpectInOrder("the smallest window");

    // A short text again: one line.
    mainWindow.resize(900, 700);
    QTRY_COMPARE(mainWindow.size(), QSize(900, 700));
    ui.clickRow(3);
    EXPECT_EQ(ui.editorLine()->height(), 21);
    EXPECT_EQ(ui.referenceLine()->height(), 21);
    EXPECT_EQ(ui.grid()->height(), shortGrid);
}

TEST_F(EditorAreaWindowTest, InAWrappedTextEnterAppliesShiftEnterTypesABreakAndEscapeRestores) {
    OpenPair();
    ui.clickRow(2);
    ASSERT_GE(ui.editorLine()->lineCount(), 3);
    const QString stored = QString::fromStdString(polishText);
    ui.type(" Koniec.");
    ui.press(Qt::Key_Return, Qt::ShiftModifier);
    ui.type("Dalej");
    EXPECT_EQ(ui.editorLine()->text(), stored + " Koniec." + kBreak + "Dalej");
    EXPECT_EQ(Row(), 2);  // nothing applied
    ui.press(Qt::Key_Escape);
    EXPECT_EQ(ui.editorLine()->text(), stored);
    EXPECT_FALSE(mainWindow.session().HasTypedText());

    ui.type(" Koniec.");
    ui.press(Qt::Key_Return, Qt::ShiftModifier);
    ui.type("Dalej");
    ui.press(Qt::Key_Return);
    EXPECT_EQ(Cell(2), polishText + " Koniec.\nDalej");  // the file's break: it has none, so LF
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(ui.editorLine()->selectedText(), "Wyjdz");  // typing replaces it
    EXPECT_EQ(ui.editorLine()->height(), 21);
}

TEST_F(EditorAreaWindowTest, UpAndDownGoFromLineToLineAndFromTheFirstOrLastToTheNextRow) {
    OpenPair();
    ui.clickRow(1);
    ui.press(Qt::Key_Down);
    ASSERT_EQ(Row(), 2);
    const int lines = ui.editorLine()->lineCount();
    ASSERT_GE(lines, 3);
    ASSERT_TRUE(ui.editorLine()->caretInLastLine());  // the caret at the end
    ui.press(Qt::Key_Down);  // from the last line: the next row
    EXPECT_EQ(Row(), 3);
    ui.press(Qt::Key_Up);
    EXPECT_EQ(Row(), 2);
    for (int line = 1; line < lines; ++line) {
        ui.press(Qt::Key_Up);
        EXPECT_EQ(Row(), 2) << line;
    }
    EXPECT_TRUE(ui.editorLine()->caretInFirstLine());
    ui.press(Qt::Key_Down);  // back down a line, in the text
    EXPECT_EQ(Row(), 2);
    EXPECT_FALSE(ui.editorLine()->caretInFirstLine());
    ui.press(Qt::Key_Up);
    ui.press(Qt::Key_Up);  // from the first line: the row above
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Cell(2), polishText);
    EXPECT_FALSE(ui.applyAction()->isEnabled());  // moves, not edits
}

class RememberedSplitsTest : public EditorAreaWindowTest {
protected:
    TempDir settingsDir;
    QSettings settings{QString::fromStdString(settingsDir.File("settings.ini")), QSettings::IniFormat};
};

TEST_F(RememberedSplitsTest, TheHandlesSizeTheEditorLineTheListsAndTheirShareAndTheNextRunHasThem) {
    mainWindow.setSettings(&settings);
    OpenPair();
    const int gridHeight = ui.grid()->height();
    const int listsHeight = ui.suggestionsList()->height();
    const int suggestionsWidth = ui.suggestionsList()->width();
    const int otherLanguagesWidth = ui.otherLanguagesList()->width();
    const int lineHeight = ui.editorLine()->heightForLines(2) - ui.editorLine()->heightForLines(1);

    // Up by two lines and a bit: a short text shows in three lines, the grid gives the room.
    ui.drag(ui.gridEditorHandle(), QPoint(0, -(2 * lineHeight + 3)));
    const int editorHeight = ui.editorLine()->heightForLines(3);
    EXPECT_EQ(ui.editorLine()->height(), editorHeight);
    EXPECT_EQ(ui.grid()->height(), gridHeight - (editorHeight - 21));
    // The lists taller by what the handle above them went up, the suggestions wider.
    ui.drag(ui.editorPanesHandle(), QPoint(0, -40));
    EXPECT_EQ(ui.suggestionsList()->height(), listsHeight + 40);
    EXPECT_EQ(ui.grid()->height(), gridHeight - (editorHeight - 21) - 40);
    ui.drag(ui.panesHandle(), QPoint(60, 0));
    EXPECT_EQ(ui.suggestionsList()->width(), suggestionsWidth + 60);
    EXPECT_EQ(ui.otherLanguagesList()->width(), otherLanguagesWidth - 60);
    ExpectInOrder("dragged");
    const QSize size = mainWindow.size();
    mainWindow.close();

    {
        NextRun next(dialogs, codePage, settings);
        QTRY_COMPARE(next.mainWindow.size(), size);
        next.mainWindow.openFile(QString::fromStdString(polish));  // with its reference, remembered
        ASSERT_TRUE(next.ui.suggestionsList()->isVisible());
        EXPECT_EQ(next.ui.editorLine()->height(), editorHeight);
        EXPECT_EQ(next.ui.suggestionsList()->height(), listsHeight + 40);
        EXPECT_EQ(next.ui.suggestionsList()->width(), suggestionsWidth + 60);
        // Down as far as it goes: one line, no fewer; the lists keep their two lines.
        next.ui.drag(next.ui.gridEditorHandle(), QPoint(0, 10 * lineHeight));
        EXPECT_EQ(next.ui.editorLine()->height(), 21);
        next.ui.drag(next.ui.editorPanesHandle(), QPoint(0, 200));
        EXPECT_EQ(next.ui.suggestionsList()->height(), MainWindow::kLeastMemoryListsHeight - 3);
        next.mainWindow.close();
    }
    NextRun last(dialogs, codePage, settings);
    last.mainWindow.openFile(QString::fromStdString(polish));
    EXPECT_EQ(last.ui.editorLine()->height(), 21);
    EXPECT_EQ(last.ui.suggestionsList()->height(), MainWindow::kLeastMemoryListsHeight - 3);
}

}  // namespace
}  // namespace vorla::test
