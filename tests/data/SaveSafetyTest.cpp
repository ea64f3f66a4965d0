// The save among other programs: links planted at the names a save creates, and two
// processes saving one file at once.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/CliRun.h"
#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/SaveWithBackup.h"
#include "data/TextDb.h"
#include "document/Document.h"
#include "platform/FileFunctions.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TempDir;

// If the save opened one of these names for writing, the bytes would go through the link into
// victim.txt. Each name in turn is made a link to the victim, the file is saved again, and the
// victim must keep its content while the save still succeeds.
TEST(SaveSafetyTest, ALinkPlantedAtANameTheSaveCreatesIsNeverWrittenThrough) {
    TempDir dir;
    const std::string victim = dir.File("victim.txt");
    const std::string path = dir.File("textdb_en.def");
    const std::string original = test::TextDbBytes({{1, "one"}, {2, "two"}});
    // The backup's name, the temporary name earlier versions used, and names of the kind
    // the save uses now (their random part can't be guessed; a few are taken at random).
    for (const std::string& planted : {dir.File("textdb_en.qbk"), dir.File("textdb_en.qbk.part"),
                                       dir.File("textdb_en.qbk.part-aaaaaa"), dir.File("textdb_en.qbk.part-XXXXXX")}) {
        SCOPED_TRACE(planted);
        test::WriteBytes(victim, "precious");
        test::WriteBytes(path, original);
#ifdef _WIN32
        // Windows lets only privileged users (or developer mode) make symbolic links.
        std::error_code error;
        // A path made from a u8string is read as UTF-8; from a plain string Windows would take the
        // bytes in the system's code page.
        std::filesystem::remove(std::filesystem::path(std::u8string(planted.begin(), planted.end())), error);
        std::filesystem::create_symlink(std::filesystem::path(std::u8string(victim.begin(), victim.end())),
                                        std::filesystem::path(std::u8string(planted.begin(), planted.end())), error);
        // Skipping leaves the whole test, so the remaining names are not tried either.
        if (error) GTEST_SKIP() << "this user may not make symbolic links: " << error.message();
#else
        ::unlink(planted.c_str());
        ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
#endif
        const cli::CliRun run = cli::RunCli({"resave", path});
        EXPECT_EQ(run.code, cli::kExitSuccess) << run.err;
        EXPECT_EQ(test::ReadBytes(victim), "precious");
        // Saving this database without a change gives the same bytes again, so equality shows that
        // the save was complete.
        EXPECT_EQ(test::ReadBytes(path), original);
#ifdef _WIN32
        std::filesystem::remove(std::filesystem::path(std::u8string(planted.begin(), planted.end())), error);
#else
        ::unlink(planted.c_str());
#endif
    }
}

// Two processes by fork(); the Windows build runs these with a helper process
// (WindowsFilesTest).
#ifndef _WIN32
TEST(SaveSafetyTest, TwoProcessesSavingOneFileTakeTurns) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    // The two contents must differ, or a mixture of both saves could not be told from a proper
    // result.
    const std::pair<std::string, std::string> contents = test::TwoDifferentTextDbs();
    const std::string& a = contents.first;
    const std::string& b = contents.second;
    test::WriteBytes(path, a);
    constexpr int kRounds = 40;
    // Each process loads its content from a source file of its own, ending in .a or .b, so that
    // only the saves meet at `path`. The return value is the number of saves that failed.
    auto saver = [&](const std::string& content) {
        const std::string source = path + (content == a ? ".a" : ".b");
        test::WriteBytes(source, content);
        EntryTable table;
        NullProgress none;
        LoadTextDb(source, static_cast<std::int64_t>(content.size()), table, none);
        int failures = 0;
        for (int round = 0; round < kRounds; ++round) {
            const SaveOutcome outcome =
                SaveWithBackup(path, [&](const std::string& target) { SaveTextDb(target, table, none); });
            if (!outcome.Saved()) ++failures;
        }
        return failures;
    };
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child can report only through its exit code. _exit runs no destructors, so the child's
    // copy of `dir` does nothing to the folder the parent is still using.
    if (child == 0) ::_exit(saver(b) == 0 ? 0 : 1);
    // Runs while the child saves, so the two sets of 40 saves compete for the same file.
    const int failures = saver(a);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A save that finds the file in use has to wait for its turn, so none may fail on either side.
    EXPECT_EQ(failures, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process's saves failed";
    const std::string result = test::ReadBytes(path);
    // Either process may be the last to save, so both contents are right. Anything else would mean
    // that two saves had overlapped.
    EXPECT_TRUE(result == a || result == b) << "the file is neither save's content";
    EXPECT_FALSE(test::Exists(BackupPathFor(path)));
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("[ concurrent saves ] 2 x %d saves in %.2f s, none failed\n", kRounds, seconds);
}

// The parent takes the lock before the fork and holds it until the child has ended, so the child's
// save has no chance to get it and must report that.
TEST(SaveSafetyTest, ASaveGivesUpWhileAnotherHoldsTheFile) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    const std::string original = test::TextDbBytes({{1, "one"}});
    test::WriteBytes(path, original);
    platform::FileLock other;
    ASSERT_TRUE(other.Acquire(path, 0));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EntryTable table;
        NullProgress none;
        LoadTextDb(path, static_cast<std::int64_t>(original.size()), table, none);
        // Waits 200 milliseconds, which keeps the test short. The child returns 0 only if the save
        // failed and `lockedByOther` gives the reason, so a failure of another kind does not pass.
        const SaveOutcome outcome =
            SaveWithBackup(path, [&](const std::string& target) { SaveTextDb(target, table, none); }, false, 200);
        ::_exit(!outcome.Saved() && outcome.lockedByOther ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A save that gave up while waiting must have changed nothing and left no backup.
    EXPECT_EQ(test::ReadBytes(path), original);
    EXPECT_FALSE(test::Exists(BackupPathFor(path)));
}
#endif

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

// The first half follows one document through a change made behind its back; the second recovers a
// damaged file from the backup beside it, first as a warning on the command line and then by
// opening the backup in the document.
TEST(SaveSafetyTest, TheDocumentNoticesAnotherProgramsChangeAndOpensALeftBackup) {
    TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    test::WriteBytes(path, test::TextDbBytes({{1, "eins"}}));
    NullProgress progress;
    Document document;
    ASSERT_TRUE(document.Open(path, progress).loaded);
    EXPECT_FALSE(document.ChangedOnDisk());
    // Gives the next write a chance to get a later modification time than the file had when it was
    // opened.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    test::WriteBytes(path, test::TextDbBytes({{1, "another program's"}}));
    EXPECT_TRUE(document.ChangedOnDisk());
    document.ApplyText(1, "mine");
    // The save goes ahead although the file was changed by someone else: asking the user is up to
    // the caller of ChangedOnDisk. Afterwards the document's own write is the state it compares
    // with.
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_FALSE(document.ChangedOnDisk());

    // A damaged file with the backup a killed save left beside it.
    const std::string backup = BackupPathFor(path);
    test::WriteBytes(backup, test::TextDbBytes({{1, "complete"}}));
    test::WriteBytes(path, "damaged");
    // Only the warning is checked, not the exit code, since the file itself is damaged.
    const cli::CliRun dump = cli::RunCli({"dump", path});
    EXPECT_NE(dump.err.find("warning: a backup copy from a save that did not finish was found: " + backup),
              std::string::npos);
    // The content comes from the backup, but the document stays tied to `path`. It counts as
    // modified because the file on disk does not hold this content yet.
    ASSERT_TRUE(document.OpenFromBackup(path, backup, progress).loaded);
    EXPECT_EQ(document.CurrentFileName(), path);
    EXPECT_EQ(document.Table().Cell(2, 1), "complete");
    EXPECT_TRUE(document.Modified());
    // Saving writes the recovered content to `path` and then removes the very backup it was read
    // from.
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_EQ(test::ReadBytes(path), test::TextDbBytes({{1, "complete"}}));
    EXPECT_FALSE(test::Exists(backup));
}

}  // namespace
}  // namespace vorla
