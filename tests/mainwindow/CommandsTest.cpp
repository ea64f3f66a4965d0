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
#include "mainwindow/StringGrid.h"

namespace vorla::test {
namespace {

using platform::Fault;
using platform::FileOp;

// Makes file creations of one path fail: the first `count` of them (or all with -1).
class FailingCreates : public ScopedFaultHook {
public:
    FailingCreates(const std::string& path, int count)
        : ScopedFaultHook([path, count, seen = 0](FileOp op, const std::string& target) mutable {
              if (op != FileOp::Create || target != path) return Fault::None;
              return count < 0 || seen++ < count ? Fault::Fail : Fault::None;
          }) {}
};

class CommandsTest : public EditorTest {
protected:
    // What the availability rules switch, with each command's button and menu item
    // compared: "Save", "Find", "Apply", "Reset", "Add", "Delete" for available commands,
    // "Table" for the table group, grid and editor line, "AddLine" for the add group and line.
    std::string Available() {
        std::string states;
        auto command = [&](const char* name, QWidget* button, QAction* item) {
            if (button->isEnabled() != item->isEnabled()) {
                states += std::string(name) + "(button and menu differ) ";
            } else if (item->isEnabled()) {
                states += std::string(name) + " ";
            }
        };
        command("Save", form1.ToolButton2, form1.MM12);
        command("Find", form1.ToolButton5, form1.MM23);
        command("Apply", form1.Button1, form1.MM21);
        command("Reset", form1.Button2, form1.MM22);
        command("Add", form1.Button4, form1.MM24);
        command("Delete", form1.Button5, form1.MM25);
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
        together("Table", {form1.GroupBox1, form1.StringGrid1, form1.Edit1});
        together("AddLine", {form1.GroupBox3, form1.Edit3});
        if (!states.empty()) states.pop_back();
        return states;
    }

    void Type(QWidget* line, Qt::Key key) { QTest::keyClick(line, key); }
    std::string Cell(int column, int row) { return std::string(form1.Doc.Table().Cell(column, row)); }
    int Row() { return form1.Session.CurrentRow(); }

    const std::string threeEntries = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}});
};

TEST_F(CommandsTest, AvailabilityFollowsEveryEvent) {
    const std::string text = WriteFile("textdb_en.def", threeEntries);
    const std::string car = WriteFile("carindex.def", CarFileBytes(168, 5, {"A", "B", "C"}));
    const std::string broken = WriteFile("textdb_xx.def", "bad");
    EXPECT_EQ(Available(), "");

    const struct {
        const char* event;
        std::function<void()> run;
        const char* expected;
    } steps[] = {
        {"open a text database", [&] { Open(text); }, "Find Add Delete Table AddLine"},
        {"a key in the editor line", [&] { Type(form1.Edit1, Qt::Key_Shift); }, "Find Apply Add Delete Table AddLine"},
        {"Apply", [&] { form1.Button1->click(); }, "Save Find Reset Add Delete Table AddLine"},
        {"Delete string", [&] { form1.MM25->trigger(); }, "Save Find Reset Add Delete Table AddLine"},
        {"Delete string down to one entry", [&] { form1.Button5->click(); }, "Save Find Reset Add Table AddLine"},
        {"Add string", [&] { form1.Edit3->setText("new"); form1.MM24->trigger(); },
         "Save Find Reset Add Delete Table AddLine"},
        {"a key, then Save", [&] { Type(form1.Edit1, Qt::Key_Home); form1.ToolButton2->click(); },
         "Find Add Delete Table AddLine"},
        {"Apply, then Reset all changes", [&] { form1.MM21->trigger(); form1.MM22->trigger(); },
         "Find Add Delete Table AddLine"},
        {"file dialog cancelled", [&] { dialogs.chosenFiles.push_back(std::nullopt); form1.MM11->trigger(); },
         "Find Add Delete Table AddLine"},
        {"open a car file", [&] { Open(car); }, "Find Table"},
        {"load failed", [&] { Open(broken); }, ""},
        {"open a car file again", [&] { Open(car); }, "Find Table"},
        {"open a missing file", [&] { Open(dir.File("missing.def")); }, ""},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(Available(), step.expected) << "after: " << step.event;
    }
}

TEST_F(CommandsTest, SavingAfterASaveFailureLeavesAvailabilityAlone) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    form1.Edit1->selectAll();
    QTest::keyClicks(form1.Edit1, "changed");
    form1.Button1->click();
    const std::string before = Available();
    {
        FailingCreates failing(path, 1);
        form1.MM12->trigger();
    }
    EXPECT_EQ(Available(), before);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The writer could not even create the file: it says the file is unchanged, with the
    // reason in the system's words on a second line, and its backup is gone.
    EXPECT_EQ(dialogs.messages[0].text, "Error while saving!\nThe file was not changed: Input/output error");
    EXPECT_EQ(dialogs.messages[0].caption, "Error");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(form1.Gauge1->Text(), "0%");
    EXPECT_EQ(ReadBytes(path), threeEntries);
    EXPECT_FALSE(Exists(dir.File("textdb_en.qbk")));

    form1.MM12->trigger();  // tried again, it succeeds and the backup goes
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "changed"}, {20, "twenty"}, {30, "thirty"}}));
    EXPECT_FALSE(Exists(dir.File("textdb_en.qbk")));
    EXPECT_EQ(form1.Gauge1->Text(), "100%");
}

TEST_F(CommandsTest, AFailedRestoreNamesTheBackup) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    ASSERT_TRUE(form1.MM25->isEnabled());  // Delete string, as the first entry is not the end marker
    form1.MM25->trigger();
    // The file is emptied, its writes fail, and so does copying the backup back.
    ScopedFaultHook failing([&](FileOp op, const std::string& target) {
        return target == path && (op == FileOp::Write || op == FileOp::Copy) ? Fault::Fail : Fault::None;
    });
    form1.MM12->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Error while saving!"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(dir.File("textdb_en.qbk"))));
    EXPECT_EQ(ReadBytes(dir.File("textdb_en.qbk")), threeEntries);
}

TEST_F(CommandsTest, RoundTripsOfAllThreeKindsAreByteExact) {
    const std::string text = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}, {2, std::string("zw\0ei", 5)},
                                                                     {EndMarkerId, "ENDE"}}));
    Open(text);
    form1.Session.MoveTo(2);
    // Applied unchanged: the 0 byte survives the editor line.
    TypeAndTakeBack();
    ASSERT_TRUE(form1.MM21->isEnabled());
    form1.MM21->trigger();
    form1.Edit3->setText(QString::fromUtf8("drei é"));
    form1.MM24->trigger();
    form1.MM12->trigger();
    EXPECT_EQ(ReadBytes(text), TextDbBytes({{1, "eins"}, {2, std::string("zw\0ei", 5)}, {3, "drei \xE9"},
                                            {EndMarkerId, "ENDE"}}));

    for (const int recordSize : {164, 204}) {
        SCOPED_TRACE(recordSize);
        const std::string name = recordSize == 164 ? "carindex.def" : "carcyclopedia.def";
        const std::string original = CarFileBytes(recordSize, 5, {"Alpha", "Beta", "Gamma"});
        const std::string path = WriteFile(name, original);
        Open(path);
        EXPECT_EQ(form1.Edit1->text(), "Alpha");
        EXPECT_EQ(form1.Edit1->maxLength(), 32);
        Type(form1.Edit1, Qt::Key_Down);
        // Typed as a user would: the line takes 32 of the 40.
        form1.Edit1->selectAll();
        QTest::keyClicks(form1.Edit1, QString(40, QLatin1Char('x')));
        form1.MM21->trigger();
        form1.MM12->trigger();
        std::string expected = original;
        expected.replace(static_cast<std::size_t>(2 * recordSize + 96), 32, std::string(32, 'x'));
        EXPECT_EQ(ReadBytes(path), expected);
    }
}

TEST_F(CommandsTest, TheSaveQuestionOfOpen) {
    const std::string first = WriteFile("textdb_en.def", threeEntries);
    const std::string second = WriteFile("textdb_de.def", TextDbBytes({{1, "eins"}}));
    auto modify = [&] {
        form1.Edit1->selectAll();
        QTest::keyClicks(form1.Edit1, "edited");
        form1.MM21->trigger();
    };
    Open(first);
    Open(second);  // Save unavailable: no question
    EXPECT_TRUE(dialogs.messages.empty());
    Open(first);
    modify();

    dialogs.answers = {MessageAnswer::Cancel};
    Open(second);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Do you want to save the changes in textdb_en.def?");
    EXPECT_EQ(dialogs.messages[0].caption, "Save file");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(form1.Doc.CurrentFileName(), first);
    EXPECT_EQ(Cell(2, 1), "edited");
    EXPECT_TRUE(form1.MM12->isEnabled());

    {
        FailingCreates failing(first, 1);  // Yes, but the save fails: nothing is lost
        dialogs.answers = {MessageAnswer::Yes};
        Open(second);
    }
    EXPECT_EQ(form1.Doc.CurrentFileName(), first);
    EXPECT_EQ(Cell(2, 1), "edited");
    EXPECT_TRUE(form1.MM12->isEnabled());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("Error while saving!\n"));

    dialogs.answers = {MessageAnswer::Yes};
    Open(second);
    EXPECT_EQ(form1.Doc.CurrentFileName(), second);
    EXPECT_EQ(ReadBytes(first), TextDbBytes({{10, "edited"}, {20, "twenty"}, {30, "thirty"}}));

    modify();
    dialogs.answers = {MessageAnswer::No};
    Open(first);
    EXPECT_EQ(form1.Doc.CurrentFileName(), first);
    EXPECT_EQ(ReadBytes(second), TextDbBytes({{1, "eins"}}));
    EXPECT_FALSE(form1.MM12->isEnabled());
}

TEST_F(CommandsTest, TheSaveQuestionOfClosing) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    EXPECT_TRUE(form1.close());  // nothing changed: closes without a question
    EXPECT_TRUE(dialogs.messages.empty());

    form1.show();
    form1.Edit1->selectAll();
    QTest::keyClicks(form1.Edit1, "typed but not applied");
    form1.MM21->trigger();
    dialogs.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(form1.close());
    {
        FailingCreates failing(path, 1);
        dialogs.answers = {MessageAnswer::Yes};
        EXPECT_FALSE(form1.close());  // the save failed: the window stays with the changes
    }
    EXPECT_TRUE(form1.MM12->isEnabled());
    dialogs.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(form1.MM14->isEnabled());
    form1.MM14->trigger();  // Exit
    EXPECT_FALSE(form1.isVisible());
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{10, "typed but not applied"}, {20, "twenty"}, {30, "thirty"}}));

    form1.show();
    TypeAndTakeBack();
    form1.MM21->trigger();
    dialogs.answers = {MessageAnswer::No};
    EXPECT_TRUE(form1.close());
}

TEST_F(CommandsTest, LoadFailureAndTheUntrappedOpenError) {
    const std::string good = WriteFile("textdb_en.def", threeEntries);
    const std::string bad = WriteFile("cars.bin", CarFileBytes(164, 2, {}));  // at most 2.5 records
    Open(good);
    form1.ProgressBar1->setValue(1);
    Open(bad);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "cars.bin is not a valid Vorla text file!");
    EXPECT_EQ(dialogs.messages[0].caption, "Error");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(form1.Doc.CurrentFileName().empty());
    EXPECT_EQ(form1.InvalidFileName, "cars.bin");
    EXPECT_EQ(form1.Doc.CurrentKind(), FileKind::CarIndex);
    EXPECT_EQ(form1.GroupBox1->title(), "Text file");
    EXPECT_EQ(form1.Doc.Table().RowCount(), 1);
    EXPECT_EQ(form1.Edit1->text(), "");
    EXPECT_EQ(form1.Gauge1->Text(), "0%");
    EXPECT_EQ(form1.ProgressBar1->value(), 0);
    form1.RadioGroup1Items->button(kGerman)->click();
    EXPECT_EQ(form1.GroupBox1->title(), "Text-Datei");
    form1.RadioGroup1Items->button(kEnglish)->click();

    Open(good);
    const std::string missing = dir.File("missing.def");
    Open(missing);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QString::fromStdString(missing)));
    EXPECT_TRUE(dialogs.messages[1].text.endsWith("."));
    EXPECT_EQ(dialogs.messages[1].caption, "Vorla Text Editor 1.0");
    EXPECT_EQ(form1.Doc.CurrentFileName(), missing);
    EXPECT_EQ(form1.GroupBox1->title().toStdString(), good);
    EXPECT_EQ(form1.Doc.CurrentKind(), FileKind::Text);
    EXPECT_EQ(form1.Doc.Table().RowCount(), 1);
    Open(good);  // Open leaves that state
    EXPECT_EQ(form1.Doc.CurrentFileName(), good);
}

TEST_F(CommandsTest, ResetReadsTheSavedFileToItsNewEnd) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    QWidget* focusBefore = nullptr;
    form1.Session.MoveTo(3);
    form1.Edit1->selectAll();
    QTest::keyClicks(form1.Edit1, "a much longer last text than before");
    form1.MM21->trigger();
    form1.MM12->trigger();
    form1.Edit1->selectAll();
    QTest::keyClicks(form1.Edit1, "unsaved");
    form1.MM21->trigger();
    form1.Edit3->setFocus();
    focusBefore = Focused();
    form1.MM22->trigger();
    EXPECT_EQ(Cell(2, 3), "a much longer last text than before");
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(form1.Edit1->text(), "ten");
    EXPECT_EQ(Focused(), focusBefore);
    EXPECT_FALSE(form1.MM12->isEnabled());
}

TEST_F(CommandsTest, AFailedResetNeverLeavesAPartialTable) {
    const std::string path = WriteFile("textdb_en.def", threeEntries);
    Open(path);
    TypeAndTakeBack();
    form1.MM21->trigger();
    WriteBytes(path, threeEntries.substr(0, 30));  // damaged behind the editor's back
    ASSERT_TRUE(form1.MM22->isEnabled());
    form1.MM22->trigger();
    EXPECT_EQ(form1.Doc.Table().RowCount(), 1);
    EXPECT_TRUE(form1.Doc.CurrentFileName().empty());
    EXPECT_EQ(form1.InvalidFileName, "textdb_en.def");
    EXPECT_EQ(dialogs.messages.back().text, "textdb_en.def is not a valid Vorla text file!");
    EXPECT_EQ(Available(), "");
}

TEST_F(CommandsTest, KeysOfTheEditorLine) {
    Open(WriteFile("textdb_en.def", threeEntries));
    Type(form1.Edit1, Qt::Key_Return);  // Apply unavailable: nothing
    EXPECT_EQ(Row(), 1);
    EXPECT_FALSE(form1.MM12->isEnabled());
    Type(form1.Edit1, Qt::Key_Up);  // row 1: nothing
    EXPECT_EQ(Row(), 1);
    Type(form1.Edit1, Qt::Key_Left);
    Type(form1.Edit1, Qt::Key_Right);
    EXPECT_FALSE(form1.MM21->isEnabled());

    QTest::keyClicks(form1.Edit1, "!");  // a key that changes the text makes Apply available
    EXPECT_TRUE(form1.MM21->isEnabled());
    EXPECT_EQ(form1.Edit1->text(), "ten!");
    Type(form1.Edit1, Qt::Key_Down);  // the typed text is applied first, as a step of its own
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "twenty");
    EXPECT_EQ(form1.Edit1->cursorPosition(), 6);
    EXPECT_FALSE(form1.MM21->isEnabled());
    EXPECT_EQ(Cell(2, 1), "ten!");

    Type(form1.Edit1, Qt::Key_Shift);  // any other key makes Apply available
    Type(form1.Edit1, Qt::Key_Return);  // applies, moves on and selects all of the next text
    EXPECT_TRUE(form1.MM12->isEnabled());
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(form1.Edit1->selectedText(), "thirty");
    QTest::keyClicks(form1.Edit1, "THIRTY");
    Type(form1.Edit1, Qt::Key_Return);  // in the last row: applies and stays
    EXPECT_EQ(Cell(2, 3), "THIRTY");
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(form1.Edit1->selectedText(), "THIRTY");
    Type(form1.Edit1, Qt::Key_Down);  // last row: nothing
    EXPECT_EQ(Row(), 3);

    form1.Edit1->selectAll();
    QTest::keyClick(form1.Edit1, Qt::Key_Backspace);
    form1.Button1->click();  // an empty line is applied as one space
    EXPECT_EQ(Cell(2, 3), " ");
    EXPECT_EQ(form1.Edit1->text(), " ");
    EXPECT_EQ(Focused(), form1.Edit1);
}

TEST_F(CommandsTest, KeysOfTheAddLine) {
    Open(WriteFile("textdb_en.def", threeEntries));
    form1.Edit3->setFocus();
    Type(form1.Edit3, Qt::Key_Down);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "twenty");
    EXPECT_EQ(Focused(), form1.Edit1);
    Type(form1.Edit3, Qt::Key_Up);
    Type(form1.Edit3, Qt::Key_Up);
    EXPECT_EQ(Row(), 1);
    Type(form1.Edit3, Qt::Key_A);
    EXPECT_FALSE(form1.MM21->isEnabled());
    EXPECT_EQ(form1.Edit3->text(), "a");  // the key still reaches the line

    form1.Edit3->clear();
    form1.Edit3->setFocus();
    QTest::keyClicks(form1.Edit3, "forty");
    Type(form1.Edit3, Qt::Key_Return);
    EXPECT_EQ(form1.Doc.Table().RowCount(), 5);
    EXPECT_EQ(Cell(2, 4), "forty");
    EXPECT_EQ(form1.Edit3->text(), "");
    EXPECT_EQ(Focused(), form1.Edit3);
    EXPECT_EQ(form1.Edit1->text(), "forty");
}

TEST_F(CommandsTest, AddStringKeepsTheEndMarkerLast) {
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
        ASSERT_TRUE(form1.Button4->isEnabled());
        form1.Button4->click();  // empty add line: only the focus
        EXPECT_EQ(form1.Doc.Table().RowCount(), static_cast<int>(c.entries.size()) + 1);
        EXPECT_EQ(Focused(), form1.Edit3);

        form1.Edit3->setText("new");
        form1.Button4->click();
        const int rows = form1.Doc.Table().RowCount();
        const auto expected = c.expectedRows.size();
        for (std::size_t i = 0; i < expected; ++i) {
            const int row = rows - static_cast<int>(expected) + static_cast<int>(i);
            EXPECT_EQ((std::vector<std::string>{Cell(0, row), Cell(1, row), Cell(2, row)}), c.expectedRows[i]);
        }
        EXPECT_EQ(Row(), c.currentRow);
        EXPECT_EQ(form1.Edit1->text(), "new");
        EXPECT_EQ(Focused(), form1.Edit1);
        EXPECT_TRUE(form1.MM25->isEnabled());
        EXPECT_TRUE(form1.MM12->isEnabled());
        EXPECT_TRUE(form1.MM22->isEnabled());
        dialogs.answers = {MessageAnswer::No};
    }
}

TEST_F(CommandsTest, DeleteStringRenumbersAndMovesToTheFollowingEntry) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{10, "a"}, {20, "b"}, {30, "c"}, {40, "d"}})));
    form1.Session.MoveTo(2);
    form1.Button5->click();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "c");
    EXPECT_EQ(Focused(), form1.Edit1);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Cell(0, row), std::to_string(row));
    EXPECT_EQ((std::vector<std::string>{Cell(1, 1), Cell(1, 2), Cell(1, 3)}), (std::vector<std::string>{"10", "30", "40"}));

    form1.Session.MoveTo(3);
    form1.MM25->trigger();
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(form1.Edit1->text(), "c");
    EXPECT_TRUE(form1.MM25->isEnabled());
    form1.MM25->trigger();
    EXPECT_EQ(form1.Doc.Table().RowCount(), 2);
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(1, 1), "10");
    EXPECT_FALSE(form1.MM25->isEnabled());
    EXPECT_FALSE(form1.Button5->isEnabled());

    // Without the marker the next entry is appended after the last one.
    form1.Edit3->setText("e");
    form1.MM24->trigger();
    EXPECT_EQ(Cell(1, 2), "11");
}

TEST_F(CommandsTest, TheEditorLineGivesBackBytesItCannotShow) {
    Open(WriteFile("textdb_en.def", TextDbBytes({{1, std::string("a\0b\x01\x7F\x81", 6)}, {2, "x"}})));
    TypeAndTakeBack();
    form1.MM21->trigger();
    EXPECT_EQ(Cell(2, 1), std::string("a\0b\x01\x7F\x81", 6));
    QTest::keyClicks(form1.Edit1, "c");
    form1.MM21->trigger();
    EXPECT_EQ(Cell(2, 1), std::string("a\0b\x01\x7F\x81" "c", 7));
}

TEST_F(CommandsTest, FindAndReplaceDisablesTheMainWindowUntilTheDialogCloses) {
    Open(WriteFile("textdb_en.def", threeEntries));
    form1.MM23->trigger();
    EXPECT_FALSE(form1.isEnabled());
    EXPECT_TRUE(form2.isVisible());
    EXPECT_FALSE(form1.close());  // the close box takes no input meanwhile
    form2.close();
    EXPECT_FALSE(form2.isVisible());
    EXPECT_TRUE(form1.isEnabled());
    QTRY_COMPARE(Focused(), form1.Edit1);
    EXPECT_EQ(form1.Edit1->cursorPosition(), form1.Edit1->text().size());
}

}  // namespace
}  // namespace vorla::test
