#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"
#include "document/Document.h"
#include "document/Translation.h"
#include "support/TestFiles.h"
#include "support/WriteProtectedCopy.h"

namespace vorla {
namespace {

using test::TextDbBytes;

// The text is the same in each row, so pairing can go by ID or row number alone. Row 0 holds no
// entry, hence the + 1, and the table is laid out to its size before cells are set.
EntryTable TableWithIds(const std::vector<int>& ids) {
    EntryTable table;
    LayOutEntryTable(table, static_cast<int>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        table.SetCell(kIdColumn, static_cast<int>(i) + 1, std::to_string(ids[i]));
        table.SetCell(kTextColumn, static_cast<int>(i) + 1, "text");
    }
    return table;
}

// A partner of 0 means the reference has none. With repeated IDs, document {5, 7, 5, 5} against
// {5, 5, 7} gives {1, 3, 2, 0}: the second 5 takes the second 5, and the third finds no more. The
// car case has equal IDs throughout, so there only the row number can tell entries apart.
TEST(PairEntriesTest, ByIdAndRepetitionOrByNumber) {
    const struct {
        const char* name;
        FileKind kind;
        std::vector<int> document;
        std::vector<int> reference;
        std::vector<int> partners;  // of document rows 1, 2, ...
    } cases[] = {
        {"same IDs in the same order", FileKind::Text, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"an entry the reference lacks", FileKind::Text, {1, 2, 4}, {1, 2, 3}, {1, 2, 0}},
        {"another order", FileKind::Text, {3, 1, 2}, {1, 2, 3}, {3, 1, 2}},
        {"repeated IDs pair by repetition", FileKind::Text, {5, 7, 5, 5}, {5, 5, 7}, {1, 3, 2, 0}},
        {"a longer reference", FileKind::Text, {2, 1}, {1, 2, 3, 4}, {2, 1}},
        {"a longer document in the same order", FileKind::Text, {1, 2, 3}, {1, 2}, {1, 2, 0}},
        {"car files by entry number", FileKind::CarIndex, {0, 0, 0}, {0, 0}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> partner = PairEntries(TableWithIds(c.document), TableWithIds(c.reference), c.kind);
        // The result is indexed by row, so its element 0 belongs to no entry and is left out.
        EXPECT_EQ(std::vector<int>(partner.begin() + 1, partner.end()), c.partners);
    }
}

// Blanks count at the ends of a text and by number, so two against one differ, while the one put
// into "100 %%" does not. A written backslash and n is a line break of another kind than a real
// one. Width and precision are free: "%.2f" may become "%5.1f".
TEST(CheckTranslationTest, WarnsOfWhatMustNotDiffer) {
    const struct {
        const char* reference;
        const char* text;
        unsigned warnings;
    } cases[] = {
        {"Hello %s", "Hallo %s", kNoWarning},
        {"%d cars", "Autos", kPlaceholdersDiffer},
        {"%d of %s", "%s von %d", kPlaceholdersDiffer},  // printf takes them in order
        {"%1$s has %2$d", "%2$d hat %1$s", kNoWarning},   // positions may move
        {"%.2f km at %5d", "%5.1f km bei %d", kNoWarning},  // the same kinds
        {"100%%", "100 %%", kNoWarning},
        {"100%%", "100%", kPlaceholdersDiffer},
        {"%i %u %x %X %c", "%i %u %x %X", kPlaceholdersDiffer},
        {"<B>Hi</B>", "<B>Hallo</B>", kNoWarning},
        {"<B>Hi</B>", "<B>Hallo", kTagsDiffer},
        {"<I>a</I>", "<B>a</B>", kTagsDiffer},
        {"a < b", "a > b", kNoWarning},
        {" x", "y", kBlanksDiffer},
        {"x  ", "y ", kBlanksDiffer},
        {"a\nb", "a b", kLineBreaksDiffer},
        {"a\\nb", "a\\nb c", kNoWarning},
        {"a\\nb", "a\nb", kLineBreaksDiffer},
        {"%s<B>\n", " <B>", kPlaceholdersDiffer | kBlanksDiffer | kLineBreaksDiffer},
    };
    for (const auto& c : cases) {
        // The whole set of bits is compared, so a warning too many fails as well as one missing.
        // The last case loses %s and the line break and gains a leading blank, but keeps its tag:
        // three bits.
        EXPECT_EQ(CheckTranslation(c.reference, c.text), c.warnings) << c.reference << " / " << c.text;
    }
}

// One sign that begins no conversion is enough for Other, whatever the rest are; "%%" counts as a
// valid use.
TEST(CheckTranslationTest, APercentSignIsAPlaceholderOrNot) {
    const struct {
        const char* text;
        PercentSigns signs;
    } cases[] = {
        {"no sign", PercentSigns::None},
        {"Lap %d of %d", PercentSigns::Placeholders},
        {"%1$s has %2$.2f%%", PercentSigns::Placeholders},
        {"100%%", PercentSigns::Placeholders},
        {"Done: 100%", PercentSigns::Other},
        {"%d of 100%", PercentSigns::Other},  // one sign begins no conversion
        {"50%!", PercentSigns::Other},
        {"%y", PercentSigns::Other},
        {"100% done", PercentSigns::Placeholders},  // "% d": a blank flag, as printf reads it
    };
    for (const auto& c : cases) EXPECT_EQ(PercentSignsOf(c.text), c.signs) << c.text;
}

// Write returns the path, so a file can be made right where it is opened. Each test gets a fixture
// of its own, and so a fresh document and English file.
class ReferenceTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<test::TextEntry>& entries) {
        const std::string path = dir.File(name);
        test::WriteBytes(path, TextDbBytes(entries));
        return path;
    }
    std::vector<EntryStatus> Statuses() const {
        std::vector<EntryStatus> statuses;
        // RowCount includes row 0, so the last entry is at RowCount() - 1.
        for (int row = 1; row < document.Table().RowCount(); ++row) statuses.push_back(document.Translation().Status(row));
        return statuses;
    }

    test::TempDir dir;
    NullProgress progress;
    Document document;
    // This initialiser calls Write, which uses dir, so it has to stay below dir in the class.
    const std::string english =
        Write("textdb_en.def", {{1, "Start"}, {2, "%d cars"}, {3, "Exit"}, {4, " Back"}, {EndMarkerId, "END"}});
};

TEST_F(ReferenceTest, StatusesAndCountsFollowEveryChange) {
    const std::string polish =
        Write("textdb_pl.def", {{1, "Start"}, {2, "Auta"}, {3, "Wyjscie"}, {9, "Nowy"}, {4, ""}, {EndMarkerId, "END"}});
    ASSERT_TRUE(document.Open(polish, progress).loaded);
    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    using S = EntryStatus;
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Untranslated, S::Warning, S::Translated, S::NotInReference,
                                          S::Untranslated, S::EndMarker}));
    EXPECT_EQ(document.Translation().Warnings(2), kPlaceholdersDiffer);
    EXPECT_EQ(document.ReferenceText(2), "%d cars");
    EXPECT_EQ(document.ReferenceText(4), "");
    const StatusCounts counts = document.Translation().Counts();
    EXPECT_EQ(counts.entries, 5);  // the end marker is no entry to translate
    EXPECT_EQ(counts.untranslated, 2);
    EXPECT_EQ(counts.warnings, 1);
    EXPECT_EQ(counts.notInReference, 1);

    document.ApplyText(2, "%d aut");
    EXPECT_EQ(document.Translation().Status(2), S::Translated);
    EXPECT_EQ(document.Translation().Counts().warnings, 0);
    document.DeleteEntry(4);  // the rows below pair anew
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Untranslated, S::Translated, S::Translated, S::Untranslated,
                                          S::EndMarker}));
    document.Undo();
    document.Undo();
    EXPECT_EQ(document.Translation().Status(2), S::Warning);
    EXPECT_EQ(document.Translation().Counts().notInReference, 1);

    // Next untranslated goes on after the current row and wraps at the end.
    EXPECT_EQ(document.NextUntranslated(1), 5);
    EXPECT_EQ(document.NextUntranslated(5), 1);  // never the end marker
    EXPECT_EQ(document.NextUntranslated(6), 1);

    // The reference stays across Save and Reset, and is never written.
    const std::string referenceBytes = test::ReadBytes(english);
    ASSERT_TRUE(document.Save(progress).Saved());
    ASSERT_TRUE(document.Reset(progress).loaded);
    ASSERT_NE(document.Reference(), nullptr);
    EXPECT_EQ(document.Translation().Counts().entries, 5);
    EXPECT_EQ(test::ReadBytes(english), referenceBytes);

    document.CloseReference();
    EXPECT_EQ(document.Reference(), nullptr);
    EXPECT_TRUE(document.Translation().Empty());
    EXPECT_EQ(document.NextUntranslated(1), 0);
}

TEST_F(ReferenceTest, OnlyAFileOfTheSameKindIsAReferenceAndAWriteProtectedOneIsFine) {
    const std::string car = dir.File("carindex.def");
    test::WriteBytes(car, test::CarFileBytes(164, 4, {"A", "B"}));
    ASSERT_TRUE(document.Open(Write("textdb_pl.def", {{1, "Start"}}), progress).loaded);

    // The outcome tells the kind that was found, and a file that cannot be loaded gives another
    // result than one of the wrong kind.
    const ReferenceOutcome other = document.OpenReference(car, progress);
    EXPECT_EQ(other.result, ReferenceOutcome::Result::OtherKind);
    EXPECT_EQ(other.kind, FileKind::CarIndex);
    EXPECT_EQ(document.Reference(), nullptr);
    EXPECT_EQ(document.OpenReference(dir.File("missing.def"), progress).result, ReferenceOutcome::Result::NotLoaded);

    {
        // The inner block ends the protected copy's life before the steps below. GTEST_SKIP
        // returns from the whole test, so those steps run only where a file can be protected.
        const test::WriteProtectedCopy protectedCopy(dir, english);
        if (!protectedCopy.Protected()) GTEST_SKIP() << "no way to protect a file from writing here";
        EXPECT_EQ(document.OpenReference(protectedCopy.Path(), progress).result, ReferenceOutcome::Result::Opened);
    }
    // Replaces the protected copy as reference, so that the path compared below is the English
    // file's.
    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    // A failed attempt keeps the reference that was open.
    EXPECT_EQ(document.OpenReference(car, progress).result, ReferenceOutcome::Result::OtherKind);
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(document.Reference(), nullptr);
    EXPECT_EQ(document.Reference()->path, english);

    // Another document of the same kind keeps it; one of another kind closes it.
    ASSERT_TRUE(document.Open(Write("textdb_cs.def", {{3, "Konec"}}), progress).loaded);
    // The kept reference is paired anew with the new document: its only row has ID 3, which is row
    // 3 in the reference.
    EXPECT_NE(document.Reference(), nullptr);
    EXPECT_EQ(document.ReferenceText(1), "Exit");
    ASSERT_TRUE(document.Open(car, progress).loaded);
    EXPECT_EQ(document.Reference(), nullptr);
}

}  // namespace
}  // namespace vorla
