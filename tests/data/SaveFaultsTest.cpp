// Injected faults in saving, as SQLite tests its I/O errors: for every file kind, and for a
// text database that grows, keeps its size and shrinks, file operation k of the save fails
// (once, or every operation from k on) for k = 1, 2, ... until a save meets no fault.
#include <filesystem>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>

#include "data/CarFiles.h"
#include "data/EntryTable.h"
#include "data/FileAccess.h"
#include "data/ProgressSink.h"
#include "data/SaveWithBackup.h"
#include "data/TextDb.h"
#include "platform/FaultInjection.h"
#include "support/TestFiles.h"
#include "support/ScopedFaultHook.h"

namespace vorla {
namespace {

// The temporary copies of a backup in its folder.
std::vector<std::string> PartialBackups(const std::string& backup) {
    // The prefix is a full path: its parent is the folder to search, and each entry's full path is
    // compared with it.
    const std::string prefix = PartialBackupPrefixFor(backup);
    const std::filesystem::path folder = test::FsPath(prefix).parent_path();
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = test::Utf8Path(entry.path());
        // rfind from position 0 can only match at the start of the name.
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}


using platform::Fault;
using platform::FileOp;

// One file and one change to it. `edit` is applied to the table loaded from `oldBytes`, and the
// edited table is what every save of the case writes.
struct SaveCase {
    // Shown in the summary line and, with other characters replaced, part of the test's name.
    const char* name;
    const char* fileName;
    std::string oldBytes;
    std::function<void(EntryTable&)> edit;
};

// The edits of the text replace "two two", which has seven bytes, by a longer text, by another of
// seven bytes and by none. The car files use records of 164 and 204 bytes, for which the probe
// gives the two car kinds.
std::vector<SaveCase> Cases() {
    const std::string text = test::TextDbBytes({{1, "one"}, {2, "two two"}, {EndMarkerId, "end"}});
    return {
        {"text grows", "textdb_de.def", text, [](EntryTable& t) { t.SetCell(2, 2, "a text that is longer now"); }},
        {"text keeps its size", "textdb_en.def", text, [](EntryTable& t) { t.SetCell(2, 2, "TWO TWO"); }},
        {"text shrinks", "textdb_fr.def", text, [](EntryTable& t) { t.SetCell(2, 2, ""); }},
        {"car index", "carindex.def", test::CarFileBytes(164, 5, {"Alpha", "Beta", "Gamma"}),
         [](EntryTable& t) { t.SetCell(2, 2, "Delta"); }},
        {"car encyclopedia", "carcyclopedia.def", test::CarFileBytes(204, 4, {"Alpha", "Beta"}),
         [](EntryTable& t) { t.SetCell(2, 1, "Omega"); }},
    };
}

class SaveFaultsTest : public ::testing::TestWithParam<SaveCase> {};

// A first save without faults supplies the new bytes. After that each run starts from the old
// file, lets one operation or all from a certain one on fail, and compares what is on disk with
// what the outcome claims. Whatever is reported, a complete copy of the old or the new content
// must exist.
TEST_P(SaveFaultsTest, EveryFaultLeavesOneCompleteCopy) {
    const SaveCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.File(c.fileName);
    const std::string backup = BackupPathFor(path);
    const std::string stale = "a backup left by an earlier save";

    // The table and the bytes a fault-free save writes.
    test::WriteBytes(path, c.oldBytes);
    EntryTable table;
    CarRecordSizes sizes;
    NullProgress none;
    const ProbedFile probed = DetectFileKind(path);
    LoadFileOfKind(probed.kind, path, probed.size, table, none, sizes);
    c.edit(table);
    auto save = [&] {
        return SaveWithBackup(path, [&](const std::string& target) {
            SaveFileOfKind(probed.kind, target, table, sizes, none);
        });
    };
    // The expected bytes are what the save itself writes when nothing fails, so this test judges
    // faults and not the file format.
    ASSERT_TRUE(save().Saved());
    const std::string newBytes = test::ReadBytes(path);
    // The cells are compared after every run, because a failed save must leave the user's edits in
    // the table for another try.
    auto snapshot = [&] {
        std::vector<std::string> cells;
        for (int row = 0; row < table.RowCount(); ++row) cells.emplace_back(table.Cell(2, row));
        return cells;
    };
    const std::vector<std::string> cellsBefore = snapshot();

    int faultRuns = 0;
    int operationsOfACleanSave = 0;
    for (const bool persistent : {false, true}) {
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE(std::string(persistent ? "every operation from " : "operation ") + std::to_string(failAt));
            test::WriteBytes(path, c.oldBytes);
            // Even numbers start with an earlier backup in place and odd ones without, so both
            // beginnings meet faults.
            const bool withStaleBackup = failAt % 2 == 0;
            std::error_code ignored;
            std::filesystem::remove(test::FsPath(backup), ignored);
            for (const std::string& partial : PartialBackups(backup)) std::filesystem::remove(test::FsPath(partial), ignored);
            if (withStaleBackup) test::WriteBytes(backup, stale);

            int operations = 0;
            bool faulted = false;
            bool deleteFailed = false;
            // The hook lives only inside this lambda. It is gone before the checks below read the
            // files, so they neither fail nor get counted.
            const SaveOutcome outcome = [&] {
                test::ScopedFaultHook faults([&](FileOp op, const std::string&) {
                    ++operations;
                    // With `failAt` 3, the first pass fails operation 3 alone and the second fails
                    // 3, 4, 5 and so on, which also hits the save's attempts to recover.
                    const bool fail = persistent ? operations >= failAt : operations == failAt;
                    if (!fail) return Fault::None;
                    faulted = true;
                    // Remembered because a failed deletion is the one excuse for a backup that
                    // stays after a finished save.
                    deleteFailed = deleteFailed || op == FileOp::Delete;
                    // When `failAt` is a multiple of 3, a failing write is a short one instead of
                    // a plain failure.
                    return op == FileOp::Write && failAt % 3 == 0 ? Fault::ShortWrite : Fault::Fail;
                });
                return save();
            }();

            const std::string file = test::ReadBytes(path);
            switch (outcome.result) {
                case SaveOutcome::Result::Saved:
                    EXPECT_EQ(file, newBytes);
                    // Only a backup that could not be deleted stays, with the old content.
                    if (test::Exists(backup)) {
                        EXPECT_TRUE(deleteFailed);
                        EXPECT_EQ(test::ReadBytes(backup), c.oldBytes);
                    }
                    break;
                case SaveOutcome::Result::NotSaved:
                    EXPECT_EQ(file, c.oldBytes);
                    if (outcome.fileUntouched) {
                        // Its own backup is deleted; only a failed deletion leaves it.
                        if (test::Exists(backup)) {
                            EXPECT_TRUE(deleteFailed);
                            EXPECT_EQ(test::ReadBytes(backup), c.oldBytes);
                        }
                    } else if (outcome.writerRan) {
                        // The writer had already run, so the old content was put back from the
                        // backup, and the backup is kept as well.
                        EXPECT_EQ(test::ReadBytes(backup), c.oldBytes);
                    } else if (test::Exists(backup)) {
                        // A failed backup never leaves a part under the backup's name: it holds
                        // the earlier backup or the complete new one.
                        const std::string held = test::ReadBytes(backup);
                        EXPECT_TRUE(held == c.oldBytes || (withStaleBackup && held == stale));
                    } else {
                        // No backup at all is acceptable only if there was none at the start: an
                        // earlier backup must not be lost before a new one is complete.
                        EXPECT_FALSE(withStaleBackup);
                    }
                    break;
                // The file's content is not checked here, as it can be anything. The backup is the
                // copy that has to be complete.
                case SaveOutcome::Result::RestoreFailed:
                    EXPECT_TRUE(outcome.writerRan);
                    EXPECT_EQ(test::ReadBytes(backup), c.oldBytes);
                    break;
            }
            // After a single fault the save can still delete its temporary copy. When all later
            // operations fail too, that deletion fails with them, so a leftover is accepted.
            if (!persistent) {
                EXPECT_TRUE(PartialBackups(backup).empty());
            }
            EXPECT_EQ(snapshot(), cellsBefore);
            // `failAt` has passed the last operation, so nothing failed. If a save has n
            // operations, this happens at n + 1, and even an earlier backup must be gone by then.
            if (!faulted) {
                EXPECT_TRUE(outcome.Saved());
                EXPECT_FALSE(test::Exists(backup));
                operationsOfACleanSave = operations;
                break;
            }
            ++faultRuns;
            ASSERT_LT(failAt, 100) << "the save never completes";
        }
    }
    RecordProperty("operations", operationsOfACleanSave);
    RecordProperty("faultRuns", faultRuns);
    std::printf("[ %s ] %d file operations per save, %d runs with faults\n", c.name, operationsOfACleanSave,
                faultRuns);
}

// Test names may hold only letters, digits and underscores, so "text grows" becomes "text_grows".
INSTANTIATE_TEST_SUITE_P(AllKinds, SaveFaultsTest, ::testing::ValuesIn(Cases()), [](const auto& testInfo) {
    std::string name = testInfo.param.name;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

}  // namespace
}  // namespace vorla
