// Unsaved work through a crash: the editor killed at random moments while it applies texts
// and takes steps back, then the next start bringing the work back.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "data/TableLayout.h"
#include "document/RecoveryJournal.h"

namespace vorla::test {
namespace {

// The texts of entries 1... after the commands the killed editor printed, as its undo
// history makes them: one set of texts per command, the file's first.
std::vector<std::vector<std::string>> StatesAfter(std::vector<std::string> texts, const QStringList& commands) {
    struct Step {
        int row;
        std::string before;
        std::string after;
    };
    std::vector<Step> history;
    std::size_t position = 0;
    std::vector<std::vector<std::string>> states{texts};
    for (const QString& command : commands) {
        if (command.startsWith(QStringLiteral("apply "))) {
            const int row = command.section(QLatin1Char(' '), 1, 1).toInt();
            const std::string text = command.section(QLatin1Char(' '), 2).toStdString();
            history.resize(position);
            history.push_back({row, texts[static_cast<std::size_t>(row - 1)], text});
            ++position;
            texts[static_cast<std::size_t>(row - 1)] = text;
        } else if (command == QStringLiteral("undo") && position > 0) {
            --position;
            texts[static_cast<std::size_t>(history[position].row - 1)] = history[position].before;
        } else if (command == QStringLiteral("redo") && position < history.size()) {
            texts[static_cast<std::size_t>(history[position].row - 1)] = history[position].after;
            ++position;
        }
        states.push_back(texts);
    }
    return states;
}

class RecoveryWindowTest : public EditorTest {
protected:
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        const EntryTable& table = mainWindow.document().Table();
        for (int row = 1; row < table.RowCount(); ++row) texts.emplace_back(table.Cell(kTextColumn, row));
        return texts;
    }
    std::string folder = dir.File("recovery");
};

TEST_F(RecoveryWindowTest, WorkKilledAtRandomMomentsComesBackAtTheNextStart) {
    std::vector<TextEntry> entries;
    std::vector<std::string> fileTexts;
    for (int id = 1; id <= 8; ++id) {
        entries.push_back({id, "entry " + std::to_string(id)});
        fileTexts.push_back("entry " + std::to_string(id));
    }
    const std::string bytes = TextDbBytes(entries);
    const std::string path = WriteFile("textdb_en.def", bytes);
    mainWindow.keepRecoveryJournalIn(QString::fromStdString(folder));
    std::mt19937 random(20261218);
    for (int kill = 0; kill < 8; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        QProcess child;
        child.start(QStringLiteral(VORLA_RECOVERY_CHILD_BINARY),
                    {QString::fromStdString(path), QString::fromStdString(folder), QString::number(kill)});
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QTest::qWait(static_cast<int>(100 + random() % 1500));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        QStringList commands = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(commands.isEmpty());
        ASSERT_EQ(commands.takeFirst(), QStringLiteral("ready"));
        // The commands the journal had taken when the editor died.
        const auto journaled = static_cast<std::size_t>(commands.removeAll(QStringLiteral("ok")));
        const std::vector<std::vector<std::string>> states = StatesAfter(fileTexts, commands);
        ASSERT_GE(states.size(), journaled + 1);
        // All of them come back; the one under way may have made it too.
        std::vector<std::vector<std::string>> possible{states[journaled]};
        if (journaled + 1 < states.size()) possible.push_back(states[journaled + 1]);
        EXPECT_EQ(ReadBytes(path), bytes);  // the file itself is never touched

        dialogs.answers = {MessageAnswer::Yes};
        dialogs.messages.clear();
        mainWindow.offerRecovery();
        const std::vector<std::string> recovered = dialogs.messages.empty() ? fileTexts : Texts();
        EXPECT_NE(std::find(possible.begin(), possible.end(), recovered), possible.end())
            << journaled << " of " << commands.size() << " commands journaled, recovered "
            << ::testing::PrintToString(recovered);
        // Nothing to bring back is offered only when nothing unsaved was left.
        if (dialogs.messages.empty()) {
            EXPECT_NE(std::find(possible.begin(), possible.end(), fileTexts), possible.end());
        } else {
            EXPECT_EQ(dialogs.messages.size(), 1u);
            EXPECT_TRUE(ui.saveAction()->isEnabled());
        }
        // Taken back step by step, the work gives the file.
        while (ui.undoAction()->isEnabled()) ui.choose(ui.undoAction());
        if (mainWindow.document().IsLoaded()) {
            EXPECT_EQ(Texts(), fileTexts);
        }
        mainWindow.flushRecoveryJournal();
        EXPECT_TRUE(FindLeftJournals(folder).empty());
    }
}

TEST_F(RecoveryWindowTest, TheUserMayDiscardOrPostponeAndAChangedFileIsRefused) {
    const std::string path = WriteFile("textdb_en.def", TextDbBytes({{1, "one"}, {2, "two"}}));
    // A step applied, and with `typed` a text typed and not applied as one more.
    const auto leaveJournal = [&](bool typed = true) {
        WriteBytes(path, TextDbBytes({{1, "one"}, {2, "two"}}));
        ScriptedDialogs otherDialogs;
        MainWindow crashed(otherDialogs, codePage);
        crashed.setMemoryPlaces({dir.File("memory.sqlite"), {}, dir.Path()});
        crashed.keepRecoveryJournalIn(QString::fromStdString(folder));
        crashed.openFile(QString::fromStdString(path));
        MainWindowDriver crashedUi{crashed};
        crashedUi.typeOverEditorLine(QStringLiteral("unsaved"));
        crashedUi.choose(crashedUi.applyAction());
        if (typed) {
            crashedUi.clickRow(2);
            crashedUi.typeOverEditorLine(QStringLiteral("typed only"));
        }
        crashed.flushRecoveryJournal();
        // Destroyed without closing: as a crash leaves it.
    };
    mainWindow.keepRecoveryJournalIn(QString::fromStdString(folder));

    leaveJournal();
    dialogs.answers = {MessageAnswer::Cancel};
    mainWindow.offerRecovery();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(),
              "Unsaved changes of " + path + " (2 steps) were found, from a session of the editor that did not end "
              "properly. Bring them back? \"No\" discards them, \"Cancel\" asks again at the next start.");
    EXPECT_FALSE(mainWindow.document().IsLoaded());
    EXPECT_EQ(FindLeftJournals(folder).size(), 1u);

    dialogs.answers = {MessageAnswer::Yes};
    mainWindow.offerRecovery();
    ASSERT_TRUE(mainWindow.document().IsLoaded());
    EXPECT_EQ(mainWindow.document().Table().Cell(kTextColumn, 1), "unsaved");
    EXPECT_EQ(ui.editorLine()->text(), "typed only");  // typed, not applied: as it was left
    EXPECT_TRUE(mainWindow.document().CanUndo());
    ui.choose(ui.saveAction());
    mainWindow.flushRecoveryJournal();
    EXPECT_TRUE(FindLeftJournals(folder).empty());
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{1, "unsaved"}, {2, "typed only"}}));

    leaveJournal(false);
    dialogs.answers = {MessageAnswer::No};
    dialogs.messages.clear();
    mainWindow.offerRecovery();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(" (1 step) were found")) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(FindLeftJournals(folder).empty());

    leaveJournal();
    WriteBytes(path, TextDbBytes({{1, "changed by another program"}, {2, "two"}}));
    dialogs.answers = {MessageAnswer::Yes};
    dialogs.messages.clear();
    mainWindow.offerRecovery();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith(QString::fromStdString(path) +
                                                    " was changed since: the unsaved changes cannot be brought back"));
    EXPECT_TRUE(FindLeftJournals(folder).empty());  // kept aside, under a name not offered again
    EXPECT_EQ(ReadBytes(path), TextDbBytes({{1, "changed by another program"}, {2, "two"}}));
}

// A name given at start may be relative: the journal (and all else kept of the file) holds
// the whole name, so that the next start finds the file from any folder.
TEST_F(RecoveryWindowTest, AFileNamedRelativelyIsKeptUnderItsWholeName) {
    const std::string path = WriteFile("textdb_en.def", TextDbBytes({{1, "one"}}));
    mainWindow.keepRecoveryJournalIn(QString::fromStdString(folder));
    const QString started = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir.Path()));
    mainWindow.openFile(QStringLiteral("textdb_en.def"));
    QDir::setCurrent(started);
    EXPECT_EQ(QFileInfo(QString::fromStdString(mainWindow.document().CurrentFileName())).canonicalFilePath(),
              QFileInfo(QString::fromStdString(path)).canonicalFilePath());
    EXPECT_FALSE(QFileInfo(QString::fromStdString(mainWindow.document().CurrentFileName())).isRelative());
}

}  // namespace
}  // namespace vorla::test
