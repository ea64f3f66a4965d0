// The checks file beside a document in the window: its faults named, its warnings on the
// entries, the current entry's limits beside the editor line as it is typed.
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "EditorFixture.h"
#include "WaitFor.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"

namespace vorla::test {
namespace {

class ChecksWindowTest : public EditorTest {
protected:
    void OpenPair(const std::string& checks) {
        WriteFile("vorla-checks.conf", checks);
        Open(polish);
        dialogs.chosenFiles.push_back(QString::fromStdString(english));
        ui.openReferenceAction()->trigger();
    }

    const std::string english = WriteFile(
        "textdb_en.def", TextDbBytes({{1, "New game"}, {2, "Options"}, {3, "Quit to the menu"}, {EndMarkerId, "END"}}));
    const std::string polish = WriteFile(
        "textdb_pl.def", TextDbBytes({{1, "Nowa gra TODO"}, {2, "Opcje"}, {3, "Quit to the menu"}, {EndMarkerId, "END"}}));
};

TEST_F(ChecksWindowTest, TheChecksFileWarnsNamesItsFaultsAndTheLimitShowsAsTyped) {
    OpenPair("[limits]\n"
             "* = 12 characters\n"
             "2 = 1 lines\n"
             "3 = 50 % length\n"
             "[forbidden]\n"
             "pattern = TODO\n"
             "message = a note left from the drafts\n"
             "[checks]\n"
             "loudness = on\n");
    // The unknown check is named with its line, the rest applies.
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_NE(dialogs.messages.back().text.indexOf("vorla-checks.conf"), -1) << dialogs.messages.back().text.toStdString();
    EXPECT_NE(dialogs.messages.back().details.indexOf("9"), -1) << dialogs.messages.back().details.toStdString();
    const Document& document = mainWindow.document();
    EXPECT_EQ(document.Translation().Warnings(1), kLimitExceeded | kForbiddenText);
    ui.clickRow(1);
    EXPECT_NE(ui.rowInfoLabel()->text().indexOf("too long: 13 characters of 12"), -1) << ui.rowInfoLabel()->text().toStdString();
    EXPECT_NE(ui.rowInfoLabel()->text().indexOf("a note left from the drafts"), -1) << ui.rowInfoLabel()->text().toStdString();
    EXPECT_EQ(ui.bytesLabel()->text(), "13 / 12 characters");
    // Each key typed counts anew; within the limit the warning goes when applied.
    ui.typeOverEditorLine("Nowa gra");
    EXPECT_EQ(ui.bytesLabel()->text(), "8 / 12 characters");
    QTest::keyClick(ui.editorLine(), Qt::Key_Return);
    EXPECT_EQ(document.Translation().Status(1), EntryStatus::Translated);
    // An entry's own limits take the place of "*" for their unit; a share of the reference's.
    EXPECT_EQ(mainWindow.session().CurrentRow(), 2);
    EXPECT_EQ(ui.bytesLabel()->text(), "5 / 12 characters \u00b7 1 / 1 lines");
    ui.clickRow(3);
    EXPECT_EQ(ui.bytesLabel()->text(), "16 / 12 characters \u00b7 16 / 8 characters (50 %)");
}

TEST_F(ChecksWindowTest, WithoutAChecksFileNothingMoreIsCheckedOrShown) {
    Open(polish);
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.openReferenceAction()->trigger();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(mainWindow.document().Translation().Status(1), EntryStatus::Translated);
    ui.clickRow(1);
    EXPECT_EQ(ui.bytesLabel()->text(), "");
}

TEST_F(ChecksWindowTest, TheQualityOverviewChecksEveryTextDatabaseOfTheFolderAndOpensAFindingsEntry) {
    WriteFile("textdb_de.def", TextDbBytes({{1, "Neues Spiel TODO"}, {2, "Optionen"}, {EndMarkerId, "END"}}));
    WriteFile("notes.txt", "not a text database");
    OpenPair("[limits]\n* = 12 characters\n[forbidden]\npattern = TODO\n");
    QAction* overview = mainWindow.findChild<QAction*>("MMQualityOverview");
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(overview->isEnabled());
    overview->trigger();
    auto* dialog = mainWindow.findChild<QDialog*>("QualityDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* files = dialog->findChild<QTableWidget*>("TableQualityFiles");
    ASSERT_TRUE(WaitFor([&] { return files->rowCount() == 2; }));
    const auto cell = [&](int row, const QString& column) {
        for (int at = 0; at < files->columnCount(); ++at) {
            if (files->horizontalHeaderItem(at)->text() == column) return files->item(row, at)->text();
        }
        return QStringLiteral("no column ") + column;
    };
    // By name: German first; the reference itself is not among them.
    EXPECT_EQ(files->item(0, 0)->text(), "textdb_de.def");
    EXPECT_EQ(files->item(1, 0)->text(), "textdb_pl.def");
    EXPECT_EQ(cell(0, "Entries"), "2");  // the end marker is none
    EXPECT_EQ(cell(0, "With warnings"), "1");
    EXPECT_EQ(cell(0, "Missing"), "1");  // the reference's entry 3
    EXPECT_EQ(cell(0, "limit"), "1");
    EXPECT_EQ(cell(0, "forbidden"), "1");
    EXPECT_EQ(cell(1, "Untranslated"), "1");
    // The German file's findings; a double-click opens it at the entry.
    files->selectRow(0);
    auto* findings = dialog->findChild<QTableWidget*>("TableQualityFindings");
    ASSERT_EQ(findings->rowCount(), 2);
    EXPECT_EQ(findings->item(0, 0)->text(), "1");
    EXPECT_EQ(findings->item(0, 2)->text(), "too long: 16 characters of 12");
    emit findings->cellDoubleClicked(0, 0);
    EXPECT_EQ(QFileInfo(QString::fromStdString(mainWindow.document().CurrentFileName())).fileName(), "textdb_de.def");
    EXPECT_EQ(mainWindow.session().CurrentRow(), 1);
}

}  // namespace
}  // namespace vorla::test
