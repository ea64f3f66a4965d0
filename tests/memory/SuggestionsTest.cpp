// Similarity, the word index against a scan of every unit, suggestions and the worker.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <random>

#include "MemoryTestSupport.h"
#include "memory/MemoryIndex.h"
#include "memory/MemoryWorker.h"
#include "memory/Similarity.h"
#include "memory/Suggestions.h"

namespace vorla::memory::test {
namespace {

// QString stores UTF-16 already, so this only copies the code units under another type. The size
// is passed along, so the copy does not depend on a terminating zero.
std::u16string U16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// Numbers the words of both texts with one dictionary, as the comparison needs, and scores them. A
// result below minPercent comes back as -1.
int Percent(const QString& a, const QString& b, int minPercent = 0) {
    WordDictionary dictionary;
    const std::u16string textA = U16(a);
    const std::u16string textB = U16(b);
    const std::vector<std::uint32_t> wordsA = WordNumbers(textA, dictionary, true);
    const std::vector<std::uint32_t> wordsB = WordNumbers(textB, dictionary, true);
    return SimilarityPercent({textA, wordsA}, {textB, wordsB}, minPercent);
}

TEST(SimilarityTest, PercentagesOfCharactersAndWords) {
    struct Case {
        const char* a;
        const char* b;
        int percent;
    };
    // (1 - characters inserted or deleted / both lengths + 1 - words edited / more words) / 2.
    const Case cases[] = {
        {"Lap %d of %d", "Lap %d of %d", 100},
        {"Start race", "Start Race", 95},         // one character; the words alike without case
        {"Lap %d of %d", "Lap %d of %d.", 98},    // one character added; the same words
        {"New game", "Load game", 54},            // 7 of 17 characters, 1 of 2 words: 54.4
        {"Quit", "Quit game", 55},
        {"...", "!!!", 50},                       // no words on either side: words alike
        {"...", "Yes", 0},
        {"", "", 100},
        {"Ąę", "ąę", 75},                         // case counts for characters only
    };
    for (const Case& test : cases) {
        const int got = Percent(QString::fromUtf8(test.a), QString::fromUtf8(test.b));
        EXPECT_EQ(got, test.percent) << test.a << " / " << test.b;
        EXPECT_EQ(Percent(QString::fromUtf8(test.b), QString::fromUtf8(test.a)), got) << "symmetric";
    }
    // What a translator expects of a suggestion: a word changed or added in a short sentence
    // is offered (70 % or more), a sentence with another meaning is not; closer pairs above
    // farther ones. Each group is in falling order.
    const std::vector<std::vector<std::pair<const char*, const char*>>> rankings = {
        {{"Lap %d of %d", "Lap %d of %d!"},
         {"Press Enter to start the race in the first lap", "Press Enter to start the race in the second lap"},
         {"Raise object to top", "Raise object to the top"},
         {"Flip object horizontally", "Flip object vertically"}},
        {{"Open level", "Open a level"}, {"Delete object", "Delete objects"}, {"Create a new level", "New level"}},
        {{"Groundpiece (ground)", "Groundpiece (solid)"}, {"Lower object to bottom", "Raise object to top"},
         {"Save game", "Load level"}},
    };
    const std::vector<std::pair<const char*, const char*>> offered = {
        {"Flip object horizontally", "Flip object vertically"}, {"Delete object", "Delete objects"},
        {"Your car has %d points", "Your car has %d point"},     {"Open level", "Open a level"}};
    const std::vector<std::pair<const char*, const char*>> notOffered = {
        {"Lower object to bottom", "Raise object to top"}, {"New game", "Load game"}, {"Save game", "Load level"}};
    for (const auto& group : rankings) {
        for (std::size_t i = 1; i < group.size(); ++i) {
            EXPECT_GT(Percent(group[i - 1].first, group[i - 1].second), Percent(group[i].first, group[i].second))
                << group[i - 1].first << " above " << group[i].first;
        }
    }
    for (const auto& [a, b] : offered) EXPECT_GE(Percent(a, b), 70) << a << " / " << b;
    for (const auto& [a, b] : notOffered) EXPECT_LT(Percent(a, b), 70) << a << " / " << b;

    // Below the minimum: -1, also when the comparison stops early.
    EXPECT_EQ(Percent(QStringLiteral("Lap %d of %d"), QStringLiteral("Completely different words"), 70), -1);
    EXPECT_EQ(Percent(QStringLiteral("Start race"), QStringLiteral("Start Race"), 96), -1);
    EXPECT_EQ(Percent(QStringLiteral("Start race"), QStringLiteral("Start Race"), 95), 95);
}

// Game-like texts from a small vocabulary, many of them near one another.
std::vector<std::string> MakeSources(int count, std::mt19937& random) {
    static const char* const kWords[] = {"race", "lap",  "car",   "engine", "speed", "the",   "of",   "%d",
                                         "new",  "best", "time",  "track",  "Start", "Quit",  "game", "<B>",
                                         "turbo", "tyre", "pit",  "stop",   "fast",  "slow",  "over", "Ümlaut"};
    // The bound is inclusive, hence the minus one.
    std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(kWords)) - 1);
    // Zero words are possible, so the corpus holds empty texts, and a lone "!" when the next step
    // adds one. Short texts also repeat, which tests the order among equal percentages.
    std::uniform_int_distribution<int> length(0, 7);
    std::vector<std::string> sources;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int w = length(random); w > 0; --w) text += std::string(text.empty() ? "" : " ") + kWords[word(random)];
        if (i % 5 == 0) text += "!";
        sources.push_back(text);
    }
    return sources;
}

// BestByScan scores every unit and serves as the truth. The index may skip units only if that
// never changes the answer, so number, order, IDs and percentages must all agree.
TEST(MemoryIndexTest, FindsTheSameBestUnitsAsScoringEveryUnit) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may draw differently in another one, so the totals are checked only loosely.
    std::mt19937 random(7);
    const std::vector<std::string> sources = MakeSources(3000, random);
    MemoryIndex index;
    // The first half indexed, the rest added after the rebuild: found one by one.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        index.Add(static_cast<std::int64_t>(i + 1), sources[i]);
        // Comes after the unit with i = 1500, so 1501 units are in the rebuilt index and 1499 are
        // added later.
        if (i == sources.size() / 2) index.Rebuild();
    }
    const std::vector<std::string> queries = MakeSources(300, random);
    int found = 0;
    for (const std::string& query : queries) {
        const std::u16string text = U16(QString::fromStdString(query));
        for (const int minPercent : {70, 85}) {
            const std::vector<IndexMatch> fast = index.Best(text, 3, minPercent);
            const std::vector<IndexMatch> scanned = index.BestByScan(text, 3, minPercent);
            // A difference in size must end the test, since the loop below indexes both lists.
            ASSERT_EQ(fast.size(), scanned.size()) << query;
            for (std::size_t i = 0; i < fast.size(); ++i) {
                // Comparing IDs also checks ties: units of equal percentage must come in the same
                // order from both searches.
                EXPECT_EQ(fast[i].id, scanned[i].id) << query;
                EXPECT_EQ(fast[i].percent, scanned[i].percent) << query;
                EXPECT_GE(fast[i].percent, minPercent);
            }
            // Each query can add up to six, three at each threshold.
            found += static_cast<int>(fast.size());
        }
    }
    EXPECT_GT(found, 300);  // the corpus gives the queries matches to find
}

// A varied corpus: a vocabulary of common and rare words (more than the signatures have
// buckets), some non-ASCII or in capitals, words repeated in a sentence, long sentences
// (over 64 characters and over 64 words), texts without words, and near copies with a word
// or a character changed.
class VariedTexts {
public:
    // Builds 400 distinct words, kept apart by the number in each. The weight 1 / (i + 1) makes
    // the first word twice as likely as the second and 400 times as likely as the last, so a few
    // words fill most sentences and many are rare.
    explicit VariedTexts(std::uint32_t seed) : random_(seed) {
        for (int i = 0; i < 400; ++i) {
            std::string word = std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i);
            // Suffix and prefix are independent: word 0 gets both and becomes "Üa0ąż".
            if (i % 17 == 0) word += "ąż";
            if (i % 23 == 0) word = "Ü" + word;
            words_.push_back(word);
            weights_.push_back(1.0 / (i + 1));
        }
        // Must come after the loop, because the distribution takes its weights when it is made.
        pick_ = std::discrete_distribution<std::size_t>(weights_.begin(), weights_.end());
    }
    // One text in twenty has no words, being "..." or empty; one in twenty has 40 to 79 words, and
    // the rest have 1 to 12.
    std::string Fresh() {
        const int kind = Below(20);
        if (kind == 0) return Below(2) == 0 ? "..." : "";
        const int count = kind == 1 ? 40 + Below(40) : 1 + Below(12);
        std::string text;
        for (int i = 0; i < count; ++i) {
            std::string word = words_[pick_(random_)];
            // The cast matters for words that begin with a non-ASCII byte: a negative char must
            // not be passed to toupper.
            if (Below(10) == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            // One separator in eight is a comma with a space, which changes the characters but not
            // the words.
            text += (i == 0 ? "" : Below(8) == 0 ? ", " : " ") + word;
        }
        return Below(3) == 0 ? text + "!" : text;
    }
    // One edit at a random place: a byte replaced, a word put in or a byte dropped. The inserted
    // word brings only a leading space, so inside a word it splits that word and joins the second
    // half.
    std::string Variant(std::string text) {
        // An empty text has no position to draw, and Below(0) would have an empty range.
        if (text.empty()) return "x";
        const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
        switch (Below(3)) {
            case 0: return text.replace(at, 1, "q");
            case 1: return text.insert(at, " " + words_[pick_(random_)]);
            default: return text.erase(at, 1);
        }
    }
    // Gives 0 to bound - 1; the bound must be at least 1. All draws share one generator, so an
    // added or moved call changes every text after it.
    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
    std::vector<double> weights_;
    std::discrete_distribution<std::size_t> pick_;
};

TEST(MemoryIndexTest, FindsWhatTheScanFindsInAVariedCorpus) {
    VariedTexts texts(3);
    std::vector<std::string> sources;
    for (int i = 0; i < 4000; ++i) {
        // About a third are variants of an earlier source. That source may be a variant itself, so
        // whole families of similar texts grow. The first has nothing to copy and is always fresh.
        sources.push_back(i > 0 && texts.Below(3) == 0 ? texts.Variant(sources[static_cast<std::size_t>(texts.Below(i))])
                                                       : texts.Fresh());
    }
    MemoryIndex index;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        index.Add(static_cast<std::int64_t>(i + 1), sources[i]);
        // Leaves 3501 units in the rebuilt index and 499 outside it, so one search has to merge
        // both parts.
        if (i == 3500) index.Rebuild();  // the rest are found one by one
    }
    struct Ask {
        std::size_t count;
        int minPercent;
    };
    // The counts 1, 3 and 10 move the point where the list is full and weaker candidates can be
    // dropped; the percentages run from just over half to exact only.
    const Ask asks[] = {{3, 51}, {3, 70}, {3, 90}, {3, 100}, {1, 70}, {10, 70}};
    int found = 0;
    int exact = 0;
    for (int q = 0; q < 150; ++q) {
        const std::string& known = sources[static_cast<std::size_t>(texts.Below(static_cast<int>(sources.size())))];
        // A third of the queries are stored texts, a third are one edit away from one, and a third
        // are new.
        const std::string query = q % 3 == 0 ? known : q % 3 == 1 ? texts.Variant(known) : texts.Fresh();
        const std::u16string text = U16(QString::fromStdString(query));
        for (const Ask& ask : asks) {
            const std::vector<IndexMatch> fast = index.Best(text, ask.count, ask.minPercent);
            const std::vector<IndexMatch> scanned = index.BestByScan(text, ask.count, ask.minPercent);
            ASSERT_EQ(fast.size(), scanned.size()) << query << " at " << ask.minPercent;
            for (std::size_t i = 0; i < fast.size(); ++i) {
                EXPECT_EQ(fast[i].id, scanned[i].id) << query << " at " << ask.minPercent;
                EXPECT_EQ(fast[i].percent, scanned[i].percent) << query << " at " << ask.minPercent;
            }
            found += static_cast<int>(fast.size());
            // Counted for each ask, so one stored text used as a query can add six.
            exact += !fast.empty() && fast[0].percent == 100 ? 1 : 0;
            if (ask.minPercent == 70 && ask.count == 3) {
                // The scan with the index's bit-parallel comparison finds the same.
                const std::vector<IndexMatch> bitParallel = index.BestByScan(text, ask.count, ask.minPercent, true);
                ASSERT_EQ(bitParallel.size(), scanned.size()) << query;
                for (std::size_t i = 0; i < scanned.size(); ++i) {
                    EXPECT_EQ(bitParallel[i].id, scanned[i].id) << query;
                    EXPECT_EQ(bitParallel[i].percent, scanned[i].percent) << query;
                }
            }
        }
    }
    // The queries find much, exact and close matches alike.
    EXPECT_GT(exact, 150);
    EXPECT_GT(found, 600);
}

TEST(MemoryIndexTest, ExactMatchesComeFirstNewestFirst) {
    MemoryIndex index;
    index.Add(1, "Start race");
    index.Add(2, "Start the race");
    index.Add(5, "Start race");
    index.Add(9, "start race");
    index.Rebuild();
    const std::vector<IndexMatch> best = index.Best(u"Start race", 3, 70);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].id, 5);
    EXPECT_EQ(best[0].percent, 100);
    EXPECT_EQ(best[1].id, 1);
    EXPECT_EQ(best[2].id, 9);
    EXPECT_EQ(best[2].percent, 95);
    EXPECT_EQ(index.Exact(u"Start race"), (std::vector<std::int64_t>{5, 1}));
    EXPECT_TRUE(index.Exact(u"Start").empty());
    // Thousands of the same few texts, their table grown many times over, and filled
    // without rebuilding until its end: each text finds every unit of its own.
    MemoryIndex many;
    many.SetFilling(true);
    for (std::int64_t id = 1; id <= 5000; ++id) many.Add(id, "Lap " + std::to_string(id % 7));
    many.SetFilling(false);
    many.Rebuild();
    const std::vector<std::int64_t> laps = many.Exact(u"Lap 3");
    ASSERT_EQ(laps.size(), 714u);
    EXPECT_EQ(laps.front(), 4994);
    EXPECT_EQ(laps.back(), 3);
    EXPECT_TRUE(std::is_sorted(laps.rbegin(), laps.rend()));
    EXPECT_EQ(many.Best(u"Lap 3", 1, 60)[0].id, 4994);
    EXPECT_TRUE(index.Best(u"Completely unrelated", 3, 70).empty());
}

TEST(SuggestionEngineTest, OfEqualScoresTheDocumentsOwnThenItsFoldersComeFirstAndUnitsTakenOutNever) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    // Oldest first: without a document the newest of equal scores wins.
    memory.Add({Unit("Object:", "Przedmiot:", "en", "pl", "/mods/v2/textdb_pl.def", "1052"),
                Unit("Object:", "Objekt:", "en", "pl", "/mods/v2/textdb_cs.def", "1052"),
                Unit("Object:", "Obiekt:", "en", "pl", "/mods/v1/textdb_pl.def", "1052"),
                Unit("Object:", "Rzecz:", "en", "pl", "team.tmx")});
    SuggestionEngine engine(memory);
    SuggestionQuery query;
    query.sourceLanguage = "en";
    query.targetLanguage = "pl";
    query.source = QStringLiteral("Object:");
    query.count = 3;
    const auto targets = [&] {
        QStringList shown;
        for (const Suggestion& suggestion : engine.Suggest(query)) shown << suggestion.target;
        return shown;
    };
    EXPECT_EQ(targets(), (QStringList{"Rzecz:", "Obiekt:", "Objekt:"}));
    query.documentOrigin = "/mods/v2/textdb_pl.def";
    EXPECT_EQ(targets(), (QStringList{"Przedmiot:", "Objekt:", "Rzecz:"}));
    // A better score still wins over nearness.
    memory.Add({Unit("Object", "Obiekt", "en", "pl", "/mods/v1/textdb_pl.def", "7")});
    query.source = QStringLiteral("Object");
    EXPECT_EQ(targets().value(0), "Obiekt");
    // Taken out by another connection: never offered again, and the rest still three.
    query.source = QStringLiteral("Object:");
    {
        TranslationMemory other(dir.File("memory.sqlite"));
        other.Delete({AllUnits(other).front().id});
    }
    EXPECT_EQ(targets(), (QStringList{"Objekt:", "Rzecz:", "Obiekt:"}));
}

TEST(SuggestionEngineTest, SuggestsWithOriginAndCodePageAndSeesWhatOthersStore) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory memory(path);
    memory.Add({Unit("Lap %d of %d", "Okrążenie %d z %d", "en", "pl", "textdb_pl.def", "12"),
                Unit("Lap %d of %d", "Runde %d von %d", "en", "de"), Unit("Quit", "Wyjdź")});
    SuggestionEngine engine(memory);
    SuggestionQuery query;
    query.sourceLanguage = "en";
    query.targetLanguage = "pl";
    query.source = QStringLiteral("Lap %d of %d.");
    query.codePageNumber = 1250;
    std::vector<Suggestion> suggestions = engine.Suggest(query);
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0].percent, 98);
    EXPECT_EQ(suggestions[0].target, QStringLiteral("Okrążenie %d z %d"));
    EXPECT_EQ(suggestions[0].origin, "textdb_pl.def");
    EXPECT_EQ(suggestions[0].originKey, "12");
    ASSERT_TRUE(suggestions[0].targetBytes.has_value());
    EXPECT_EQ(*suggestions[0].targetBytes, "Okr\xB9\xBF" "enie %d z %d");
    // windows-1252 cannot hold "ą": shown, marked, not insertable.
    query.codePageNumber = 1252;
    EXPECT_FALSE(engine.Suggest(query)[0].targetBytes.has_value());
    // Stored by another connection (vorla-strings, a second editor) after the index was built.
    {
        TranslationMemory other(path);
        other.Add({Unit("Lap %d of %d.", "Okr. %d z %d.")});
    }
    suggestions = engine.Suggest(query);
    ASSERT_EQ(suggestions.size(), 2u);
    EXPECT_EQ(suggestions[0].percent, 100);
    EXPECT_EQ(suggestions[0].target, QStringLiteral("Okr. %d z %d."));
}

TEST(SuggestionEngineTest, AskedToStopItEndsTheIndexItBuildsEarlyAndKeepsNoHalfOfIt) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    std::vector<MemoryUnit> units;
    for (int unit = 1; unit <= 1000; ++unit) units.push_back(Unit("Lap " + std::to_string(unit), "Okr " + std::to_string(unit)));
    memory.Add(units);
    SuggestionEngine engine(memory);
    SuggestionQuery query;
    query.sourceLanguage = "en";
    query.targetLanguage = "pl";
    query.source = QStringLiteral("Lap 1000");
    int asked = 0;
    engine.SetStopRequest([&] { return ++asked > 10; });
    EXPECT_THROW(engine.Suggest(query), LookupStopped);
    EXPECT_LT(asked, 20);  // at once, not after walking the thousand units
    engine.SetStopRequest({});
    const std::vector<Suggestion> suggestions = engine.Suggest(query);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0].target, QStringLiteral("Okr 1000"));
    EXPECT_EQ(suggestions[0].percent, 100);
    EXPECT_EQ(engine.IndexOf("en", "pl").Size(), 1000u);
}

// A hint needs the same source text, stored for another entry, with a translation that differs
// from the row's present text.
TEST(SuggestionEngineTest, ExactHintsNameTranslationsOfOtherEntries) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    memory.Add({Unit("Options", "Opcje", "en", "pl", "textdb_pl.def", "1"),
                Unit("Back", "Wstecz", "en", "pl", "textdb_pl.def", "2"),
                Unit("Quit", "Koniec", "en", "pl", "textdb_pl.def", "3")});
    SuggestionEngine engine(memory);
    const std::vector<HintRow> rows = {
        {1, "1", QStringLiteral("Options"), QStringLiteral("Opcje")},   // its own translation
        {2, "20", QStringLiteral("Options"), QStringLiteral("Options")},  // untranslated elsewhere
        {3, "30", QStringLiteral("Back"), QStringLiteral("Wstecz")},     // says what the memory says
        {4, "40", QStringLiteral("Quit"), QStringLiteral("Wyjście")},    // translated otherwise
        {5, "50", QStringLiteral("Unknown"), QStringLiteral("Unknown")},
    };
    // File name and key together tell an entry's own unit from the others: row 1 has the key "1"
    // in the same file, while row 2 has "20" and so gets the translation of entry 1. Row 5 finds
    // no unit with its source.
    const std::vector<ExactHint> hints = engine.ExactHints("en", "pl", "textdb_pl.def", rows);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].row, 2);
    EXPECT_EQ(hints[0].target, QStringLiteral("Opcje"));
    EXPECT_EQ(hints[0].originKey, "1");
    EXPECT_EQ(hints[1].row, 4);
    EXPECT_EQ(hints[1].target, QStringLiteral("Koniec"));
}

TEST(MemoryWorkerTest, AnswersOffTheGuiThreadAndDropsWaitingRequests) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    MemoryWorker worker(path, nullptr, 300);
    // The spies are attached before the first request, or a quick answer could be missed.
    QSignalSpy added(&worker, &MemoryWorker::UnitsAdded);
    QSignalSpy ready(&worker, &MemoryWorker::SuggestionsReady);
    QSignalSpy failed(&worker, &MemoryWorker::Failed);
    QSignalSpy prepared(&worker, &MemoryWorker::Prepared);
    // The same unit twice in one request; both numbers reported below are 1, so the repetition
    // adds nothing.
    worker.RequestAdd(1, {Unit("Start race", "Start wyścigu"), Unit("Start race", "Start wyścigu")});
    ASSERT_TRUE(WaitForSignals(added, 1));
    EXPECT_EQ(added[0][0].toULongLong(), 1u);
    EXPECT_EQ(added[0][1].toLongLong(), 1);
    EXPECT_EQ(added[0][2].toLongLong(), 1);
    worker.RequestPrepare(6, "en", "pl");
    ASSERT_TRUE(WaitForSignals(prepared, 1));
    EXPECT_EQ(prepared[0][0].toULongLong(), 6u);
    EXPECT_EQ(prepared[0][1].toLongLong(), 1);

    // While the worker waits for a lock (another program writing), three requests come:
    // only the last is answered.
    RawConnection other(path);
    // EXCLUSIVE takes the lock right away, where a plain BEGIN would wait for the first access, so
    // the worker's next write is sure to meet it.
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), SQLITE_OK);
    worker.RequestAdd(2, {Unit("Quit", "Wyjdź")});
    // Gives the worker time to take up request 2 and get stuck on the lock. Without the pause, the
    // next requests might arrive before it is waiting.
    QThread::msleep(50);
    for (std::uint64_t id = 3; id <= 5; ++id) {
        SuggestionQuery query;
        query.requestId = id;
        query.sourceLanguage = "en";
        query.targetLanguage = "pl";
        query.source = QStringLiteral("start race");
        worker.RequestSuggestions(query);
    }
    // The lock is held until this failure has arrived, so request 2 cannot succeed late.
    ASSERT_TRUE(WaitForSignals(failed, 1));
    EXPECT_EQ(failed[0][0].toULongLong(), 2u);
    EXPECT_EQ(failed[0][1].value<MemoryError::Kind>(), MemoryError::Kind::Locked);
    // Released only now, so that the suggestion request still waiting can read the database.
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    ASSERT_TRUE(WaitForSignals(ready, 1));
    // Delivers whatever else is queued; otherwise an answer to request 3 or 4 could be on its way
    // while the count still reads 1.
    QCoreApplication::processEvents();
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready[0][0].toULongLong(), 5u);
    const auto suggestions = ready[0][1].value<std::vector<Suggestion>>();
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_EQ(suggestions[0].target, QStringLiteral("Start wyścigu"));
    // "start race" against the stored "Start race": one character of ten.
    EXPECT_EQ(suggestions[0].percent, 95);
}

// A window going stops its worker: the lookups waiting have nobody to answer any more, the
// units it was given are stored all the same.
TEST(MemoryWorkerTest, StoppedItSkipsTheLookupsWaitingAndStoresTheUnitsItWasGiven) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory(path).Add({Unit("Start race", "Start wyÅ" "cigu")});
    // Another program writes: the worker's store waits for it, the lookups wait behind.
    RawConnection other(path);
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), SQLITE_OK);
    auto worker = std::make_unique<MemoryWorker>(path, nullptr, 20000);
    QSignalSpy added(worker.get(), &MemoryWorker::UnitsAdded);
    QSignalSpy ready(worker.get(), &MemoryWorker::SuggestionsReady);
    QSignalSpy hinted(worker.get(), &MemoryWorker::ExactHintsReady);
    QSignalSpy failed(worker.get(), &MemoryWorker::Failed);
    worker->RequestAdd(1, {Unit("Quit", "WyjdÅº")});
    SuggestionQuery query;
    query.requestId = 2;
    query.sourceLanguage = "en";
    query.targetLanguage = "pl";
    query.source = QStringLiteral("Start race");
    worker->RequestSuggestions(query);
    worker->RequestExactHints(3, "en", "pl", "textdb_pl.def", {{1, "1", QStringLiteral("Start race"), QString()}});
    worker->Stop();
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    worker.reset();  // waits for its thread
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(hinted.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(TranslationMemory(path).Count(), 2);
}

// The damage is reported for the request that runs into it, under that request's ID; creating the
// worker does not throw.
TEST(MemoryWorkerTest, ADamagedDatabaseComesAsFailedNotACrash) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    // A SQLite file begins with a fixed header text, so a block of "x" is rejected as no database.
    vorla::test::WriteBytes(path, std::string(4096, 'x'));
    MemoryWorker worker(path);
    QSignalSpy failed(&worker, &MemoryWorker::Failed);
    // The languages and the source stay unset, since the request fails before they could matter.
    SuggestionQuery query;
    query.requestId = 9;
    worker.RequestSuggestions(query);
    ASSERT_TRUE(WaitForSignals(failed, 1));
    EXPECT_EQ(failed[0][0].toULongLong(), 9u);
    EXPECT_EQ(failed[0][1].value<MemoryError::Kind>(), MemoryError::Kind::Damaged);
    EXPECT_TRUE(failed[0][2].toString().contains(QStringLiteral("damaged")));
}

}  // namespace
}  // namespace vorla::memory::test
