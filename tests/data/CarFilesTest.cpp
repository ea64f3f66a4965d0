/*
 * Checks that car files load into an EntryTable and that saving puts the names back into the same
 * file. The entry count comes from the file size and the record size, each entry becomes one row,
 * and a save changes the name fields and no other byte. The layout test runs the same steps for
 * the index and cyclopedia functions with two record sizes each. A save needs the record size that
 * the load returned, and the file must still be long enough for its rows.
 */
#include "data/CarFiles.h"

#include <gtest/gtest.h>

#include "data/EntryTable.h"
#include "data/Errors.h"
#include "support/RecordingProgress.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::CarFileBytes;
using test::RecordingProgress;
using test::TempDir;

// Exactly as long as the name field, so the field has no room for a 0 byte to end the name.
const std::string kName32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// The count is size / record size, rounded with halves going to the even neighbour, minus 2. So
// 410 / 164 = 2.5 becomes 2 and gives 0, while 574 / 164 = 3.5 becomes 4 and gives 2. A size too
// small gives a negative count, not an error.
TEST(CarFilesTest, EntryCountRoundsHalvesToEven) {
    const struct {
        std::int64_t size;
        int recordSize;
        std::int64_t count;
    } cases[] = {
        {492, 164, 1}, {410, 164, 0}, {574, 164, 2}, {738, 164, 2}, {700, 200, 2},
        {900, 200, 2}, {1100, 200, 4}, {168 * 10, 168, 8}, {0, 204, -2}, {165, 164, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CarEntryCount(c.size, c.recordSize), c.count) << c.size << "/" << c.recordSize;
}

struct CarLayoutCase {
    const char* name;
    int recordSize;
    // Default arguments are lost through a function pointer, so calls made this way have to pass
    // the FileAccess that direct calls can leave out.
    int (*load)(const std::string&, std::int64_t, EntryTable&, ProgressSink&, platform::FileAccess);
    void (*save)(const std::string&, const EntryTable&, int, ProgressSink&);
};

class CarFilesLayoutTest : public ::testing::TestWithParam<CarLayoutCase> {};

TEST_P(CarFilesLayoutTest, LoadsTheNamesAndSavesOnlyTheNameFields) {
    const CarLayoutCase& layout = GetParam();
    const std::vector<std::string> names = {"Vela GT", "", kName32, std::string("AB\0CD", 5)};
    // Six records give four entries. The 4 bytes of "tail" are too few to change the rounding, and
    // they must survive the save.
    const std::string bytes = CarFileBytes(layout.recordSize, 6, names) + "tail";
    TempDir dir;
    const std::string path = dir.File("cars.def");
    test::WriteBytes(path, bytes);

    EntryTable table;
    RecordingProgress progress;
    EXPECT_EQ(layout.load(path, static_cast<std::int64_t>(bytes.size()), table, progress, platform::FileAccess::ReadWrite),
              layout.recordSize);
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.FixedCols(), 2);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(table.Cell(0, row), std::to_string(row));
        EXPECT_EQ(table.Cell(1, row), "");
        EXPECT_EQ(table.Cell(2, row), names[static_cast<std::size_t>(row - 1)]);
    }
    EXPECT_EQ(progress.calls, RecordingProgress::Expected(3, 4));

    progress.calls.clear();
    layout.save(path, table, layout.recordSize, progress);
    EXPECT_EQ(test::ReadBytes(path), bytes);
    EXPECT_EQ(progress.calls, RecordingProgress::Expected(3, 4));

    // A longer name (only Replace all makes one) is cut to its field; nothing else moves.
    table.SetCell(2, 2, kName32 + "overflow");
    table.SetCell(2, 3, "short");
    NullProgress none;
    layout.save(path, table, layout.recordSize, none);
    std::string expected = bytes;
    // Row n has its name at byte n * recordSize + 96, so with 164-byte records row 2's field
    // starts at 424.
    expected.replace(static_cast<std::size_t>(2 * layout.recordSize + 96), 32, kName32);
    // Row 3 held a full 32-byte name before, so the 5 new bytes need 27 zeros after them or the
    // old name's end would show.
    expected.replace(static_cast<std::size_t>(3 * layout.recordSize + 96), 32, std::string("short") + std::string(27, '\0'));
    EXPECT_EQ(test::ReadBytes(path), expected);
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, CarFilesLayoutTest,
                         ::testing::Values(CarLayoutCase{"index164", 164, LoadCarIndex, SaveCarIndex},
                                           CarLayoutCase{"index168", 168, LoadCarIndex, SaveCarIndex},
                                           CarLayoutCase{"cyclopedia200", 200, LoadCarCyclopedia, SaveCarCyclopedia},
                                           CarLayoutCase{"cyclopedia204", 204, LoadCarCyclopedia, SaveCarCyclopedia}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(CarFilesTest, OneEntryStartsProgressAtZeroAndSmallFilesFail) {
    TempDir dir;
    const std::string path = dir.File("carindex.def");
    const std::string three = CarFileBytes(164, 3, {"Only"});
    test::WriteBytes(path, three);
    EntryTable table;
    RecordingProgress progress;
    LoadCarIndex(path, 492, table, progress);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(progress.calls, RecordingProgress::Expected(0, 1));

    // At most 2.5 records: no entries.
    for (const std::int64_t size : {410, 200, 165}) {
        test::WriteBytes(path, three.substr(0, static_cast<std::size_t>(size)));
        EntryTable fresh;
        NullProgress none;
        // The sizes round to 2, 1 and 1 records, so the counts are 0, -1 and -1. The table is left
        // with the single row it started with.
        EXPECT_THROW(LoadCarIndex(path, size, fresh, none), FormatError) << size;
        EXPECT_EQ(fresh.RowCount(), 1);
    }
}

TEST(CarFilesTest, SaveRefusesToExtendAFileThatShrankSinceLoading) {
    TempDir dir;
    const std::string path = dir.File("carcyclopedia.def");
    const std::string bytes = CarFileBytes(200, 6, {"A", "B", "C", "D"});
    test::WriteBytes(path, bytes);
    EntryTable table;
    NullProgress none;
    const int recordSize = LoadCarCyclopedia(path, static_cast<std::int64_t>(bytes.size()), table, none);
    // Row 3's name field runs from byte 696 to 728, so the cut at 700 falls inside it and writing
    // the whole field would lengthen the file.
    test::WriteBytes(path, bytes.substr(0, 700));
    EXPECT_THROW(SaveCarCyclopedia(path, table, recordSize, none), FormatError);
    EXPECT_EQ(test::ReadBytes(path).size(), 700u);
    EXPECT_THROW(SaveCarIndex(path, table, 0, none), FormatError);
}

}  // namespace
}  // namespace vorla
