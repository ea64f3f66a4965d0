/*
 * Checks how the text database is read into a table and written back, using real files in a
 * temporary directory. The fixture writes raw bytes, loads them and saves the table over the same
 * path, so a test can compare cells as well as bytes. The byte strings spell out the layout: a
 * count, four reserved bytes, one ID and offset pair per entry, then the texts with a terminator
 * byte after each. The later tests cover damaged input, a size smaller than the file, and IDs the
 * save refuses.
 */
#include "data/TextDb.h"

#include <gtest/gtest.h>

#include "data/EntryTable.h"
#include "data/Errors.h"
#include "support/RecordingProgress.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::Int32LE;
using test::RecordingProgress;
using test::TempDir;
using test::TextDbBytes;


class TextDbTest : public ::testing::Test {
protected:
    // Loads `bytes` from a file; the table and progress stay for inspection.
    void Load(const std::string& bytes) {
        test::WriteBytes(path, bytes);
        // The loader takes the end of the last text from this size, so it has to match `bytes`
        // here.
        LoadTextDb(path, static_cast<std::int64_t>(bytes.size()), table, progress);
    }
    std::string SaveAndRead() {
        NullProgress none;
        SaveTextDb(path, table, none);
        return test::ReadBytes(path);
    }

    TempDir dir;
    std::string path = dir.File("textdb_en.def");
    EntryTable table;
    RecordingProgress progress;
};

TEST_F(TextDbTest, LoadsNumbersIdsAndTextsAndSavesThemBackByteForByte) {
    // The length 9 is given because a string built from the literal alone would stop at the
    // embedded zero and hold just "with".
    const std::string bytes = TextDbBytes({
        {-1, ""},
        {INT32_MIN, std::string("with\0zero", 9)},
        {300, "H\xE4llo <B>bold</B>"},
        {EndMarkerId, "end"},
    });
    Load(bytes);

    // Four entries and the header row; the two fixed columns are the running number and the ID.
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.FixedCols(), 2);
    const std::vector<std::vector<std::string>> expected = {
        {"", "", ""},  // the header row's captions are the view's
        {"1", "-1", ""},
        {"2", "-2147483648", std::string("with\0zero", 9)},
        {"3", "300", "H\xE4llo <B>bold</B>"},
        {"4", "99999999", "end"},
    };
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(table.Cell(column, row), expected[row][column]) << column << "," << row;
        }
    }
    EXPECT_EQ(progress.calls, RecordingProgress::Expected(4, 4));
    EXPECT_EQ(SaveAndRead(), bytes);
}

TEST_F(TextDbTest, SingleEntryIsReadFromByte16WhateverOffsetIsStored) {
    // The count and reserved bytes take 8 bytes and the single pair another 8, so the text starts
    // at 16 although 12345 is stored as its offset.
    Load(Int32LE(1) + Int32LE(0) + Int32LE(7) + Int32LE(12345) + "only" + '\0');
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(1, 1), "7");
    EXPECT_EQ(table.Cell(2, 1), "only");
    EXPECT_EQ(SaveAndRead(), TextDbBytes({{7, "only"}}));
}

TEST_F(TextDbTest, TerminatorsAndReservedBytesAreWrittenAsZero) {
    // Reserved bytes set, a non-zero terminator before text 2, two zero bytes after text 2,
    // and a last byte that is not 0.
    const std::string texts = std::string("one") + 'X' + "two" + '\0' + '\0' + "three" + '!';
    // Three pairs end at 8 + 3 * 8 = 32, where "one" starts. Its terminator makes the next offset
    // 36, and the five bytes of text 2 make the last one 41.
    Load(Int32LE(3) + "RSVD" + Int32LE(1) + Int32LE(32) + Int32LE(2) + Int32LE(36) + Int32LE(3) + Int32LE(41) + texts);
    EXPECT_EQ(table.Cell(2, 1), "one");
    // Bytes 36 to 40 belong to text 2 and just the last of them is the terminator, so the first
    // zero stays part of the text.
    EXPECT_EQ(table.Cell(2, 2), std::string("two\0", 4));
    EXPECT_EQ(table.Cell(2, 3), "three");
    EXPECT_EQ(SaveAndRead(), Int32LE(3) + Int32LE(0) + Int32LE(1) + Int32LE(32) + Int32LE(2) + Int32LE(36) +
                                 Int32LE(3) + Int32LE(41) + std::string("one\0two\0\0three\0", 15));
}

TEST_F(TextDbTest, MalformedFilesFailWithALoadError) {
    const std::string two = TextDbBytes({{1, "ab"}, {2, "cd"}});  // offsets 24 and 27, size 30
    // Replaces one 32-bit field and leaves the size at 30: byte 12 holds the first offset, byte 20
    // the second.
    auto withField = [&](std::size_t at, std::int32_t value) { return two.substr(0, at) + Int32LE(value) + two.substr(at + 4); };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than 4 bytes", "\x01\x00\x00"},
        {"N = 0", Int32LE(0) + Int32LE(0) + "padding bytes"},
        {"N < 0", Int32LE(-3) + Int32LE(0) + "padding bytes"},
        {"index does not fit", Int32LE(2000000000) + std::string(16, 'x')},
        {"offsets do not rise", withField(20, 24)},
        {"offset beyond the end", withField(20, 1000)},
        {"negative offset", withField(12, -8)},
        {"first offset after the second", withField(12, 28)},
        {"last text past the end", withField(20, 30)},
        {"N = 1 without a text byte", Int32LE(1) + Int32LE(0) + Int32LE(5) + Int32LE(16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryTable fresh;
        test::WriteBytes(path, c.bytes);
        NullProgress none;
        try {
            LoadTextDb(path, static_cast<std::int64_t>(c.bytes.size()), fresh, none);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& error) {
            EXPECT_STRNE(error.what(), "");
        }
        // Two entries and the header row make 3. A count of 2000000000 would need 16000000000
        // bytes of pairs, so it has to be turned down before rows are made for it.
        EXPECT_LE(fresh.RowCount(), 3);  // never a table built from a count the file can't hold
    }
}

TEST_F(TextDbTest, LastTextFollowsTheMeasuredSize) {
    const std::string bytes = TextDbBytes({{1, "a"}, {2, "last text"}});
    test::WriteBytes(path, bytes);
    NullProgress none;
    // Five bytes less cut "last text" and its terminator down to "last ", and the final byte then
    // counts as the terminator.
    LoadTextDb(path, static_cast<std::int64_t>(bytes.size()) - 5, table, none);
    EXPECT_EQ(table.Cell(2, 2), "last");
}

TEST_F(TextDbTest, SavePacksTheTableAndRefusesAnIdThatIsNoNumber) {
    Load(TextDbBytes({{10, "long first text"}, {20, "b"}}));
    table.SetCell(2, 1, "");
    // Inserting at the row count appends, so the new entry is row 3. SetCell takes the column
    // first, then the row.
    table.InsertRow(table.RowCount());
    table.SetCell(0, 3, "3");
    table.SetCell(1, 3, "-5");
    table.SetCell(2, 3, "new");
    progress.calls.clear();
    SaveTextDb(path, table, progress);
    EXPECT_EQ(test::ReadBytes(path), TextDbBytes({{10, ""}, {20, "b"}, {-5, "new"}}));
    EXPECT_EQ(progress.calls, RecordingProgress::Expected(3, 3));

    // The two long numbers lie one step outside the signed 32-bit range on either side.
    for (const char* bad : {"", "12a", "2147483648", "-2147483649", " 1", "0x10"}) {
        table.SetCell(1, 2, bad);
        EXPECT_THROW(SaveTextDb(path, table, progress), FormatError) << bad;
    }
    std::int32_t id = 0;
    EXPECT_TRUE(ParseEntryId("+7", id));
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(ParseEntryId("-2147483648", id));
    EXPECT_EQ(id, INT32_MIN);
}

}  // namespace
}  // namespace vorla
