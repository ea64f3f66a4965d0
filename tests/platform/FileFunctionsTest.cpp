/*
 * Runs the platform's file functions on real files and checks both what they return and what they
 * leave on disk. Each test works in a TempDir of its own, so none depends on another's files. The
 * expected failure words and the way to identify a file are chosen per system first, which lets
 * most test bodies stay the same on both. File identity, not content, is what tells a rewritten
 * file from a replaced one and a link from a copy.
 */
#include "platform/FileFunctions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#ifdef _WIN32
#include "platform/WindowsSupport.h"
#else
#include <sys/stat.h>
#endif

#include "platform/BinaryFile.h"
#include "support/TestFiles.h"

namespace vorla::platform {
namespace {

using test::TempDir;

#ifdef _WIN32
// Windows' words for a failure, in the user's language.
const std::string kFileExists = windows::ReasonFor(ERROR_FILE_EXISTS);
const std::string kNoSuchFile = windows::ReasonFor(ERROR_FILE_NOT_FOUND);

unsigned long long FileIdOf(const std::string& path) {
    return IdentityOf(path).value().inode;
}
#else
// Compared for equality, so a system that words or translates these messages differently fails the
// tests.
const std::string kFileExists = "File exists";
const std::string kNoSuchFile = "No such file or directory";

unsigned long long FileIdOf(const std::string& path) {
    struct stat status {};
    // 0 stands for a failed lookup; callers must rule it out before comparing, or two failures
    // would look like one file.
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_ino;
}
#endif

TEST(FileFunctionsTest, CopyReplacesTheTargetInPlaceUnlessAskedToFail) {
    TempDir dir;
    const std::string source = dir.File("a.def");
    const std::string target = dir.File("a.qbk");
    // The length keeps the zero byte: 3 + 1 + 5 = 9. Without it the string would end after "new".
    test::WriteBytes(source, std::string("new\0bytes", 9));
    // 26 bytes against the source's 9, so a copy that failed to truncate would leave a visible
    // tail.
    test::WriteBytes(target, "an older and longer backup");
    const unsigned long long before = FileIdOf(target);
    ASSERT_NE(before, 0u);

    FileFailure failure;
    EXPECT_FALSE(CopyFileA(source, target, true, &failure));
    EXPECT_NE(failure.text.find(target), std::string::npos);
    EXPECT_EQ(failure.systemReason, kFileExists);
    EXPECT_EQ(test::ReadBytes(target), "an older and longer backup");

    EXPECT_TRUE(CopyFileA(source, target, false));
    EXPECT_EQ(test::ReadBytes(target), std::string("new\0bytes", 9));
    // The same id shows that the copy wrote into the existing file instead of putting a new one in
    // its place.
    EXPECT_EQ(FileIdOf(target), before);

    EXPECT_FALSE(CopyFileA(dir.File("missing"), target, false, &failure));
    EXPECT_NE(failure.text.find("missing"), std::string::npos);
    EXPECT_EQ(failure.systemReason, kNoSuchFile);
}

TEST(FileFunctionsTest, NormalAttributesGiveTheOwnerWriteAccessBack) {
    TempDir dir;
    const std::string path = dir.File("ro.def");
    test::WriteBytes(path, "x");
    ASSERT_TRUE(SetFileAttributesA(path, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(test::ModeOf(path) & 0222, 0u);
    ASSERT_TRUE(SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL));
    // Only the owner's bit is required back, while the read-only check above covers all three
    // write bits.
    EXPECT_NE(test::ModeOf(path) & 0200, 0u);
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

TEST(FileFunctionsTest, SameFileSeesThroughLinksButNotCopies) {
    TempDir dir;
    const std::string file = dir.File("file.def");
    test::WriteBytes(file, "content");
    const std::string copy = dir.File("copy.def");
    test::WriteBytes(copy, "content");
    const std::string hard = dir.File("hard.def");
    std::filesystem::create_hard_link(test::FsPath(file), test::FsPath(hard));
    const std::string symbolic = dir.File("symbolic.def");
    bool symbolicLinks = true;
    try {
        std::filesystem::create_symlink(test::FsPath(file), test::FsPath(symbolic));
    } catch (const std::filesystem::filesystem_error&) {
        symbolicLinks = false;  // Windows without the privilege to make them
    }
    struct Case {
        std::string other;
        bool same;
    };
    // The list covers another spelling of the path, both kinds of link, equal bytes in a separate
    // file, a name without a file, and a folder. Each pair is asked in both orders, so a missing
    // file is also tried as the first argument.
    for (const Case& c : {Case{file, true}, Case{dir.Path() + "/./file.def", true}, Case{hard, true},
                          Case{symbolic, true}, Case{copy, false}, Case{dir.File("missing.def"), false},
                          Case{dir.Path(), false}}) {
        if (c.other == symbolic && !symbolicLinks) continue;
        EXPECT_EQ(SameFile(file, c.other), c.same) << c.other;
        EXPECT_EQ(SameFile(c.other, file), c.same) << c.other;
    }
}

TEST(FileFunctionsTest, FileNamePartFollowsTheLastSlash) {
    EXPECT_EQ(FileNamePart("/games/vorla/textdb_de.def"), "textdb_de.def");
    EXPECT_EQ(FileNamePart("textdb_de.def"), "textdb_de.def");
#ifdef _WIN32
    EXPECT_EQ(FileNamePart("C:\\games\\x.def"), "x.def");
    // No slash here: the drive's colon ends the prefix too.
    EXPECT_EQ(FileNamePart("C:x.def"), "x.def");
#else
    // Elsewhere a backslash is an ordinary character of a name.
    EXPECT_EQ(FileNamePart("C:\\games\\x.def"), "C:\\games\\x.def");
#endif
    EXPECT_EQ(FileNamePart("/dir/"), "");
}

TEST(FileFunctionsTest, AScratchFileIsRewrittenByNameReadByTheCLibraryAndGoneWithItsObject) {
    // Declared outside the block so that the name outlives the scratch object and can be checked
    // afterwards.
    std::string path;
    {
        ScratchFile scratch("vorla-test-");
        path = scratch.Path();
        // Created again for every piece a library reads, as PO chunks are: it then holds
        // only the shorter second text.
        for (const std::string text : {"msgid \"a longer first text\"\n", "msgid \"b\"\n"}) {
            BinaryFile file = BinaryFile::Create(scratch.Path());
            file.WriteAt(0, text.data(), text.size());
            file.Close();
            std::FILE* in = std::fopen(scratch.LibraryName().c_str(), "rb");
            ASSERT_NE(in, nullptr) << scratch.LibraryName();
            // 64 exceeds both texts (28 and 10 bytes), so leftovers of the first would show in the
            // second read.
            std::string read(64, '\0');
            read.resize(std::fread(read.data(), 1, read.size(), in));
            std::fclose(in);
            EXPECT_EQ(read, text);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

}  // namespace
}  // namespace vorla::platform
