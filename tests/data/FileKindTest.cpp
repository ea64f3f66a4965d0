/*
 * Checks how a file's kind is decided from the values of a few of its bytes. The first test hands
 * the five values straight to DecideFileKind, so the order of its rules shows without a file. The
 * second writes small files into a temporary folder and compares the kind and the size that
 * DetectFileKind reports for them.
 */
#include "data/FileKind.h"

#include <gtest/gtest.h>

#include "platform/IoError.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TempDir;

// The rows fix which rule wins. Without 0x2D in `b0` the answer is Text whatever follows; then a
// nonzero `b164` or `b168` gives CarIndex even where `b200` and `b204` are set too. The values 7
// and 9 show that 1 is not the only one that counts.
TEST(FileKindTest, DecisionRulesInOrder) {
    const struct {
        unsigned char b0, b164, b168, b200, b204;
        FileKind kind;
    } cases[] = {
        {0x2D, 1, 0, 0, 0, FileKind::CarIndex},      {0x2D, 1, 1, 1, 1, FileKind::CarIndex},
        {0x2D, 0, 7, 1, 1, FileKind::CarIndex},      {0x2D, 0, 0, 1, 0, FileKind::CarCyclopedia},
        {0x2D, 0, 0, 0, 9, FileKind::CarCyclopedia}, {0x2D, 0, 0, 0, 0, FileKind::Text},
        {0x2E, 1, 1, 1, 1, FileKind::Text},          {0x00, 0, 0, 0, 0, FileKind::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideFileKind(c.b0, c.b164, c.b168, c.b200, c.b204), c.kind)
            << int(c.b0) << " " << int(c.b164) << " " << int(c.b168) << " " << int(c.b200) << " " << int(c.b204);
    }
    EXPECT_EQ(FileKindName(FileKind::Text), "text");
    EXPECT_EQ(FileKindName(FileKind::CarIndex), "carindex");
    EXPECT_EQ(FileKindName(FileKind::CarCyclopedia), "carcyclopedia");
    EXPECT_EQ(FileKindName(FileKind::None), "");
}

TEST(FileKindTest, ProbesFilesByContentAndNeverReadsPastTheEnd) {
    // 164 bytes end at offset 163, so there is no byte 164 to look at and the file is Text. One
    // byte more puts 0x01 at that offset and makes it a CarIndex.
    std::string hyphen164(164, '\x01');
    hyphen164[0] = '\x2D';
    std::string hyphen165 = hyphen164 + '\x01';
    // 45 is 0x2D, so a text database of this many entries is taken for a car index.
    std::string index45 = test::TextDbBytes(std::vector<test::TextEntry>(45, {-1, "x"}));
    std::string cyclopediaLike164 = test::CarFileBytes(200, 4, {"A"});
    // Offset 164 is judged before offset 200, so this one byte turns the kind from CarCyclopedia
    // into CarIndex.
    cyclopediaLike164[164] = 'Z';

    const struct {
        const char* name;
        std::string bytes;
        FileKind kind;
    } cases[] = {
        {"empty.def", "", FileKind::Text},
        {"short.def", "\x2D\x01", FileKind::Text},
        {"exactly164.def", hyphen164, FileKind::Text},
        {"just165.def", hyphen165, FileKind::CarIndex},
        {"short_index.def", test::CarFileBytes(164, 4, {"A"}), FileKind::CarIndex},
        {"long_index.def", test::CarFileBytes(168, 4, {"A"}), FileKind::CarIndex},
        {"short_cyclopedia.def", test::CarFileBytes(200, 4, {"A"}), FileKind::CarCyclopedia},
        {"long_cyclopedia.def", test::CarFileBytes(204, 4, {"A"}), FileKind::CarCyclopedia},
        {"cyclopedia_with_164.def", cyclopediaLike164, FileKind::CarIndex},
        {"textdb_45_entries.def", index45, FileKind::CarIndex},
        {"carindex.def", test::TextDbBytes({{1, "text"}}), FileKind::Text},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        test::WriteBytes(path, c.bytes);
        const ProbedFile probed = DetectFileKind(path);
        EXPECT_EQ(probed.kind, c.kind);
        EXPECT_EQ(probed.size, static_cast<std::int64_t>(c.bytes.size()));
    }
    // An empty file is Text, but a missing file and a folder must throw.
    EXPECT_THROW(DetectFileKind(dir.File("missing.def")), platform::IoError);
    EXPECT_THROW(DetectFileKind(dir.Path()), platform::IoError);
}

}  // namespace
}  // namespace vorla
