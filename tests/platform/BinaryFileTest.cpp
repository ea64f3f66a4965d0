#include "platform/BinaryFile.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/FaultInjection.h"
#include "platform/IoError.h"
#include "support/TestFiles.h"
#include "support/ScopedFaultHook.h"

namespace vorla::platform {
namespace {

using test::TempDir;

TEST(BinaryFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
    TempDir dir;
#ifdef _WIN32
    // A folder, a device, a file that is not there.
    for (const std::string& path : {dir.Path(), std::string("NUL"), dir.File("missing.def")}) {
#else
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir.Path(), fifo, std::string("/dev/null"), dir.File("missing.def")}) {
#endif
        SCOPED_TRACE(path);
        try {
            BinaryFile::OpenReadWrite(path);
            FAIL() << "opened";
        } catch (const IoError& error) {
            EXPECT_EQ(error.Path(), path);
            EXPECT_FALSE(error.Reason().empty());
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
        }
    }
}

TEST(BinaryFileTest, ReadPastTheEndAndNegativeOffsetsFail) {
    TempDir dir;
    const std::string path = dir.File("four.bin");
    test::WriteBytes(path, "abcd");
    BinaryFile file = BinaryFile::OpenReadWrite(path);
    EXPECT_EQ(file.Size(), 4);
    char buffer[4];
    file.ReadAt(0, buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_THROW(file.ReadAt(2, buffer, 3), IoError);
    EXPECT_THROW(file.ReadAt(-1, buffer, 1), IoError);
    EXPECT_THROW(file.WriteAt(-1, buffer, 1), IoError);
}

TEST(BinaryFileTest, ReadOnlyFileCannotBeOpenedAtAll) {
    if (test::RunningAsRoot()) GTEST_SKIP() << "permission bits don't stop root";
    TempDir dir;
    const std::string path = dir.File("locked.def");
    test::WriteBytes(path, "data");
#ifdef _WIN32
    test::MakeReadOnly(path);
#else
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
#endif
    EXPECT_THROW(BinaryFile::OpenReadWrite(path), IoError);
}

TEST(BinaryFileTest, CreateEmptiesAnExistingFileOrKeepsItWhenAskedToFail) {
    TempDir dir;
    const std::string path = dir.File("x.def");
    test::WriteBytes(path, "old content");
    EXPECT_THROW(BinaryFile::Create(path, true), IoError);
    EXPECT_EQ(test::ReadBytes(path), "old content");
    BinaryFile file = BinaryFile::Create(path);
    file.WriteAt(0, "new", 3);
    file.Close();
    EXPECT_EQ(test::ReadBytes(path), "new");
}

TEST(BinaryFileTest, InjectedShortWriteStoresPartAndFails) {
    TempDir dir;
    const std::string path = dir.File("short.bin");
    BinaryFile file = BinaryFile::Create(path);
    {
        test::ScopedFaultHook shortWrites(
            [](FileOp op, const std::string&) { return op == FileOp::Write ? Fault::ShortWrite : Fault::None; });
        EXPECT_THROW(file.WriteAt(0, "12345678", 8), IoError);
    }
    file.Close();
    EXPECT_EQ(test::ReadBytes(path), "1234");
}

}  // namespace
}  // namespace vorla::platform
