// A loaded text database is read from the file's bytes until its cells are written: the
// table must behave exactly as one filled cell by cell.
#include <gtest/gtest.h>
#ifdef _WIN32
#include "platform/WindowsSupport.h"
#else
#include <sys/mman.h>
#endif

#include <functional>

#include "data/EntryTable.h"
#include "data/Errors.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TempDir;

// More entries than one block of cells, so that changes meet blocks made and not made.
constexpr int kEntries = 9000;

// IDs rise by 3 from -9997 to 17000, so they are distinct and include negative ones. An entry
// divisible by both 7 and 5, such as 35, has the tail as its whole text.
std::vector<test::TextEntry> Entries() {
    std::vector<test::TextEntry> entries;
    for (int entry = 1; entry <= kEntries; ++entry) {
        // Short texts kept inline, long ones, empty ones and a 0 byte inside.
        std::string text = entry % 7 == 0 ? "" : "text " + std::to_string(entry * 7919);
        // The explicit 25 takes in the 0 byte and the ! after it; without a length the tail would
        // end at the 0 byte.
        if (entry % 5 == 0) text += std::string(" and a much longer tail\0!", 25);
        entries.push_back({entry * 3 - 10000, text});
    }
    return entries;
}

// Builds the table that the loaded one is measured against. The layout comes first because it
// creates the rows that SetCell then fills, with row 0 left as the header.
void FillCellByCell(EntryTable& table, const std::vector<test::TextEntry>& entries) {
    LayOutEntryTable(table, static_cast<int>(entries.size()));
    for (int row = 1; row <= static_cast<int>(entries.size()); ++row) {
        table.SetCell(kNumberColumn, row, std::to_string(row));
        table.SetCell(kIdColumn, row, std::to_string(entries[static_cast<std::size_t>(row - 1)].id));
        table.SetCell(kTextColumn, row, entries[static_cast<std::size_t>(row - 1)].text);
    }
}

void ExpectSameCells(const EntryTable& loaded, const EntryTable& filled) {
    ASSERT_EQ(loaded.RowCount(), filled.RowCount());
    ASSERT_EQ(loaded.ColCount(), filled.ColCount());
    for (int column = 0; column < filled.ColCount(); ++column) {
        std::vector<std::string_view> views(static_cast<std::size_t>(filled.RowCount()));
        // Cells can be read singly or as a run of views, and both ways have to agree with the
        // filled table. This call covers a whole column from the header row down.
        loaded.CellViews(column, 0, filled.RowCount(), views.data());
        for (int row = 0; row < filled.RowCount(); ++row) {
            ASSERT_EQ(loaded.Cell(column, row), filled.Cell(column, row)) << column << "," << row;
            ASSERT_EQ(views[static_cast<std::size_t>(row)], filled.Cell(column, row)) << column << "," << row;
        }
    }
}

// A refused save becomes its message, so that two outcomes can be compared as strings whether they
// succeeded or not. The two tables are saved under different names, so equal results also require
// a message that doesn't contain the path. Exceptions other than FormatError pass through.
std::string SavedBytesOrError(const std::string& path, const EntryTable& table) {
    NullProgress none;
    try {
        SaveTextDb(path, table, none);
        return test::ReadBytes(path);
    } catch (const FormatError& error) {
        return error.what();
    }
}

TEST(EntryImageTest, ALoadedTableChangesAsOneFilledCellByCell) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    const std::string bytes = test::TextDbBytes(Entries());
    test::WriteBytes(path, bytes);
    const struct {
        const char* name;
        std::function<void(EntryTable&)> change;
    } changes[] = {
        {"nothing", [](EntryTable&) {}},
        {"texts written in two blocks",
         [](EntryTable& t) {
             t.SetCell(kTextColumn, 5, "changed");
             t.SetCell(kTextColumn, 4100, std::string(40, 'x'));
         }},
        {"an ID and a number written", [](EntryTable& t) {
             t.SetCell(kIdColumn, 8000, "77");
             t.SetCell(kNumberColumn, 1, "one");
         }},
        {"a row inserted",
         [](EntryTable& t) {
             std::vector<CellText> cells;
             // CellText objects are constructed in place here, as a braced list of them would have
             // to copy its elements.
             for (const char* text : {"n", "5", "new"}) cells.emplace_back(text);
             t.InsertRow(4096, std::move(cells));
         }},
        {"rows removed and moved",
         [](EntryTable& t) {
             t.TakeRow(1);
             // The argument is evaluated before the insertion, so the row is already out when
             // position 8995 is counted. After the first TakeRow, row 2 is what was entry 3.
             t.InsertRow(kEntries - 5, t.TakeRow(2));
         }},
        {"rows dropped and added back empty",
         [](EntryTable& t) {
             // Rows 0 to 3999 stay. The 1000 rows added next must read as empty, although the
             // file's bytes still hold texts for those positions.
             t.SetRowCount(4000);
             t.SetRowCount(5000);
         }},
        {"the text column dropped and added back empty",
         [](EntryTable& t) {
             // The same rule for a column: once dropped, its texts must not come back from the
             // file's bytes when the column is added again.
             t.SetColCount(2);
             t.SetColCount(3);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        EntryTable loaded;
        NullProgress progress;
        LoadTextDb(path, static_cast<std::int64_t>(bytes.size()), loaded, progress);
        EntryTable filled;
        FillCellByCell(filled, Entries());
        c.change(loaded);
        c.change(filled);
        ExpectSameCells(loaded, filled);

        // Written back, both give the same bytes, or the same error (rows added back empty
        // have no ID).
        EXPECT_EQ(SavedBytesOrError(dir.File("loaded.def"), loaded), SavedBytesOrError(dir.File("filled.def"), filled));

        // Exchanged for another version and back (a reset and its undo).
        EntryTable other;
        // The swap has to carry the link to the file's bytes along with the written cells, or the
        // second swap would bring back a table that reads differently.
        loaded.SwapEntries(other);
        EXPECT_EQ(loaded.RowCount(), 1);
        loaded.SwapEntries(other);
        ExpectSameCells(loaded, filled);
    }
}

// Texts as long as the format allows, without the memory: views into address space that is
// reserved but never touched.
class HugeTexts final : public EntryImage {
public:
    // The bytes are borrowed, so the mapping has to outlive the image and the views taken from it.
    explicit HugeTexts(const char* bytes) : bytes_(bytes) {}
    // Only texts exist as bytes to point at; for the other columns false sends the caller to
    // DecodeCell or NumberCell. Entries count from 1, and the first has the huge text while later
    // ones have a single byte.
    bool ViewCell(int column, int entry, std::string_view& view) const override {
        if (column != kTextColumn) return false;
        view = {bytes_, entry == 1 ? kFirstSize : std::size_t{1}};
        return true;
    }
    CellText DecodeCell(int column, int entry) const override {
        // A text is borrowed rather than copied, as a copy of the first one would take almost 2
        // GiB. The number columns are made from the entry number.
        std::string_view view;
        return ViewCell(column, entry, view) ? CellText::Borrow(view) : CellText(std::to_string(entry));
    }
    bool NumberCell(int column, int entry, std::int64_t& number) const override {
        number = entry;
        return column != kTextColumn;
    }
    // The second text starts at 8 + 16 + kFirstSize + 1, one past the largest offset.
    static constexpr std::size_t kFirstSize = 2147483647 - 8 - 16;

private:
    const char* bytes_;
};

TEST(EntryImageTest, TextsBeyondTheOffsetsReachAreRefusedBeforeTheFileIsTouched) {
#ifdef _WIN32
    // Zero pages, made only where read.
    void* reserved = ::VirtualAlloc(nullptr, HugeTexts::kFirstSize, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
    ASSERT_NE(reserved, nullptr);
#else
    // MAP_NORESERVE asks for address space without swap set aside for it, so the nearly 2 GiB cost
    // next to nothing as long as no page is touched.
    void* reserved = ::mmap(nullptr, HugeTexts::kFirstSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
#endif
    {
        // The table lives in an inner block so that it and its image are gone before the address
        // space is released.
        EntryTable table;
        LayOutEntryTable(table, 2);
        table.SetImage(std::make_unique<HugeTexts>(static_cast<const char*>(reserved)), 2);
        EXPECT_THROW(CheckTextDbFits(table), FormatError);

        TempDir dir;
        const std::string path = dir.File("textdb_en.def");
        const std::string before = test::TextDbBytes({{1, "kept"}});
        test::WriteBytes(path, before);
        NullProgress none;
        try {
            SaveTextDb(path, table, none);
            // Not a fatal failure, so the file is still compared below even if the save went
            // through.
            ADD_FAILURE() << "saved";
        } catch (const FormatError& error) {
            EXPECT_NE(std::string(error.what()).find("2 GiB"), std::string::npos) << error.what();
        }
        EXPECT_EQ(test::ReadBytes(path), before);

        // One byte less and it fits.
        table.SetCell(kTextColumn, 1, "short");
        EXPECT_NO_THROW(CheckTextDbFits(table));
    }
#ifdef _WIN32
    ::VirtualFree(reserved, 0, MEM_RELEASE);
#else
    ::munmap(reserved, HugeTexts::kFirstSize);
#endif
}

}  // namespace
}  // namespace vorla
