// The worker's searches and corrections: a search answered with whether there were more,
// only the newest of the searches waiting answered, units taken out and a target replaced on
// a connection for writing, and a memory another program holds reported, not changed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include "MemoryTestSupport.h"
#include "memory/MemoryWorker.h"

namespace vorla::memory::test {
namespace {

// A search as the user types it.
UnitSearch Typed(std::string text, std::string sourceLanguage = {}, std::string targetLanguage = {}) {
    UnitSearch search;
    search.text = std::move(text);
    search.lastWordPrefix = true;
    search.sourceLanguage = std::move(sourceLanguage);
    search.targetLanguage = std::move(targetLanguage);
    return search;
}

std::vector<std::string> Targets(const std::vector<StoredUnit>& units) {
    std::vector<std::string> targets;
    for (const StoredUnit& unit : units) targets.push_back(unit.unit.target);
    return targets;
}

class MemoryCorrectionsTest : public ::testing::Test {
protected:
    MemoryCorrectionsTest() {
        TranslationMemory(path).Add({Unit("Start race", "Start wyścigu"), Unit("Start engine", "Uruchom silnik"),
                                     Unit("Quit", "Wyjdź"), Unit("Start race", "Rennen starten", "en", "de"),
                                     Unit("Restart", "Od nowa")});
    }
    std::vector<std::string> StoredTargets() {
        TranslationMemory memory(path);
        std::vector<std::string> targets;
        for (const StoredUnit& unit : AllUnits(memory)) targets.push_back(unit.unit.target);
        return targets;
    }

    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    MemoryWorker worker{path, nullptr, 300};
    QSignalSpy found{&worker, &MemoryWorker::SearchFound};
    QSignalSpy deleted{&worker, &MemoryWorker::UnitsDeleted};
    QSignalSpy replaced{&worker, &MemoryWorker::TargetReplaced};
    QSignalSpy failed{&worker, &MemoryWorker::Failed};
};

TEST_F(MemoryCorrectionsTest, ASearchFindsTheNewestAndSaysWhetherThereWereMore) {
    struct Case {
        const char* what;
        UnitSearch search;
        std::size_t limit;
        std::vector<std::string> targets;
        bool more;
    };
    const Case cases[] = {
        {"a word's start, case ignored", Typed("STA"), 10, {"Rennen starten", "Uruchom silnik", "Start wyścigu"}, false},
        {"fewer shown than found", Typed("sta"), 2, {"Rennen starten", "Uruchom silnik"}, true},
        {"exactly as many as shown", Typed("sta"), 3, {"Rennen starten", "Uruchom silnik", "Start wyścigu"}, false},
        {"a language pair", Typed("start", "en", "pl"), 10, {"Uruchom silnik", "Start wyścigu"}, false},
        {"no text: the newest", Typed(""), 2, {"Od nowa", "Rennen starten"}, true},
        {"nothing", Typed("lap"), 10, {}, false},
    };
    std::uint64_t id = 0;
    for (const Case& test : cases) {
        worker.RequestSearch(++id, test.search, test.limit);
        ASSERT_TRUE(WaitForSignals(found, static_cast<int>(id))) << test.what;
        const QList<QVariant>& answer = found.back();
        EXPECT_EQ(answer[0].toULongLong(), id) << test.what;
        EXPECT_EQ(Targets(answer[1].value<std::vector<StoredUnit>>()), test.targets) << test.what;
        EXPECT_EQ(answer[2].toBool(), test.more) << test.what;
    }
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(MemoryCorrectionsTest, OfTheSearchesWaitingOnlyTheNewestIsAnswered) {
    // The worker waits for another program's lock to store a unit; meanwhile the user types.
    RawConnection other(path);
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), SQLITE_OK);
    worker.RequestAdd(1, {Unit("Lap", "Okrążenie")});
    QThread::msleep(50);
    const char* typed[] = {"s", "st", "sta", "star", "start en"};
    std::uint64_t id = 1;
    for (const char* text : typed) worker.RequestSearch(++id, Typed(text), 10);
    ASSERT_TRUE(WaitForSignals(failed, 1));
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    ASSERT_TRUE(WaitForSignals(found, 1));
    // Anything left on its way would have come by now.
    worker.RequestSearch(++id, Typed("quit"), 10);
    ASSERT_TRUE(WaitForSignals(found, 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(found.count(), 2);
    EXPECT_EQ(found[0][0].toULongLong(), 6u);
    EXPECT_EQ(Targets(found[0][1].value<std::vector<StoredUnit>>()), std::vector<std::string>{"Uruchom silnik"});
    EXPECT_EQ(found[1][0].toULongLong(), 7u);
}

TEST_F(MemoryCorrectionsTest, UnitsAreTakenOutAndATargetReplacedOnAConnectionForWriting) {
    // Ids 1 and 3 there, 99 never was: two go.
    worker.RequestDelete(1, {1, 3, 99});
    ASSERT_TRUE(WaitForSignals(deleted, 1));
    EXPECT_EQ(deleted[0][0].toULongLong(), 1u);
    EXPECT_EQ(deleted[0][1].toLongLong(), 2);
    EXPECT_EQ(StoredTargets(), (std::vector<std::string>{"Uruchom silnik", "Rennen starten", "Od nowa"}));

    struct Case {
        const char* what;
        std::int64_t id;
        std::string target;
        std::optional<std::string> holder;  // the target of the unit that holds the texts now
        bool sameId;
    };
    const std::int64_t before = CurrentUnitTime();
    const Case cases[] = {
        {"corrected: stored anew", 2, "Uruchom silnik!", "Uruchom silnik!", false},
        {"the same target: left as it is", 4, "Rennen starten", "Rennen starten", true},
        {"a unit gone", 1, "Start wyścigu!", std::nullopt, false},
    };
    std::uint64_t id = 1;
    for (const Case& test : cases) {
        worker.RequestReplaceTarget(++id, test.id, test.target);
        ASSERT_TRUE(WaitForSignals(replaced, static_cast<int>(id - 1))) << test.what;
        const QList<QVariant>& answer = replaced.back();
        EXPECT_EQ(answer[0].toULongLong(), id) << test.what;
        EXPECT_EQ(answer[1].toLongLong(), test.id) << test.what;
        const auto unit = answer[2].value<std::optional<StoredUnit>>();
        ASSERT_EQ(unit.has_value(), test.holder.has_value()) << test.what;
        if (!unit) continue;
        EXPECT_EQ(unit->unit.target, *test.holder) << test.what;
        EXPECT_EQ(unit->id == test.id, test.sameId) << test.what;
        if (!test.sameId) {
            EXPECT_GT(unit->id, 5) << test.what;
            EXPECT_GE(unit->unit.time, before) << test.what;
            EXPECT_EQ(unit->unit.source, "Start engine") << test.what;
            EXPECT_EQ(unit->unit.targetLanguage, "pl") << test.what;
        }
    }
    EXPECT_EQ(StoredTargets(), (std::vector<std::string>{"Rennen starten", "Od nowa", "Uruchom silnik!"}));
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(MemoryCorrectionsTest, AMemoryAnotherProgramHoldsIsReportedAndLeftAsItIs) {
    RawConnection other(path);
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), SQLITE_OK);
    worker.RequestDelete(1, {1, 2});
    worker.RequestReplaceTarget(2, 3, "Zakończ");
    ASSERT_TRUE(WaitForSignals(failed, 2));
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    for (int answer = 0; answer < 2; ++answer) {
        EXPECT_EQ(failed[answer][0].toULongLong(), static_cast<std::uint64_t>(answer + 1));
        EXPECT_EQ(failed[answer][1].value<MemoryError::Kind>(), MemoryError::Kind::Locked);
        EXPECT_TRUE(failed[answer][2].toString().contains(QStringLiteral("in use by another program")))
            << failed[answer][2].toString().toStdString();
    }
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(StoredTargets(),
              (std::vector<std::string>{"Start wyścigu", "Uruchom silnik", "Wyjdź", "Rennen starten", "Od nowa"}));
}

}  // namespace
}  // namespace vorla::memory::test
