/*
 * Drives the editor's main window through its buttons, menu items and keys, and compares the
 * result with the table, the dialogs shown and the bytes on disk. Files are built in a temporary
 * folder, opened through the window and read back after a save, so a test covers the path from key
 * press to file. Dialog answers are queued before the command that asks for them, and the messages
 * shown pile up in a list the tests index or read from the back. File errors come from a hook that
 * lives for one scope, which lets the same command be tried again without the error. Table rows
 * count from 1 because row 0 is the heading, so a table without entries still has one row.
 */
#include <QButtonGroup>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "EditorFixture.h"
#include "data/SaveWithBackup.h"
#include "data/TextDb.h"
#include "platform/FaultInjection.h"
#include "support/ScopedFaultHook.h"
#include "widgets/ProgressIndicator.h"
#include "mainwindow/EntryGrid.h"

namespace vorla::test {
namespace {

using platform::Fault;
using platform::FileOp;

// Makes file creations of one path fail: the first `count` of them (or all with -1).
class FailingCreates : public ScopedFaultHook {
public:
    // The counter lives in the lambda, hence the mutable. Operations on other paths return before
    // it is touched, so creating the backup uses up none of the failures. With a count of 1 the
    // first create compares 0 < 1 and fails, the second compares 1 < 1 and passes; a negative
    // count fails every time.
    FailingCreates(const std::string& path, int count)
        : ScopedFaultHook([path, count, seen = 0](FileOp op, const std::string& target) mutable {
              if (op != FileOp::Create || target != path) return Fault::None;
              return count < 0 || seen++ < count ? Fault::Fail : Fault::None;
          }) {}
};

// Adds to the shared editor fixture a one-line summary of what is available, and short ways to
// press a key and read a cell.
class CommandsTest : public EditorTest {
protected:
    // What the availability rules switch, with each command's button and menu item
    // compared: "Save", "Find", "Apply", "Reset", "Add", "Delete" for available commands,
    // "Table" for the table group, grid and editor line, "AddLine" for the add group and line.
    std::string Available() {
        // Names are collected in a fixed order, each followed by a space, so a test can compare
        // one string. A mismatch puts its own words into that string, which makes the comparison
        // fail and tells which command is at fault.
        std::string states;
        // The button and the menu item are two ways to one command. They are compared first, since
        // a name stands for both and would hide that one of them lags behind.
        auto command = [&](const char* name, QWidget* button, QAction* item) {
            if (button->isEnabled() != item->isEnabled()) {
                states += std::string(name) + "(button and menu differ) ";
            } else if (item->isEnabled()) {
                states += std::string(name) + " ";
            }
        };
        command("Save", ui.saveButton(), ui.saveAction());
        command("Find", ui.findButton(), ui.findReplaceAction());
        command("Apply", ui.applyButton(), ui.applyAction());
        command("Reset", ui.resetButton(), ui.resetAction());
        command("Add", ui.addButton(), ui.addEntryAction());
        command("Delete", ui.deleteButton(), ui.deleteEntryAction());
        // The widgets of a group must all agree with the first one. The return leaves at the first
        // that differs, so a group is reported once and not also as available.
        auto together = [&](const char* name, std::initializer_list<QWidget*> widgets) {
            const bool first = (*widgets.begin())->isEnabled();
            for (QWidget* widget : widgets) {
                if (widget->isEnabled() != first) {
                    states += std::string(name) + "(not together) ";
                    return;
                }
            }
            if (first) states += std::string(name) + " ";
        };
        together("Table", {ui.tableBox(), ui.grid(), ui.editorLine()});
        together("AddLine", {ui.addBox(), ui.addLine()});
        // Drops the space after the last name. The check for empty is needed because pop_back on
        // an empty string is undefined.
        if (!states.empty()) states.pop_back();
        return states;
    }

    // Sends the key straight to the given widget, whether or not it has the focus.
    void Type(QWidget* line, Qt::Key key) { QTest::keyClick(line, key); }
    // Column 0 is the running number, 1 the ID and 2 the text.
    std::string Cell(int column, int row) { return std::string(mainWindow.document().Table().Cell(column, row)); }
    int Row() { return mainWindow.session().CurrentRow(); }

    // The IDs leave gaps, so a test can tell an ID from a row number. There is no end marker among
    // them.
    const std::string threeEntries = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
};

// Walks one window through a chain of events and checks the complete set of available commands
// after each, so a command that is wrongly left on shows up as well as one that is missing.
TEST_F(CommandsTest, AvailabilityFollowsEveryEvent) {
    const std::string text = WriteFile("textdb_en.def", threeEntries);
    const std::string car = WriteFile("carindex.def", CarFileBytes(168, 5, {"A", "B", "C"}));
    const std::string broken = WriteFile("textdb_xx.def", "bad");
    EXPECT_EQ(Available(), "");

    // The steps build on each other and can't be reordered. Two deletions take three entries down
    // to one, where Delete goes off because the last entry has to stay; adding one brings it back.
    // A car file offers neither Add nor Delete, and a failed load switches everything off, which
    // is why a good file is opened between the two failures.
    const struct {
        const char* event;
        std::function<void()> run;
        const char* expected;
    } steps[] = {
        {"open a text database", [&] { Open(text); }, "Find Add Delete Table AddLine"},
        {"a key in the editor line", [&] { Type(ui.editorLine(), Qt::Key_Shift); }, "Find Apply Add Delete Table AddLine"},
        {"Apply", [&] { ui.applyButton()->click(); }, "Save Find Reset Add Delete Table AddLine"},
        {"Delete string", [&] { ui.deleteEntryAction()->trigger(); }, "Save Find Reset Add Delete Table AddLine"},
        {"Delete string down to one entry", [&] { ui.deleteButton()->click(); }, "Save Find Reset Add Table AddLine"},
        {"Add string", [&] { ui.addLine()->setText("new"); ui.addEntryAction()->trigger(); },
         "Save Find Reset Add Delete Table AddLine"},
        {"a key, then Save", [&] { Type(ui.editorLine(), Qt::Key_Home); ui.saveButton()->click(); },
         "Find Add Delete Table AddLine"},
        {"Apply, then Reset all changes", [&] { ui.applyAction()->trigger(); ui.resetAction()->trigger(); },
         "Find Add Delete Table AddLine"},
        {"file dialog cancelled", [&] { dialogs.chosenFiles.push_back(std::nullopt); ui.openAction()->trigger(); },
         "Find Add Delete Table AddLine"},
        {"open a car file", [&] { Open(car); }, "Find Table"},
        {"load failed", [&] { Open(broken); }, ""},
        {"open a car file again", [&] { Open(car); }, "Find Table"},
        {"open a missing file", [&] { Open(dir.File("missing.def")); }, ""},
    };
    // The event's name is printed with a failure, since the expected string is the same for
    // several steps.
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(Available(), step.expected) << "after: " << step.event;
    }
}

// A save that fails must leave the changes, the available commands and the file as they were, so
// that the same command can be tried again.
TEST_F(CommandsTest, SavingAfterASaveFailureLeavesAvailabilityAlone) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "changed");
    ui.applyButton()->click();
    // Taken after Apply, when Save and Reset are available. Compared again after the failure, it
    // shows that neither was switched off as if the save had worked.
    const std::string before = Available();
    {
        // The block ends the hook before the second try. One failing create is enough here, as the
        // file is refused before any of it is written.
        FailingCreates failing(path, 1);
        ui.saveAction()->trigger();
    }
    EXPECT_EQ(Available(), before);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The writer could not even create the file: it says the file is unchanged, with the
    // reason in the system's words on a second line, and its backup is gone.
    EXPECT_EQ(dialogs.messages[0].text, "Error while saving!\nThe file was not changed: Input/output error");
    EXPECT_EQ(dialogs.messages[0].caption, "Error");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui.gauge()->Text(), "0%");
    // The old bytes are still there, so the backup has no more use and must not stay behind to be
    // offered at the next opening.
    EXPECT_EQ(ReadBytes(path), threeEntries);
    EXPECT_FALSE(Exists(dir.File("textdb_en.qbk")));

    ui.saveAction()->trigger();  // tried again, it succeeds and the backup goes
    // The second try writes the change made before the failure; nothing had to be typed or applied
    // again.
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "changed"}, {20, "twenty"}, {30, "thirty"}}));
    EXPECT_FALSE(Exists(dir.File("textdb_en.qbk")));
    EXPECT_EQ(ui.gauge()->Text(), "100%");
}

// The worst case of saving: the file is damaged and can't be put back. The backup is then the one
// complete copy left, so it must stay and the message must give its path.
TEST_F(CommandsTest, AFailedRestoreNamesTheBackup) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    ASSERT_TRUE(ui.deleteEntryAction()->isEnabled());  // Delete string, as the first entry is not the end marker
    ui.deleteEntryAction()->trigger();
    // The file is emptied, its writes fail, and so does copying the backup back.
    ScopedFaultHook failing([&](FileOp op, const std::string& target) {
        // The comparison with the path spares operations on the backup itself. It can therefore be
        // made before the save and is found whole at the end.
        return target == path && (op == FileOp::Write || op == FileOp::Copy) ? Fault::Fail : Fault::None;
    });
    ui.saveAction()->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Error while saving!"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(dir.File("textdb_en.qbk"))));
    // The backup holds the state before the deletion, with all three entries.
    EXPECT_EQ(ReadBytes(dir.File("textdb_en.qbk")), threeEntries);
}

// Opens, edits and saves a text database and both sizes of car file, and compares whole files, so
// a byte changed outside the edited text is noticed too.
TEST_F(CommandsTest, RoundTripsOfAllThreeKindsAreByteExact) {
    // The explicit length of 5 is needed: built from the literal alone, the string would stop at
    // the 0 byte and hold just "zw".
    const std::string text = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}, {2, std::string("zw\0ei", 5)},
                                                                     {EndMarkerId, "ENDE"}}));
    Open(text);
    ui.clickRow(2);
    // Applied unchanged: the 0 byte survives the editor line.
    TypeAndTakeBack();
    ASSERT_TRUE(ui.applyAction()->isEnabled());
    ui.applyAction()->trigger();
    // The text goes in as Unicode and must reach the file as one byte per character, so é becomes
    // E9 and not the two bytes of UTF-8.
    ui.addLine()->setText(QString::fromUtf8("drei é"));
    ui.addEntryAction()->trigger();
    ui.saveAction()->trigger();
    // The new entry takes ID 3, one after the last ordinary entry, and lands before the end
    // marker.
    EXPECT_EQ(ReadBytes(text), TextDbBytes({{1, "eins"}, {2, std::string("zw\0ei", 5)}, {3, "drei \xE9"},
                                            {EndMarkerId, "ENDE"}}));

    for (const int recordSize : {164, 204}) {
        SCOPED_TRACE(recordSize);
        const std::string name = recordSize == 164 ? "carindex.def" : "carcyclopedia.def";
        const std::string original = CarFileBytes(recordSize, 5, {"Alpha", "Beta", "Gamma"});
        const std::string path = WriteFile(name, original);
        Open(path);
        EXPECT_EQ(ui.editorLine()->text(), "Alpha");
        EXPECT_EQ(ui.editorLine()->maxLength(), 32);
        // Moves to the second record. Nothing was typed, so the first one stays as it is.
        Type(ui.editorLine(), Qt::Key_Down);
        // Typed as a user would: the line takes 32 of the 40.
        ui.editorLine()->selectAll();
        QTest::keyClicks(ui.editorLine(), QString(40, QLatin1Char('x')));
        ui.applyAction()->trigger();
        ui.saveAction()->trigger();
        std::string expected = original;
        // The second row's text begins 96 bytes into its record, at 2 * 164 + 96 = 424 or 2 * 204
        // + 96 = 504. The 32 typed characters fill the field, so no byte of "Beta" is left, and
        // the rest of the record must match the original.
        expected.replace(static_cast<std::size_t>(2 * recordSize + 96), 32, std::string(32, 'x'));
        EXPECT_EQ(ReadBytes(path), expected);
    }
}

// Opening another file over unsaved changes asks first. The answers are tried in turn: Cancel, Yes
// with a failing save, Yes with a working one, and No.
TEST_F(CommandsTest, TheSaveQuestionOfOpen) {
    const std::string first = WriteFile("textdb_en.def", threeEntries);
    const std::string second = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));
    // Apply is part of it, as typing alone does not make Save available and Save is what decides
    // whether the question comes.
    auto modify = [&] {
        ui.editorLine()->selectAll();
        QTest::keyClicks(ui.editorLine(), "edited");
        ui.applyAction()->trigger();
    };
    Open(first);
    Open(second);  // Save unavailable: no question
    EXPECT_TRUE(dialogs.messages.empty());
    Open(first);
    modify();

    // Cancel must give up the opening as a whole: the old file stays current, with its edit in the
    // table and still to be saved.
    dialogs.answers = {MessageAnswer::Cancel};
    Open(second);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Do you want to save the changes in textdb_en.def?");
    EXPECT_EQ(dialogs.messages[0].caption, "Save file");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(mainWindow.document().CurrentFileName(), first);
    EXPECT_EQ(Cell(2, 1), "edited");
    EXPECT_TRUE(ui.saveAction()->isEnabled());

    {
        FailingCreates failing(first, 1);  // Yes, but the save fails: nothing is lost
        dialogs.answers = {MessageAnswer::Yes};
        Open(second);
    }
    EXPECT_EQ(mainWindow.document().CurrentFileName(), first);
    EXPECT_EQ(Cell(2, 1), "edited");
    // A failed save counts like Cancel. If the opening went on, the edit would be lost although
    // the user had asked to keep it.
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("Error while saving!\n"));

    dialogs.answers = {MessageAnswer::Yes};
    Open(second);
    EXPECT_EQ(mainWindow.document().CurrentFileName(), second);
    // The edit was made before the two attempts that came to nothing, and it is what gets written
    // now.
    EXPECT_EQ(ReadBytes(first), TextDbBytes({{10, "edited"}, {20, "twenty"}, {30, "thirty"}}));

    modify();
    dialogs.answers = {MessageAnswer::No};
    Open(first);
    EXPECT_EQ(mainWindow.document().CurrentFileName(), first);
    // No throws the edit away: the file that was left keeps its bytes, and the one opened starts
    // without changes.
    EXPECT_EQ(ReadBytes(second), TextDbBytes({{1, "eins"}}));
    EXPECT_FALSE(ui.saveAction()->isEnabled());
}

// The window's close and the Exit command ask the same question as opening. The one window is
// closed and shown again, and its document stays loaded in between.
TEST_F(CommandsTest, TheSaveQuestionOfClosing) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    EXPECT_TRUE(mainWindow.close());  // nothing changed: closes without a question
    EXPECT_TRUE(dialogs.messages.empty());

    mainWindow.show();
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "typed but not applied");
    ui.applyAction()->trigger();
    dialogs.answers = {MessageAnswer::Cancel};
    // close() returns false when the window refuses, which is how Cancel is seen here.
    EXPECT_FALSE(mainWindow.close());
    {
        FailingCreates failing(path, 1);
        dialogs.answers = {MessageAnswer::Yes};
        EXPECT_FALSE(mainWindow.close());  // the save failed: the window stays with the changes
    }
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(ui.exitAction()->isEnabled());
    // Exit runs into the same question; the Yes set above saves the change, and after that the
    // window may close.
    ui.exitAction()->trigger();  // Exit
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "typed but not applied"}, {20, "twenty"}, {30, "thirty"}}));

    mainWindow.show();
    // Leaves the text as it was but makes Apply available. Applying it counts as a change, so the
    // last close has something to ask about.
    TypeAndTakeBack();
    ui.applyAction()->trigger();
    dialogs.answers = {MessageAnswer::No};
    EXPECT_TRUE(mainWindow.close());
}

// Two failures that leave different states. A file that can't be understood clears the file name;
// a file that can't be opened leaves its own name as the current one and the previous path in the
// title.
TEST_F(CommandsTest, LoadFailureAndTheUntrappedOpenError) {
    const std::string good = WriteFile("textdb_en.def", threeEntries);
    const std::string bad = WriteFile("cars.bin", CarFileBytes(164, 2, {}));  // at most 2.5 records
    Open(good);
    // A value other than 0, so that the check below proves the failed load put the bar back.
    ui.progressBar()->setValue(1);
    Open(bad);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "cars.bin is not a valid Vorla text file!");
    EXPECT_EQ(dialogs.messages[0].caption, "Error");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    // With no current file there is nothing a later save could write to. The kind found while
    // reading stays, though, and so it is the car kind that is checked below.
    EXPECT_TRUE(mainWindow.document().CurrentFileName().empty());
    EXPECT_TRUE(mainWindow.loadErrorText().startsWith("cars.bin ")) << mainWindow.loadErrorText().toStdString();
    EXPECT_EQ(mainWindow.document().CurrentKind(), FileKind::CarIndex);
    EXPECT_EQ(ui.tableBox()->title(), "Text file");
    // The heading row alone: none of the previous file's entries are left.
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 1);
    EXPECT_EQ(ui.editorLine()->text(), "");
    EXPECT_EQ(ui.gauge()->Text(), "0%");
    EXPECT_EQ(ui.progressBar()->value(), 0);
    // Without a file the title is a fixed phrase and has to follow the language. English is set
    // again afterwards because the texts below are compared in it.
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(ui.tableBox()->title(), "Text-Datei");
    ui.languageItems()->button(kEnglish)->click();

    Open(good);
    const std::string missing = dir.File("missing.def");
    Open(missing);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QString::fromStdString(missing)));
    EXPECT_TRUE(dialogs.messages[1].text.endsWith("."));
    EXPECT_EQ(dialogs.messages[1].caption, "Vorla Text Editor 1.0");
    EXPECT_EQ(mainWindow.document().CurrentFileName(), missing);
    // The title still shows the file opened before, while the current name is already the missing
    // one.
    EXPECT_EQ(ui.tableBox()->title().toStdString(), good);
    EXPECT_EQ(mainWindow.document().CurrentKind(), FileKind::Text);
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 1);
    Open(good);  // Open leaves that state
    EXPECT_EQ(mainWindow.document().CurrentFileName(), good);
}

// The saved file is longer than the one first opened: the last text grows from 6 to 35 characters.
// Reset must read to the new end, or the last entry would come back cut short.
TEST_F(CommandsTest, ResetReadsTheSavedFileToItsNewEnd) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    QWidget* focusBefore = nullptr;
    ui.clickRow(3);
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "a much longer last text than before");
    ui.applyAction()->trigger();
    ui.saveAction()->trigger();
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "unsaved");
    ui.applyAction()->trigger();
    // Puts the focus somewhere other than the editor line, so that the check at the end can tell a
    // kept focus from one moved there by Reset.
    ui.addLine()->setFocus();
    focusBefore = Focused();
    ui.resetAction()->trigger();
    EXPECT_EQ(Cell(2, 3), "a much longer last text than before");
    // Reset goes back to the first row, although the edit was made in the third.
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(ui.editorLine()->text(), "ten");
    EXPECT_EQ(Focused(), focusBefore);
    EXPECT_FALSE(ui.saveAction()->isEnabled());
}

// Reset reads the file again from disk, so it can fail like opening. The table must then be empty
// and not hold the entries read before the damage.
TEST_F(CommandsTest, AFailedResetNeverLeavesAPartialTable) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    TypeAndTakeBack();
    ui.applyAction()->trigger();
    // Keeps the first 30 bytes, so the file breaks off before its end.
    WriteBytes(path, threeEntries.substr(0, 30));  // damaged behind the editor's back
    ASSERT_TRUE(ui.resetAction()->isEnabled());
    ui.resetAction()->trigger();
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 1);
    EXPECT_TRUE(mainWindow.document().CurrentFileName().empty());
    EXPECT_TRUE(mainWindow.loadErrorText().startsWith("textdb_en.def ")) << mainWindow.loadErrorText().toStdString();
    EXPECT_EQ(dialogs.messages.back().text, "textdb_en.def is not a valid Vorla text file!");
    // Save is off as well: with the file name cleared, the half-read file can't be written over.
    EXPECT_EQ(Available(), "");
}

// Goes through the keys in one session, so the row, the text and the availability at each step
// come from the step before.
TEST_F(CommandsTest, KeysOfTheEditorLine) {
    Open(WriteFile("textdb_en.def", threeEntries));
    Type(ui.editorLine(), Qt::Key_Return);  // Apply unavailable: nothing
    EXPECT_EQ(Row(), 1);
    EXPECT_FALSE(ui.saveAction()->isEnabled());
    Type(ui.editorLine(), Qt::Key_Up);  // row 1: nothing
    EXPECT_EQ(Row(), 1);
    // Left and Right cancel each other out. The cursor is at the end again, where the "!" typed
    // next is expected.
    Type(ui.editorLine(), Qt::Key_Left);
    Type(ui.editorLine(), Qt::Key_Right);
    EXPECT_FALSE(ui.applyAction()->isEnabled());

    QTest::keyClicks(ui.editorLine(), "!");  // a key that changes the text makes Apply available
    EXPECT_TRUE(ui.applyAction()->isEnabled());
    EXPECT_EQ(ui.editorLine()->text(), "ten!");
    Type(ui.editorLine(), Qt::Key_Down);  // the typed text is applied first, as a step of its own
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "twenty");
    // The cursor stands after the 6 characters of "twenty": moving with Down puts it at the end,
    // while Return selects the text.
    EXPECT_EQ(ui.editorLine()->cursorPosition(), 6);
    EXPECT_FALSE(ui.applyAction()->isEnabled());
    EXPECT_EQ(Cell(2, 1), "ten!");

    Type(ui.editorLine(), Qt::Key_Shift);  // any other key makes Apply available
    Type(ui.editorLine(), Qt::Key_Return);  // applies, moves on and selects all of the next text
    EXPECT_TRUE(ui.saveAction()->isEnabled());
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(ui.editorLine()->selectedText(), "thirty");
    // Return left the text selected, so typing replaces "thirty" instead of adding to it. That
    // allows entry after entry to be retyped without the mouse.
    QTest::keyClicks(ui.editorLine(), "THIRTY");
    Type(ui.editorLine(), Qt::Key_Return);  // in the last row: applies and stays
    EXPECT_EQ(Cell(2, 3), "THIRTY");
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(ui.editorLine()->selectedText(), "THIRTY");
    Type(ui.editorLine(), Qt::Key_Down);  // last row: nothing
    EXPECT_EQ(Row(), 3);

    ui.editorLine()->selectAll();
    QTest::keyClick(ui.editorLine(), Qt::Key_Backspace);
    ui.applyButton()->click();  // an empty line is applied as one space
    // An entry is not left without text: the space is put into both the table and the line, so the
    // two still agree.
    EXPECT_EQ(Cell(2, 3), " ");
    EXPECT_EQ(ui.editorLine()->text(), " ");
    EXPECT_EQ(Focused(), ui.editorLine());
}

// Up and Down in the add line move through the table as in the editor line and take the focus
// there; other keys belong to the line itself.
TEST_F(CommandsTest, KeysOfTheAddLine) {
    Open(WriteFile("textdb_en.def", threeEntries));
    ui.addLine()->setFocus();
    Type(ui.addLine(), Qt::Key_Down);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "twenty");
    EXPECT_EQ(Focused(), ui.editorLine());
    Type(ui.addLine(), Qt::Key_Up);
    // Sent to the add line although the focus has moved away. From row 2 the first Up reaches row
    // 1 and the second stays there.
    Type(ui.addLine(), Qt::Key_Up);
    EXPECT_EQ(Row(), 1);
    Type(ui.addLine(), Qt::Key_A);
    // Typing a new entry does not edit the current one, so there is nothing to apply.
    EXPECT_FALSE(ui.applyAction()->isEnabled());
    EXPECT_EQ(ui.addLine()->text(), "a");  // the key still reaches the line

    ui.addLine()->clear();
    ui.addLine()->setFocus();
    QTest::keyClicks(ui.addLine(), "forty");
    Type(ui.addLine(), Qt::Key_Return);
    // The heading and four entries.
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 5);
    EXPECT_EQ(Cell(2, 4), "forty");
    EXPECT_EQ(ui.addLine()->text(), "");
    // After Return the focus stays, so the next entry can be typed at once. The Add button moves
    // it to the editor line instead.
    EXPECT_EQ(Focused(), ui.addLine());
    EXPECT_EQ(ui.editorLine()->text(), "forty");
}

// Checks the number, ID and place a new entry gets, with and without an end marker.
TEST_F(CommandsTest, AddStringKeepsTheEndMarkerLast) {
    // The new ID is one more than that of the last entry before the marker: 1005 gives 1006 in row
    // 7, and the marker moves on to row 8. With the marker alone there is no ID to follow, so it
    // is 1. The largest ID, 2147483647, goes on to -2147483648.
    const struct {
        const char* name;
        std::vector<TextEntry> entries;
        std::vector<std::vector<std::string>> expectedRows;  // No., ID, text
        int currentRow;
    } cases[] = {
        {"marker after an entry",
         {{1000, "a"}, {1001, "b"}, {1002, "c"}, {1003, "d"}, {1004, "e"}, {1005, "f"}, {EndMarkerId, "END"}},
         {{"6", "1005", "f"}, {"7", "1006", "new"}, {"8", "99999999", "END"}},
         7},
        {"marker alone", {{EndMarkerId, "END"}}, {{"1", "1", "new"}, {"2", "99999999", "END"}}, 1},
        {"no marker", {{338, "x"}, {339, "y"}, {340, "z"}}, {{"3", "340", "z"}, {"4", "341", "new"}}, 4},
        {"ID wrap", {{1, "x"}, {INT32_MAX, "y"}}, {{"2", "2147483647", "y"}, {"3", "-2147483648", "new"}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(WriteFile("textdb_en.def", TextDbBytes(c.entries)));
        dialogs.answers = {MessageAnswer::No};
        ASSERT_TRUE(ui.addButton()->isEnabled());
        ui.addButton()->click();  // empty add line: only the focus
        // One more than the number of entries, for the heading: the empty text added nothing.
        EXPECT_EQ(mainWindow.document().Table().RowCount(), static_cast<int>(c.entries.size()) + 1);
        EXPECT_EQ(Focused(), ui.addLine());

        ui.addLine()->setText("new");
        ui.addButton()->click();
        const int rows = mainWindow.document().Table().RowCount();
        const auto expected = c.expectedRows.size();
        for (std::size_t i = 0; i < expected; ++i) {
            // Compares the last rows only. In the first case the table has 9 rows and 3 are
            // expected, so they are rows 6, 7 and 8.
            const int row = rows - static_cast<int>(expected) + static_cast<int>(i);
            // The extra parentheses keep the macro from taking the commas in the braces for its
            // own.
            EXPECT_EQ((std::vector<std::string>{Cell(0, row), Cell(1, row), Cell(2, row)}), c.expectedRows[i]);
        }
        EXPECT_EQ(Row(), c.currentRow);
        EXPECT_EQ(ui.editorLine()->text(), "new");
        EXPECT_EQ(Focused(), ui.editorLine());
        EXPECT_TRUE(ui.deleteEntryAction()->isEnabled());
        EXPECT_TRUE(ui.saveAction()->isEnabled());
        EXPECT_TRUE(ui.resetAction()->isEnabled());
        // The added entry is not saved, so the next pass's Open asks about it. No lets it go on
        // with the new case's file.
        dialogs.answers = {MessageAnswer::No};
    }
}

// Numbers follow the rows and are given anew, while IDs belong to the entries and stay.
TEST_F(CommandsTest, DeleteStringRenumbersAndMovesToTheFollowingEntry) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{10, "a"}, {20, "b"}, {30, "c"}, {40, "d"}})));
    ui.clickRow(2);
    ui.deleteButton()->click();
    // The row number stays at 2 because the following entry, "c", has moved up into it.
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "c");
    EXPECT_EQ(Focused(), ui.editorLine());
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Cell(0, row), std::to_string(row));
    EXPECT_EQ((std::vector<std::string>{Cell(1, 1), Cell(1, 2), Cell(1, 3)}), (std::vector<std::string>{"10", "30", "40"}));

    // The last entry has none after it, so the entry before it becomes the current one.
    ui.clickRow(3);
    ui.deleteEntryAction()->trigger();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(ui.editorLine()->text(), "c");
    EXPECT_TRUE(ui.deleteEntryAction()->isEnabled());
    ui.deleteEntryAction()->trigger();
    EXPECT_EQ(mainWindow.document().Table().RowCount(), 2);
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(1, 1), "10");
    // One entry is left and can't be deleted.
    EXPECT_FALSE(ui.deleteEntryAction()->isEnabled());
    EXPECT_FALSE(ui.deleteButton()->isEnabled());

    // Without the marker the next entry is appended after the last one.
    ui.addLine()->setText("e");
    ui.addEntryAction()->trigger();
    // The ID follows the remaining entry's 10; the deleted 30 and 40 play no part.
    EXPECT_EQ(Cell(1, 2), "11");
}

// The text holds 00, 01, 7F and 81, bytes a line edit can't show as they are. They must come back
// unchanged both when nothing was edited and when something was typed after them.
TEST_F(CommandsTest, TheEditorLineGivesBackBytesItCannotShow) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{1, std::string("a\0b\x01\x7F\x81", 6)}, {2, "x"}})));
    TypeAndTakeBack();
    ui.applyAction()->trigger();
    EXPECT_EQ(Cell(2, 1), std::string("a\0b\x01\x7F\x81", 6));
    QTest::keyClicks(ui.editorLine(), "c");
    ui.applyAction()->trigger();
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \x81 escape. The length is now 7.
    EXPECT_EQ(Cell(2, 1), std::string("a\0b\x01\x7F\x81" "c", 7));
}

// The search dialog does not block the program, so the main window is disabled by hand and has to
// be enabled again when the dialog closes.
TEST_F(CommandsTest, FindAndReplaceDisablesTheMainWindowUntilTheDialogCloses) {
    Open(WriteFile("textdb_en.def", threeEntries));
    ui.findReplaceAction()->trigger();
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(findDialog.isVisible());
    EXPECT_FALSE(mainWindow.close());  // the close box takes no input meanwhile
    findDialog.close();
    EXPECT_FALSE(findDialog.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    // The focus may come back only after further events, so the comparison is repeated until it
    // holds or time runs out.
    QTRY_COMPARE(Focused(), ui.editorLine());
    EXPECT_EQ(ui.editorLine()->cursorPosition(), ui.editorLine()->text().size());
}

}  // namespace
}  // namespace vorla::test
