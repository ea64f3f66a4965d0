#include "data/SaveWithBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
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
    void SetUp() override {
        test::WriteBytes(path, oldBytes);
        NullProgress none;
        LoadTextDb(path, static_cast<std::int64_t>(oldBytes.size()), table, none);
        table.SetCell(2, 2, "a longer text than before");
    }
    SaveOutcome Save(bool removeProtection = false) {
        return SaveWithBackup(
            path,
            [&](const std::string& target) {
                NullProgress none;
                SaveTextDb(target, table, none);
            },
            false, kSaveLockTimeoutMilliseconds, removeProtection);
    }

    TempDir dir;
    std::string path = dir.File("textdb_de.def");
    std::string backup = dir.File("textdb_de.qbk");
    std::string oldBytes = test::TextDbBytes({{1, "eins"}, {2, "zwei"}, {EndMarkerId, ""}});
    std::string newBytes = test::TextDbBytes({{1, "eins"}, {2, "a longer text than before"}, {EndMarkerId, ""}});
    EntryTable table;
};

TEST_F(SaveWithBackupTest, SuccessReplacesAStaleBackupAndRemovesIt) {
    test::WriteBytes(backup, "left by an earlier failed save");
    const SaveOutcome outcome = Save();
    EXPECT_TRUE(outcome.Saved());
    EXPECT_EQ(outcome.backupPath, backup);
    EXPECT_EQ(test::ReadBytes(path), newBytes);
    EXPECT_FALSE(test::Exists(backup));
}

TEST_F(SaveWithBackupTest, FailingWriterRestoresTheFileAndKeepsTheBackup) {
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
    EXPECT_EQ(test::ReadBytes(backup), oldBytes);
}

TEST_F(SaveWithBackupTest, WriteProtectedFileIsLeftAloneUnlessItsProtectionMayGo) {
    test::MakeReadOnly(path);
    const unsigned protectedMode = test::ModeOf(path);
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

}  // namespace
}  // namespace vorla
