/*
 * Tests how line breaks are recognised, shown as a single character for editing, and turned back
 * into CR, LF or CR LF when stored. Showing loses which break a text had, so storing needs one
 * chosen for it: the entry's own, else the reference's, else the one most common in the file.
 */
#include "document/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/EntryTable.h"
#include "data/TableLayout.h"

namespace vorla {
namespace {

// A std::string, so that the expected texts can be put together with +.
const std::string kShown(kShownLineBreak);

// A CR counts as CR LF only if an LF follows directly. "a\rb\nc" therefore gives CR, and so does a
// CR at the very end of a text.
TEST(LineBreaksTest, TheFirstBreakOfAText) {
    const struct {
        const char* text;
        std::string_view lineBreak;
    } cases[] = {
        {"", ""},          {"one line", ""},        {"a\nb", kLf},        {"a\r\nb", kCrLf},
        {"a\rb", kCr},     {"a\rb\nc", kCr},        {"a\nb\r\nc", kLf},   {"ends in CR\r", kCr},
        {"\r\n", kCrLf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LineBreakOf(c.text), c.lineBreak);
        EXPECT_EQ(HasLineBreak(c.text), !c.lineBreak.empty());
    }
}

TEST(LineBreaksTest, ShownAsOneCharacterAndStoredAsTheChosenBreak) {
    const struct {
        const char* stored;
        std::string shown;
    } cases[] = {
        {"no break", "no break"},
        {"a\r\nb\nc\rd", "a" + kShown + "b" + kShown + "c" + kShown + "d"},
        {"\r\n\r\n", kShown + kShown},
        {"\n\r", kShown + kShown},  // LF then a CR of its own: two breaks
        {"<B>bold</B>\n%d", "<B>bold</B>" + kShown + "%d"},  // tags stay as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ShowLineBreaks(c.stored), c.shown);
    }
    EXPECT_EQ(StoreLineBreaks("a" + kShown + "b", kCrLf), "a\r\nb");
    EXPECT_EQ(StoreLineBreaks("a" + kShown + "b", kLf), "a\nb");
    // Breaks that came in by a paste are stored as the chosen break as well.
    EXPECT_EQ(StoreLineBreaks("a\nb" + kShown + "c\r\nd", kCrLf), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(StoreLineBreaks("plain", kCrLf), "plain");
}

TEST(LineBreaksTest, TheEntrysBreakElseTheReferencesElseTheFiles) {
    // The entry's own break wins even though the reference and the file both use LF.
    EXPECT_EQ(ChooseLineBreak("a\r\nb", "x\ny", kLf), kCrLf);
    EXPECT_EQ(ChooseLineBreak("ab", "x\ny", kCrLf), kLf);
    EXPECT_EQ(ChooseLineBreak("ab", "xy", kCrLf), kCrLf);
    EXPECT_EQ(ChooseLineBreak("", "", kLf), kLf);
}

// Breaks are counted, not texts: in the second case one text alone brings two CR LF against a
// single LF. A tie, or no break at all, gives LF.
TEST(LineBreaksTest, TheFilesMostCommonBreak) {
    const struct {
        const char* name;
        std::vector<std::string> texts;
        std::string_view lineBreak;
    } cases[] = {
        {"no break at all", {"one", "two"}, kLf},
        {"more CR LF", {"a\r\nb\r\nc", "d\ne", "f"}, kCrLf},
        {"more LF", {"a\nb\nc", "d\r\ne"}, kLf},
        {"as many of each", {"a\r\nb", "c\nd"}, kLf},
        {"a break at a text's start", {"\nx", "\r\ny", "\r\nz"}, kCrLf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryTable table;
        LayOutEntryTable(table, static_cast<int>(c.texts.size()));
        // Row 0 is the header, so the first text goes to row 1.
        for (std::size_t i = 0; i < c.texts.size(); ++i) table.SetCell(kTextColumn, static_cast<int>(i) + 1, c.texts[i]);
        EXPECT_EQ(MostCommonLineBreak(table), c.lineBreak);
    }
}

}  // namespace
}  // namespace vorla
