// The translator's decisions in the window: marking entries, changed sources, the state file.
#include <QAction>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include "EditorFixture.h"
#include "data/TextDb.h"
#include "document/DecisionFile.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/EntryTableModel.h"

namespace vorla::test {
namespace {

class DecisionsWindowTest : public EditorTest {
protected:
    EntryTableModel* Model() { return ui.grid()->Model(); }
    int Row() { return mainWindow.session().CurrentRow(); }
    EntryStatus Status(int row) { return mainWindow.document().Translation().Status(row); }
    void OpenReference(const std::string& path) {
        dialogs.chosenFiles.push_back(QString::fromStdString(path));
        ui.openReferenceAction()->trigger();
    }

    const std::string english = WriteFile(
        "textdb_en.def", TextDbBytes({{1, "Hotspot"}, {2, "Create a new level"}, {3, "Exit"}, {EndMarkerId, "END"}}));
    const std::string polish =
        WriteFile("textdb_pl.def", TextDbBytes({{1, "Hotspot"}, {2, "Nowy poziom"}, {3, "Exit"}, {EndMarkerId, "END"}}));
};

TEST_F(DecisionsWindowTest, CtrlUMarksAndEnterDecidesAlsoATextLikeTheReference) {
    Open(polish);
    OpenReference(english);
    EXPECT_FALSE(ui.statusCountsLabel()->text().contains("review"));
    // Enter on "Hotspot" applies it unchanged: translated now, and Next untranslated goes on.
    QTest::keyClick(ui.editorLine(), Qt::Key_End);
    QTest::keyClick(ui.editorLine(), Qt::Key_Space);
    QTest::keyClick(ui.editorLine(), Qt::Key_Backspace);
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(Status(1), EntryStatus::Translated);
    EXPECT_EQ(Row(), 2);
    // Ctrl+U in the editor line marks the entry for review: coloured, explained, counted.
    ASSERT_TRUE(ui.markDecisionAction()->isEnabled());
    QTest::keyClick(ui.editorLine(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Status(2), EntryStatus::NeedsReview);
    EXPECT_EQ(Model()->index(1, 2).data(Qt::ToolTipRole).toString(), "Needs review: marked to be looked at again");
    EXPECT_TRUE(Model()->index(1, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(ui.statusCountsLabel()->text(),
              "3 entries: 1 untranslated, 0 with warnings, 0 not in the reference, 1 needs review");
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(ui.statusCountsLabel()->text(),
              "3 Einträge: 1 unübersetzt, 0 mit Warnungen, 0 nicht in der Referenz, 1 zu prüfen");
    EXPECT_EQ(WithoutMnemonic(ui.markDecisionAction()->text()), "Als übersetzt / zu prüfen markieren");
    ui.languageItems()->button(kEnglish)->click();
    // In the grid's menu too, and back to translated with the same key.
    EXPECT_TRUE(ui.grid()->actions().contains(ui.markDecisionAction()));
    EXPECT_EQ(ui.grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QTest::keyClick(ui.editorLine(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Status(2), EntryStatus::Translated);
    ui.undoAction()->trigger();
    EXPECT_EQ(Status(2), EntryStatus::NeedsReview);

    // Saved beside the file; the end marker is never a stop.
    ui.saveAction()->trigger();
    EXPECT_TRUE(Exists(DecisionFilePath(polish)));
    ui.nextUntranslatedAction()->trigger();
    EXPECT_EQ(Row(), 3);
    ui.nextUntranslatedAction()->trigger();
    EXPECT_EQ(Row(), 2);
}

TEST_F(DecisionsWindowTest, AChangedSourceShowsWhatChangedUnderTheEditorLine) {
    WriteBytes(DecisionFilePath(polish), "# Vorla translation state 1\n2\ttranslated\ttyped\t-\tNew <B>level</B>\n");
    Open(polish);
    OpenReference(english);
    EXPECT_EQ(Status(2), EntryStatus::SourceChanged);
    EXPECT_TRUE(ui.statusCountsLabel()->text().endsWith(", 1 source changed"));
    ui.clickRow(2);
    const QString shown = ui.rowInfoLabel()->text();
    EXPECT_EQ(ui.rowInfoLabel()->textFormat(), Qt::RichText);
    EXPECT_TRUE(shown.contains("Source changed: ")) << shown.toStdString();
    // The old words struck through, the new ones marked, the markup shown as typed.
    EXPECT_EQ(shown, "<span style=\"color:#303030\">Source changed: <s style=\"color:#a01010\">New</s>"
                     "<u style=\"color:#106010\">Create</u> <s style=\"color:#a01010\">&lt;B&gt;</s>"
                     "<u style=\"color:#106010\">a new </u>level<s style=\"color:#a01010\">&lt;/B&gt;</s></span>");
    // Applied, the new source is recorded and the line shows no change any more.
    ui.editorLine()->selectAll();
    QTest::keyClicks(ui.editorLine(), "Utworz nowy poziom");
    ui.applyAction()->trigger();
    EXPECT_EQ(Status(2), EntryStatus::Translated);
    EXPECT_EQ(ui.rowInfoLabel()->text(), "");
    EXPECT_EQ(ui.rowInfoLabel()->textFormat(), Qt::PlainText);
}

TEST_F(DecisionsWindowTest, ADamagedStateIsNamedAndSetAside) {
    WriteBytes(DecisionFilePath(polish), "# Vorla translation state 1\n2\tfinished\t-\t-\n");
    Open(polish);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text,
              "The translation state textdb_pl.def.state could not be read (line 2: unknown decision "
              "\"finished\"). It was put aside as textdb_pl.def.state.damaged; each entry's status is worked out "
              "from the texts.");
    EXPECT_TRUE(Exists(DamagedDecisionFilePath(polish)));
    EXPECT_TRUE(mainWindow.document().IsLoaded());
}

TEST_F(DecisionsWindowTest, AnEntrysWarningsAreIgnoredFromTheEditMenuAndTheGrid) {
    WriteFile("textdb_en.def", TextDbBytes({{1, "Lap %d of %d"}, {2, "New"}, {EndMarkerId, "END"}}));
    WriteFile("textdb_pl.def", TextDbBytes({{1, "Okrazenie %d"}, {2, "Nowy"}, {EndMarkerId, "END"}}));
    Open(polish);
    OpenReference(english);
    ASSERT_EQ(Status(1), EntryStatus::Warning);
    QAction* ignore = ui.ignoreWarningsAction();
    ASSERT_TRUE(ignore->isEnabled());
    EXPECT_FALSE(ignore->isChecked());
    EXPECT_TRUE(ui.grid()->actions().contains(ignore));
    EXPECT_FALSE(ui.rowInfoLabel()->text().isEmpty());
    ignore->trigger();
    EXPECT_EQ(Status(1), EntryStatus::Translated);
    EXPECT_TRUE(ignore->isChecked());
    EXPECT_EQ(ui.rowInfoLabel()->text(), "");
    ui.saveAction()->trigger();
    EXPECT_NE(ReadBytes(DecisionFilePath(polish)).find("\n1\t-\t-\tplaceholders\n"), std::string::npos)
        << ReadBytes(DecisionFilePath(polish));
    // Unchecked, the warning is back.
    ignore->trigger();
    EXPECT_EQ(Status(1), EntryStatus::Warning);
    EXPECT_FALSE(ignore->isChecked());
    ui.languageItems()->button(kGerman)->click();
    EXPECT_EQ(WithoutMnemonic(ignore->text()), "Warnungen des Eintrags ignorieren");
    ui.clickRow(2);
    EXPECT_FALSE(ignore->isEnabled());
}

TEST_F(DecisionsWindowTest, EntriesOfOneSourceTranslatedTwoWaysAreNamedFilteredAndCounted) {
    WriteFile("textdb_en.def", TextDbBytes({{1, "Object:"}, {2, "Exit"}, {3, "Object:"}, {EndMarkerId, "END"}}));
    WriteFile("textdb_pl.def", TextDbBytes({{1, "Obiekt:"}, {2, "Wyjscie"}, {3, "Objekt:"}, {EndMarkerId, "END"}}));
    Open(polish);
    OpenReference(english);
    EXPECT_TRUE(ui.statusCountsLabel()->text().endsWith(", 2 inconsistent")) << ui.statusCountsLabel()->text().toStdString();
    EXPECT_EQ(Model()->index(Model()->ModelRow(3), 2).data(Qt::ToolTipRole).toString(),
              "Warning: also translated as \"Obiekt:\" in 1");
    // Coloured as a warning; the consistent entry between them is not.
    EXPECT_TRUE(Model()->index(Model()->ModelRow(1), 2).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(Model()->index(Model()->ModelRow(2), 2).data(Qt::BackgroundRole).isValid());
    ui.clickRow(3);
    EXPECT_EQ(ui.rowInfoLabel()->text(), "also translated as \"Obiekt:\" in 1");
    // The filter item keeps those rows.
    ui.filterInconsistentAction()->trigger();
    EXPECT_EQ(Model()->rowCount(), 2);
    ui.filterAllAction()->trigger();
    // Ignored for the entry, it is no longer named or counted there.
    ui.clickRow(3);
    ASSERT_TRUE(ui.ignoreWarningsAction()->isEnabled());
    ui.ignoreWarningsAction()->trigger();
    EXPECT_EQ(ui.rowInfoLabel()->text(), "");
    EXPECT_TRUE(ui.statusCountsLabel()->text().endsWith(", 1 inconsistent")) << ui.statusCountsLabel()->text().toStdString();
    ui.languageItems()->button(kGerman)->click();
    ui.clickRow(1);
    EXPECT_EQ(ui.rowInfoLabel()->text(), "auch als „Objekt:“ übersetzt, in 3");
    EXPECT_TRUE(ui.statusCountsLabel()->text().endsWith(", 1 uneinheitlich")) << ui.statusCountsLabel()->text().toStdString();
    EXPECT_EQ(WithoutMnemonic(ui.filterInconsistentAction()->text()), "Uneinheitlich übersetzt");
}

}  // namespace
}  // namespace vorla::test
