#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"
#include "document/DecisionFile.h"
#include "document/Document.h"
#include "document/EditingSession.h"
#include "document/ProjectChecks.h"
#include "document/WordDiff.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using S = EntryStatus;

TEST(DecisionFileTest, WritesSortedLinesAndReadsThemBack) {
    EntryDecisions decisions;
    EntryDecision translated{Decision::Translated, Provenance::Typed, 0, true, 0, "New level"};
    EntryDecision review{Decision::NeedsReview, Provenance::Memory, 97, true, 0, "Tab\there\nand \\ back"};
    EntryDecision dismissed{Decision::None, Provenance::Unknown, 0, false, kBlanksDiffer | kTagsDiffer, ""};
    EntryDecision empty{Decision::Translated, Provenance::Pretranslated, 100, true, 0, ""};
    decisions.Exchange(MakeEntryKey(1016, 1), translated);
    decisions.Exchange(MakeEntryKey(-5, 1), review);
    decisions.Exchange(MakeEntryKey(1016, 2), dismissed);
    decisions.Exchange(MakeEntryKey(20, 1), empty);
    const std::string file = FormatDecisionFile(decisions);
    EXPECT_EQ(file,
              "# Vorla translation state 1\n"
              "-5\treview\tmemory 97\t-\tTab\\there\\nand \\\\ back\n"
              "20\ttranslated\tpretranslated 100\t-\t\n"
              "1016\ttranslated\ttyped\t-\tNew level\n"
              "1016#2\t-\t-\ttags,blanks\n");
    const EntryDecisions read = ParseDecisionFile(file);
    ASSERT_EQ(read.Size(), 4u);
    EXPECT_EQ(read.Find(MakeEntryKey(1016, 1)), translated.View());
    EXPECT_EQ(read.Find(MakeEntryKey(-5, 1)), review.View());
    EXPECT_EQ(read.Find(MakeEntryKey(1016, 2)), dismissed.View());
    EXPECT_EQ(read.Find(MakeEntryKey(20, 1)), empty.View());
    // Windows line ends, a byte order mark and comments are read too.
    EXPECT_EQ(ParseDecisionFile("\xEF\xBB\xBF# Vorla translation state 1\r\n# note\r\n\r\n7\treview\t-\t-\r\n").Size(), 1u);
    // Sources are unescaped where they stand in the file's text: the lines after them stay.
    const EntryDecisions escaped = ParseDecisionFile(
        "# Vorla translation state 1\r\n"
        "1\ttranslated\t-\t-\t\\\\\\t\\n\\r\r\n"
        "2\ttranslated\t-\t-\ta\\\\b\\nc\r\n"
        "3\ttranslated\t-\t-\tplain\\\\\n"
        "4\ttranslated\t-\t-\tlast");
    EXPECT_EQ(escaped.Find(MakeEntryKey(1, 1))->source, "\\\t\n\r");
    EXPECT_EQ(escaped.Find(MakeEntryKey(2, 1))->source, "a\\b\nc");
    EXPECT_EQ(escaped.Find(MakeEntryKey(3, 1))->source, "plain\\");
    EXPECT_EQ(escaped.Find(MakeEntryKey(4, 1))->source, "last");
    EXPECT_EQ(FormatDecisionFile(escaped),
              "# Vorla translation state 1\n"
              "1\ttranslated\t-\t-\t\\\\\\t\\n\\r\n"
              "2\ttranslated\t-\t-\ta\\\\b\\nc\n"
              "3\ttranslated\t-\t-\tplain\\\\\n"
              "4\ttranslated\t-\t-\tlast\n");
}

TEST(DecisionFileTest, LinesOutOfOrderAreReadAndWrittenInOrder) {
    // Edited by hand: negative IDs, later occurrences and a line that says nothing.
    const EntryDecisions read = ParseDecisionFile(
        "# Vorla translation state 1\n"
        "1016#2\treview\t-\t-\n"
        "5\ttranslated\t-\t-\tfive\n"
        "-3#2\ttranslated\t-\t-\n"
        "1016\ttranslated\t-\t-\n"
        "-2147483648\treview\t-\t-\n"
        "8\t-\t-\t-\n"
        "-3\ttranslated\t-\t-\tminus three\n"
        "2147483647#9\ttranslated\t-\t-\n"
        "0\ttranslated\t-\t-\n");
    EXPECT_EQ(read.Size(), 8u);
    EXPECT_FALSE(read.Find(MakeEntryKey(8, 1)));
    EXPECT_EQ(read.Find(MakeEntryKey(-3, 1))->source, "minus three");
    EXPECT_EQ(FormatDecisionFile(read),
              "# Vorla translation state 1\n"
              "-2147483648\treview\t-\t-\n"
              "-3\ttranslated\t-\t-\tminus three\n"
              "-3#2\ttranslated\t-\t-\n"
              "0\ttranslated\t-\t-\n"
              "5\ttranslated\t-\t-\tfive\n"
              "1016\ttranslated\t-\t-\n"
              "1016#2\treview\t-\t-\n"
              "2147483647#9\ttranslated\t-\t-\n");
    // A key that comes again is named on its second line, in order or not.
    const struct {
        const char* lines;
        long long line;
    } twice[] = {
        {"5\ttranslated\t-\t-\n3\ttranslated\t-\t-\n5\treview\t-\t-\n", 4},
        {"5\ttranslated\t-\t-\n3\ttranslated\t-\t-\n3\treview\t-\t-\n", 4},
        {"5\ttranslated\t-\t-\n3\ttranslated\t-\t-\n4\ttranslated\t-\t-\n3\t-\t-\t-\n", 5},
        {"5\ttranslated\t-\t-\n3\t-\t-\t-\n5\t-\t-\t-\n", 4},
    };
    for (const auto& c : twice) {
        SCOPED_TRACE(c.lines);
        try {
            ParseDecisionFile(std::string("# Vorla translation state 1\n") + c.lines);
            ADD_FAILURE() << "read";
        } catch (const DecisionFileError& error) {
            EXPECT_EQ(error.Line(), c.line);
        }
    }
    // A line that says nothing is no decision to come twice.
    EXPECT_EQ(ParseDecisionFile("# Vorla translation state 1\n5\t-\t-\t-\n3\ttranslated\t-\t-\n5\treview\t-\t-\n").Size(), 2u);
}

TEST(EntryKeyTest, KeysSortByTheirSignedIdThenTheirOccurrence) {
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    const std::vector<EntryKey> sorted = {
        MakeEntryKey(kLowest, 1), MakeEntryKey(-5, 1), MakeEntryKey(-5, 2), MakeEntryKey(-1, 0xFFFFFFFFu),
        MakeEntryKey(0, 1),       MakeEntryKey(1, 1),  MakeEntryKey(1, 3),  MakeEntryKey(kHighest, 1),
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            EXPECT_EQ(KeyBefore(sorted[i], sorted[j]), i < j) << KeyText(sorted[i]) << " / " << KeyText(sorted[j]);
        }
    }
}

// Decisions by key with the order the file is written in, for EntryDecisions to agree with.
using DecisionModel = std::map<EntryKey, EntryDecision, decltype(&KeyBefore)>;

void ExpectSame(const EntryDecisions& decisions, const DecisionModel& model, const std::vector<EntryKey>& keys) {
    ASSERT_EQ(decisions.Size(), model.size());
    for (const EntryKey key : keys) {
        const auto found = model.find(key);
        if (found == model.end()) {
            EXPECT_FALSE(decisions.Find(key)) << KeyText(key);
        } else {
            EXPECT_EQ(decisions.Find(key), found->second.View()) << KeyText(key);
        }
    }
    std::vector<EntryKey> visited;
    decisions.ForEach([&](EntryKey key, const DecisionView& decision) {
        visited.push_back(key);
        const auto found = model.find(key);
        EXPECT_TRUE(found != model.end() && decision == found->second.View()) << KeyText(key);
    });
    std::vector<EntryKey> expected;
    for (const auto& [key, decision] : model) expected.push_back(key);
    EXPECT_EQ(visited, expected);
}

TEST(EntryDecisionsTest, ManyChangesKeepWhatAPlainMapKeepsAndUndoThemAll) {
    std::mt19937 random(7);
    std::vector<EntryKey> keys;
    for (std::int32_t id = -6000; id < 6000; ++id) {
        keys.push_back(MakeEntryKey(id, 1));
        if (id % 5 == 0) keys.push_back(MakeEntryKey(id, 2));
    }
    const auto randomDecision = [&] {
        EntryDecision decision;
        const auto kind = random() % 5;
        if (kind == 0) return decision;  // removes
        decision.decision = kind == 1 ? Decision::None : kind == 2 ? Decision::NeedsReview : Decision::Translated;
        decision.dismissed = kind == 1 ? kTagsDiffer : 0u;
        decision.provenance = Provenance::Memory;
        decision.score = static_cast<unsigned char>(random() % 101);
        decision.hasSource = kind != 1;
        // Long enough sources that the ones dropped soon outweigh those kept.
        if (decision.hasSource) decision.source = std::string(random() % 600, 'a') + "\\\t\n" + std::to_string(random());
        return decision;
    };
    // A file of every fourth key, then changes of keys in and out of it: enough to be
    // merged, emptied and moved to a buffer of their own more than once.
    DecisionModel model(&KeyBefore);
    EntryDecisions fileDecisions;
    for (std::size_t at = 0; at < keys.size(); at += 4) {
        EntryDecision decision = randomDecision();
        if (decision.Empty()) continue;
        fileDecisions.Exchange(keys[at], decision);
        model.emplace(keys[at], decision);
    }
    const std::string file = FormatDecisionFile(fileDecisions);
    EntryDecisions decisions = ParseDecisionFile(file);
    ExpectSame(decisions, model, keys);

    std::vector<std::pair<EntryKey, EntryDecision>> undo;
    for (int change = 0; change < 40000; ++change) {
        const EntryKey key = keys[random() % keys.size()];
        EntryDecision decision = randomDecision();
        EntryDecision before = decisions.Exchange(key, decision);
        const auto found = model.find(key);
        ASSERT_EQ(before, found != model.end() ? found->second : EntryDecision()) << change;
        if (decision.Empty()) {
            if (found != model.end()) model.erase(found);
        } else {
            model[key] = decision;
        }
        undo.emplace_back(key, std::move(before));
        if (change % 5000 == 0) ExpectSame(decisions, model, keys);
    }
    ExpectSame(decisions, model, keys);
    // Looked up in and out of order, a cursor finds what Find does.
    std::vector<EntryKey> shuffled = keys;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const std::vector<EntryKey>* order : {&keys, &shuffled}) {
        EntryDecisions::Cursor cursor(decisions);
        for (const EntryKey key : *order) EXPECT_EQ(cursor.Find(key), decisions.Find(key)) << KeyText(key);
    }
    EXPECT_EQ(ParseDecisionFile(FormatDecisionFile(decisions)).Size(), model.size());

    // Taken back in the reverse order, the changes leave the file as it was.
    for (auto change = undo.rbegin(); change != undo.rend(); ++change) decisions.Exchange(change->first, change->second);
    EXPECT_EQ(FormatDecisionFile(decisions), file);
}

TEST(DecisionFileTest, ALineThatCannotBeReadIsNamed) {
    const struct {
        const char* content;
        long long line;
    } cases[] = {
        {"", 1},
        {"textdb\n", 1},
        {"# Vorla translation state 1\n7\ttranslated\n", 2},
        {"# Vorla translation state 1\n7\tdone\t-\t-\n", 2},
        {"# Vorla translation state 1\nx7\ttranslated\t-\t-\n", 2},
        {"# Vorla translation state 1\n7#1\ttranslated\t-\t-\n", 2},
        {"# Vorla translation state 1\n7\ttranslated\tmemory\t-\n", 2},
        {"# Vorla translation state 1\n7\ttranslated\tmemory 101\t-\n", 2},
        {"# Vorla translation state 1\n7\ttranslated\t-\tspelling\n", 2},
        {"# Vorla translation state 1\n7\ttranslated\t-\t-\ta\\qb\n", 2},
        {"# Vorla translation state 1\n7\ttranslated\t-\t-\t\xC3\n", 2},
        {"# Vorla translation state 1\n7\treview\t-\t-\n\n7\ttranslated\t-\t-\n", 4},
        {"# Vorla translation state 1\n7\ttranslated\t-\t-\ta\tb\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            ParseDecisionFile(c.content);
            ADD_FAILURE() << "read";
        } catch (const DecisionFileError& error) {
            EXPECT_EQ(error.Line(), c.line);
        }
    }
}

TEST(SameTextTest, ComparesBytesOfACodePageWithUtf8) {
    ByteCharacters cp1250 = Latin1Characters();
    cp1250[0xB3] = u'ł';
    cp1250[0x9C] = u'ś';
    EXPECT_TRUE(SameText("Wyjście", "Wyj\x9C" "cie", cp1250));
    EXPECT_TRUE(SameText("", "", cp1250));
    EXPECT_TRUE(SameText("ł", "\xB3", cp1250));
    EXPECT_FALSE(SameText("ł", "\xB3", Latin1Characters()));
    EXPECT_FALSE(SameText("Exit", "Exi", cp1250));
    EXPECT_FALSE(SameText("Exi", "Exit", cp1250));
    EXPECT_EQ(DecodeToUtf8("Wyj\x9C" "cie \xB3", cp1250), "Wyjście ł");
}

TEST(WordDiffTest, MarksTheWordsThatWentAndCame) {
    using K = DiffPart::Kind;
    const struct {
        const char* before;
        const char* after;
        std::vector<DiffPart> parts;
    } cases[] = {
        {"New level", "Create a new level", {{K::Removed, "New"}, {K::Added, "Create a new"}, {K::Same, " level"}}},
        {"Same", "Same", {{K::Same, "Same"}}},
        {"", "Added", {{K::Added, "Added"}}},
        {"Gone", "", {{K::Removed, "Gone"}}},
        {"Lap %d of %d", "Lap %d of %d!", {{K::Same, "Lap %d of %d"}, {K::Added, "!"}}},
        {"Flip object horizontally", "Flip object vertically",
         {{K::Same, "Flip object "}, {K::Removed, "horizontally"}, {K::Added, "vertically"}}},
        {"Zażółć gęślą", "Zażółć jaźń", {{K::Same, "Zażółć "}, {K::Removed, "gęślą"}, {K::Added, "jaźń"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(WordDiff(c.before, c.after), c.parts) << c.before << " / " << c.after;
    // Texts too long to compare word by word still say what went and what came.
    std::string longBefore;
    std::string longAfter;
    for (int word = 0; word < 3000; ++word) {
        longBefore += "a" + std::to_string(word) + " ";
        longAfter += "b" + std::to_string(word) + " ";
    }
    const std::vector<DiffPart> parts = WordDiff("x " + longBefore, "x " + longAfter);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1], (DiffPart{K::Removed, longBefore.substr(0, longBefore.size() - 1)}));
}

class DecisionsTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<test::TextEntry>& entries) {
        const std::string path = dir.File(name);
        test::WriteBytes(path, test::TextDbBytes(entries));
        return path;
    }
    void OpenWithReference(const std::string& path, const std::string& reference) {
        ASSERT_TRUE(document.Open(path, progress).loaded);
        ASSERT_EQ(document.OpenReference(reference, progress).result, ReferenceOutcome::Result::Opened);
    }
    std::vector<EntryStatus> Statuses() const {
        std::vector<EntryStatus> statuses;
        for (int row = 1; row < document.Table().RowCount(); ++row) statuses.push_back(document.Translation().Status(row));
        return statuses;
    }

    test::TempDir dir;
    NullProgress progress;
    Document document;
    const std::string english =
        Write("textdb_en.def", {{1, "Hotspot"}, {2, "New level"}, {3, "Exit"}, {4, "%d cars"}, {EndMarkerId, "END"}});
    const std::string polish =
        Write("textdb_pl.def", {{1, "Hotspot"}, {2, "Nowy poziom"}, {3, "Exit"}, {4, "Auta"}, {EndMarkerId, "END"}});
};

TEST_F(DecisionsTest, WithoutAStateFileStatusesAreDerivedAndTheEndMarkerIsNoEntry) {
    OpenWithReference(polish, english);
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Untranslated, S::Translated, S::Untranslated, S::Warning, S::EndMarker}));
    const StatusCounts& counts = document.Translation().Counts();
    EXPECT_EQ(counts.entries, 4);
    EXPECT_EQ(counts.untranslated, 2);
    EXPECT_EQ(counts.TranslatedPercent(), 50);
    // Next untranslated never stops on the end marker.
    EXPECT_EQ(document.NextUntranslated(3), 1);
    // Nothing decided: a save writes no state.
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_FALSE(test::Exists(DecisionFilePath(polish)));
}

TEST_F(DecisionsTest, DecisionsAreStepsSavedBesideTheFileAndReadBack) {
    OpenWithReference(polish, english);
    // Apply decides: a text identical to the reference is translated too.
    document.ApplyText(1, "Hotspot");
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_TRUE(document.Decide(2, Decision::NeedsReview));
    EXPECT_EQ(document.Translation().Status(2), S::NeedsReview);
    EXPECT_TRUE(document.DismissWarnings(4, kPlaceholdersDiffer));
    EXPECT_EQ(document.Translation().Status(4), S::Translated);
    EXPECT_FALSE(document.Decide(5, Decision::Translated));  // the end marker
    const StatusCounts& counts = document.Translation().Counts();
    EXPECT_EQ(counts.untranslated, 1);
    EXPECT_EQ(counts.needsReview, 1);
    EXPECT_EQ(counts.TranslatedPercent(), 50);
    EXPECT_EQ(document.NextUntranslated(2), 3);
    EXPECT_EQ(document.NextUntranslated(3), 2);  // review stops it too

    // Each is a step of its own.
    document.Undo();
    EXPECT_EQ(document.Translation().Status(4), S::Warning);
    document.Undo();
    EXPECT_EQ(document.Translation().Status(2), S::Translated);
    document.Undo();
    EXPECT_EQ(document.Translation().Status(1), S::Untranslated);
    document.Redo();
    document.Redo();
    document.Redo();
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Translated, S::NeedsReview, S::Untranslated, S::Translated, S::EndMarker}));

    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_EQ(test::ReadBytes(DecisionFilePath(polish)),
              "# Vorla translation state 1\n"
              "1\ttranslated\ttyped\t-\tHotspot\n"
              "2\treview\t-\t-\tNew level\n"
              "4\t-\t-\tplaceholders\n");
    document.Close();
    Document reopened;
    const LoadOutcome outcome = reopened.Open(polish, progress);
    EXPECT_FALSE(outcome.state.Any());
    ASSERT_EQ(reopened.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    EXPECT_EQ(reopened.Translation().Status(1), S::Translated);
    EXPECT_EQ(reopened.Translation().Status(2), S::NeedsReview);
    EXPECT_EQ(reopened.Translation().Status(4), S::Translated);
}

TEST_F(DecisionsTest, AChangedSourceIsCaughtAndApplyRecordsTheNewOne) {
    OpenWithReference(polish, english);
    document.ApplyText(2, "Nowy poziom");
    ASSERT_TRUE(document.Save(progress).Saved());
    document.CloseReference();
    // A new version of the game.
    const std::string newer = Write("textdb_en2.def", {{1, "Hotspot"}, {2, "Create a new level"}, {3, "Exit"},
                                                       {4, "%d cars"}, {EndMarkerId, "END"}});
    ASSERT_EQ(document.OpenReference(newer, progress).result, ReferenceOutcome::Result::Opened);
    EXPECT_EQ(document.Translation().Status(2), S::SourceChanged);
    EXPECT_EQ(document.Translation().Counts().sourceChanged, 1);
    EXPECT_EQ(document.DecisionOf(2)->source, "New level");
    EXPECT_EQ(document.NextUntranslated(1), 2);
    document.ApplyText(2, "Utwórz nowy poziom");
    EXPECT_EQ(document.Translation().Status(2), S::Translated);
    EXPECT_EQ(document.DecisionOf(2)->source, "Create a new level");
    document.Undo();
    EXPECT_EQ(document.Translation().Status(2), S::SourceChanged);
}

TEST_F(DecisionsTest, ADamagedStateIsSetAsideAndUnknownKeysAreKept) {
    test::WriteBytes(DecisionFilePath(polish), "# Vorla translation state 1\n1\ttranslated\t-\t-\n2\tmaybe\t-\t-\n");
    LoadOutcome outcome = document.Open(polish, progress);
    ASSERT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.state.damaged);
    EXPECT_EQ(outcome.state.line, 3);
    EXPECT_EQ(outcome.state.setAside, DamagedDecisionFilePath(polish));
    EXPECT_FALSE(test::Exists(DecisionFilePath(polish)));
    EXPECT_TRUE(document.Decisions().Empty());

    test::WriteBytes(DecisionFilePath(polish), "# Vorla translation state 1\n1\ttranslated\t-\t-\n77\treview\t-\t-\n");
    outcome = document.Open(polish, progress);
    EXPECT_FALSE(outcome.state.damaged);
    EXPECT_EQ(outcome.state.unknownKeys, 1);
    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    document.ApplyText(3, "Wyjscie");
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_EQ(test::ReadBytes(DecisionFilePath(polish)),
              "# Vorla translation state 1\n"
              "1\ttranslated\t-\t-\n"
              "3\ttranslated\ttyped\t-\tExit\n"
              "77\treview\t-\t-\n");
}

TEST_F(DecisionsTest, RowsOutOfKeyOrderFindTheirOwnDecisions) {
    const struct {
        std::vector<std::int32_t> ids;
        std::vector<EntryKey> keys;
    } cases[] = {
        {{1, 2, 3}, {MakeEntryKey(1, 1), MakeEntryKey(2, 1), MakeEntryKey(3, 1)}},
        {{1, 5, 3, 5, 9, 1}, {MakeEntryKey(1, 1), MakeEntryKey(5, 1), MakeEntryKey(3, 1), MakeEntryKey(5, 2),
                              MakeEntryKey(9, 1), MakeEntryKey(1, 2)}},
        {{9, 1, 9, 9}, {MakeEntryKey(9, 1), MakeEntryKey(1, 1), MakeEntryKey(9, 2), MakeEntryKey(9, 3)}},
        {{-5, -7, -5}, {MakeEntryKey(-5, 1), MakeEntryKey(-7, 1), MakeEntryKey(-5, 2)}},
    };
    for (const auto& c : cases) {
        std::vector<test::TextEntry> entries;
        for (const std::int32_t id : c.ids) entries.push_back({id, "t"});
        ASSERT_TRUE(document.Open(Write("textdb_keys.def", entries), progress).loaded);
        std::vector<EntryKey> keys = RowKeys(document.Table(), FileKind::Text);
        keys.erase(keys.begin());
        EXPECT_EQ(keys, c.keys);
    }

    // The rows' keys 3, 1, 2, 1#2: decided in the file's order, looked up in the rows'.
    const std::string unsorted = Write("textdb_de.def", {{3, "Exit"}, {1, "Hotspot"}, {2, "Nowy poziom"}, {1, "Hotspot"}});
    const std::string reference = Write("textdb_en3.def", {{3, "Exit"}, {1, "Hotspot"}, {2, "New level"}, {1, "Hotspot"}});
    test::WriteBytes(DecisionFilePath(unsorted),
                     "# Vorla translation state 1\n"
                     "1#2\treview\t-\t-\tHotspot\n"
                     "2\ttranslated\t-\t-\tOld level\n"
                     "3\ttranslated\t-\t-\tExit\n"
                     "4\ttranslated\t-\t-\n");
    const LoadOutcome outcome = document.Open(unsorted, progress);
    EXPECT_EQ(outcome.state.unknownKeys, 1);
    ASSERT_EQ(document.OpenReference(reference, progress).result, ReferenceOutcome::Result::Opened);
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Translated, S::Untranslated, S::SourceChanged, S::NeedsReview}));
    EXPECT_EQ(document.DecisionOf(3)->source, "Old level");
}

TEST_F(DecisionsTest, SaveAsTakesTheStateAlongAndAFailedSaveKeepsTheOldOne) {
    OpenWithReference(polish, english);
    document.ApplyText(1, "Hotspot");
    const std::string copy = dir.File("textdb_cs.def");
    ASSERT_TRUE(document.SaveAs(copy, progress).Saved());
    EXPECT_TRUE(test::Exists(DecisionFilePath(copy)));
    EXPECT_FALSE(test::Exists(DecisionFilePath(polish)));

    // A state that cannot be replaced (a folder in its place) stops the save before the file
    // is touched.
    ASSERT_TRUE(document.Save(progress).Saved());
    const std::string fileBefore = test::ReadBytes(copy);
    document.ApplyText(2, "Poziom");
    std::filesystem::remove(test::FsPath(DecisionFilePath(copy)));
    std::filesystem::create_directory(test::FsPath(DecisionFilePath(copy)));
    EXPECT_FALSE(document.Save(progress).Saved());
    EXPECT_EQ(test::ReadBytes(copy), fileBefore);
    EXPECT_TRUE(document.Modified());
}

TEST_F(DecisionsTest, AnImportDecidesTheEntriesItNamesInItsOneStep) {
    OpenWithReference(polish, english);
    document.ApplyText(2, "Nowy poziom");  // typed, against "New level"
    ASSERT_TRUE(document.DismissWarnings(4, kPlaceholdersDiffer));
    const std::vector<ImportedDecision> decisions = {
        {MakeEntryKey(1, 1), Decision::Translated, "Hotspot"},     // the reference's own text, kept
        {MakeEntryKey(2, 1), Decision::Translated, "New level"},   // nothing new: stays typed
        {MakeEntryKey(3, 1), Decision::Translated, "Quit"},        // from an older source
        {MakeEntryKey(4, 1), Decision::NeedsReview, std::nullopt},  // no source: the reference's now
        {MakeEntryKey(EndMarkerId, 1), Decision::Translated, "END"},
        {MakeEntryKey(77, 1), Decision::Translated, "none"},       // an entry the file lacks
    };
    // The text of entry 3 and the decisions of 1, 3 and 4.
    EXPECT_EQ(document.Import({{3, "Wyjście"}}, {}, decisions), 3);
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Translated, S::Translated, S::SourceChanged, S::NeedsReview, S::EndMarker}));
    EXPECT_EQ(document.DecisionOf(1)->provenance, Provenance::Imported);
    EXPECT_EQ(document.DecisionOf(2)->provenance, Provenance::Typed);
    EXPECT_EQ(document.DecisionOf(3)->source, "Quit");
    EXPECT_EQ(document.DecisionOf(4)->source, "%d cars");
    EXPECT_EQ(document.DecisionOf(4)->dismissed, kPlaceholdersDiffer);
    EXPECT_FALSE(document.DecisionOf(5));
    EXPECT_FALSE(document.Decisions().Find(MakeEntryKey(77, 1)));

    // Texts and decisions go back and come again together.
    document.Undo();
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Untranslated, S::Translated, S::Untranslated, S::Translated, S::EndMarker}));
    EXPECT_EQ(document.Table().Cell(kTextColumn, 3), "Exit");
    EXPECT_FALSE(document.DecisionOf(1));
    EXPECT_EQ(document.DecisionOf(4)->decision, Decision::None);
    document.Redo();
    EXPECT_EQ(Statuses(), (std::vector<S>{S::Translated, S::Translated, S::SourceChanged, S::NeedsReview, S::EndMarker}));

    // The same import again changes nothing and is no step; decisions alone are one.
    EXPECT_EQ(document.Import({{3, "Wyjście"}}, {}, decisions), 0);
    EXPECT_EQ(document.Import({}, {}, {{MakeEntryKey(3, 1), Decision::Translated, "Exit"}}), 1);
    EXPECT_EQ(document.Translation().Status(3), S::Translated);
    EXPECT_EQ(document.Undo(), 3);
    EXPECT_EQ(document.Translation().Status(3), S::SourceChanged);
    document.Undo();
    EXPECT_EQ(document.Table().Cell(kTextColumn, 3), "Exit");
    // Before the import: the dismissal and Apply, each a step of its own.
    document.Undo();
    EXPECT_EQ(document.Translation().Status(4), S::Warning);
    document.Undo();
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(DecisionsTest, AnImportDecidesTheEntriesItAddsAndNothingWithoutAReference) {
    const std::string shorter = Write("textdb_cs.def", {{1, "Hotspot"}, {EndMarkerId, "END"}});
    const std::vector<ImportedDecision> decisions = {{MakeEntryKey(3, 1), Decision::Translated, "Exit"},
                                                     {MakeEntryKey(50, 1), Decision::Translated, "Fifty"}};
    ASSERT_TRUE(document.Open(shorter, progress).loaded);
    EXPECT_EQ(document.Import({}, {{3, "Wyjście", 1}}, decisions), 1);
    EXPECT_TRUE(document.Decisions().Empty());
    document.Undo();

    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    EXPECT_EQ(document.Import({}, {{50, "Pięćdziesiąt", 1}, {3, "Wyjście", 1}}, decisions), 2);
    ASSERT_EQ(document.Table().RowCount(), 5);
    EXPECT_EQ(document.Table().Cell(kIdColumn, 3), "3");
    EXPECT_EQ(document.Translation().Status(3), S::Translated);
    EXPECT_EQ(document.DecisionOf(3)->provenance, Provenance::Imported);
    // The reference lacks entry 50: nothing to decide.
    EXPECT_EQ(document.Translation().Status(2), S::NotInReference);
    EXPECT_EQ(document.Decisions().Size(), 1u);
    document.Undo();
    EXPECT_EQ(document.Table().RowCount(), 3);
    EXPECT_TRUE(document.Decisions().Empty());
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

TEST_F(DecisionsTest, TheSameSourceTranslatedTwoWaysIsMarkedUntilTheTranslationsAgree) {
    const std::string source =
        Write("textdb_en.def", {{10, "Object:"}, {11, "Object:"}, {12, "Object:"}, {13, "Quit"}, {14, "Quit"},
                                {15, "Object:"}, {16, ""}, {17, ""}, {EndMarkerId, "END"}});
    const std::string translation =
        Write("textdb_pl.def", {{10, "Obiekt:"}, {11, "Objekt:"}, {12, "Obiekt:"}, {13, "Quit"}, {14, "Wyjdz"},
                                {15, "Object:"}, {16, "a"}, {17, "b"}, {EndMarkerId, "END"}});
    OpenWithReference(translation, source);
    const auto marks = [&] {
        std::vector<int> others;
        for (int row = 1; row < document.Table().RowCount(); ++row) others.push_back(document.InconsistentWith(row));
        return others;
    };
    // Each names the first other translation; untranslated entries (13, and 15 as it stands)
    // and entries without a source have none.
    EXPECT_EQ(marks(), (std::vector<int>{2, 1, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(document.InconsistentCount(), 3);
    // Agreed, the marks go; Undo brings them back.
    document.ApplyText(2, "Obiekt:");
    EXPECT_EQ(marks(), (std::vector<int>(9, 0)));
    EXPECT_EQ(document.InconsistentCount(), 0);
    document.Undo();
    EXPECT_EQ(document.InconsistentCount(), 3);
    // A text decided translated though it is the reference's own counts as a translation.
    ASSERT_TRUE(document.Decide(6, Decision::Translated));
    EXPECT_EQ(document.InconsistentWith(6), 1);
    EXPECT_EQ(document.InconsistentCount(), 4);
    // Dismissed for one entry, it is neither shown nor counted there; the others still
    // compare with its text, and the dismissal is kept in the state.
    ASSERT_TRUE(document.DismissWarnings(2, kInconsistent));
    EXPECT_EQ(document.InconsistentWith(2), 0);
    EXPECT_EQ(document.InconsistentWith(1), 2);
    EXPECT_EQ(document.InconsistentCount(), 3);
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_NE(test::ReadBytes(DecisionFilePath(translation)).find("11\t-\t-\tinconsistent\n"), std::string::npos)
        << test::ReadBytes(DecisionFilePath(translation));
    Document again;
    ASSERT_TRUE(again.Open(translation, progress).loaded);
    ASSERT_EQ(again.OpenReference(source, progress).result, ReferenceOutcome::Result::Opened);
    EXPECT_EQ(again.InconsistentWith(2), 0);
    EXPECT_EQ(again.InconsistentCount(), 3);
    // Without a reference nothing is compared.
    document.CloseReference();
    EXPECT_EQ(document.InconsistentCount(), 0);
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

// A project check that warns of a translation lacking a word the reference has, to see how
// the document runs such checks: on UTF-8 texts, translations only, dismissable, per row.
class KeepsWord : public ProjectChecks {
public:
    KeepsWord(std::string word, std::string wanted) : word_(std::move(word)), wanted_(std::move(wanted)) {}
    unsigned Check(const CheckedEntry& entry) const override { return Findings(entry).empty() ? 0u : kGlossary; }
    std::vector<CheckFinding> Findings(const CheckedEntry& entry) const override {
        if (entry.reference.find(word_) == std::string_view::npos || entry.text.find(wanted_) != std::string_view::npos) {
            return {};
        }
        return {{kGlossary, 0, {std::to_string(entry.id), wanted_}}};
    }

private:
    std::string word_, wanted_;
};

TEST_F(DecisionsTest, AProjectsChecksWarnOfTranslationsInTheirTextsAndCanBeDismissed) {
    const std::string source =
        Write("textdb_en.def", {{10, "Save car"}, {11, "Save car"}, {12, "Car"}, {13, "Save car"}, {EndMarkerId, "END"}});
    // Windows-1250: 0xB9 is "ą"; Latin-1: "¹".
    const std::string translation = Write("textdb_pl.def", {{10, "Zapisz, s\xb9"},
                                                            {11, "Zapisz wóz"},
                                                            {12, "Auto"},
                                                            {13, "Save car"},
                                                            {EndMarkerId, "END"}});
    OpenWithReference(translation, source);
    ByteCharacters cp1250 = Latin1Characters();
    cp1250[0xB9] = u'ą';
    document.SetCodePage(1250, cp1250);
    document.SetProjectChecks(ProjectCheckSet::Source::Glossary, std::make_shared<KeepsWord>("Save", "są"));
    // Row 2 lacks the word; row 4 is untranslated and is not checked.
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_EQ(document.Translation().Status(2), S::Warning);
    EXPECT_EQ(document.Translation().Warnings(2), kGlossary);
    EXPECT_EQ(document.Translation().Status(4), S::Untranslated);
    ASSERT_EQ(document.ProjectFindings(2).size(), 1u);
    EXPECT_EQ(document.ProjectFindings(2)[0].arguments, (std::vector<std::string>{"11", "są"}));
    EXPECT_TRUE(document.ProjectFindings(1).empty());
    // A change is checked at once; dismissed, the warning goes and stays kept.
    document.ApplyText(1, "Zapisz auto");
    EXPECT_EQ(document.Translation().Warnings(1), kGlossary);
    ASSERT_TRUE(document.DismissWarnings(2, kGlossary));
    EXPECT_EQ(document.Translation().Status(2), S::Translated);
    EXPECT_TRUE(document.ProjectFindings(2).empty());
    // Another code page reads the texts anew: the first text no longer holds the word.
    document.Undo();
    document.Undo();
    document.SetCodePage(1252, Latin1Characters());
    EXPECT_EQ(document.Translation().Warnings(1), kGlossary);
    // Without the checks, the built-in ones only.
    document.SetProjectChecks(ProjectCheckSet::Source::Glossary, nullptr);
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_EQ(document.Translation().Status(2), S::Translated);
}

}  // namespace
}  // namespace vorla
