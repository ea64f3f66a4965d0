// The editing session while translating against a reference: line breaks, the reference's
// text copied in, next untranslated after Enter, the reference's missing entries, the counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"
#include "document/EditingSession.h"
#include "document/LineBreaks.h"
#include "document/TextCodec.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TextDbBytes;
using test::TextEntry;
using S = EntryStatus;

const std::string kShown(kShownLineBreak);

// Bytes as they are; a text with a character of two or more bytes (UTF-8 above 0x7F that
// does not stand alone) cannot be stored.
class ByteCodec final : public TextCodec {
public:
    std::string Decode(std::string_view bytes) const override { return std::string(bytes); }
    std::optional<std::string> Encode(std::string_view text) const override {
        if (!Unencodable(text).empty()) return std::nullopt;
        return std::string(text);
    }
    std::vector<std::string> Unencodable(std::string_view text) const override {
        if (text.find("\xE2") != std::string_view::npos) return {"\xE2"};
        return {};
    }
};

class TranslatorSessionTest : public ::testing::Test {
protected:
    void Open(const std::vector<TextEntry>& entries, const std::vector<TextEntry>& reference = {}) {
        test::WriteBytes(path, TextDbBytes(entries));
        ASSERT_TRUE(session.Open(path, progress).loaded);
        if (reference.empty()) return;
        test::WriteBytes(referencePath, TextDbBytes(reference));
        ASSERT_EQ(document.OpenReference(referencePath, progress).result, ReferenceOutcome::Result::Opened);
        session.DocumentChanged();
    }
    std::string Cell(int column, int row) const { return std::string(document.Table().Cell(column, row)); }
    std::string Text(int row) const { return Cell(kTextColumn, row); }

    test::TempDir dir;
    std::string path = dir.File("textdb_pl.def");
    std::string referencePath = dir.File("textdb_en.def");
    NullProgress progress;
    Document document;
    ByteCodec codec;
    EditingSession session{document, codec};
};

TEST_F(TranslatorSessionTest, LineBreaksAreShownAsOneCharacterAndStoredAsTheEntryUsesThem) {
    Open({{1, "Line one\r\nLine two"}, {2, "mixed\r\nbreaks\nhere"}, {3, "no break"}, {4, "single"}},
         {{1, "One\r\nTwo"}, {2, "x"}, {3, "Reference\r\nbreak"}, {4, "none"}});
    EXPECT_EQ(session.LineText(), "Line one" + kShown + "Line two");
    session.Type("Linia jeden" + kShown + "Linia dwa" + kShown + "trzy");
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(Text(1), "Linia jeden\r\nLinia dwa\r\ntrzy");

    // Untouched, an entry keeps its bytes, mixed breaks and all; edited, it takes its first.
    ASSERT_FALSE(session.MoveTo(2));
    EXPECT_EQ(session.LineText(), "mixed" + kShown + "breaks" + kShown + "here");
    session.NoteKey();
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(Text(2), "mixed\r\nbreaks\nhere");
    session.Type("mixed" + kShown + "breaks" + kShown + "there");
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(Text(2), "mixed\r\nbreaks\r\nthere");

    // Without a break of its own, the entry takes its reference text's.
    ASSERT_FALSE(session.MoveTo(3));
    session.Type("bez" + kShown + "przerwy");
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(Text(3), "bez\r\nprzerwy");

    // A break pasted as such is shown as one character at once.
    ASSERT_FALSE(session.MoveTo(4));
    session.Type("pasted\nlines");
    EXPECT_EQ(session.LineText(), "pasted" + kShown + "lines");
}

TEST_F(TranslatorSessionTest, WithoutABreakNearbyTheFilesMostCommonOneIsTaken) {
    Open({{1, "a\nb"}, {2, "c\nd"}, {3, "e\r\nf"}, {4, "plain"}});
    ASSERT_FALSE(session.MoveTo(4));
    session.Type("two" + kShown + "lines");
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(Text(4), "two\nlines");
    ASSERT_FALSE(session.AddEntry("new" + kShown + "entry"));
    EXPECT_EQ(Text(5), "new\nentry");
}

TEST_F(TranslatorSessionTest, TheReferenceTextIsCopiedInAsTypedText) {
    Open({{1, "Start"}, {2, "Auta"}, {9, "Nowy"}}, {{1, "Start"}, {2, "%d cars\r\non sale"}});
    ASSERT_FALSE(session.MoveTo(2));
    EXPECT_TRUE(session.Availability().copyReference);
    EXPECT_TRUE(session.CopyReferenceText());
    EXPECT_EQ(session.LineText(), "%d cars" + kShown + "on sale");
    EXPECT_TRUE(session.HasTypedText());
    EXPECT_TRUE(session.Availability().apply);
    ASSERT_FALSE(session.ApplyAndMoveOn(3));
    EXPECT_EQ(Text(2), "%d cars\r\non sale");  // the reference's break, as the entry had none

    // Copying a text the entry has already still lets Enter apply and move on.
    ASSERT_FALSE(session.MoveTo(1));
    EXPECT_TRUE(session.CopyReferenceText());
    EXPECT_TRUE(session.Availability().apply);

    // An entry the reference lacks has nothing to copy.
    ASSERT_FALSE(session.MoveTo(3));
    EXPECT_FALSE(session.Availability().copyReference);
    EXPECT_FALSE(session.CopyReferenceText());
    EXPECT_EQ(session.LineText(), "Nowy");
}

TEST_F(TranslatorSessionTest, AMemorysSuggestionIsPutInAsTypedTextAndNothingIsLostBeforeIt) {
    Open({{1, "Start"}, {2, "Auta"}, {3, "Koniec"}}, {{1, "Start"}, {2, "Cars\r\nfor sale"}, {3, "End"}});
    ASSERT_FALSE(session.MoveTo(2));
    session.Type("Samochody");
    // The suggestion replaces the typing, which was never applied: the entry keeps its text.
    EXPECT_TRUE(session.PutTyped("Samochody\nna sprzeda\xC5\xBC"));
    EXPECT_EQ(session.LineText(), "Samochody" + kShown + "na sprzeda\xC5\xBC");
    EXPECT_EQ(Text(2), "Auta");
    EXPECT_TRUE(session.Availability().apply);
    // Stored with the reference's break, as typed text is.
    session.Type("Samochody" + kShown + "tanio");
    ASSERT_FALSE(session.ApplyAndMoveOn(3));
    EXPECT_EQ(Text(2), "Samochody\r\ntanio");

    // The suggestion of an entry's own text still lets Enter apply and move on.
    EXPECT_TRUE(session.PutTyped("Koniec"));
    EXPECT_TRUE(session.Availability().apply);

    // No file, no row: nothing to put it into.
    document.Close();
    session.DocumentChanged();
    EXPECT_FALSE(session.PutTyped("x"));
}

TEST_F(TranslatorSessionTest, SpellingMarksGoWithTheirRowsText) {
    Open({{1, "Start"}, {2, "Auta"}, {3, "Koniec"}, {4, "Opcje"}}, {{1, "Start"}, {2, "Cars"}});
    SpellingMarks& marks = document.Spelling();
    EXPECT_EQ(marks.UncheckedRows(10), (std::vector<int>{1, 2, 3, 4}));
    marks.Set(1, false);
    marks.Set(2, true);
    marks.Set(3, true);
    EXPECT_EQ(marks.MisspelledCount(), 2);
    EXPECT_EQ(marks.UncheckedRows(10), (std::vector<int>{4}));

    // A changed text is unchecked again, also through Undo; others keep their marks.
    ASSERT_FALSE(session.MoveTo(2));
    session.Type("Samochody");
    ASSERT_FALSE(session.Apply());
    EXPECT_FALSE(marks.Checked(2));
    EXPECT_EQ(marks.MisspelledCount(), 1);
    EXPECT_TRUE(marks.Misspelled(3));
    marks.Set(2, false);
    marks.Set(4, false);
    session.Undo();
    EXPECT_EQ(marks.UncheckedRows(10), (std::vector<int>{2}));

    // Rows that come or go, the reference's words and another code page: all anew.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"add", [&] { ASSERT_FALSE(session.AddEntry("Nowy")); }},
        {"delete", [&] { ASSERT_FALSE(session.DeleteEntry()); }},
        {"close reference", [&] { document.CloseReference(); }},
        {"code page", [&] { document.SetCodePageNumber(document.CodePageNumber() == 1250 ? 1252 : 1250); }},
    };
    for (const Case& test : cases) {
        for (int row = 1; row < document.Table().RowCount(); ++row) marks.Set(row, row == 1);
        ASSERT_EQ(marks.UncheckedCount(), 0) << test.what;
        const std::uint64_t version = document.Version();
        test.change();
        EXPECT_EQ(marks.UncheckedCount(), document.Table().RowCount() - 1) << test.what;
        EXPECT_EQ(marks.MisspelledCount(), 0) << test.what;
        EXPECT_GT(document.Version(), version) << test.what;
    }
    EXPECT_EQ(marks.UncheckedRows(2), (std::vector<int>{1, 2}));
}

TEST_F(TranslatorSessionTest, NextUntranslatedCountsTheRowEnterMovedTo) {
    // Untranslated: 2, 3, 5 (the same text as the reference).
    Open({{1, "Jeden"}, {2, "Two"}, {3, "Three"}, {4, "Cztery"}, {5, "Five"}},
         {{1, "One"}, {2, "Two"}, {3, "Three"}, {4, "Four"}, {5, "Five"}});
    session.Type("Jeden!");
    ASSERT_FALSE(session.ApplyAndMoveOn(2));
    EXPECT_EQ(session.CurrentRow(), 2);
    EXPECT_EQ(session.NextUntranslatedRow(), 2);  // Enter moved there and it is untranslated
    ASSERT_FALSE(session.GoToNextUntranslated());
    EXPECT_EQ(session.CurrentRow(), 2);
    ASSERT_FALSE(session.GoToNextUntranslated());  // visited now: on to the next
    EXPECT_EQ(session.CurrentRow(), 3);

    // Typed text is applied first: the row Enter reached is translated then, and skipped.
    session.Type("Trzy");
    ASSERT_FALSE(session.ApplyAndMoveOn(4));
    EXPECT_EQ(session.NextUntranslatedRow(), 5);  // row 4 is translated
    ASSERT_FALSE(session.MoveTo(3));
    session.Type("Three");  // the reference's text: untranslated again
    ASSERT_FALSE(session.ApplyAndMoveOn(4));
    ASSERT_FALSE(session.MoveTo(3));
    EXPECT_EQ(session.NextUntranslatedRow(), 5);  // a row reached another way does not count
    ASSERT_FALSE(session.GoToNextUntranslated());
    EXPECT_EQ(session.CurrentRow(), 5);
    ASSERT_FALSE(session.GoToNextUntranslated());  // wraps at the end
    EXPECT_EQ(session.CurrentRow(), 2);
}

TEST_F(TranslatorSessionTest, TheReferencesMissingEntriesComeInBeforeTheEndMarkerAsOneStep) {
    Open({{1, "Start"}, {3, "Wyjscie"}, {EndMarkerId, "END"}},
         {{1, "Start"}, {2, "New game"}, {3, "Exit"}, {7, "Load the saved game"}, {EndMarkerId, "END"}});
    StatusCounts counts = document.Translation().Counts();
    EXPECT_EQ(counts.missing, 2);
    // "Start" untranslated (1 word; the end marker is no entry to translate) and the two
    // missing ones (2 + 4 words).
    EXPECT_EQ(counts.wordsUntranslated, 7);
    EXPECT_TRUE(session.Availability().addMissing);

    session.Type("Start!");  // typed text is its own step before the new entries
    int added = 0;
    ASSERT_FALSE(session.AddMissingEntries(added));
    EXPECT_EQ(added, 2);
    ASSERT_EQ(document.Table().RowCount(), 6);
    const std::vector<std::vector<std::string>> rows = {{"1", "1", "Start!"},
                                                        {"2", "3", "Wyjscie"},
                                                        {"3", "2", "New game"},
                                                        {"4", "7", "Load the saved game"},
                                                        {"5", "99999999", "END"}};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ((std::vector<std::string>{Cell(kNumberColumn, row), Cell(kIdColumn, row), Text(row)}),
                  rows[static_cast<std::size_t>(row - 1)]);
    }
    EXPECT_EQ(session.CurrentRow(), 3);  // the first new entry
    EXPECT_EQ(document.Translation().Status(3), S::Untranslated);
    EXPECT_EQ(document.Translation().Status(4), S::Untranslated);
    counts = document.Translation().Counts();
    EXPECT_EQ(counts.missing, 0);
    EXPECT_EQ(counts.wordsUntranslated, 6);  // "Start!" is translated now; the rest stays to do
    EXPECT_FALSE(session.Availability().addMissing);

    session.Undo();  // the new entries go in one step; the typed text stays applied
    EXPECT_EQ(document.Table().RowCount(), 4);
    EXPECT_EQ(Text(1), "Start!");
    EXPECT_EQ(document.Translation().Counts().missing, 2);
    session.Redo();
    EXPECT_EQ(document.Table().RowCount(), 6);
}

TEST_F(TranslatorSessionTest, ACarFileCountsWhatItLacksButCannotTakeIt) {
    path = dir.File("carindex.def");
    referencePath = dir.File("carindex_en.def");
    test::WriteBytes(path, test::CarFileBytes(164, 3, {"Strela"}));
    test::WriteBytes(referencePath, test::CarFileBytes(164, 4, {"Strela", "Vanta Sport"}));
    ASSERT_TRUE(session.Open(path, progress).loaded);
    ASSERT_EQ(document.OpenReference(referencePath, progress).result, ReferenceOutcome::Result::Opened);
    EXPECT_EQ(document.Translation().Counts().missing, 1);
    EXPECT_FALSE(session.Availability().addMissing);
    int added = -1;
    EXPECT_FALSE(session.AddMissingEntries(added));
    EXPECT_EQ(added, 0);
}

TEST(StatusCountsTest, TheShareTranslatedIsRoundedDownAndCountsOnlyWhatTheReferenceHas) {
    const struct {
        int entries, untranslated, notInReference, percent;
    } cases[] = {
        {0, 0, 0, 0},     {8, 1, 0, 87},  {3, 0, 0, 100}, {1000, 1, 0, 99},
        {4, 4, 0, 0},     {5, 1, 1, 75},  {2, 0, 2, 0},
    };
    for (const auto& c : cases) {
        StatusCounts counts;
        counts.entries = c.entries;
        counts.untranslated = c.untranslated;
        counts.notInReference = c.notInReference;
        EXPECT_EQ(counts.TranslatedPercent(), c.percent) << c.entries << " " << c.untranslated;
    }
    EXPECT_EQ(WordCount(""), 0);
    EXPECT_EQ(WordCount("  Load   the\tsaved\r\ngame "), 4);
    EXPECT_EQ(WordCount("<B>%d</B> cars"), 2);
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

TEST_F(TranslatorSessionTest, ApplyDecidesWithWhereTheTextCameFromAndTheMarkToggles) {
    Open({{1, "Hotspot"}, {2, "Nowy"}, {3, "Exit"}, {4, "Walker"}, {EndMarkerId, "END"}},
         {{1, "Hotspot"}, {2, "New"}, {3, "Exit"}, {4, "Walker"}, {EndMarkerId, "END"}});
    ASSERT_EQ(document.Translation().Status(1), S::Untranslated);
    // Typed: the same text as the reference is a translation too.
    session.NoteKey();
    ASSERT_FALSE(session.ApplyAndMoveOn(2));
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_EQ(document.DecisionOf(1)->provenance, Provenance::Typed);
    // The reference's text, and a suggestion of the memory with its score; typed over, typed.
    ASSERT_FALSE(session.MoveTo(3));
    ASSERT_TRUE(session.CopyReferenceText());
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(document.DecisionOf(3)->provenance, Provenance::Reference);
    ASSERT_FALSE(session.MoveTo(4));
    ASSERT_TRUE(session.PutTyped("Piechur", 97));
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(document.DecisionOf(4)->provenance, Provenance::Memory);
    EXPECT_EQ(document.DecisionOf(4)->score, 97);
    ASSERT_TRUE(session.PutTyped("Piechur", 97));
    session.Type("Piechurka");
    ASSERT_FALSE(session.Apply());
    EXPECT_EQ(document.DecisionOf(4)->provenance, Provenance::Typed);

    // Mark as translated / needs review: done ones go to review and back, keeping the origin.
    EXPECT_TRUE(session.Availability().markDecision);
    ASSERT_FALSE(session.ToggleDecision());
    EXPECT_EQ(document.Translation().Status(4), S::NeedsReview);
    EXPECT_EQ(document.NextUntranslated(3), 4);  // a stop of Next untranslated
    ASSERT_FALSE(session.ToggleDecision());
    EXPECT_EQ(document.Translation().Status(4), S::Translated);
    EXPECT_EQ(document.DecisionOf(4)->provenance, Provenance::Typed);
    // Typed text is applied first, then marked.
    session.Type("Piechurek");
    ASSERT_FALSE(session.ToggleDecision());
    EXPECT_EQ(Text(4), "Piechurek");
    EXPECT_EQ(document.Translation().Status(4), S::NeedsReview);
    session.Undo();
    EXPECT_EQ(document.Translation().Status(4), S::Translated);
    EXPECT_EQ(Text(4), "Piechurek");
    // Never the end marker.
    ASSERT_FALSE(session.MoveTo(5));
    EXPECT_FALSE(session.Availability().markDecision);
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

TEST_F(TranslatorSessionTest, AnEntrysWarningsAreIgnoredAndBroughtBackAsSteps) {
    Open({{1, "Okr%d"}, {2, "Nowy"}, {EndMarkerId, "END"}}, {{1, "Lap %d of %d"}, {2, "New"}, {EndMarkerId, "END"}});
    ASSERT_EQ(document.Translation().Status(1), S::Warning);
    ASSERT_TRUE(session.Availability().dismissWarnings);
    EXPECT_FALSE(session.WarningsDismissed());
    ASSERT_FALSE(session.ToggleDismissedWarnings());
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_TRUE(session.WarningsDismissed());
    EXPECT_EQ(document.DecisionOf(1)->dismissed, kPlaceholdersDiffer);
    // A warning of another kind shows again, and is dismissed beside the first.
    session.Type(" Okr%d");
    ASSERT_FALSE(session.ToggleDismissedWarnings());
    EXPECT_EQ(Text(1), " Okr%d");  // typed text applied first
    EXPECT_EQ(document.DecisionOf(1)->dismissed, kPlaceholdersDiffer | kBlanksDiffer);
    // With none showing, they come back; Undo takes each step back.
    ASSERT_FALSE(session.ToggleDismissedWarnings());
    EXPECT_EQ(document.Translation().Status(1), S::Warning);
    session.Undo();
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    // An entry without warnings has nothing to ignore.
    ASSERT_FALSE(session.MoveTo(2));
    EXPECT_FALSE(session.Availability().dismissWarnings);
}

TEST_F(TranslatorSessionTest, APreTranslationTakesOnlyTheEntriesStillUntranslatedAgainstTheSameSource) {
    Open({{1, "Hotspot"}, {2, "New"}, {3, "Exit"}, {EndMarkerId, "END"}},
         {{1, "Hotspot"}, {2, "New"}, {3, "Exit"}, {EndMarkerId, "END"}});
    const auto filled = [](int row, std::string text, std::string against) {
        return DecidedText{row, std::move(text), Decision::NeedsReview, Provenance::Pretranslated, 100, std::move(against)};
    };
    const std::vector<DecidedText> plan = {filled(1, "Punkt", "Hotspot"), filled(2, "Nowy", "New"),
                                           filled(3, "Wyjscie", "Quit"), filled(9, "Nic", "Nothing")};
    // Meanwhile the translator typed entry 1's translation: it is applied first and kept.
    session.Type("Miejsce");
    int decided = 0;
    ASSERT_FALSE(session.ApplyDecidedTexts(plan, decided));
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(Text(1), "Miejsce");
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_EQ(Text(2), "Nowy");
    EXPECT_EQ(document.Translation().Status(2), S::NeedsReview);
    EXPECT_EQ(Text(3), "Exit");  // its source is another text now
    // One step: Undo takes the pre-translation back, not what was typed.
    session.Undo();
    EXPECT_EQ(Text(2), "New");
    EXPECT_EQ(Text(1), "Miejsce");
}

}  // namespace
}  // namespace vorla
