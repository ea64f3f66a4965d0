/*
 * Drives a document through files on disk: open, edit, undo, redo, save, reset and close. The
 * tests flatten the table into one string per entry and compare such snapshots taken before and
 * after each operation. Undo and redo walk one history, and whether the document counts as
 * modified depends on where that history stands relative to the last save or reset. Failed loads
 * and rows that are no entries are covered too, since neither may leave a half-changed table
 * behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/ProgressSink.h"
#include "data/TextDb.h"
#include "document/Document.h"
#include "platform/IoError.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TextDbBytes;

class DocumentTest : public ::testing::Test {
protected:
    // Returns void because a failing ASSERT leaves the function with a plain return, which a
    // helper with a result could not do.
    void Open(const std::vector<test::TextEntry>& entries) {
        test::WriteBytes(path, TextDbBytes(entries));
        ASSERT_TRUE(document.Open(path, progress).loaded);
    }
    // Every entry row as "No.|ID|text".
    std::vector<std::string> Rows() const {
        // Starts at row 1 because row 0 is the header, so index 0 of the result is entry row 1.
        std::vector<std::string> rows;
        const EntryTable& table = document.Table();
        for (int row = 1; row < table.RowCount(); ++row) {
            rows.push_back(std::string(table.Cell(0, row)) + "|" + std::string(table.Cell(1, row)) + "|" +
                           std::string(table.Cell(2, row)));
        }
        return rows;
    }

    test::TempDir dir;
    std::string path = dir.File("textdb_en.def");
    NullProgress progress;
    Document document;
    // Makes searches ignore ASCII case: "T" finds the t in "ten", and "FOX" finds "fox".
    const ByteCaseMap upper = test::AsciiUpperCase();
};

TEST_F(DocumentTest, EveryOperationIsUndoneAndRedoneExactly) {
    const std::vector<test::TextEntry> withMarker = {{10, "ten"}, {20, "twenty"}, {30, "thirty"}, {EndMarkerId, "END"}};
    // The cases share one document. `after` also pins the renumbering: deleting row 2 turns the
    // entry with ID 30 from number 3 into number 2. A new ID is one above the entry before it, so
    // 30 gives 31, INT32_MAX wraps to INT32_MIN, and an end marker standing alone gives 1.
    const struct {
        const char* name;
        std::vector<test::TextEntry> entries;
        std::function<int(Document&)> operation;  // returns the row it reports
        std::vector<std::string> after;
        // For the replace-all case this is a count of changed texts, not of matches: "T" occurs
        // five times in "ten", "twenty" and "thirty", and 3 is expected. The inserted "tt" is not
        // searched again.
        int row;       // the row the operation reports
        // Can differ from `row`. Deleting the last entry reports 3, the new last row, while its
        // undo reports 4, the restored one. Undoing an added last entry reports 2, because row 3
        // no longer exists.
        int undoRow;   // the row undo reports
    } cases[] = {
        {"apply", withMarker, [](Document& d) { d.ApplyText(2, "zwanzig"); return 2; },
         {"1|10|ten", "2|20|zwanzig", "3|30|thirty", "4|99999999|END"}, 2, 2},
        {"add before the end marker", withMarker, [](Document& d) { return d.AddEntry("new"); },
         {"1|10|ten", "2|20|twenty", "3|30|thirty", "4|31|new", "5|99999999|END"}, 4, 4},
        {"add to the end marker alone", {{EndMarkerId, "END"}}, [](Document& d) { return d.AddEntry("new"); },
         {"1|1|new", "2|99999999|END"}, 1, 1},
        {"add without a marker, the ID wrapping", {{5, "a"}, {INT32_MAX, "b"}},
         [](Document& d) { return d.AddEntry("c"); }, {"1|5|a", "2|2147483647|b", "3|-2147483648|c"}, 3, 2},
        {"delete in the middle", withMarker, [](Document& d) { return d.DeleteEntry(2); },
         {"1|10|ten", "2|30|thirty", "3|99999999|END"}, 2, 2},
        {"delete the last", withMarker, [](Document& d) { return d.DeleteEntry(4); },
         {"1|10|ten", "2|20|twenty", "3|30|thirty"}, 3, 4},
        {"replace all", withMarker, [this](Document& d) { return d.ReplaceAll("T", "tt", upper); },
         {"1|10|tten", "2|20|ttwentty", "3|30|tthirtty", "4|99999999|END"}, 3, 1},
        {"a batch, the last text of a row winning", withMarker,
         [](Document& d) { return d.ApplyBatch({{3, "x"}, {1, "ten"}, {3, "dreissig"}, {2, "zwanzig"}}); },
         {"1|10|ten", "2|20|zwanzig", "3|30|dreissig", "4|99999999|END"}, 2, 2},
        {"an import, its new entries where they ask to go and never after the end marker", withMarker,
         [](Document& d) {
             // The third value names the row, counted before the import, after which an entry
             // goes, and 0 puts it first. Fifteen and sixteen both ask for row 1 and keep their
             // given order. Fifty names no row and goes to the end, and sixty asks for row 4, the
             // end marker, yet both land before the marker.
             return d.Import({{1, "zehn"}}, {{40, "forty", 3}, {15, "fifteen", 1}, {50, "fifty"}, {5, "five", 0},
                                             {16, "sixteen", 1}, {60, "sixty", 4}});
         },
         {"1|5|five", "2|10|zehn", "3|15|fifteen", "4|16|sixteen", "5|20|twenty", "6|30|thirty", "7|40|forty",
          "8|50|fifty", "9|60|sixty", "10|99999999|END"},
         7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening has to drop the history of the previous case, which the CanUndo check below
        // relies on.
        Open(c.entries);
        const std::vector<std::string> before = Rows();
        EXPECT_FALSE(document.CanUndo());
        EXPECT_EQ(c.operation(document), c.row);
        EXPECT_EQ(Rows(), c.after);
        EXPECT_TRUE(document.Modified());
        EXPECT_EQ(document.Undo(), c.undoRow);
        EXPECT_EQ(Rows(), before);
        // Being back at the opened state is enough to count as unmodified, although a step waits
        // to be redone.
        EXPECT_FALSE(document.Modified());
        EXPECT_FALSE(document.CanUndo());
        EXPECT_TRUE(document.CanRedo());
        document.Redo();
        EXPECT_EQ(Rows(), c.after);
        document.Undo();
        document.Redo();  // toggling twice more changes nothing
        EXPECT_EQ(Rows(), c.after);
        // What is saved is what is shown.
        ASSERT_TRUE(document.Save(progress).Saved());
        ASSERT_TRUE(document.Open(path, progress).loaded);
        EXPECT_EQ(Rows(), c.after);
    }
}

TEST_F(DocumentTest, ReplaceAllAcrossBlocksIsUndoneAlsoAfterRowsMovedAndMovedBack) {
    // More entries than a block of cells holds; some texts changed before, some kept.
    std::vector<test::TextEntry> entries;
    for (int entry = 1; entry <= 9000; ++entry) {
        // Each third entry has no match, which leaves 6000 of the 9000 to be replaced.
        entries.push_back({entry, entry % 3 == 0 ? "no match " + std::to_string(entry) : "a fox number " + std::to_string(entry)});
    }
    Open(entries);
    // Entry 4097 is not a multiple of 3 and its new text still contains "fox", so the count of
    // 6000 holds.
    document.ApplyText(4097, "an applied fox, long enough to be kept outside the cell");
    // Taken after the apply, so undoing the replacement must lead back to this state and not to
    // the file's.
    const std::vector<std::string> opened = Rows();
    ASSERT_EQ(document.ReplaceAll("FOX", "cat", upper), 6000);
    const std::vector<std::string> replaced = Rows();
    EXPECT_EQ(replaced[0], "1|1|a cat number 1");
    EXPECT_EQ(replaced[4096], "4097|4097|an applied cat, long enough to be kept outside the cell");
    EXPECT_EQ(replaced[8999], "9000|9000|no match 9000");

    // Rows moving makes every cell a written one; undone, the rows are back in place.
    document.DeleteEntry(2);
    // The deletion left 8999 entries, so this one becomes row 9000 and gets ID 9001.
    document.AddEntry("added");
    // Row 9000 goes away with the undo, so the last remaining row is reported.
    ASSERT_EQ(document.Undo(), 8999);
    document.Undo();
    EXPECT_EQ(Rows(), replaced);
    document.Undo();
    EXPECT_EQ(Rows(), opened);
    // Redoes the replacement, the deletion and the addition, in that order.
    for (int redo = 0; redo < 3; ++redo) document.Redo();
    // The running number follows the row while the ID stays with its entry.
    EXPECT_EQ(Rows()[1], "2|3|no match 3");
    EXPECT_EQ(Rows()[8998], "8999|9000|no match 9000");
    EXPECT_EQ(Rows()[8999], "9000|9001|added");
}

// Each string of steps runs on a newly opened document. The document is unmodified when its
// history stands at the step that was saved. In "asu" the undo leaves that step, and redo returns
// to it. In "asua" the new change discards the step that could be redone, and the saved state with
// it, so "asuau" stays modified: the table says "one" again, but the file holds "text 1".
TEST_F(DocumentTest, ModifiedFollowsTheHistoryThroughSavesAndUndos) {
    const struct {
        const char* steps;  // a apply, s save, u undo, r redo, x reset, n replace all with no change
        bool modified;
        bool canUndo;
        bool canRedo;
    } cases[] = {
        {"", false, false, false},
        {"a", true, true, false},
        {"au", false, false, true},
        {"aur", true, true, false},
        {"as", false, true, false},
        {"asu", true, false, true},
        {"asur", false, true, false},
        {"asua", true, true, false},   // a new change after the undo: the saved state is gone
        {"asuau", true, false, true},  // not even the original state counts as saved
        {"aa", true, true, false},
        {"aau", true, true, true},
        {"n", false, false, false},     // no change, no step
        {"ax", false, true, false},     // a reset is the saved state, and undoable
        {"axu", true, true, true},
        {"axur", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Open({{1, "one"}, {2, "two"}});
        int counter = 0;
        for (const char step : std::string(c.steps)) {
            switch (step) {
                // The counter gives each apply a new text, so no 'a' step applies what is already
                // there.
                case 'a': document.ApplyText(1, "text " + std::to_string(++counter)); break;
                case 's': ASSERT_TRUE(document.Save(progress).Saved()); break;
                case 'u': document.Undo(); break;
                case 'r': document.Redo(); break;
                case 'x': ASSERT_TRUE(document.Reset(progress).loaded); break;
                case 'n': EXPECT_EQ(document.ReplaceAll("absent", "x", upper), 0); break;
            }
        }
        EXPECT_EQ(document.Modified(), c.modified);
        EXPECT_EQ(document.CanUndo(), c.canUndo);
        EXPECT_EQ(document.CanRedo(), c.canRedo);
    }
}

TEST_F(DocumentTest, ResetReadsTheFileAgainAndItsUndoBringsTheEditsBack) {
    Open({{1, "one"}, {2, "two"}});
    document.ApplyText(1, "edited");
    document.DeleteEntry(2);
    // Written behind the document, so the reset can be told apart from a mere return to the texts
    // first opened.
    test::WriteBytes(path, TextDbBytes({{1, "one"}, {2, "two"}, {3, "three on disk"}}));
    ASSERT_TRUE(document.Reset(progress).loaded);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|1|one", "2|2|two", "3|3|three on disk"}));
    // The size must follow the file that was just read, which has one entry more than the one
    // opened.
    EXPECT_EQ(document.CurrentFileSize(), static_cast<std::int64_t>(test::ReadBytes(path).size()));

    // A single undo takes back the whole reset; the two edits made before it remain as steps of
    // their own.
    document.Undo();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|1|edited"}));
    document.Undo();
    document.Undo();  // the edits before the reset, on the table they were made on
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|1|one", "2|2|two"}));
    // Redoes the apply, the deletion and the reset. The history then stands at the reset, which
    // counts as the saved state.
    document.Redo();
    document.Redo();
    document.Redo();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|1|one", "2|2|two", "3|3|three on disk"}));
    EXPECT_FALSE(document.Modified());
}

TEST_F(DocumentTest, FailedLoadsLeaveNoDocumentAndNoHistory) {
    Open({{1, "one"}, {2, "two"}});
    document.ApplyText(1, "edited");
    // Three bytes cannot even hold the entry count, so the load fails after the file was opened.
    // Such a failure comes back as an outcome with a reason and not as an exception.
    test::WriteBytes(path, "bad");  // damaged behind the document's back
    const LoadOutcome reset = document.Reset(progress);
    EXPECT_FALSE(reset.loaded);
    EXPECT_FALSE(reset.reason.empty());
    EXPECT_FALSE(document.IsLoaded());
    // The header row is what remains of the table.
    EXPECT_EQ(document.Table().RowCount(), 1);
    EXPECT_EQ(document.CurrentFileName(), "");
    EXPECT_EQ(document.CurrentKind(), FileKind::Text);  // the kind stays
    EXPECT_FALSE(document.CanUndo());
    EXPECT_FALSE(document.Modified());

    // A file that can't be opened at all: the error propagates, the path stays.
    const std::string missing = dir.File("missing.def");
    EXPECT_THROW(document.Open(missing, progress), platform::IoError);
    EXPECT_EQ(document.CurrentFileName(), missing);
    EXPECT_FALSE(document.IsLoaded());
}

TEST_F(DocumentTest, TheStateHandlerHearsEveryChangeOfTheState) {
    Open({{1, "one"}, {2, "two"}});
    std::vector<std::string> seen;
    // Set after Open, so the opening is not among the recorded states.
    document.SetStateHandler([&] {
        seen.push_back(std::string(document.Modified() ? "M" : "-") + (document.CanUndo() ? "U" : "-") +
                       (document.CanRedo() ? "R" : "-"));
    });
    document.ApplyText(1, "x");
    document.Save(progress);
    document.Undo();
    document.Close();
    // One entry for each of the four calls: a save keeps the undo step and clears the modified
    // flag, and closing clears all three flags.
    EXPECT_EQ(seen, (std::vector<std::string>{"MU-", "-U-", "M-R", "---"}));
}

TEST_F(DocumentTest, OperationsRefuseRowsThatAreNoEntries) {
    Open({{1, "one"}, {2, "two"}});
    EXPECT_THROW(document.ApplyText(0, "header"), GridIndexError);
    EXPECT_THROW(document.DeleteEntry(3), GridIndexError);
    // Row 1 is valid and comes first, so this shows that a bad row later in the batch keeps the
    // earlier text from being changed as well.
    EXPECT_THROW(document.ApplyBatch({{1, "fine"}, {5, "beyond"}}), GridIndexError);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|1|one", "2|2|two"}));  // nothing half done
    EXPECT_FALSE(document.CanUndo());
}

}  // namespace
}  // namespace vorla
