// The memory's database: schema and versions, storing without duplicates, and what a
// locked, damaged or foreign database does.
#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <mutex>
#include <thread>

#include "MemoryTestSupport.h"
#include "memory/Sqlite.h"
#include "memory/TranslationMemory.h"
#include "support/TestFiles.h"

namespace vorla::memory::test {
namespace {

using vorla::test::ReadBytes;
using vorla::test::WriteBytes;

// The first opening must make the missing folders a/b as well as the file, and an empty memory
// reports 0 as its last id. The inner scopes close each memory before the next connection opens,
// so every check reads what really reached the disk.
TEST(TranslationMemoryTest, IsCreatedOnFirstUseWithItsFolderInWalModeAndVersioned) {
    TempDir dir;
    const std::string path = dir.File("a/b/memory.sqlite");
    {
        TranslationMemory memory(path);
        EXPECT_EQ(memory.Count(), 0);
        EXPECT_EQ(memory.LastId(), 0);
    }
    EXPECT_TRUE(vorla::test::Exists(path));
    RawConnection raw(path);
    // WAL mode is recorded in the database file itself, so a connection that never asked for it
    // sees it too. The connection's own setting would not show up here.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("PRAGMA user_version"), std::to_string(TranslationMemory::kSchemaVersion));
    // Opening again changes nothing and finds what was stored.
    {
        TranslationMemory memory(path);
        memory.Add({Unit("Options", "Opcje")});
    }
    TranslationMemory again(path);
    EXPECT_EQ(again.Count(), 1);
}

TEST(TranslationMemoryTest, TwoProgramsMakingItAtOnceBothUseIt) {
    // An editor's worker and a second program opening a memory that isn't there yet: one
    // makes it, the other sees it made or not at all, never half.
    TempDir dir;
    // The race exists only while the file is missing, so each round takes a new name; one round
    // alone could easily run one opening after the other.
    for (int round = 0; round < 40; ++round) {
        const std::string path = dir.File("new-" + std::to_string(round) + ".sqlite");
        std::string failures;
        std::mutex failuresMutex;
        // The error is caught inside the lambda because an exception leaving a std::thread's
        // function ends the whole program. The failures are gathered as text and judged on the
        // test's own thread after join().
        auto open = [&] {
            try {
                TranslationMemory memory(path);
                memory.Count();
            } catch (const MemoryError& error) {
                std::lock_guard lock(failuresMutex);
                failures += DescribeMemoryError(error) + " (" + error.Detail() + ")\n";
            }
        };
        std::thread other(open);
        open();
        other.join();
        ASSERT_EQ(failures, "") << "round " << round;
    }
}

// Two units are the same when languages, source and target agree; origin and key do not count. Of
// the seven units here the second differs from the first in origin and key alone, which gives 6
// added and 1 duplicate. The unit with empty texts is stored like the others.
TEST(TranslationMemoryTest, StoresEachUnitOnceAndTextsExactly) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    // Pasted into a statement, this text would close the quoted literal and drop the table. It
    // comes back unchanged only if texts reach SQLite as bound values.
    const std::string hostile = "'); DROP TABLE units; --";
    // The length has to be given: built from the literal alone, the string would end at the zero
    // byte and hold just "a".
    const std::string withNul("a\0b", 3);
    const AddResult first = memory.Add({
        Unit("Lap %d of %d", "Okrążenie %d z %d"),
        Unit("Lap %d of %d", "Okrążenie %d z %d", "en", "pl", "other.def", "7"),  // the same translation again
        Unit("Lap %d of %d", "Runde %d von %d", "en", "de"),                      // another language
        Unit("Lap %d of %d", "Okr. %d/%d"),                                       // another translation
        Unit(hostile, hostile, "en", "pl", hostile, hostile),
        Unit("", ""),
        Unit(withNul, withNul),
    });
    EXPECT_EQ(first.added, 6);
    EXPECT_EQ(first.duplicates, 1);
    // The second unit has another origin than the hostile one stored above and is still a
    // duplicate.
    const AddResult second = memory.Add({Unit("Lap %d of %d", "Okr. %d/%d"), Unit(hostile, hostile)});
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.duplicates, 2);
    const std::vector<StoredUnit> units = AllUnits(memory);
    ASSERT_EQ(units.size(), 6u);
    EXPECT_EQ(units[0].unit.target, "Okrążenie %d z %d");
    // The first unit's origin stays; the duplicate from "other.def" neither replaces it nor adds
    // to it.
    EXPECT_EQ(units[0].unit.origin, "textdb_pl.def");
    EXPECT_EQ(units[1].unit.targetLanguage, "de");
    EXPECT_EQ(units[3].unit.source, hostile);
    EXPECT_EQ(units[3].unit.origin, hostile);
    EXPECT_EQ(units[3].unit.originKey, hostile);
    EXPECT_EQ(units[5].unit.source, withNul);
    EXPECT_EQ(units[0].unit.time, 1700000000);
    // Units come back in the order they were added, with strictly rising ids. The fixed positions
    // used in these checks rest on that.
    for (std::size_t i = 1; i < units.size(); ++i) EXPECT_GT(units[i].id, units[i - 1].id);
    // Filters by language.
    int german = 0;
    memory.ForEach({"en", "de"}, [&](const StoredUnit&) { ++german; });
    EXPECT_EQ(german, 1);
    // Keys of digits come back as they went in, also with leading zeros or a sign.
    memory.Add({Unit("k1", "t", "en", "pl", "f", "0012"), Unit("k2", "t", "en", "pl", "f", "-5"),
                Unit("k3", "t", "en", "pl", "f", "12#2")});
    const std::vector<StoredUnit> keyed = AllUnits(memory);
    // Positions 6 to 8 follow the six units stored before. A key kept as a number would lose its
    // zeros and come back as "12".
    EXPECT_EQ(keyed[6].unit.originKey, "0012");
    EXPECT_EQ(keyed[7].unit.originKey, "-5");
    EXPECT_EQ(keyed[8].unit.originKey, "12#2");
}

// A hash only points to a candidate; the texts decide whether it is a duplicate. So a unit that
// finds its hash taken by other texts is stored under the next value, and later lookups must step
// on in the same way to find it there.
TEST(TranslationMemoryTest, AUnitWhoseHashAnotherHoldsTakesTheNextValue) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory memory(path);
    memory.Add({Unit("Yes", "Tak")});
    // The stored unit changed behind our back: its hash now stands for other texts, as a
    // colliding unit's would.
    RawConnection(path).Execute("UPDATE units SET target = 'Nie' WHERE source = 'Yes'");
    AddResult result = memory.Add({Unit("Yes", "Tak")});
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.duplicates, 0);
    // "Tak" meets the changed unit at its own hash, goes on to the next value and finds the unit
    // stored there a moment ago, so it is the duplicate. That makes three units: the changed one,
    // the second "Tak" and this "Nie".
    result = memory.Add({Unit("Yes", "Tak"), Unit("Yes", "Nie")});
    EXPECT_EQ(result.added, 1);  // "Nie" has a hash of its own: no duplicate of the changed unit
    EXPECT_EQ(result.duplicates, 1);
    EXPECT_EQ(memory.Count(), 3);
}

TEST(TranslationMemoryTest, AnEntrysCorrectedTranslationReplacesItsOwnUnitOnly) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    const auto own = [](std::string target, std::string origin = "/mods/v2/textdb_pl.def", std::string key = "1052") {
        MemoryUnit unit = Unit("Object:", std::move(target), "en", "pl", std::move(origin), std::move(key));
        unit.replacesOwn = true;
        return unit;
    };
    memory.Add({own("Objekt:"), own("Obiekt :", "/mods/v1/textdb_pl.def"), Unit("Object:", "Objekt:", "en", "de")});
    // The typo corrected: the entry's old unit goes; the other file's and the other language's stay.
    AddResult result = memory.Add({own("Obiekt:")});
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.replaced, 1);
    std::vector<std::string> kept;
    for (const StoredUnit& stored : AllUnits(memory)) kept.push_back(stored.unit.origin + " " + stored.unit.target);
    EXPECT_EQ(kept, (std::vector<std::string>{"/mods/v1/textdb_pl.def Obiekt :", "textdb_pl.def Objekt:",
                                              "/mods/v2/textdb_pl.def Obiekt:"}));
    // The same again changes nothing; a translation stored already (here from the other file)
    // still takes the entry's old unit out.
    result = memory.Add({own("Obiekt:")});
    EXPECT_EQ(result.duplicates, 1);
    EXPECT_EQ(result.replaced, 0);
    result = memory.Add({own("Obiekt :")});
    EXPECT_EQ(result.duplicates, 1);
    EXPECT_EQ(result.replaced, 1);
    EXPECT_EQ(memory.Count(), 2);
    // A unit that does not replace (a TMX's) is kept beside.
    memory.Add({Unit("Object:", "Przedmiot:", "en", "pl", "/mods/v2/textdb_pl.def", "1052")});
    EXPECT_EQ(memory.Count(), 3);
}

TEST(TranslationMemoryTest, UnitsTakenOutLeaveTheirNumbersAndDuplicatesFoundPastThem) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory memory(path);
    memory.Add({Unit("Yes", "Tak")});
    // A colliding unit: its hash value is held, so it takes the next one.
    RawConnection(path).Execute("UPDATE units SET target = 'Nie' WHERE source = 'Yes'");
    memory.Add({Unit("Yes", "Tak")});
    ASSERT_EQ(memory.Count(), 2);
    const std::vector<StoredUnit> stored = AllUnits(memory);
    EXPECT_EQ(memory.Delete({stored[0].id, 999}), 1);
    // "Tak" stands past the value the removed unit held, and is still found there.
    AddResult result = memory.Add({Unit("Yes", "Tak")});
    EXPECT_EQ(result.duplicates, 1);
    result = memory.Add({Unit("Yes", "Nie")});
    EXPECT_EQ(result.added, 1);  // on the freed value
    // The newest went: its number is not given again, and the last id stays.
    const std::int64_t newest = AllUnits(memory).back().id;
    EXPECT_EQ(memory.Delete({newest}), 1);
    EXPECT_EQ(memory.LastId(), newest);
    memory.Add({Unit("No", "Nie")});
    EXPECT_EQ(AllUnits(memory).back().id, newest + 1);
    EXPECT_EQ(TranslationMemory(path, MemoryAccess::Read).Fetch(newest), std::nullopt);
}

TEST(TranslationMemoryTest, AMemoryOfTheFirstSchemaIsUpgradedKeepingItsUnits) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    {
        RawConnection raw(path);
        raw.Execute(
            "PRAGMA application_id = 1448038988;"
            "CREATE TABLE languages(id INTEGER PRIMARY KEY, source TEXT NOT NULL, target TEXT NOT NULL,"
            " UNIQUE(source, target));"
            "CREATE TABLE origins(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
            "CREATE TABLE units(id INTEGER PRIMARY KEY, languages INTEGER NOT NULL, source TEXT NOT NULL,"
            " target TEXT NOT NULL, origin INTEGER NOT NULL, origin_key, created INTEGER NOT NULL);"
            "CREATE TABLE unit_hashes(hash INTEGER PRIMARY KEY, unit INTEGER NOT NULL);"
            "INSERT INTO languages VALUES (1, 'en', 'pl');"
            "INSERT INTO origins VALUES (1, 'textdb_pl.def');"
            "INSERT INTO units VALUES (7, 1, 'Yes', 'Tak', 1, 12, 1700000000);"
            "PRAGMA user_version = 1;");
    }
    TranslationMemory memory(path);
    EXPECT_EQ(RawConnection(path).Text("PRAGMA user_version"), std::to_string(TranslationMemory::kSchemaVersion));
    ASSERT_EQ(memory.Count(), 1);
    EXPECT_EQ(memory.LastId(), 7);
    memory.Add({Unit("No", "Nie")});
    EXPECT_EQ(AllUnits(memory).back().id, 8);
    EXPECT_EQ(AllUnits(memory).front().unit.originKey, "12");
    // The units it had are found by their words too.
    UnitSearch search;
    search.text = "TAK";
    ASSERT_EQ(memory.Search(search, 10).size(), 1u);
    EXPECT_EQ(memory.Search(search, 10)[0].id, 7);
}

TEST(TranslationMemoryTest, UnitsAreFoundByAWordOrPhraseAndTakenOutOrCorrected) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    memory.Add({Unit("Raise object to top", "Podnie\xC5\x9B obiekt na wierzch", "en", "pl", "/mods/v2/textdb_pl.def", "1"),
                Unit("Object:", "Objekt:", "en", "pl", "/mods/v2/textdb_pl.def", "2"),
                Unit("Object:", "Objekt:", "en", "de", "/mods/v2/textdb_de.def", "2"),
                Unit("Lower object", "Obni\xC5\xBC obiekt", "en", "pl", "team.tmx"),
                Unit("\"); DROP TABLE units; --", "x", "en", "pl", "hostile.tmx")});
    const auto found = [&](UnitSearch search) {
        std::vector<std::string> targets;
        for (const StoredUnit& unit : memory.Search(search, 10)) targets.push_back(unit.unit.target);
        return targets;
    };
    const auto words = [](std::string text, bool prefix = false) {
        UnitSearch search;
        search.text = std::move(text);
        search.lastWordPrefix = prefix;
        return search;
    };
    using Targets = std::vector<std::string>;
    // In sources and targets, case ignored, newest first; a phrase only as a run of words.
    EXPECT_EQ(found(words("OBJECT")), (Targets{"Obni\xC5\xBC obiekt", "Objekt:", "Objekt:", "Podnie\xC5\x9B obiekt na wierzch"}));
    EXPECT_EQ(found(words("obiekt na")), Targets{"Podnie\xC5\x9B obiekt na wierzch"});
    EXPECT_EQ(found(words("na obiekt")), Targets{});
    EXPECT_EQ(found(words("podnie\xC5\x9B")), Targets{"Podnie\xC5\x9B obiekt na wierzch"});
    EXPECT_EQ(found(words("podnies")), Targets{});  // accents count
    EXPECT_EQ(found(words("wierz")), Targets{});
    EXPECT_EQ(found(words("wierz", true)), Targets{"Podnie\xC5\x9B obiekt na wierzch"});
    EXPECT_EQ(found(words("na w", true)), Targets{});  // one letter is a word of its own
    // What the user types is words, never the query language or SQL.
    EXPECT_EQ(found(words("\"); DROP TABLE units; --")), Targets{"x"});
    EXPECT_EQ(found(words("object OR lower")), Targets{});
    EXPECT_EQ(found(words("%d")), Targets{});
    UnitSearch polish = words("object");
    polish.targetLanguage = "pl";
    polish.origin = "textdb_pl.def";  // a file name finds the document's full path
    EXPECT_EQ(found(polish), (Targets{"Objekt:", "Podnie\xC5\x9B obiekt na wierzch"}));

    // Corrected: stored anew, the old one gone, found by its new words.
    const std::int64_t typo = memory.Search(polish, 1)[0].id;
    const std::optional<std::int64_t> corrected = memory.ReplaceTarget(typo, "Obiekt:");
    ASSERT_TRUE(corrected.has_value());
    EXPECT_EQ(memory.Fetch(typo), std::nullopt);
    EXPECT_EQ(memory.Fetch(*corrected)->unit.target, "Obiekt:");
    EXPECT_EQ(memory.Fetch(*corrected)->unit.origin, "/mods/v2/textdb_pl.def");
    EXPECT_EQ(found(words("objekt")), Targets{"Objekt:"});  // the German one
    EXPECT_EQ(found(words("obiekt")).front(), "Obiekt:");   // stored by a later Add, found as well
    EXPECT_EQ(memory.ReplaceTarget(424242, "x"), std::nullopt);

    // Taken out by a search: counted first, then gone in one step, the rest kept.
    EXPECT_EQ(memory.DeleteMatching(polish, true), 2);
    EXPECT_EQ(memory.Count(), 5);
    EXPECT_EQ(memory.DeleteMatching(polish), 2);
    EXPECT_EQ(memory.Count(), 3);
    EXPECT_EQ(found(words("object")), (Targets{"Obni\xC5\xBC obiekt", "Objekt:"}));
    UnitSearch byFile;
    byFile.origin = "team.tmx";
    EXPECT_EQ(memory.DeleteMatching(byFile), 1);
    EXPECT_EQ(memory.Count(), 2);
}

// Duplicates have to be found both against the stored units and against earlier units of the same
// call, which are not yet stored when the call begins. The sizes are chosen so that both kinds
// occur in large numbers.
TEST(TranslationMemoryTest, ALargeAddFindsDuplicatesInItselfAndAmongTheStoredUnits) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory memory(path);
    // Two units whose hashes are equal: the second takes the next value, in one add as in two.
    const MemoryUnit colliding[] = {Unit("Source 56306", "Target"), Unit("Source 83848", "Target")};
    // Units with the texts of from, from + 1 ... to - 1, modulo `period`.
    auto numbered = [](int from, int to, int period) {
        std::vector<MemoryUnit> units;
        for (int i = from; i < to; ++i) {
            units.push_back(Unit("Source " + std::to_string(i % period), "Target " + std::to_string(i % period)));
        }
        return units;
    };
    std::vector<MemoryUnit> first = numbered(0, 1000, 700);  // 700 texts, 300 of them twice
    // The pair goes into the middle, among units 0 to 699, so that it is handled along with
    // others. Its source numbers lie far outside the numbered ones and cannot match them: 700 + 2
    // = 702 added.
    first.insert(first.begin() + 500, std::begin(colliding), std::end(colliding));
    AddResult result = memory.Add(first);
    EXPECT_EQ(result.added, 702);
    EXPECT_EQ(result.duplicates, 300);
    // Half of them stored already, the other half new; the colliding pair again.
    std::vector<MemoryUnit> second = numbered(350, 1050, 2000);
    second.insert(second.end(), std::begin(colliding), std::end(colliding));
    result = memory.Add(second);
    EXPECT_EQ(result.added, 350);
    EXPECT_EQ(result.duplicates, 352);
    EXPECT_EQ(memory.Count(), 1052);
    EXPECT_EQ(memory.Add(numbered(0, 1050, 2000)).added, 0);
    // Each unit holds one hash value, and the colliding pair two next to each other.
    RawConnection raw(path);
    // The join leaves out hash rows whose unit does not exist, and DISTINCT counts a unit once, so
    // the number matches the units only if none lacks a hash.
    EXPECT_EQ(raw.Text("SELECT count(DISTINCT h.unit) FROM unit_hashes h JOIN units u ON u.id = h.unit"), "1052");
    // The inner query sorts by hash because group_concat has no order of its own. The unit added
    // first holds the lower value, the second the one after it.
    EXPECT_EQ(raw.Text("SELECT group_concat(u.source, '|') FROM (SELECT u.source FROM unit_hashes h"
                       " JOIN units u ON u.id = h.unit WHERE h.hash IN (711326847, 711326848) ORDER BY h.hash) u"),
              "Source 56306|Source 83848");
}

// The refused unit comes last, after two good ones with a new origin among them, so the add fails
// when there is already something to take back.
TEST(TranslationMemoryTest, AFailedAddStoresNothingOfIt) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory memory(path);
    memory.Add({Unit("Yes", "Tak")});
    {
        RawConnection raw(path);
        // The trigger is part of the database's schema, so it also acts on the memory's own
        // connection. ABORT undoes only the statement that set it off and leaves the transaction
        // open; taking back the earlier inserts is up to Add.
        ASSERT_EQ(raw.Execute("CREATE TRIGGER refuse BEFORE INSERT ON units WHEN NEW.source = 'bad'"
                              " BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                  SQLITE_OK);
    }
    EXPECT_THROW(memory.Add({Unit("No", "Nie"), Unit("New origin", "x", "en", "pl", "new.def"), Unit("bad", "zły")}),
                 MemoryError);
    EXPECT_EQ(memory.Count(), 1);
    // The memory goes on working, and a language pair or origin named in the failed add
    // is stored anew.
    EXPECT_EQ(memory.Add({Unit("New origin", "x", "en", "pl", "new.def")}).added, 1);
    // An id for "new.def" remembered from the failed add would point to a row that was rolled
    // back. Reading the origin back as text shows that it was made again.
    EXPECT_EQ(AllUnits(memory).back().unit.origin, "new.def");
}

TEST(TranslationMemoryTest, ALockedDatabaseIsReportedAndLeftAsItIs) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    TranslationMemory memory(path, MemoryAccess::Write, 200);
    memory.Add({Unit("Yes", "Tak")});
    RawConnection other(path);
    // EXCLUSIVE takes the write lock at once, where a plain BEGIN would wait for the first write
    // and lock nothing yet.
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), SQLITE_OK);
    try {
        memory.Add({Unit("No", "Nie")});
        FAIL() << "the add went through a lock";
    } catch (const MemoryError& error) {
        EXPECT_EQ(error.GetKind(), MemoryError::Kind::Locked);
        EXPECT_NE(DescribeMemoryError(error).find("in use by another program"), std::string::npos);
        EXPECT_NE(DescribeMemoryError(error).find(path), std::string::npos);
    }
    // The other transaction changed nothing, so the commit merely frees the lock.
    ASSERT_EQ(other.Execute("COMMIT"), SQLITE_OK);
    EXPECT_EQ(memory.Count(), 1);
    // The same connection works again without reopening, and "No" counts as new, so the refused
    // add left no trace of it.
    EXPECT_EQ(memory.Add({Unit("No", "Nie")}).added, 1);
}

// Each case builds something unusable at the path, then expects opening to fail with its kind of
// error and its words in the message. Where a file stood at the path, its bytes must be the same
// afterwards.
TEST(TranslationMemoryTest, ADamagedForeignOrNewerDatabaseIsRefusedUntouched) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        MemoryError::Kind kind;
        const char* words;
    };
    // The foreign database has user_version 0, SQLite's default, just like a new empty one, so the
    // version alone cannot tell them apart; its table has to be noticed.
    const std::vector<Case> cases = {
        {"not a database", [](const std::string& path) { WriteBytes(path, std::string(8192, 'x')); },
         MemoryError::Kind::Damaged, "is damaged"},
        {"a newer version",
         [](const std::string& path) {
             { TranslationMemory memory(path); }
             // The memory above is closed by its own braces first, so the version is raised in a
             // complete and otherwise valid database.
             RawConnection(path).Execute("PRAGMA user_version = 99");
         },
         MemoryError::Kind::NewerVersion, "newer version"},
        {"another program's database",
         [](const std::string& path) { RawConnection(path).Execute("CREATE TABLE notes(text)"); },
         MemoryError::Kind::Unavailable, "another program"},
        {"a folder in its place", [](const std::string& path) { QDir().mkpath(QString::fromStdString(path)); },
         MemoryError::Kind::Unavailable, "cannot be used"},
        {"below a file", [](const std::string& path) { WriteBytes(path.substr(0, path.rfind('/')), "file"); },
         MemoryError::Kind::Unavailable, "cannot be used"},
    };
    int number = 0;
    for (const Case& test : cases) {
        const std::string folder = dir.File(std::to_string(++number));
        std::filesystem::create_directory(vorla::test::FsPath(folder));
        // In the last case the path's parent, "file", is a plain file, so no folder can be made
        // there. The name is compared as a std::string because two const char* would be compared
        // by address.
        const std::string path = test.name == std::string("below a file") ? folder + "/file/memory.sqlite"
                                                                           : folder + "/memory.sqlite";
        test.make(path);
        // A folder or a missing file leaves this empty, and the comparison at the end is then
        // skipped.
        const std::string before = vorla::test::Exists(path) && !std::filesystem::is_directory(vorla::test::FsPath(path)) ? ReadBytes(path) : "";
        try {
            TranslationMemory memory(path);
            FAIL() << test.name << ": opened";
        } catch (const MemoryError& error) {
            EXPECT_EQ(error.GetKind(), test.kind) << test.name << ": " << error.what();
            EXPECT_NE(DescribeMemoryError(error).find(test.words), std::string::npos) << DescribeMemoryError(error);
        }
        if (!before.empty()) {
            EXPECT_EQ(ReadBytes(path), before) << test.name;
        }
    }
}

TEST(TranslationMemoryTest, ADatabaseDamagedInsideFailsWithAnErrorNotACrash) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    {
        TranslationMemory memory(path);
        std::vector<MemoryUnit> units;
        // Enough units to spread the tables over many pages, so that there is plenty beyond the
        // first page to damage.
        for (int i = 0; i < 5000; ++i) {
            units.push_back(Unit("Source text number " + std::to_string(i), "Tekst " + std::to_string(i)));
        }
        memory.Add(units);
    }
    {
        // Everything into the main file, then its pages from the second on overwritten.
        RawConnection raw(path);
        raw.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // The first page with the file header stays whole, so the file still passes for a database and
    // the damage shows only further in. Every seventh byte takes the low eight bits of its offset
    // times 31: byte 4096 becomes 0, byte 4103 becomes 0xD9.
    for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
    WriteBytes(path, bytes);
    // A log left beside the file could supply good copies of the damaged pages and hide the
    // damage. remove() does not mind if there is none.
    std::filesystem::remove(vorla::test::FsPath(path + "-wal"));
    std::filesystem::remove(vorla::test::FsPath(path + "-shm"));
    bool reported = false;
    // Which step meets a damaged page first depends on the layout, so one try covers opening,
    // counting, reading and adding, and any of them may report it.
    try {
        TranslationMemory memory(path);
        memory.Count();
        AllUnits(memory);
        memory.Add({Unit("Yes", "Tak")});
    } catch (const MemoryError& error) {
        reported = true;
        EXPECT_EQ(error.GetKind(), MemoryError::Kind::Damaged) << error.what();
    }
    EXPECT_TRUE(reported);
}

// Takes away or gives back the owner's right to write `path` (a folder stays searchable).
void SetWritable(const std::string& path, bool writable) {
    constexpr auto kWrite =
        std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write;
    // Adding or removing touches only the bits named; without these options the call would replace
    // the whole mode. Only the owner's bit is given back, so 0664 ends as 0644.
    std::filesystem::permissions(vorla::test::FsPath(path), writable ? std::filesystem::perms::owner_write : kWrite,
                                 writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
}

TEST(TranslationMemoryTest, OpenedForReadingItReadsAndRefusesEveryWrite) {
    // What a reading command chooses, whoever runs it (root too): the file is never written.
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    // The temporary memory closes at the end of the statement, so the bytes read next are those of
    // a file nobody has open.
    TranslationMemory(path).Add({Unit("Options", "Opcje"), Unit("Back", "Wstecz")});
    const std::string before = ReadBytes(path);
    {
        TranslationMemory memory(path, MemoryAccess::Read);
        EXPECT_TRUE(memory.IsReadOnly());
        EXPECT_EQ(memory.Count(), 2);
        EXPECT_EQ(memory.Fetch(1)->unit.target, "Opcje");
        try {
            // The literal is split because a hex escape takes every hex digit that follows, and
            // the "e" of "enie" is one.
            memory.Add({Unit("Lap", "Okr\xC4\x85\xC5\xBC" "enie")});
            ADD_FAILURE() << "a memory opened for reading stored a unit";
        } catch (const MemoryError& error) {
            EXPECT_EQ(error.GetKind(), MemoryError::Kind::ReadOnly);
            EXPECT_EQ(DescribeMemoryError(error), "The translation memory \"" + path +
                                                      "\" cannot be written: it was opened for reading only; "
                                                      "nothing was changed in it.");
        }
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(TranslationMemory(path).Count(), 2);
    // One not made yet is made, as for writing: an empty memory to read.
    TranslationMemory fresh(dir.File("new/memory.sqlite"), MemoryAccess::Read);
    // IsReadOnly tells how the file was really opened, not what was asked for.
    EXPECT_FALSE(fresh.IsReadOnly());
    EXPECT_EQ(fresh.Count(), 0);
}

TEST(TranslationMemoryTest, AnImmutableConnectionReadsAndMakesNothingBesideTheFile) {
    // The way a memory the user may not write is read; its URI carries the characters a
    // URI gives a meaning of its own.
    TempDir dir;
    // Left unescaped in a URI, "%41" would turn into "A" and "#" would begin a fragment, so SQLite
    // would look for a file named "a A ".
    const std::string path = dir.File("a %41 #b/memory.sqlite");
    TranslationMemory(path).Add({Unit("Options", "Opcje")});
    // Closing the last connection removes this file. If it were still here, the checks at the end
    // could not tell who made it.
    ASSERT_FALSE(vorla::test::Exists(path + "-shm"));
    const std::string before = ReadBytes(path);
    {
        // SQLite takes an immutable file as one nobody changes: it needs no locks and no shared
        // memory file, which reading a WAL database would otherwise call for.
        SqliteDatabase database(path, SqliteOpen::Immutable, 100);
        EXPECT_TRUE(database.IsReadOnly());
        EXPECT_EQ(database.QueryInteger("SELECT count(*) FROM units"), 1);
        EXPECT_THROW(database.Execute("DELETE FROM units"), MemoryError);
    }
    EXPECT_FALSE(vorla::test::Exists(path + "-shm"));
    EXPECT_FALSE(vorla::test::Exists(path + "-wal"));
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(TranslationMemoryTest, AMemoryInAFolderTheUserMayNotWriteIsReadButNotWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "a folder's read-only attribute stops nobody making files in it";
#endif
    if (vorla::test::RunningAsRoot()) GTEST_SKIP() << "root writes whatever the modes say";
    TempDir dir;
    const std::string folder = dir.File("shared");
    const std::string path = folder + "/memory.sqlite";
    TranslationMemory(path).Add({Unit("Options", "Opcje")});
    const std::string before = ReadBytes(path);
    SetWritable(path, false);
    SetWritable(folder, false);
    {
        // Nothing can be made in the folder, so the database has to be read without the files WAL
        // mode keeps beside it.
        TranslationMemory memory(path, MemoryAccess::Read);
        EXPECT_EQ(memory.Count(), 1);
        std::vector<std::string> targets;
        // A filter that names no languages lets the unit through.
        memory.ForEach({}, [&](const StoredUnit& stored) { targets.push_back(stored.unit.target); });
        EXPECT_EQ(targets, std::vector<std::string>{"Opcje"});
    }
    try {
        TranslationMemory memory(path, MemoryAccess::Write);
        // FAIL() would leave the test here, with the folder still write-protected and nothing in
        // it deletable. ADD_FAILURE() goes on to the lines that give the rights back.
        ADD_FAILURE() << "a memory the user may not write was opened for writing";
    } catch (const MemoryError& error) {
        EXPECT_EQ(error.GetKind(), MemoryError::Kind::ReadOnly);
        EXPECT_NE(DescribeMemoryError(error).find("cannot be written: "), std::string::npos);
    }
    EXPECT_FALSE(vorla::test::Exists(path + "-shm"));
    SetWritable(folder, true);
    SetWritable(path, true);
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace vorla::memory::test
