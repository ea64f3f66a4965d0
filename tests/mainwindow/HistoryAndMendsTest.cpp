// Undo and redo in the window, and the editor line's ways of losing nothing.
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

#include "EditorFixture.h"
#include "platform/FaultInjection.h"
#include "support/ScopedFaultHook.h"

namespace vorla::test {
namespace {

class HistoryTest : public EditorTest {
protected:
    void Press(QWidget* target, QKeySequence::StandardKey key) {
        const QKeyCombination combination = QKeySequence::keyBindings(key).value(0)[0];
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    std::string Cell(int row) { return std::string(mainWindow.document().Table().Cell(2, row)); }
    int Row() { return mainWindow.session().CurrentRow(); }
    void SwitchToGerman() { ui.languageItems()->button(kGerman)->click(); }

    const std::string threeEntries = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
};

TEST_F(HistoryTest, UndoAndRedoFromTheKeysAndTheMenu) {
    Open(WriteFile("textdb_en.def", threeEntries));
    EXPECT_FALSE(ui.undoAction()->isEnabled());
    EXPECT_FALSE(ui.redoAction()->isEnabled());

    QTest::keyClicks(ui.editorLine(), "!");
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);  // applies row 1, moves to row 2
    ASSERT_EQ(Row(), 2);
    EXPECT_TRUE(ui.undoAction()->isEnabled());
    EXPECT_TRUE(ui.saveAction()->isEnabled());

    // The line has nothing of its own to take back: the key undoes the Apply, the changed
    // row becomes current, and the file is as loaded again.
    Press(ui.editorLine(), QKeySequence::Undo);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(ui.editorLine()->text(), "ten");
    EXPECT_FALSE(ui.saveAction()->isEnabled());
    EXPECT_FALSE(ui.undoAction()->isEnabled());
    EXPECT_TRUE(ui.redoAction()->isEnabled());
    Press(ui.editorLine(), QKeySequence::Redo);
    EXPECT_EQ(Cell(1), "ten!");
    EXPECT_EQ(ui.editorLine()->text(), "ten!");
    EXPECT_TRUE(ui.saveAction()->isEnabled());

    // Typing is taken back in the line first, and makes Apply available; then the document.
    ui.applyAction()->setEnabled(false);
    QTest::keyClicks(ui.editorLine(), "?");
    Press(ui.editorLine(), QKeySequence::Undo);
    EXPECT_EQ(ui.editorLine()->text(), "ten!");
    EXPECT_EQ(Cell(1), "ten!");
    EXPECT_TRUE(ui.applyAction()->isEnabled());
    Press(ui.editorLine(), QKeySequence::Undo);
    EXPECT_EQ(Cell(1), "ten");

    // Delete string and its undo, from the menu; Delete's availability follows the rows.
    ui.clickRow(2);
    ui.deleteEntryAction()->trigger();
    ui.deleteEntryAction()->trigger();
    EXPECT_FALSE(ui.deleteEntryAction()->isEnabled());
    ui.undoAction()->trigger();
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 3);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "thirty");
    EXPECT_TRUE(ui.deleteEntryAction()->isEnabled());
    EXPECT_EQ(Focused(), ui.editorLine());
}

// A text applied where the row stays (Enter on the last row, Apply) is a step of the
// document: one Undo takes it back, whatever was typed to make it.
TEST_F(HistoryTest, OneUndoTakesBackATextAppliedWhereTheRowStays) {
    Open(WriteFile("textdb_en.def", threeEntries));
    struct Case {
        const char* what;
        std::function<void()> apply;
    };
    for (const Case& test : {Case{"Enter on the last row", [&] { QTest::keyClick(ui.editorLine(), Qt::Key_Return); }},
                             Case{"Apply", [&] { ui.applyButton()->click(); }}}) {
        SCOPED_TRACE(test.what);
        ui.clickRow(3);
        QTest::keyClicks(ui.editorLine(), " and more");
        test.apply();
        ASSERT_EQ(Row(), 3);
        ASSERT_EQ(Cell(3), "thirty and more");
        Press(ui.editorLine(), QKeySequence::Undo);
        EXPECT_EQ(Cell(3), "thirty");
        EXPECT_EQ(ui.editorLine()->text(), "thirty");
        EXPECT_FALSE(ui.saveAction()->isEnabled());  // as loaded, nothing typed
        // Typing after it is the line's to take back, as ever.
        QTest::keyClicks(ui.editorLine(), "!");
        Press(ui.editorLine(), QKeySequence::Undo);
        EXPECT_EQ(ui.editorLine()->text(), "thirty");
        EXPECT_EQ(Cell(3), "thirty");
    }
}

TEST_F(HistoryTest, ResetAllChangesCanBeUndone) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    ui.clickRow(3);
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "changed");
    ui.applyButton()->click();
    ui.resetAction()->trigger();
    EXPECT_EQ(Cell(3), "thirty");
    EXPECT_FALSE(ui.saveAction()->isEnabled());
    EXPECT_FALSE(ui.resetAction()->isEnabled());

    ui.undoAction()->trigger();
    EXPECT_EQ(Cell(3), "changed");
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    EXPECT_TRUE(ui.resetAction()->isEnabled());
    ui.redoAction()->trigger();
    EXPECT_EQ(Cell(3), "thirty");
    EXPECT_FALSE(ui.saveAction()->isEnabled());

    // Opening a file starts a new history.
    ui.undoAction()->trigger();
    dialogs.answers = {MessageAnswer::No};
    Open(path);
    EXPECT_FALSE(ui.undoAction()->isEnabled());
    EXPECT_FALSE(ui.redoAction()->isEnabled());
}

TEST_F(HistoryTest, CommandsThatChangeTheCurrentRowRefreshTheEditorLine) {
    Open(WriteFile("textdb_en.def", threeEntries));
    ui.findReplaceAction()->trigger();
    findUi.replaceLine()->setText("TEN");
    findUi.replacementLine()->setText("zehn");
    findUi.replaceAllButton()->click();
    EXPECT_EQ(ui.editorLine()->text(), "zehn");
    findUi.closeButton()->click();
    ui.undoAction()->trigger();
    EXPECT_EQ(ui.editorLine()->text(), "ten");
    // Enter after the undo applies what the row holds now, not an older text.
    TypeAndTakeBack();
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(Cell(1), "ten");
}

TEST_F(HistoryTest, AnyChangeOfTheEditorLineMakesApplyAvailable) {
    Open(WriteFile("textdb_en.def", threeEntries));
    ASSERT_FALSE(ui.applyAction()->isEnabled());
    ui.editorLine()->insert(" pasted");  // what a paste from the context menu or a drop does
    EXPECT_TRUE(ui.applyAction()->isEnabled());
    ui.editorLine()->undo();  // the line's own undo from its context menu: the stored text again
    EXPECT_EQ(ui.editorLine()->text(), "ten");
    EXPECT_FALSE(ui.applyAction()->isEnabled());  // nothing left to apply
}

TEST_F(HistoryTest, AnUnappliedEditIsAskedAboutBeforeItIsLost) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    const std::string other = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));
    Open(path);
    ui.editorLine()->setText("typed");

    dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(mainWindow.close());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Do you want to save the changes in textdb_en.def?");
    EXPECT_EQ(ui.editorLine()->text(), "typed");

    dialogs.answers = {MessageAnswer::No};
    Open(other);  // No: the edit is discarded
    EXPECT_EQ(ReadBytes(path), threeEntries);
    EXPECT_EQ(mainWindow.document().CurrentFileName(), other);

    Open(path);
    ui.editorLine()->setText("typed");
    dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(mainWindow.close());  // Yes: applied and saved
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "typed"}, {20, "twenty"}, {30, "thirty"}}));

    // A car name as long as its field fills the editor line, and that is no edit.
    mainWindow.show();
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"Alpha", "Beta"})));
    ui.findReplaceAction()->trigger();
    findUi.replaceLine()->setText("Alpha");
    findUi.replacementLine()->setText(QString(32, QLatin1Char('x')));
    findUi.replaceAllButton()->click();
    findUi.closeButton()->click();
    EXPECT_EQ(ui.editorLine()->text(), QString(32, QLatin1Char('x')));
    ui.saveAction()->trigger();
    const std::size_t shown = dialogs.messages.size();
    EXPECT_TRUE(mainWindow.close());
    EXPECT_EQ(dialogs.messages.size(), shown);
}

TEST_F(HistoryTest, TextsTheCodePageCannotHoldAreRefused) {
    Open(WriteFile("textdb_en.def", threeEntries));
    const QString polish = QString::fromUtf8("Zażółć");
    const QString expected = QString::fromUtf8(
        "The text contains characters that cannot be stored in windows-1252: \"ż\" (U+017C), \"ł\" (U+0142), "
        "\"ć\" (U+0107). Nothing was changed.");

    TypeOverEditorLine(polish);
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, expected);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(Row(), 1);  // Enter stays on the row
    EXPECT_EQ(ui.editorLine()->text(), polish);
    EXPECT_TRUE(ui.applyAction()->isEnabled());
    // Save would apply the typed text first, and refuse it the same way.
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    ui.saveAction()->trigger();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, expected);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_FALSE(mainWindow.document().Modified());

    ui.addLine()->setText(polish);
    ui.addEntryAction()->trigger();
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 4);
    EXPECT_EQ(ui.addLine()->text(), polish);

    ui.findReplaceAction()->trigger();
    findUi.replaceLine()->setText("ten");
    findUi.replacementLine()->setText(QString::fromUtf8("€ and ł"));  // the euro sign is in windows-1252
    findUi.replaceAllButton()->click();
    EXPECT_EQ(dialogs.messages.back().text,
              QString::fromUtf8("The text contains characters that cannot be stored in windows-1252: \"ł\" (U+0142). "
                                "Nothing was changed."));
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(dialogs.messages.size(), 4u);  // no count of replacements
    findUi.closeButton()->click();

    SwitchToGerman();
    ui.editorLine()->setText(QString::fromUtf8("ł"));
    ui.applyAction()->trigger();
    EXPECT_EQ(dialogs.messages.back().text,
              QString::fromUtf8("Der Text enthält Zeichen, die in windows-1252 nicht gespeichert werden können: "
                                "\"ł\" (U+0142). Es wurde nichts geändert."));
}

TEST_F(HistoryTest, AFailedSaveSaysWhyInBothLanguages) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    ui.deleteEntryAction()->trigger();
    SwitchToGerman();
    {
        ScopedFaultHook failing([&](platform::FileOp op, const std::string& target) {
            return op == platform::FileOp::Copy && target != path ? platform::Fault::Fail : platform::Fault::None;
        });
        ui.saveAction()->trigger();
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Fehler beim Speichern!\nDie Sicherungskopie konnte nicht angelegt werden: Input/output error");
    EXPECT_EQ(ReadBytes(path), threeEntries);
    EXPECT_TRUE(ui.saveAction()->isEnabled());
}

}  // namespace
}  // namespace vorla::test
