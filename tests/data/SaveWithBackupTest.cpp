/*
 * Checks what SaveWithBackup promises its callers: the writer runs only once there is a backup,
 * the file ends with the new or the old content where that is possible, and the outcome says
 * which. The fixture puts a small text database on disk and an edited table in memory, and its
 * Save writes that table. Failures come from a writer that throws or from a hook that fails chosen
 * operations on chosen paths. Further tests cover how backups are named and what happens to the
 * leftovers of stopped saves.
 */
#include "data/SaveWithBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/TextDb.h"
#include "platform/FaultInjection.h"
#include "support/TestFiles.h"
#include "support/ScopedFaultHook.h"

namespace vorla {
namespace {

using platform::Fault;
using platform::FileOp;
using test::TempDir;

// Installs a fault hook for the lifetime of the object.

class SaveWithBackupTest : public ::testing::Test {
protected:
    // Leaves the table one edit ahead of the file, so every test of the fixture starts with
    // something to save.
    void SetUp() override {
        test::WriteBytes(path, oldBytes);
        NullProgress none;
        LoadTextDb(path, static_cast<std::int64_t>(oldBytes.size()), table, none);
        table.SetCell(2, 2, "a longer text than before");
    }
    // Without the argument a write-protected file is refused; with true the save may lift the
    // protection.
    SaveOutcome Save(bool removeProtection = false) {
        return SaveWithBackup(
            path,
            [&](const std::string& target) {
                NullProgress none;
                SaveTextDb(target, table, none);
            },
            false, kSaveLockTimeoutMilliseconds, removeProtection);
    }

    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order of their declaration.
    TempDir dir;
    std::string path = dir.File("textdb_de.def");
    std::string backup = dir.File("textdb_de.qbk");
    std::string oldBytes = test::TextDbBytes({{1, "eins"}, {2, "zwei"}, {EndMarkerId, ""}});
    // The same entries as in `oldBytes` with the edit from SetUp made to entry 2.
    std::string newBytes = test::TextDbBytes({{1, "eins"}, {2, "a longer text than before"}, {EndMarkerId, ""}});
    EntryTable table;
};

TEST_F(SaveWithBackupTest, SuccessReplacesAStaleBackupAndRemovesIt) {
    test::WriteBytes(backup, "left by an earlier failed save");
    const SaveOutcome outcome = Save();
    EXPECT_TRUE(outcome.Saved());
    // The outcome names the backup even after a success, when that file no longer exists.
    EXPECT_EQ(outcome.backupPath, backup);
    EXPECT_EQ(test::ReadBytes(path), newBytes);
    EXPECT_FALSE(test::Exists(backup));
}

TEST_F(SaveWithBackupTest, FailingWriterRestoresTheFileAndKeepsTheBackup) {
    // The writer destroys the content before it throws, so the old bytes can only come back from
    // the backup. The exception's text becomes the reason, and the backup stays although the file
    // was restored.
    const SaveOutcome outcome = SaveWithBackup(path, [&](const std::string& target) {
        test::WriteBytes(target, "half");
        throw std::runtime_error("disk full");
    });
    EXPECT_EQ(outcome.result, SaveOutcome::Result::NotSaved);
    EXPECT_EQ(outcome.reason, "disk full");
    EXPECT_EQ(test::ReadBytes(path), oldBytes);
    EXPECT_EQ(test::ReadBytes(backup), oldBytes);

    // The next save succeeds and takes the backup away.
    EXPECT_TRUE(Save().Saved());
    EXPECT_FALSE(test::Exists(backup));
}

TEST_F(SaveWithBackupTest, WithoutABackupTheWriterNeverRuns) {
    // Making the backup needs a copy, and here each copy fails. The writer must then not be
    // called, because nothing could undo what it does to the file.
    test::ScopedFaultHook faults([](FileOp op, const std::string&) { return op == FileOp::Copy ? Fault::Fail : Fault::None; });
    bool writerRan = false;
    const SaveOutcome outcome = SaveWithBackup(path, [&](const std::string&) { writerRan = true; });
    EXPECT_FALSE(writerRan);
    EXPECT_EQ(outcome.result, SaveOutcome::Result::NotSaved);
    EXPECT_NE(outcome.reason.find("backup"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(path), oldBytes);
}

TEST_F(SaveWithBackupTest, FailedRestoreNamesTheBackupThatHoldsTheOldContent) {
    // The writer's writes fail after it has emptied the file, and so does the copy back.
    test::ScopedFaultHook faults([&](FileOp op, const std::string& target) {
        return target == path && (op == FileOp::Write || op == FileOp::Copy) ? Fault::Fail : Fault::None;
    });
    const SaveOutcome outcome = Save();
    EXPECT_EQ(outcome.result, SaveOutcome::Result::RestoreFailed);
    EXPECT_EQ(outcome.backupPath, backup);
    EXPECT_NE(outcome.reason.find("restored"), std::string::npos);
    // The file itself is not checked: its content is lost, and the backup is the only complete
    // copy.
    EXPECT_EQ(test::ReadBytes(backup), oldBytes);
}

TEST_F(SaveWithBackupTest, WriteProtectedFileIsLeftAloneUnlessItsProtectionMayGo) {
    test::MakeReadOnly(path);
    const unsigned protectedMode = test::ModeOf(path);
    // The refusal comes before anything is touched: no backup, no call of the writer and the same
    // mode as before.
    const SaveOutcome refused = Save();
    EXPECT_EQ(refused.result, SaveOutcome::Result::NotSaved);
    EXPECT_TRUE(refused.writeProtected);
    EXPECT_FALSE(refused.writerRan);
    EXPECT_EQ(test::ReadBytes(path), oldBytes);
    EXPECT_EQ(test::ModeOf(path), protectedMode);
    EXPECT_FALSE(test::Exists(backup));

    EXPECT_TRUE(Save(true).Saved());
    EXPECT_EQ(test::ReadBytes(path), newBytes);
#ifdef _WIN32
    EXPECT_EQ(test::ModeOf(path), 0666u);  // the read-only attribute is gone
#else
    // The owner may write again, while group and others can still only read.
    EXPECT_EQ(test::ModeOf(path), 0644u);
#endif
}

TEST_F(SaveWithBackupTest, AWriterThatCannotOpenTheFileLeavesItUntouchedAndNoBackup) {
    // As when the file can't be written at all (a directory or an unchangeable file in its place).
    test::ScopedFaultHook faults([&](FileOp op, const std::string& target) {
        return target == path && op == FileOp::Create ? Fault::Fail : Fault::None;
    });
    const SaveOutcome outcome = Save();
    EXPECT_EQ(outcome.result, SaveOutcome::Result::NotSaved);
    EXPECT_TRUE(outcome.fileUntouched);
    EXPECT_EQ(test::ReadBytes(path), oldBytes);
    EXPECT_FALSE(test::Exists(backup));
}

// "carindex" loses "dex" and becomes "carinqbk". "ab" is too short, as cutting three characters
// would take the slash as well, and "textdb_de.qbk" would give its own name again; in both cases
// ".qbk" is added to the whole name instead.
TEST(BackupPathTest, LastThreeCharactersBecomeQbkUnlessThatLeavesTheFileOrFolder) {
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/games/textdb_de.def", "/games/textdb_de.qbk"},
        {"/games/carindex", "/games/carinqbk"},
        {"/games/abc", "/games/qbk"},
        {"/games/ab", "/games/ab.qbk"},
        {"/games/textdb_de.qbk", "/games/textdb_de.qbk.qbk"},
        {"x.def", "x.qbk"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupPathFor(c.path), c.backup) << c.path;
}

// If the file were its own backup, there would be no second copy during the save, and removing the
// backup at the end would delete the saved file.
TEST_F(SaveWithBackupTest, AFileNamedLikeABackupIsNotItsOwnBackup) {
    const std::string qbkPath = dir.File("textdb_de.qbk");
    test::WriteBytes(qbkPath, oldBytes);
    const SaveOutcome outcome = SaveWithBackup(qbkPath, [&](const std::string& target) {
        NullProgress none;
        SaveTextDb(target, table, none);
    });
    EXPECT_TRUE(outcome.Saved());
    EXPECT_EQ(outcome.backupPath, qbkPath + ".qbk");
    EXPECT_EQ(test::ReadBytes(qbkPath), newBytes);
    EXPECT_FALSE(test::Exists(outcome.backupPath));
}

// A leftover is known by the file's or its backup's name, then ".part-" and six letters or digits.
// The names in `notOurs` each miss that in one way: five characters, seven, another file's name,
// and six that include "_" and "-".
TEST_F(SaveWithBackupTest, RemovesWhatStoppedSavesLeftButNothingElse) {
    const auto aged = [](const std::string& file, std::chrono::seconds age) {
        std::filesystem::last_write_time(test::FsPath(file), std::filesystem::file_time_type::clock::now() - age);
    };
    const std::string partialBackup = dir.File("textdb_de.qbk.part-Ab12Cd");  // a save killed now
    const std::string oldPart = dir.File("textdb_de.def.part-Xy34Zw");        // a Save As killed long ago
    const std::string recentPart = dir.File("textdb_de.def.part-Qr56St");     // perhaps being written
    const std::string notOurs[] = {dir.File("textdb_de.qbk.part-short"), dir.File("textdb_de.qbk.part-Ab12Cd7"),
                                   dir.File("textdb_en.def.part-Xy34Zw"), dir.File("textdb_de.qbk.part-a_b-cd")};
    for (const std::string& file : {partialBackup, oldPart, recentPart}) test::WriteBytes(file, "partial");
    for (const std::string& file : notOurs) test::WriteBytes(file, "someone else's");
    // Twice the limit, so this part can't belong to a save still running. `recentPart` has the
    // same kind of name but keeps its fresh time and must stay, whereas the partial backup goes
    // although it is just as fresh.
    aged(oldPart, std::chrono::seconds(2 * kPartInProgressSeconds));
    // Made old as well, so that only its different file name can be what keeps it.
    aged(notOurs[2], std::chrono::seconds(2 * kPartInProgressSeconds));
    // "folder" has six letters and fits the pattern, so it is being a folder that must protect it.
    std::filesystem::create_directory(test::FsPath(dir.File("textdb_de.qbk.part-folder")));

    ASSERT_TRUE(Save().Saved());
    EXPECT_FALSE(test::Exists(partialBackup));
    EXPECT_FALSE(test::Exists(oldPart));
    EXPECT_TRUE(test::Exists(recentPart));
    for (const std::string& file : notOurs) EXPECT_TRUE(test::Exists(file)) << file;
    EXPECT_TRUE(std::filesystem::is_directory(test::FsPath(dir.File("textdb_de.qbk.part-folder"))));
}

TEST_F(SaveWithBackupTest, ALeftBackupSaysWhetherTheFileWasWrittenAfterIt) {
    EXPECT_FALSE(LeftBackupBeside(path));
    test::WriteBytes(backup, oldBytes);
    // Times are set by hand from one `now`, as two writes in a row could get the same time. The
    // file is 10 seconds old and the backup fresh, so the file is not newer; once the backup is
    // made 20 seconds old, it is.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(test::FsPath(path), now - std::chrono::seconds(10));
    std::optional<LeftBackup> left = LeftBackupBeside(path);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->path, backup);
    EXPECT_FALSE(left->fileIsNewer);  // stopped before the file was written

    std::filesystem::last_write_time(test::FsPath(backup), now - std::chrono::seconds(20));
    left = LeftBackupBeside(path);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->fileIsNewer);  // stopped after the file was written, before the backup went
}

}  // namespace
}  // namespace vorla
