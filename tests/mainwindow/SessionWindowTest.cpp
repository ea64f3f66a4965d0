// What the editing session promises, seen once through the window: typed text survives
// moves and saves, Escape takes it back, undo shows the changed row, refusals in German.
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "EditorFixture.h"
#include "mainwindow/EntryGrid.h"

namespace vorla::test {
namespace {

// Adds short ways to the stored bytes, the current row and the editor line. Rows count from 1, and
// column 2 holds the text.
class SessionWindowTest : public EditorTest {
protected:
    std::string Cell(int row) { return std::string(mainWindow.document().Table().Cell(2, row)); }
    int Row() { return mainWindow.session().CurrentRow(); }
    // Keys go to the editor line, so paging and saving are tried from where the user types.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(ui.editorLine(), key, modifiers); }

    const std::string threeEntries = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
};

TEST_F(SessionWindowTest, TypedTextSurvivesPagingTheGridAndSaving) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    QTest::keyClicks(ui.editorLine(), "!");
    // With three rows one page reaches the last. Leaving row 1 is what stores "ten!", with no
    // Apply in between.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Cell(1), "ten!");

    QTest::keyClicks(ui.editorLine(), "?");
    Key(Qt::Key_S, Qt::ControlModifier);  // Save applies the typed text first
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "ten!"}, {20, "twenty"}, {30, "thirty?"}}));
    EXPECT_FALSE(ui.saveAction()->isEnabled());
    EXPECT_FALSE(ui.applyAction()->isEnabled());

    QTest::keyClicks(ui.editorLine(), "xyz");
    Key(Qt::Key_Escape);  // the stored text back
    EXPECT_EQ(ui.editorLine()->text(), "thirty?");
    EXPECT_FALSE(ui.saveAction()->isEnabled());
}

TEST_F(SessionWindowTest, UndoOfDeleteStringMakesTheRestoredEntryCurrent) {
    Open(WriteFile("textdb_en.def", threeEntries));
    ui.clickRow(2);
    ui.deleteEntryAction()->trigger();
    // The row number is 2 both after the deletion and after the undo, so only the text tells
    // "thirty", which moved up, from the restored "twenty".
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "thirty");
    ui.undoAction()->trigger();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "twenty");
    // The grid's model counts from 0, the session from 1.
    EXPECT_EQ(ui.grid()->currentIndex().row(), 1);  // the grid shows the same row
}

TEST_F(SessionWindowTest, ACarNameOverItsFieldIsRefusedInBothLanguages) {
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"Alpha", "Beta"})));
    ui.findReplaceAction()->trigger();
    findUi.replaceLine()->setText("Alpha");
    // One byte more than the 32 that a car name holds.
    findUi.replacementLine()->setText(QString(33, QLatin1Char('x')));
    findUi.replaceAllButton()->click();
    EXPECT_EQ(dialogs.messages.back().text, "Car name 1 is 33 bytes long; a car name holds at most 32.");
    findUi.closeButton()->click();
    ui.languageItems()->button(kGerman)->click();
    ui.findReplaceAction()->trigger();
    // The dialog kept both texts while it was closed, so the same replacement is refused again,
    // now in German.
    findUi.replaceAllButton()->click();
    EXPECT_EQ(dialogs.messages.back().text, "Autoname 1 ist 33 Bytes lang; ein Autoname fasst höchstens 32.");
    EXPECT_EQ(Cell(1), "Alpha");
}

TEST_F(SessionWindowTest, TheAboutBoxShowsItsTextExactlyAndUnwrapped) {
    QtDialogService real;
    QString shown;
    // Starts with the value that fails, as shown starts empty: if the timer never ran, the
    // expectations at the end would notice.
    bool wraps = true;
    // ShowMessage blocks until the box is closed, so the box has to be examined from inside its
    // event loop. The timer is set beforehand and fires once that loop runs; accept then lets
    // ShowMessage return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        // Qt's own object name for the label with the text; QMessageBox has no public way to ask
        // whether it wraps.
        wraps = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->wordWrap();
        box->accept();
    });
    // The real service, as scripted dialogs would open no box to look at.
    real.ShowMessage(&mainWindow, mainWindow.texts().AboutText, mainWindow.texts().AboutCaption, MessageIcon::Information,
                     MessageButtons::Ok);
    EXPECT_EQ(shown, mainWindow.texts().AboutText);
    EXPECT_FALSE(wraps);
}

}  // namespace
}  // namespace vorla::test
