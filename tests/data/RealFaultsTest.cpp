// The save against faults of the real system rather than the injected ones: a full
// filesystem, a write limit, a process killed in the middle of a save, and files reached
// through links or owned by someone else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "cli/VorlaStrings.h"
#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/SaveWithBackup.h"
#include "data/TextDb.h"
#include "platform/FaultInjection.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TempDir;

// A text database of `entries` entries of `length` bytes each.
std::string TextDbOf(int entries, std::size_t length, char letter) {
    // Ids run from 1 to `entries`, and the texts differ between two databases only by `length` and
    // `letter`.
    std::vector<test::TextEntry> all;
    for (int i = 1; i <= entries; ++i) all.push_back({i, std::string(length, letter)});
    return test::TextDbBytes(all);
}

// Loads `path`, makes every text `grownLength` bytes long and saves; the outcome's result.
SaveOutcome::Result GrowAndSave(const std::string& path, std::size_t grownLength) {
    EntryTable table;
    NullProgress none;
    LoadTextDb(path, static_cast<std::int64_t>(test::ReadBytes(path).size()), table, none);
    // The entries start at row 1, so row 0 is left as it is.
    for (int row = 1; row < table.RowCount(); ++row) table.SetCell(2, row, std::string(grownLength, 'n'));
    return SaveWithBackup(path, [&](const std::string& target) { SaveTextDb(target, table, none); }).result;
}

// The shift by 10 keeps a result apart from the exit codes 0 and 1, with which a child could end
// for some other reason.
int ResultCode(SaveOutcome::Result result) {
    return 10 + static_cast<int>(result);
}

TEST(RealFaultsTest, AFullFilesystemKeepsTheOldFile) {
    if (!test::RunningAsRoot()) GTEST_SKIP() << "mounting a small filesystem needs root";
    TempDir dir;
    const std::string mountPoint = dir.File("small");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=96k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::string path = mountPoint + "/textdb_de.def";
    // The texts take 100 x 300 = 30000 bytes, so file and backup need some 60000 of the 98304
    // available. Grown to 900 bytes each they take 90000, which together with the backup's 30000
    // is too much: the write fails after the backup was made, and the old content still fits when
    // it is copied back.
    const std::string old = TextDbOf(100, 300, 'o');  // about 30 KiB: the file and its backup fit
    test::WriteBytes(path, old);
    const SaveOutcome::Result result = GrowAndSave(path, 900);  // about 90 KiB does not
    // The files vanish with the mount, so they are read first. The checks wait until after the
    // unmount, which therefore happens whatever they find.
    const std::string after = test::ReadBytes(path);
    const bool backupKept = test::Exists(mountPoint + "/textdb_de.qbk");
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    EXPECT_EQ(result, SaveOutcome::Result::NotSaved);
    EXPECT_EQ(after, old);
    EXPECT_TRUE(backupKept);
}

TEST(RealFaultsTest, AWriteLimitKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    const std::string old = TextDbOf(50, 20, 'o');
    test::WriteBytes(path, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit can't be raised again by an ordinary user, so it is set in a child and the parent
    // stays free of it. With SIGXFSZ ignored, a write beyond the limit returns an error that the
    // save can handle instead of ending the process. _exit leaves without running the parent's
    // test teardown a second time.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for each file by itself: the old texts come to 50 x 20 = 1000 bytes, the
        // new ones to 10000.
        const rlimit limit{4096, 4096};  // room for the old file twice over, not for the new one
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(ResultCode(GrowAndSave(path, 200)));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ResultCode(SaveOutcome::Result::NotSaved));
    EXPECT_EQ(test::ReadBytes(path), old);
    EXPECT_EQ(test::ReadBytes(dir.File("textdb_en.qbk")), old);
}

// Each child kills itself with SIGKILL at a later file operation than the one before, so nothing
// in it can tidy up. The parent then looks at what is left on disk. The loop ends with the first
// child that gets through the save.
TEST(RealFaultsTest, AKilledSaveLeavesTheFileOrItsBackupComplete) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    const std::string backup = dir.File("textdb_en.qbk");
    // Reserved bytes the save writes as 0, so that the old and the new file differ.
    std::string old = TextDbOf(40, 30, 'x');
    old[5] = 'R';
    std::string resaved = old;
    resaved[5] = '\0';

    int killedRuns = 0;
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at operation " + std::to_string(killAt));
        test::WriteBytes(path, old);
        // A backup left by the previous round could otherwise pass for one made in this round.
        std::remove(backup.c_str());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int operations = 0;
            // The hook is set in the child only, so the parent's own reads and writes are not
            // counted.
            platform::SetFaultHook([&](platform::FileOp, const std::string&) {
                if (++operations == killAt) ::raise(SIGKILL);
                return platform::Fault::None;
            });
            std::ostringstream out;
            std::ostringstream err;
            ::_exit(cli::RunVorlaStrings({"resave", path}, out, err));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string file = test::ReadBytes(path);
        // A child that exits by itself had fewer than `killAt` operations to do, so this was a
        // complete save: new content and no backup.
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(file, resaved);
            EXPECT_FALSE(test::Exists(backup));
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        ++killedRuns;
        // The file may be complete in its old or its new form. In any other state it is damaged,
        // and then the backup must hold all the old bytes.
        if (file != old && file != resaved) {
            ASSERT_TRUE(test::Exists(backup)) << "neither the file nor a backup is complete";
            EXPECT_EQ(test::ReadBytes(backup), old);
        }
        // Ends the test if the save never gets through.
        ASSERT_LT(killAt, 100);
    }
    // Without this the test would also pass if the hook were never called and the first child
    // simply finished.
    EXPECT_GT(killedRuns, 10);
}

// The file has a symbolic link and a second hard link, and the save goes through the symbolic one.
// Its content has to be replaced in place: putting a new file under the name would replace the
// link or part the two hard links.
TEST(RealFaultsTest, LinksModeAndOwnerSurviveASave) {
    TempDir dir;
    const std::string target = dir.File("real.def");
    const std::string link = dir.File("textdb_de.def");
    const std::string hardLink = dir.File("second_name.def");
    test::WriteBytes(target, TextDbOf(3, 5, 'o'));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(::link(target.c_str(), hardLink.c_str()), 0);
    EntryTable table;
    NullProgress none;
    LoadTextDb(link, static_cast<std::int64_t>(test::ReadBytes(link).size()), table, none);
    for (int row = 1; row < table.RowCount(); ++row) table.SetCell(2, row, std::string(7, 'n'));
    // Made read-only and given away after it was opened.
    ASSERT_EQ(::chmod(target.c_str(), 0440), 0);
    const bool root = test::RunningAsRoot();
    // Only root may give a file away, so the owner is checked only in that case.
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    // The last argument lets the save lift the write protection. Mode 0440 with the owner's write
    // bit 0200 added is the 0640 expected below.
    EXPECT_TRUE(SaveWithBackup(
                    link, [&](const std::string& path) { SaveTextDb(path, table, none); }, false,
                    kSaveLockTimeoutMilliseconds, true)
                    .Saved());

    struct stat linkStatus {};
    ASSERT_EQ(::lstat(link.c_str(), &linkStatus), 0);
    EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // The same inode shows that the file was rewritten and not replaced. The two links counted are
    // real.def and second_name.def; a symbolic link doesn't count.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);  // only the owner's write bit is given back
    if (root) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 4322u);
    }
    const std::string saved = test::ReadBytes(target);
    EXPECT_EQ(saved, TextDbOf(3, 7, 'n'));
    EXPECT_EQ(test::ReadBytes(hardLink), saved);
    // The backup is named after the path given to the save, which is the link and not its target.
    EXPECT_FALSE(test::Exists(dir.File("textdb_de.qbk")));
}

}  // namespace
}  // namespace vorla
