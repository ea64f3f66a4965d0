/*
 * Checks the search for table rows whose text, reference text or ID holds a typed piece, ignoring
 * case. A small fixture with hand-picked entries has its expected rows written out, while the
 * block and finder tests draw random texts and compare with a plain, slow search worked out beside
 * them. MatchingRows takes no earlier result, so it is also the yardstick for RowSearch, one
 * object asked for many pieces in turn. The document is opened first and then its reference, as
 * the search reads both through the document.
 */
#include "document/RowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "document/Document.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TextDbBytes;

// Upper case as windows-1252 folds it: ASCII letters and the accented ones from E0 on (but
// F7, the division sign); DF (sharp s) has no single-byte upper case.
ByteCaseMap Cp1252UpperCase() {
    // Zeroed first, then filled for all 256 values, so bytes without a case map to themselves. For
    // example E4 becomes C4, while C4 and DF stay as they are.
    ByteCaseMap upper{};
    for (int byte = 0; byte < 256; ++byte) {
        int folded = byte;
        if (byte >= 'a' && byte <= 'z') folded = byte - 0x20;
        if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) folded = byte - 0x20;
        upper[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(folded);
    }
    return upper;
}

// Six entries, five of them with a reference partner of the same ID. Row 6 (ID 4000) has none, so
// the searches also meet a row without reference text.
class RowSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(path, TextDbBytes({{1001, "Neues Spiel"},
                                            {1002, "Spiel laden"},
                                            {2010, "M\xC4NNER"},    // MÄNNER
                                            {2011, "Stra\xDF" "e"},  // Straße
                                            {3000, "Beenden"},
                                            {4000, "Nur hier"}}));
        test::WriteBytes(referencePath, TextDbBytes({{1001, "New game"},
                                                     {1002, "Load game"},
                                                     {2010, "men"},
                                                     {2011, "street"},
                                                     {3000, "Quit GAME"}}));
        // A fatal failure in SetUp keeps the test body from running, so no test searches a
        // half-opened document.
        ASSERT_TRUE(document.Open(path, progress).loaded);
        ASSERT_EQ(document.OpenReference(referencePath, progress).result, ReferenceOutcome::Result::Opened);
    }
    // The first pair is the piece and case map for the document, the second for the reference. An
    // empty optional stands for a piece that side's code page cannot hold. The query keeps
    // pointers to the fixture's map and must not outlive it.
    RowQuery Query(std::optional<std::string> piece) const {
        return RowQuery{piece, &upper, piece, &upper};
    }

    // Members are initialised in the order they are declared, so the directory has to stand above
    // the two paths made from it.
    test::TempDir dir;
    std::string path = dir.File("textdb_de.def");
    std::string referencePath = dir.File("textdb_en.def");
    NullProgress progress;
    Document document;
    ByteCaseMap upper = Cp1252UpperCase();
};

TEST_F(RowSearchTest, TextReferenceTextOrIdIgnoringCaseInTheCodePage) {
    // Rows count from 1. "en" shows how the sources join: rows 2 and 5 have it in their own text,
    // row 3 only in the reference's "men". "10 " finds nothing although ID 1001 holds "10",
    // because the blank makes it more than digits.
    const struct {
        const char* name;
        RowQuery query;
        std::vector<int> rows;
    } cases[] = {
        {"the text", Query("spiel"), {1, 2}},
        {"the reference's text", Query("GAME"), {1, 2, 5}},
        {"either", Query("en"), {2, 3, 5}},
        {"an umlaut in either case", Query("m\xE4nn"), {3}},
        {"no upper case for sharp s", Query("STRASSE"), {}},
        {"part of an ID", Query("01"), {1, 3, 4}},
        {"a whole ID", Query("2011"), {4}},
        {"only digits look at IDs", Query("10 "), {}},
        {"what the document's code page cannot hold looks at the reference only",
         RowQuery{std::nullopt, &upper, std::string("street"), &upper}, {4}},
        {"what neither can hold matches nothing", RowQuery{std::nullopt, &upper, std::nullopt, &upper}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchingRows(document, c.query), c.rows);
        // Among candidates, only those are looked at.
        const std::vector<int> odd = {1, 3, 5};
        // The expected rows are cut down to the odd ones, so "en" with {2, 3, 5} must give {3, 5}
        // here.
        std::vector<int> expected;
        for (const int row : c.rows) {
            if (row % 2 == 1) expected.push_back(row);
        }
        EXPECT_EQ(MatchingRows(document, c.query, &odd), expected);
    }
    // "GAME" occurs in the reference's texts alone, so closing the reference must leave no row.
    document.CloseReference();
    EXPECT_EQ(MatchingRows(document, Query("GAME")), std::vector<int>{});
}

TEST_F(RowSearchTest, TypingAndTakingKeysBackGiveWhatAWholeSearchGives) {
    // One object lives through the whole list, so anything it keeps from one piece must not show
    // in the answer to the next.
    RowSearch search;
    // The pieces grow, shrink and jump to unrelated ones. "010" leaves only row 3 (ID 2010), and
    // going back to "01" must bring rows 1 and 4 in again.
    for (const char* piece : {"e", "en", "end", "en", "e", "l", "la", "lad", "01", "010", "01", "g", "ga"}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(search.Find(document, Query(piece)), MatchingRows(document, Query(piece)));
    }
    // A change of the document is found by the next search, also of a piece known already.
    EXPECT_EQ(search.Find(document, Query("zz")), std::vector<int>{});
    // The same piece is asked before and after this change, so an answer kept from before it would
    // still be empty.
    document.ApplyText(6, "Nur zz hier");
    EXPECT_EQ(search.Find(document, Query("zz")), std::vector<int>{6});
    EXPECT_EQ(search.Find(document, Query("z")), std::vector<int>{6});
}

TEST(RowSearchBlocksTest, ManyBlocksGiveWhatEachRowOnItsOwnGives) {
    // Three blocks of the table and a part, some texts changed (no longer one after the
    // other in the file's bytes), a reference in the same order and one in another.
    const ByteCaseMap upper = Cp1252UpperCase();
    // A fixed seed gives the same texts on each run with a given standard library, so a failure
    // can be repeated.
    std::mt19937 random(7);
    // The standard does not allow char as the type of this distribution, so letters are drawn as
    // int and cast afterwards. Lengths start at 0, so empty texts occur too.
    std::uniform_int_distribution<int> letter('a', 'h');
    std::uniform_int_distribution<int> length(0, 40);
    auto text = [&] {
        std::string made(static_cast<std::size_t>(length(random)), ' ');
        for (char& byte : made) byte = static_cast<char>(letter(random));
        return made;
    };
    std::vector<test::TextEntry> entries;
    std::vector<test::TextEntry> reference;
    // IDs run from 1 without gaps, so each entry's ID equals its row: 12388 entries in all.
    for (int id = 1; id <= 3 * 4096 + 100; ++id) {
        entries.push_back({id, text()});
        reference.push_back({id, text()});
    }
    test::TempDir dir;
    test::WriteBytes(dir.File("pl.def"), TextDbBytes(entries));
    // The IDs stay with their texts and only the order changes, so a row's partner is mostly at
    // another row number.
    std::vector<test::TextEntry> shuffled = reference;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    test::WriteBytes(dir.File("en.def"), TextDbBytes(reference));
    test::WriteBytes(dir.File("en-shuffled.def"), TextDbBytes(shuffled));
    NullProgress progress;
    Document document;
    ASSERT_TRUE(document.Open(dir.File("pl.def"), progress).loaded);
    // Changes 13 rows, from 1 to 11725 in steps of 977, so that each of the three full blocks has
    // some.
    for (int row = 1; row < 3 * 4096; row += 977) document.ApplyText(row, text());
    for (const char* referenceFile : {"en.def", "en-shuffled.def"}) {
        SCOPED_TRACE(referenceFile);
        ASSERT_EQ(document.OpenReference(dir.File(referenceFile), progress).result, ReferenceOutcome::Result::Opened);
        // Texts hold only the letters a to h, so the digit pieces can match by ID alone: "4095"
        // gives a single row, "12" many.
        for (const std::string piece : {"abc", "h", "gg", "4095", "12"}) {
            SCOPED_TRACE(piece);
            const RowQuery query{piece, &upper, piece, &upper};
            std::vector<int> expected;
            for (int row = 1; row < document.Table().RowCount(); ++row) {
                // A plain find without folding is enough, as texts and pieces have no upper case.
                const bool inText = document.Table().Cell(2, row).find(piece) != std::string_view::npos;
                const bool inReference = document.ReferenceText(row).find(piece) != std::string_view::npos;
                const bool inId = document.Table().Cell(1, row).find(piece) != std::string_view::npos;
                if (inText || inReference || inId) expected.push_back(row);
            }
            EXPECT_EQ(MatchingRows(document, query), expected);
            // Among many candidates and among few.
            std::vector<int> even;
            std::vector<int> sparse;
            // About half the rows are candidates here, 6194 of them, against 42 in the sparse
            // list.
            for (int row = 2; row < document.Table().RowCount(); row += 2) even.push_back(row);
            for (int row = 3; row < document.Table().RowCount(); row += 301) sparse.push_back(row);
            for (const std::vector<int>* candidates : {&even, &sparse}) {
                std::vector<int> among;
                // Needs both lists in ascending order, which they are, as each was filled by
                // counting rows upwards.
                std::set_intersection(expected.begin(), expected.end(), candidates->begin(), candidates->end(),
                                      std::back_inserter(among));
                EXPECT_EQ(MatchingRows(document, query, candidates), among);
            }
        }
    }
}

// Every start from `from` on, compared byte by byte: what the finder must give.
std::size_t FindByteByByte(std::string_view text, std::string_view pattern, const ByteCaseMap& fold, std::size_t from) {
    // The sum stands on the left because text.size() - pattern.size() would wrap around for a text
    // shorter than the pattern. A start beyond the end gives npos at once.
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < pattern.size() && same; ++i) {
            // Without the cast a byte such as E4 could be a negative char and index outside the
            // map.
            same = fold[static_cast<unsigned char>(text[at + i])] == fold[static_cast<unsigned char>(pattern[i])];
        }
        if (same) return at;
    }
    return std::string_view::npos;
}

TEST(FoldedFinderTest, FindsWhatAByteByByteSearchFindsAtEveryPlace) {
    const ByteCaseMap upper = Cp1252UpperCase();
    // Three byte values fold to 'I' here, as in a Turkish code page: no skipping for it.
    ByteCaseMap turkish = upper;
    // With the plain map FD folds to DD; here it joins 'i' and 'I'.
    turkish[0xFD] = 'I';
    std::mt19937 random(20261217);
    // Few letters, so that pieces come often, at every place of the 16-byte steps.
    const std::string letters = "abAB i\xFDI\xE4\xC4\n";
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 70);
    // The literal with E4 is split because an 'a' right after it would be read as another hex
    // digit. "xyz" uses letters the texts never hold, so it must always be missed.
    const std::vector<std::string> patterns = {"a", "B", "ab", "Ab", "ba ", "\xE4" "a", "i", "Ii", "abba", "xyz", " \n"};
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text(length(random), ' ');
        for (char& byte : text) byte = letters[letter(random)];
        for (const std::string& pattern : patterns) {
            // Both list elements need one type for deduction, and turkish is not const, hence the
            // cast.
            for (const ByteCaseMap* fold : {&upper, static_cast<const ByteCaseMap*>(&turkish)}) {
                const FoldedFinder finder(pattern, *fold);
                // 5 starts inside the first 16 bytes and 17 past them; for short texts both can
                // lie beyond the end.
                for (std::size_t from : {std::size_t{0}, std::size_t{5}, std::size_t{17}}) {
                    const std::size_t expected = FindByteByByte(text, pattern, *fold, from);
                    ASSERT_EQ(finder.Find(text, from), expected) << "'" << text << "' '" << pattern << "' from " << from;
                    if (expected != std::string_view::npos) ++found;
                }
            }
        }
    }
    EXPECT_GT(found, 1000);  // the pieces were there to be found, not only missed
}

}  // namespace
}  // namespace vorla
