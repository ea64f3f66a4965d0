// The rules Find and Replace all match by: case folded or exact, anywhere or whole words.
#include "document/TextSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "document/Document.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TextDbBytes;

// Windows-1252 as its code page has it: the upper case of the ASCII letters and of the
// accented ones from E0 on (but F7, the division sign; DF, sharp s, has none of its own),
// and the letters among the bytes: ASCII ones and C0 to FF but D7 and F7 (the signs).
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

WordBytes Cp1252WordBytes() {
    WordBytes words{};
    for (int byte = 0; byte < 256; ++byte) {
        words[static_cast<std::size_t>(byte)] = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                                (byte >= '0' && byte <= '9') || byte == '_' ||
                                                (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7);
    }
    return words;
}

const ByteCaseMap kUpper = Cp1252UpperCase();
const WordBytes kWordBytes = Cp1252WordBytes();

constexpr MatchOptions kAnyCase{};
constexpr MatchOptions kCase{true, false};
constexpr MatchOptions kWholeWords{false, true};
constexpr MatchOptions kCaseAndWholeWords{true, true};

std::string Replaced(const std::string& text, const std::string& find, const std::string& replacement,
                     const MatchOptions& options) {
    TextReplacer replacer(find, replacement, ReplaceRules(options, kUpper, kWordBytes));
    std::string result;
    return replacer.Replace(text, result) ? result : text;
}

TEST(TextSearchTest, ReplaceAllMatchesCaseAndWholeWordsWhenAsked) {
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        MatchOptions options;
        const char* result;
    } cases[] = {
        // Without the check boxes, as it always was: the case ignored as the code page has it.
        {"Objekt: objekt OBJEKT", "objekt", "obiekt", kAnyCase, "obiekt: obiekt obiekt"},
        {"\xC4pfel \xE4pfel", "\xE4", "ae", kAnyCase, "aepfel aepfel"},
        {"Objekte", "objekt", "obiekt", kAnyCase, "obiekte"},
        // Match case: the bytes as typed.
        {"Objekt: objekt OBJEKT", "objekt", "obiekt", kCase, "Objekt: obiekt OBJEKT"},
        {"\xC4pfel \xE4pfel", "\xE4", "ae", kCase, "\xC4pfel aepfel"},
        // Whole words: no letter, digit or '_' of the code page right before or after.
        {"Objekt: Objekte, Unobjekt; objekt", "objekt", "obiekt", kWholeWords, "obiekt: Objekte, Unobjekt; obiekt"},
        {"caf\xE9 caf. caf", "caf", "X", kWholeWords, "caf\xE9 X. X"},
        {"\xE9t\xE9 t", "t", "T", kWholeWords, "\xE9t\xE9 T"},
        {"x2 x_ x' (x)", "x", "y", kWholeWords, "x2 x_ y' (y)"},
        {"aaa aa", "aa", "b", kWholeWords, "aaa b"},  // a part of a longer word is passed over, not the rest
        {"a (b) c(b)", "(b)", "B", kWholeWords, "a B cB"},  // edges that are no word bytes are edges anyway
        {"a", "a", "a a", kWholeWords, "a a"},  // the replacement is not searched again
        {"no match", "", "x", kWholeWords, "no match"},
        // Both.
        {"objekt Objekt objekte", "objekt", "x", kCaseAndWholeWords, "x Objekt objekte"},
        {"\xC4pfel \xE4 \xC4", "\xE4", "ae", kCaseAndWholeWords, "\xC4pfel ae \xC4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Replaced(c.text, c.find, c.replacement, c.options), c.result)
            << c.text << " / " << c.find << " / case " << c.options.matchCase << " words " << c.options.wholeWords;
    }
}

TEST(TextSearchTest, FindByTextIgnoresTheCaseOfAsciiLettersOnlyUnlessCaseMatters) {
    const struct {
        const char* text;
        const char* search;
        MatchOptions options;
        std::size_t at;
    } cases[] = {
        {"say HELLO", "hello", kAnyCase, 4},
        {"say HELLO", "hello", kCase, std::string::npos},
        {"say hello HELLO", "HELLO", kCase, 10},
        // Beyond ASCII a letter is found as typed, as Find always has.
        {"H\xC4USER", "H\xE4USER", kAnyCase, std::string::npos},
        {"h\xE4user", "H\xE4USER", kAnyCase, 0},
        {"h\xE4user", "H\xE4USER", kCase, std::string::npos},
        {"hello", "hell", kAnyCase, 0},
        {"hello hell", "hell", kWholeWords, 6},
        {"Hello hell", "HELL", kCaseAndWholeWords, std::string::npos},
        {"HELL, hell", "HELL", kCaseAndWholeWords, 0},
    };
    for (const auto& c : cases) {
        const TextMatcher matcher(c.search, FindRules(c.options, kWordBytes));
        EXPECT_EQ(matcher.Find(c.text), c.at) << c.text << " / " << c.search;
    }
}

class TextSearchDocumentTest : public ::testing::Test {
protected:
    void Open(const std::vector<test::TextEntry>& entries) {
        test::WriteBytes(path, TextDbBytes(entries));
        ASSERT_TRUE(document.Open(path, progress).loaded);
    }

    test::TempDir dir;
    std::string path = dir.File("textdb_de.def");
    NullProgress progress;
    Document document;
};

TEST_F(TextSearchDocumentTest, FindTextGoesEitherWayByTheRules) {
    Open({{1, "Objekt"}, {2, "objekte"}, {3, "ein objekt"}, {4, "OBJEKT"}, {5, "objekt"}});
    const EntryTable& table = document.Table();
    EXPECT_EQ(FindText(table, "objekt", 0, SearchDirection::Down), 1);
    EXPECT_EQ(FindText(table, "objekt", 0, SearchDirection::Down, FindRules(kWholeWords, kWordBytes)), 1);
    EXPECT_EQ(FindText(table, "objekt", 1, SearchDirection::Down, FindRules(kCaseAndWholeWords, kWordBytes)), 3);
    EXPECT_EQ(FindText(table, "objekt", 3, SearchDirection::Down, FindRules(kCaseAndWholeWords, kWordBytes)), 5);
    EXPECT_EQ(FindText(table, "objekt", 5, SearchDirection::Up, FindRules(kCase, kWordBytes)), 3);
    EXPECT_EQ(FindText(table, "objekt", 3, SearchDirection::Up, FindRules(kCase, kWordBytes)), 2);
    EXPECT_EQ(FindText(table, "OBJEKTE", 0, SearchDirection::Down, FindRules(kCase, kWordBytes)), 0);
}

TEST_F(TextSearchDocumentTest, ReplaceAllNamesTheFirstHundredEntriesItChanges) {
    std::vector<test::TextEntry> entries;
    for (int id = 1; id <= 150; ++id) entries.push_back({id, id % 3 == 0 ? "Objekt " + std::to_string(id) : "frei"});
    entries.push_back({151, "Objekte"});
    Open(entries);
    std::vector<ReplacedText> named;
    EXPECT_EQ(document.ReplaceAll("objekt", "obiekt", ReplaceRules(kWholeWords, kUpper, kWordBytes), &named), 50);
    ASSERT_EQ(named.size(), 50u);
    EXPECT_EQ(named.front().row, 3);
    EXPECT_EQ(named.front().before, "Objekt 3");
    EXPECT_EQ(named.front().after, "obiekt 3");
    EXPECT_EQ(named.back().row, 150);
    EXPECT_EQ(document.Table().Cell(2, 151), "Objekte");

    named.clear();
    EXPECT_EQ(document.ReplaceAll("e", "E", ReplaceRules(kCase, kUpper, kWordBytes), &named), 151);
    ASSERT_EQ(named.size(), kNamedReplacements);
    EXPECT_EQ(named[99].row, 100);
    EXPECT_EQ(named[99].before, "frei");
    EXPECT_EQ(named[99].after, "frEi");
}

TEST(TextSearchTest, AChangedTextIsShownWholeOrAroundItsFirstDifference) {
    const std::string longText =
        "The race is over. Your car could not be saved to the garage because the disk is full; free some room.";
    std::string changedLate = longText;
    changedLate.replace(changedLate.find("garage"), 6, "hangar");
    std::string changedEarly = longText;
    changedEarly.replace(0, 3, "A");
    const struct {
        const char* name;
        std::string before;
        std::string after;
        ChangeExcerpt excerpt;
    } cases[] = {
        {"short texts whole", "Objekt: nie", "obiekt: nie", {0, 11, 11}},
        {"short after, long before", longText, "x", {0, 60, 1}},
        // From the word that begins before the difference's context, a line's worth.
        {"a late difference", longText, changedLate, {longText.find("be saved"), 60, 60}},
        {"an early difference", longText, changedEarly, {0, 60, 60}},
        {"a difference near the end", longText + " Sorry.", longText + " Sorry!", {longText.find("some"), 17, 17}},
    };
    for (const auto& c : cases) {
        const ChangeExcerpt excerpt = ExcerptOfChange(c.before, c.after);
        EXPECT_EQ(excerpt.start, c.excerpt.start) << c.name;
        EXPECT_EQ(excerpt.beforeLength, c.excerpt.beforeLength) << c.name;
        EXPECT_EQ(excerpt.afterLength, c.excerpt.afterLength) << c.name;
    }
}

}  // namespace
}  // namespace vorla
