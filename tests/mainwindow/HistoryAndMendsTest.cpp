// Undo and redo in the window, and the editor line's ways of losing nothing.
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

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
    std::string Cell(int row) { return std::string(form1.Doc.Table().Cell(2, row)); }
    int Row() { return form1.Session.CurrentRow(); }
    void SwitchToGerman() { form1.RadioGroup1Items->button(kGerman)->click(); }

    const std::string threeEntries = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
};

TEST_F(HistoryTest, UndoAndRedoFromTheKeysAndTheMenu) {
    Open(WriteFile("textdb_en.def", threeEntries));
    EXPECT_FALSE(form1.MMUndo->isEnabled());
    EXPECT_FALSE(form1.MMRedo->isEnabled());

    QTest::keyClicks(form1.Edit1, "!");
    QTest::keyClick(form1.Edit1, Qt::Key_Return);  // applies row 1, moves to row 2
    ASSERT_EQ(Row(), 2);
    EXPECT_TRUE(form1.MMUndo->isEnabled());
    EXPECT_TRUE(form1.MM12->isEnabled());

    // The line has nothing of its own to take back: the key undoes the Apply, the changed
    // row becomes current, and the file is as loaded again.
    Press(form1.Edit1, QKeySequence::Undo);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(form1.Edit1->text(), "ten");
    EXPECT_FALSE(form1.MM12->isEnabled());
    EXPECT_FALSE(form1.MMUndo->isEnabled());
    EXPECT_TRUE(form1.MMRedo->isEnabled());
    Press(form1.Edit1, QKeySequence::Redo);
    EXPECT_EQ(Cell(1), "ten!");
    EXPECT_EQ(form1.Edit1->text(), "ten!");
    EXPECT_TRUE(form1.MM12->isEnabled());

    // Typing is taken back in the line first, and makes Apply available; then the document.
    form1.MM21->setEnabled(false);
    QTest::keyClicks(form1.Edit1, "?");
    Press(form1.Edit1, QKeySequence::Undo);
    EXPECT_EQ(form1.Edit1->text(), "ten!");
    EXPECT_EQ(Cell(1), "ten!");
    EXPECT_TRUE(form1.MM21->isEnabled());
    Press(form1.Edit1, QKeySequence::Undo);
    EXPECT_EQ(Cell(1), "ten");

    // Delete string and its undo, from the menu; Delete's availability follows the rows.
    form1.Session.MoveTo(2);
    form1.MM25->trigger();
    form1.MM25->trigger();
    EXPECT_FALSE(form1.MM25->isEnabled());
    form1.MMUndo->trigger();
    EXPECT_EQ(form1.Doc.Table().RowCount(), 3);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "thirty");
    EXPECT_TRUE(form1.MM25->isEnabled());
    EXPECT_EQ(Focused(), form1.Edit1);
}

TEST_F(HistoryTest, ResetAllChangesCanBeUndone) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    form1.Session.MoveTo(3);
    form1.Edit1->selectAll();
    QTest::keyClicks(form1.Edit1, "changed");
    form1.Button1->click();
    form1.MM22->trigger();
    EXPECT_EQ(Cell(3), "thirty");
    EXPECT_FALSE(form1.MM12->isEnabled());
    EXPECT_FALSE(form1.MM22->isEnabled());

    form1.MMUndo->trigger();
    EXPECT_EQ(Cell(3), "changed");
    EXPECT_TRUE(form1.MM12->isEnabled());
    EXPECT_TRUE(form1.MM22->isEnabled());
    form1.MMRedo->trigger();
    EXPECT_EQ(Cell(3), "thirty");
    EXPECT_FALSE(form1.MM12->isEnabled());

    // Opening a file starts a new history.
    form1.MMUndo->trigger();
    dialogs.answers = {MessageAnswer::No};
    Open(path);
    EXPECT_FALSE(form1.MMUndo->isEnabled());
    EXPECT_FALSE(form1.MMRedo->isEnabled());
}

TEST_F(HistoryTest, CommandsThatChangeTheCurrentRowRefreshTheEditorLine) {
    Open(WriteFile("textdb_en.def", threeEntries));
    form1.MM23->trigger();
    form2.Edit1->setText("TEN");
    form2.Edit3->setText("zehn");
    form2.Button2->click();
    EXPECT_EQ(form1.Edit1->text(), "zehn");
    form2.Button1->click();
    form1.MMUndo->trigger();
    EXPECT_EQ(form1.Edit1->text(), "ten");
    // Enter after the undo applies what the row holds now, not an older text.
    TypeAndTakeBack();
    QTest::keyClick(form1.Edit1, Qt::Key_Return);
    EXPECT_EQ(Cell(1), "ten");
}

TEST_F(HistoryTest, AnyChangeOfTheEditorLineMakesApplyAvailable) {
    Open(WriteFile("textdb_en.def", threeEntries));
    ASSERT_FALSE(form1.MM21->isEnabled());
    form1.Edit1->insert(" pasted");  // what a paste from the context menu or a drop does
    EXPECT_TRUE(form1.MM21->isEnabled());
    form1.Edit1->undo();  // the line's own undo from its context menu: the stored text again
    EXPECT_EQ(form1.Edit1->text(), "ten");
    EXPECT_FALSE(form1.MM21->isEnabled());  // nothing left to apply
}

TEST_F(HistoryTest, AnUnappliedEditIsAskedAboutBeforeItIsLost) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    const std::string other = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));
    Open(path);
    form1.Edit1->setText("typed");

    dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(form1.close());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Do you want to save the changes in textdb_en.def?");
    EXPECT_EQ(form1.Edit1->text(), "typed");

    dialogs.answers = {MessageAnswer::No};
    Open(other);  // No: the edit is discarded
    EXPECT_EQ(ReadBytes(path), threeEntries);
    EXPECT_EQ(form1.Doc.CurrentFileName(), other);

    Open(path);
    form1.Edit1->setText("typed");
    dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(form1.close());  // Yes: applied and saved
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "typed"}, {20, "twenty"}, {30, "thirty"}}));

    // A car name as long as its field fills the editor line, and that is no edit.
    form1.show();
    Open(WriteFile("carindex.def", CarFileBytes(164, 4, {"Alpha", "Beta"})));
    form1.MM23->trigger();
    form2.Edit1->setText("Alpha");
    form2.Edit3->setText(QString(32, QLatin1Char('x')));
    form2.Button2->click();
    form2.Button1->click();
    EXPECT_EQ(form1.Edit1->text(), QString(32, QLatin1Char('x')));
    form1.MM12->trigger();
    const std::size_t shown = dialogs.messages.size();
    EXPECT_TRUE(form1.close());
    EXPECT_EQ(dialogs.messages.size(), shown);
}

TEST_F(HistoryTest, TextsTheCodePageCannotHoldAreRefused) {
    Open(WriteFile("textdb_en.def", threeEntries));
    const QString polish = QString::fromUtf8("Zażółć");
    const QString expected = QString::fromUtf8(
        "The text contains characters that cannot be stored in windows-1252: \"ż\" (U+017C), \"ł\" (U+0142), "
        "\"ć\" (U+0107). Nothing was changed.");

    TypeOverEditorLine(polish);
    QTest::keyClick(form1.Edit1, Qt::Key_Return);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, expected);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(Row(), 1);  // Enter stays on the row
    EXPECT_EQ(form1.Edit1->text(), polish);
    EXPECT_TRUE(form1.MM21->isEnabled());
    // Save would apply the typed text first, and refuse it the same way.
    EXPECT_TRUE(form1.MM12->isEnabled());
    form1.MM12->trigger();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, expected);
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_FALSE(form1.Doc.Modified());

    form1.Edit3->setText(polish);
    form1.MM24->trigger();
    EXPECT_EQ(form1.Doc.Table().RowCount(), 4);
    EXPECT_EQ(form1.Edit3->text(), polish);

    form1.MM23->trigger();
    form2.Edit1->setText("ten");
    form2.Edit3->setText(QString::fromUtf8("€ and ł"));  // the euro sign is in windows-1252
    form2.Button2->click();
    EXPECT_EQ(dialogs.messages.back().text,
              QString::fromUtf8("The text contains characters that cannot be stored in windows-1252: \"ł\" (U+0142). "
                                "Nothing was changed."));
    EXPECT_EQ(Cell(1), "ten");
    EXPECT_EQ(dialogs.messages.size(), 4u);  // no count of replacements
    form2.Button1->click();

    SwitchToGerman();
    form1.Edit1->setText(QString::fromUtf8("ł"));
    form1.MM21->trigger();
    EXPECT_EQ(dialogs.messages.back().text,
              QString::fromUtf8("Der Text enthält Zeichen, die in windows-1252 nicht gespeichert werden können: "
                                "\"ł\" (U+0142). Es wurde nichts geändert."));
}

TEST_F(HistoryTest, AFailedSaveSaysWhyInBothLanguages) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    form1.MM25->trigger();
    SwitchToGerman();
    {
        ScopedFaultHook failing([&](platform::FileOp op, const std::string& target) {
            return op == platform::FileOp::Copy && target != path ? platform::Fault::Fail : platform::Fault::None;
        });
        form1.MM12->trigger();
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Fehler beim Speichern!\nDie Sicherungskopie konnte nicht angelegt werden: Input/output error");
    EXPECT_EQ(ReadBytes(path), threeEntries);
    EXPECT_TRUE(form1.MM12->isEnabled());
}

}  // namespace
}  // namespace vorla::test
