#include "document/RowSearch.h"

#include <gtest/gtest.h>

#include <optional>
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
    ByteCaseMap upper{};
    for (int byte = 0; byte < 256; ++byte) {
        int folded = byte;
        if (byte >= 'a' && byte <= 'z') folded = byte - 0x20;
        if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) folded = byte - 0x20;
        upper[static_cast<std::size_t>(byte)] = static_cast<unsigned char>(folded);
    }
    return upper;
}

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
        ASSERT_TRUE(document.Open(path, progress).loaded);
        ASSERT_EQ(document.OpenReference(referencePath, progress).result, ReferenceOutcome::Result::Opened);
    }
    RowQuery Query(std::optional<std::string> piece) const {
        return RowQuery{piece, &upper, piece, &upper};
    }

    test::TempDir dir;
    std::string path = dir.File("textdb_de.def");
    std::string referencePath = dir.File("textdb_en.def");
    NullProgress progress;
    Document document;
    ByteCaseMap upper = Cp1252UpperCase();
};

TEST_F(RowSearchTest, TextReferenceTextOrIdIgnoringCaseInTheCodePage) {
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
        std::vector<int> expected;
        for (const int row : c.rows) {
            if (row % 2 == 1) expected.push_back(row);
        }
        EXPECT_EQ(MatchingRows(document, c.query, &odd), expected);
    }
    document.CloseReference();
    EXPECT_EQ(MatchingRows(document, Query("GAME")), std::vector<int>{});
}

TEST_F(RowSearchTest, TypingAndTakingKeysBackGiveWhatAWholeSearchGives) {
    RowSearch search;
    for (const char* piece : {"e", "en", "end", "en", "e", "l", "la", "lad", "01", "010", "01", "g", "ga"}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(search.Find(document, Query(piece)), MatchingRows(document, Query(piece)));
    }
    // A change of the document is found by the next search, also of a piece known already.
    EXPECT_EQ(search.Find(document, Query("zz")), std::vector<int>{});
    document.ApplyText(6, "Nur zz hier");
    EXPECT_EQ(search.Find(document, Query("zz")), std::vector<int>{6});
    EXPECT_EQ(search.Find(document, Query("z")), std::vector<int>{6});
}

}  // namespace
}  // namespace vorla
