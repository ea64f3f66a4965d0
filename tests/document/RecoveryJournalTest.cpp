/*
 * Checks that unsaved edits survive an editor that ends without closing its document. The
 * document's change listener feeds each change to a journal in the recovery folder. The tests end
 * the journal abruptly, look for what it left, and replay the recorded steps on a newly opened
 * document, whose cells must equal the lost ones. A journal is found only once its editor is gone,
 * and none remains when the document matches its file. Damaged or foreign journals and changes
 * that do not fit the table must alter nothing.
 */
#include "document/RecoveryJournal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "data/TextDb.h"
#include "document/Document.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TextDbBytes;

// Every cell of every row, the header row included.
std::vector<std::string> Cells(const Document& document) {
    std::vector<std::string> cells;
    const EntryTable& table = document.Table();
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < table.ColCount(); ++column) cells.emplace_back(table.Cell(column, row));
    }
    return cells;
}

// The one file in `folder` (a live editor's journal, which FindLeftJournals leaves out).
std::string OnlyFileIn(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(test::FsPath(folder))) {
        files.push_back(test::Utf8Path(entry.path()));
    }
    // Not fatal, since a function with a result cannot use ASSERT; the empty string returned below
    // makes the caller's own check fail.
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : files[0];
}

class RecoveryJournalTest : public ::testing::Test {
protected:
    // The folder has to exist before the journal is created in it, and the document is opened
    // before the listener is attached. EXPECT is used because a constructor cannot contain a fatal
    // assertion.
    RecoveryJournalTest() {
        std::filesystem::create_directory(test::FsPath(folder));
        test::WriteBytes(path, fileBytes);
        EXPECT_TRUE(document.Open(path, progress).loaded);
        StartJournal();
    }
    void StartJournal() {
        journal = std::make_unique<RecoveryJournal>(folder);
        // The lambda reaches the journal through the member, so it must not be called while
        // `journal` is empty.
        document.SetChangeListener([this](TableChanges* changes) { journal->DocumentChanged(document, changes); });
    }
    // The editor ends without a word: what is queued is written, the journal stays.
    void Crash() {
        // Detached before the journal goes, because the listener would otherwise dereference a
        // null pointer at the next change.
        document.SetChangeListener({});
        journal.reset();
    }
    // The journal left behind, done again on the file as a new editor opens it.
    std::vector<std::string> Recovered() {
        const std::vector<std::string> left = FindLeftJournals(folder);
        EXPECT_EQ(left.size(), 1u);
        if (left.size() != 1) return {};
        const std::optional<RecoveredJournal> read = ReadJournal(left[0]);
        EXPECT_TRUE(read);
        if (!read) return {};
        EXPECT_EQ(read->header.file, path);
        // Compared with the file as it is now, so after a save the journal must carry the identity
        // of the saved file and not of the one first opened.
        EXPECT_EQ(read->header.identity, platform::IdentityOf(path));
        Document again;
        EXPECT_TRUE(again.Open(path, progress).loaded);
        // Each recorded step becomes one step in the new document's history, which the undo loop
        // below relies on.
        for (const TableChanges& step : read->steps) again.ReplayChanges(step);
        // Each step can be taken back: all of them give the file's content.
        std::vector<std::string> recovered = Cells(again);
        while (again.CanUndo()) again.Undo();
        // `fileCells` must describe the file as it is on disk at this point; a test that saves has
        // to refresh it first.
        EXPECT_EQ(Cells(again), fileCells);
        return recovered;
    }

    test::TempDir dir;
    std::string folder = dir.File("recovery");
    std::string path = dir.File("textdb_pl.def");
    std::string fileBytes = TextDbBytes({{10, "ten"}, {20, "twenty"}, {30, "thirty"}, {EndMarkerId, "END"}});
    NullProgress progress;
    Document document;
    // Runs before the constructor body, so it writes the file itself. It uses `path`, `fileBytes`
    // and `progress` and therefore has to be declared after them.
    std::vector<std::string> fileCells = [this] {
        test::WriteBytes(path, fileBytes);
        Document original;
        static_cast<void>(original.Open(path, progress));
        return Cells(original);
    }();
    std::unique_ptr<RecoveryJournal> journal;
};

TEST_F(RecoveryJournalTest, EveryKindOfStepComesBackExactly) {
    const ByteCaseMap upper = test::AsciiUpperCase();
    const struct {
        const char* name;
        std::function<void(Document&)> steps;
    } cases[] = {
        {"apply", [](Document& d) { d.ApplyText(2, "dwadzieścia\r\nz łamaniem"); }},
        {"add and delete", [](Document& d) {
             d.AddEntry("nowy");
             d.DeleteEntry(1);
         }},
        {"replace all", [&](Document& d) { d.ReplaceAll("t", "T-", upper); }},
        {"import with new entries", [](Document& d) { d.Import({{1, "dziesięć"}}, {{40, "forty", 0}, {50, "fifty", -1}}); }},
        {"undone and redone", [](Document& d) {
             d.ApplyText(1, "a");
             d.ApplyText(3, "b");
             d.AddEntry("c");
             // The two undos take back "c" and "b" and the redo restores "b", so recovery must end
             // with "a" and "b" in place and no added entry.
             d.Undo();
             d.Undo();
             d.Redo();
         }},
        {"back before the save", [&](Document& d) {
             d.ApplyText(1, "saved");
             ASSERT_TRUE(d.Save(progress).Saved());
             // Goes back past the save: row 1 says "ten" again while the file says "saved". Replay
             // starts from the saved file, so the journal has to describe this way back as well.
             d.Undo();
             d.ApplyText(2, "after");
         }},
        {"reset taken back", [&](Document& d) {
             d.ApplyText(1, "lost by the reset");
             d.DeleteEntry(3);
             ASSERT_TRUE(d.Reset(progress).loaded);
             // Brings both edits back although the file was just read again, so recovery has to
             // produce them from the untouched file.
             d.Undo();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case with a save changes the file, so each case starts by restoring it.
        test::WriteBytes(path, fileBytes);
        ASSERT_TRUE(document.Open(path, progress).loaded);
        c.steps(document);
        // Read after the steps because one of them may have saved; Recovered compares the fully
        // undone document with this.
        fileCells = [this] {
            Document onDisk;
            static_cast<void>(onDisk.Open(path, progress));
            return Cells(onDisk);
        }();
        const std::vector<std::string> expected = Cells(document);
        // If the document equalled its file there would be nothing to recover, and the case would
        // prove nothing.
        ASSERT_NE(expected, fileCells);
        Crash();
        EXPECT_EQ(Recovered(), expected);
        // Recovered expects exactly one journal in the folder, so this one must not be there for
        // the next case.
        for (const std::string& left : FindLeftJournals(folder)) platform::DeleteFileA(left);
        StartJournal();
    }
}

// These cases end in the same abrupt way as the recovery tests, so the missing journal is due to
// the state of the document and not to an orderly exit.
TEST_F(RecoveryJournalTest, NothingIsLeftWhenNothingIsUnsaved) {
    const struct {
        const char* name;
        std::function<void()> steps;
    } cases[] = {
        {"saved", [&] {
             document.ApplyText(1, "x");
             ASSERT_TRUE(document.Save(progress).Saved());
         }},
        {"undone to the file", [&] {
             document.ApplyText(1, "x");
             document.ApplyText(2, "y");
             document.Undo();
             document.Undo();
         }},
        {"closed", [&] {
             document.ApplyText(1, "x");
             document.Close();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(document.Open(path, progress).loaded);
        c.steps();
        Crash();
        EXPECT_TRUE(FindLeftJournals(folder).empty());
        StartJournal();
    }
}

TEST_F(RecoveryJournalTest, ALiveEditorsJournalIsNotOffered) {
    document.ApplyText(1, "x");
    // Writing is queued, so without the flush the file might not be there yet.
    journal->Flush();
    // Shows that a journal exists; otherwise the empty result below could simply mean that nothing
    // had been written.
    EXPECT_FALSE(OnlyFileIn(folder).empty());
    EXPECT_TRUE(FindLeftJournals(folder).empty());
    Crash();
    EXPECT_EQ(FindLeftJournals(folder).size(), 1u);
}

TEST_F(RecoveryJournalTest, AStepCutShortByTheEndIsLeftOutAndTheRestComesBack) {
    document.ApplyText(1, "first");
    // Taken between the two steps, because this is the state that should survive the cut.
    const std::vector<std::string> afterFirst = Cells(document);
    document.ApplyText(2, "second, cut short");
    Crash();
    const std::string left = FindLeftJournals(folder).at(0);
    // Removing three bytes leaves the second step incomplete, while the first one in front of it
    // stays whole. The journal is closed by then.
    std::filesystem::resize_file(test::FsPath(left), std::filesystem::file_size(test::FsPath(left)) - 3);
    EXPECT_EQ(Recovered(), afterFirst);
}

TEST_F(RecoveryJournalTest, TypedTextIsKeptUntilAStepFollows) {
    document.ApplyText(1, "applied");
    journal->NoteTyped(RecoveryJournal::HeaderOf(document), 2, "typed, not applied");
    journal->Flush();
    // Read while the journal is still in use, so it has to be found by listing the folder.
    std::optional<RecoveredJournal> read = ReadJournal(OnlyFileIn(folder));
    ASSERT_TRUE(read);
    // The typed text is held beside the steps with its row and does not count as one.
    EXPECT_EQ(read->steps.size(), 1u);
    ASSERT_TRUE(read->typed);
    EXPECT_EQ(read->typed->first, 2);
    EXPECT_EQ(read->typed->second, "typed, not applied");

    document.ApplyText(2, "typed, not applied");
    Crash();
    read = ReadJournal(FindLeftJournals(folder).at(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->steps.size(), 2u);
    // The step that followed now carries the text; keeping it as typed too would offer it twice.
    EXPECT_FALSE(read->typed);
}

TEST_F(RecoveryJournalTest, ChangesThatDoNotFitTheFileChangeNothing) {
    const std::vector<std::string> before = Cells(document);
    const auto texts = [](std::vector<std::pair<int, std::string>> rowsAndTexts) {
        TableChange change;
        for (const auto& [row, text] : rowsAndTexts) change.AddText(row, text);
        return change;
    };
    TableChange withoutEnds = texts({{1, "a"}});
    // Leaves a change that still names a row but has lost the `ends` that AddText filled in, so
    // its parts no longer agree.
    withoutEnds.ends.clear();
    // Several of these begin with a change that fits and fail on a later one, such as row 99 or
    // the removal of header row 0. The part already done must then be taken back.
    const std::vector<TableChanges> misfits = {
        {texts({{1, "fits"}}), texts({{2, "fits"}, {99, "no such row"}})},
        {TableChange::Removal(1), TableChange::Removal(0)},
        {TableChange::Insertion(2, {"2", "7", "x"}), TableChange::WholeTable(1, 7)},
        {TableChange::Insertion(1, {"1", "7", "x"}), TableChange::Insertion(99, {"99", "8", "y"})},
        {withoutEnds},
    };
    for (const TableChanges& changes : misfits) {
        EXPECT_ANY_THROW(document.ReplayChanges(changes));
        EXPECT_EQ(Cells(document), before);
        // A replay that failed may not leave a step behind, or an undo would take back something
        // that is not in the table.
        EXPECT_FALSE(document.CanUndo());
    }
}

TEST_F(RecoveryJournalTest, NoJournalIsReadFromAFileOfAnotherKind) {
    const std::string other = dir.File("recovery/recovery-abcdef");
    // An empty file, a single line with nothing after it, and unrelated text; each must give no
    // journal instead of an empty one.
    for (const std::string& bytes : {std::string(), std::string("VORLA-RECOVERY 1\n"), std::string("not a journal")}) {
        test::WriteBytes(other, bytes);
        EXPECT_FALSE(ReadJournal(other)) << bytes;
    }
}

}  // namespace
}  // namespace vorla
