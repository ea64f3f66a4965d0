#include "platform/FileFunctions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TestFiles.h"

namespace vorla::platform {
namespace {

using test::TempDir;

TEST(FileFunctionsTest, CopyReplacesTheTargetInPlaceUnlessAskedToFail) {
    TempDir dir;
    const std::string source = dir.File("a.def");
    const std::string target = dir.File("a.qbk");
    test::WriteBytes(source, std::string("new\0bytes", 9));
    test::WriteBytes(target, "an older and longer backup");
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    FileFailure failure;
    EXPECT_FALSE(CopyFileA(source, target, true, &failure));
    EXPECT_NE(failure.text.find(target), std::string::npos);
    EXPECT_EQ(failure.systemReason, "File exists");
    EXPECT_EQ(test::ReadBytes(target), "an older and longer backup");

    EXPECT_TRUE(CopyFileA(source, target, false));
    EXPECT_EQ(test::ReadBytes(target), std::string("new\0bytes", 9));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    EXPECT_FALSE(CopyFileA(dir.File("missing"), target, false, &failure));
    EXPECT_NE(failure.text.find("missing"), std::string::npos);
    EXPECT_EQ(failure.systemReason, "No such file or directory");
}

TEST(FileFunctionsTest, NormalAttributesGiveTheOwnerWriteAccessBack) {
    TempDir dir;
    const std::string path = dir.File("ro.def");
    test::WriteBytes(path, "x");
    ASSERT_TRUE(SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(test::ModeOf(path) & 0222, 0u);
    ASSERT_TRUE(SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL));
    EXPECT_NE(test::ModeOf(path) & S_IWUSR, 0u);
    EXPECT_FALSE(SetFileAttributesA(dir.File("missing"), FILE_ATTRIBUTE_NORMAL));
}

TEST(FileFunctionsTest, DeleteReportsItsResult) {
    TempDir dir;
    const std::string path = dir.File("gone.qbk");
    test::WriteBytes(path, "x");
    EXPECT_TRUE(DeleteFileA(path));
    EXPECT_FALSE(test::Exists(path));
    FileFailure failure;
    EXPECT_FALSE(DeleteFileA(path, &failure));
    EXPECT_FALSE(failure.text.empty());
    EXPECT_FALSE(failure.systemReason.empty());
}

TEST(FileFunctionsTest, FileNamePartFollowsTheLastSlash) {
    EXPECT_EQ(FileNamePart("/games/vorla/textdb_de.def"), "textdb_de.def");
    EXPECT_EQ(FileNamePart("textdb_de.def"), "textdb_de.def");
    EXPECT_EQ(FileNamePart("C:\\games\\x.def"), "C:\\games\\x.def");
    EXPECT_EQ(FileNamePart("/dir/"), "");
}

}  // namespace
}  // namespace vorla::platform
