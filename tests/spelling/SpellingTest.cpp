// Spelling: which words are checked, a dictionary of the test's own, the personal word list,
// the real English and German dictionaries, and the worker.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>
#include <filesystem>

#include "memory/MemoryTestSupport.h"
#include "spelling/SpellChecker.h"
#include "spelling/Spelling.h"
#include "spelling/SpellingWorker.h"
#include "memory/UserData.h"
#include "platform/CommandLine.h"
#include "support/TestFiles.h"

namespace vorla::spelling {
namespace {

using memory::PortableDataFolder;
using memory::UsePortableData;
using memory::UserDataFolder;
using memory::DefaultMemoryPath;

using memory::test::WaitForSignals;
using vorla::test::TempDir;
using vorla::test::WriteBytes;

// A small dictionary: a few English racing words and a Polish one.
DictionaryFiles WriteDictionary(const std::string& folder, const std::string& name) {
    WriteBytes(folder + "/" + name + ".aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzś\n");
    WriteBytes(folder + "/" + name + ".dic", "6\nrace\ncar\nfast\nengine\nwyścig\nstop\n");
    return {name.substr(0, 2), name, folder + "/" + name + ".aff", folder + "/" + name + ".dic"};
}

QStringList Words(const QString& text, const QString& reference = {}) {
    QStringList words;
    for (const WordRange& word : CheckableWords(text, reference)) words.append(text.mid(word.start, word.length));
    return words;
}

TEST(SpellingTest, ChecksWordsButNotPlaceholdersTagsNumbersOrTheReferencesWords) {
    struct Case {
        const char* text;
        const char* reference;
        QStringList words;
    };
    const Case cases[] = {
        {"Lap %d of %d", "", {"Lap", "of"}},
        {"%1$s wins 100%% %.2f%s", "", {"wins"}},
        {"<B>Fast</B> cars<BR>", "", {"Fast", "cars"}},
        {"V8 engine, 3rd gear", "", {"engine", "gear"}},
        {"don't stop-go 'quoted' -x", "", {"don't", "stop-go", "quoted", "x"}},
        {"Line\\nTwo\\tThree", "", {"Line", "Two", "Three"}},
        {"Vela GT Turbo", "The vela gt", {"Turbo"}},
        {"50 % of all", "", {"of", "all"}},
        {"Ärger über Öl", "", {"Ärger", "über", "Öl"}},
        {"", "", {}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(Words(QString::fromUtf8(test.text), QString::fromUtf8(test.reference)), test.words) << test.text;
    }
    const QString text = QStringLiteral("ab <I>cd</I>");
    EXPECT_EQ(CheckableWords(text), (std::vector<WordRange>{{0, 2}, {6, 2}}));
}

TEST(SpellingTest, MisspelledWordsSuggestionsAddAndIgnore) {
    TempDir dir;
    const DictionaryFiles dictionary = WriteDictionary(dir.Path(), "en_XX");
    const std::string personal = dir.File("data/words_en.txt");
    {
        SpellChecker checker(dictionary, personal);
        const QString text = QStringLiteral("Fast rase car, Vroom and RACE");
        const std::vector<WordRange> wrong = MisspelledWords(checker, text);
        ASSERT_EQ(wrong.size(), 3u);
        EXPECT_EQ(text.mid(wrong[0].start, wrong[0].length), QStringLiteral("rase"));
        EXPECT_EQ(text.mid(wrong[1].start, wrong[1].length), QStringLiteral("Vroom"));
        EXPECT_EQ(text.mid(wrong[2].start, wrong[2].length), QStringLiteral("and"));
        const QStringList suggestions = checker.Suggestions(QStringLiteral("rase"));
        EXPECT_TRUE(suggestions.contains(QStringLiteral("race"))) << suggestions.join(u',').toStdString();
        EXPECT_LE(checker.Suggestions(QStringLiteral("e")).size(), 5);
        // "Add to dictionary" lasts; "Ignore" lasts for the session.
        EXPECT_TRUE(checker.AddToDictionary(QStringLiteral("Vroom")));
        checker.Ignore(QStringLiteral("and"));
        EXPECT_TRUE(MisspelledWords(checker, text).size() == 1u);
        // Words the reference holds are not checked.
        EXPECT_TRUE(MisspelledWords(checker, text, QStringLiteral("rase")).empty());
    }
    EXPECT_EQ(vorla::test::ReadBytes(personal), "Vroom\n");
    SpellChecker later(dictionary, personal);
    EXPECT_TRUE(later.IsCorrect(QStringLiteral("Vroom")));
    EXPECT_FALSE(later.IsCorrect(QStringLiteral("and")));
    // A list that cannot be written: the word is still known for now.
    WriteBytes(dir.File("file"), "x");
    SpellChecker unwritable(dictionary, dir.File("file/words_en.txt"));
    EXPECT_FALSE(unwritable.AddToDictionary(QStringLiteral("Zoom")));
    EXPECT_TRUE(unwritable.IsCorrect(QStringLiteral("Zoom")));
}

TEST(SpellingTest, FindsTheDictionaryOfALanguageAndNamesAMissingOne) {
    TempDir first;
    TempDir second;
    for (const char* name : {"de_AT", "de_DE", "en_GB", "en_US", "fr_CH", "cs_CZ"}) WriteDictionary(second.Path(), name);
    WriteDictionary(first.Path(), "fr_BE");
    const std::vector<std::string> folders = {first.Path(), second.Path(), first.File("missing")};
    struct Case {
        const char* language;
        const char* name;
    };
    for (const Case& test : {Case{"de", "de_DE"}, Case{"en", "en_US"}, Case{"cs", "cs_CZ"}, Case{"fr", "fr_BE"},
                             Case{"de_AT", "de_AT"}, Case{"de-AT", "de_AT"}}) {
        const std::optional<DictionaryFiles> found = FindDictionary(test.language, folders);
        ASSERT_TRUE(found.has_value()) << test.language;
        EXPECT_EQ(found->name, test.name);
        EXPECT_EQ(found->language, test.language);
    }
    EXPECT_FALSE(FindDictionary("pl", folders).has_value());
    EXPECT_FALSE(FindDictionary("", folders).has_value());
    // What a menu offers: each dictionary once, by name; a .dic without its .aff is none.
    WriteDictionary(first.Path(), "de_DE");
    WriteBytes(first.File("xx_XX.dic"), "1\nword\n");
    EXPECT_EQ(AvailableDictionaries(folders),
              (std::vector<std::string>{"cs_CZ", "de_AT", "de_DE", "en_GB", "en_US", "fr_BE", "fr_CH"}));
    if (kDictionariesFromPackages) {
        EXPECT_EQ(DescribeMissingDictionary("pl"), "No spelling dictionary for \"pl\" (pl_PL.dic): install hunspell-pl.");
        EXPECT_EQ(DescribeMissingDictionary("de"), "No spelling dictionary for \"de\" (de_DE.dic): install hunspell-de-de.");
        EXPECT_EQ(DescribeMissingDictionary("en"), "No spelling dictionary for \"en\" (en_US.dic): install hunspell-en-us.");
    } else {
        // Windows has no packages: the files and the folder of the user's own dictionaries.
        EXPECT_EQ(DescribeMissingDictionary("en"), "No spelling dictionary for \"en\" (en_US.dic): put en_US.aff and "
                                                   "en_US.dic into " + OwnDictionaryFolder() + ".");
        EXPECT_NE(OwnDictionaryFolder().find("\\dictionaries"), std::string::npos);
    }
    EXPECT_NE(DescribeMissingDictionary("").find("no language"), std::string::npos);
}

// Portable: the data folder, and with it the memory and the user's dictionaries, beside the
// program (a file named "portable" there does the same as --portable; the Windows package
// check tries that one).
TEST(UserDataTest, APortableInstallationKeepsItsDataBesideTheProgram) {
    const std::string program = platform::ProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(std::filesystem::exists(vorla::test::FsPath(program + "/vorla_memory_tests")) ||
                std::filesystem::exists(vorla::test::FsPath(program + "/vorla_memory_tests.exe")))
        << program;
    EXPECT_FALSE(PortableDataFolder().has_value());
    const std::string usual = UserDataFolder();
    EXPECT_NE(usual.find("vorla-text-editor"), std::string::npos);
    UsePortableData(true);
    EXPECT_EQ(PortableDataFolder(), program + "/data");
    EXPECT_EQ(UserDataFolder(), program + "/data");
    EXPECT_EQ(DefaultMemoryPath(), program + "/data/translation-memory.sqlite");
    const std::vector<std::string> folders = DictionaryFolders();
    EXPECT_NE(std::find(folders.begin(), folders.end(), program + "/data/dictionaries"), folders.end());
    UsePortableData(false);
    EXPECT_EQ(UserDataFolder(), usual);
    // Beside the program too: the dictionaries a Windows installation ships.
    EXPECT_NE(std::find(folders.begin(), folders.end(), program + "/dictionaries"), folders.end());
}

TEST(SpellingTest, RowsWithMisspellingsFromTheirCodePages) {
    TempDir dir;
    SpellChecker checker(WriteDictionary(dir.Path(), "pl_XX"), "");
    const std::vector<SpellingRow> rows = {
        {1, "wy\x9C" "cig", ""},              // windows-1250: wyścig
        {2, "wyscig", ""},
        {3, "Vroom", "Vroom"},                // as in the reference
        {4, "%d <B>car</B> 12", "%d cars"},
        {5, "stop Fastt", ""},
    };
    EXPECT_EQ(RowsWithMisspellings(checker, rows, 1250, 1252), (std::vector<int>{2, 5}));
}

// Hunspell's dictionaries name their encoding; Polish is ISO-8859-2, which Qt for Windows
// (without ICU) cannot convert: there it goes through the system's code page 28592.
TEST(SpellingTest, ADictionaryInIso8859_2) {
    TempDir dir;
    WriteBytes(dir.File("pl_YY.aff"), "SET ISO8859-2\nTRY aioeznrwcysp\xB1\xEA\xE6\xB3\xF1\xF3\xB6\xBC\xBF\n");
    // można, zapisać, Ścieżka, swój
    WriteBytes(dir.File("pl_YY.dic"), "4\nmo\xBFna\nzapisa\xE6\n\xA6" "cie\xBF" "ka\nsw\xF3j\n");
    SpellChecker checker({"pl", "pl_YY", dir.File("pl_YY.aff"), dir.File("pl_YY.dic")}, "");
    for (const char* word : {"można", "zapisać", "Ścieżka", "swój"}) {
        EXPECT_TRUE(checker.IsCorrect(QString::fromUtf8(word))) << word;
    }
    EXPECT_FALSE(checker.IsCorrect(QStringLiteral("mozna")));
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("mozna")).contains(QString::fromUtf8("można")));
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("swoj")).contains(QString::fromUtf8("swój")));
    // windows-1250 bytes of the same words, as a Polish text database holds them.
    const std::vector<SpellingRow> rows = {{1, "mo\xBFna zapisa\xE6 \x8C" "cie\xBF" "ka sw\xF3j", ""}, {2, "mozna", ""}};
    EXPECT_EQ(RowsWithMisspellings(checker, rows, 1250, 1250), std::vector<int>{2});
}

TEST(SpellingTest, TheRealPolishDictionaryIsNotUtf8) {
    const std::optional<DictionaryFiles> dictionary = FindDictionary("pl", {VORLA_SYSTEM_DICTIONARIES});
    if (!dictionary) GTEST_SKIP() << "hunspell-pl is not installed";
    SpellChecker checker(*dictionary, "");
    const QString text = QString::fromUtf8("Nie można zapisać pliku. Ścieżka: swój katalog, Otwórz");
    EXPECT_TRUE(MisspelledWords(checker, text).empty());
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("mozna")).contains(QString::fromUtf8("można")));
}

TEST(SpellingTest, TheRealEnglishDictionary) {
    const std::optional<DictionaryFiles> dictionary = FindDictionary("en", {VORLA_SYSTEM_DICTIONARIES});
    if (!dictionary) GTEST_SKIP() << "hunspell-en-us is not installed";
    SpellChecker checker(*dictionary, "");
    const QString text = QStringLiteral("The engine is runing <B>fast</B>: %d laps to go!");
    const std::vector<WordRange> wrong = MisspelledWords(checker, text);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(text.mid(wrong[0].start, wrong[0].length), QStringLiteral("runing"));
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("runing")).contains(QStringLiteral("running")));
}

TEST(SpellingTest, TheRealGermanDictionaryThroughWindows1252) {
    const std::optional<DictionaryFiles> dictionary = FindDictionary("de", {VORLA_SYSTEM_DICTIONARIES});
    if (!dictionary) GTEST_SKIP() << "hunspell-de-de is not installed";
    EXPECT_EQ(dictionary->name, "de_DE");
    SpellChecker checker(*dictionary, "");
    const std::vector<SpellingRow> rows = {{1, "Das Auto f\xE4hrt \xFC" "ber die Stra\xDF" "e", ""},
                                           {2, "Das Auto f\xE4hrt schnel", ""}};
    EXPECT_EQ(RowsWithMisspellings(checker, rows, 1252, 1252), std::vector<int>{2});
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("schnel")).contains(QStringLiteral("schnell")));
}

TEST(SpellingWorkerTest, ChecksRowsOffTheGuiThreadOrSaysWhichDictionaryIsMissing) {
    TempDir dir;
    WriteDictionary(dir.File(""), "en_US");
    SpellingWorker worker({dir.Path()}, dir.Path());
    QSignalSpy checked(&worker, &SpellingWorker::RowsChecked);
    QSignalSpy missing(&worker, &SpellingWorker::DictionaryMissing);
    worker.RequestRows(3, "en", 1252, 1252, {{1, "fast car", ""}, {2, "fats car", ""}, {7, "Vroom", ""}});
    worker.NoteKnown("en", QStringLiteral("Vroom"));
    worker.RequestRows(4, "en", 1252, 1252, {{7, "Vroom", ""}});
    worker.RequestRows(5, "xx", 1252, 1252, {{1, "anything", ""}});
    ASSERT_TRUE(WaitForSignals(missing, 1));
    ASSERT_EQ(checked.count(), 2);
    EXPECT_EQ(checked[0][0].toULongLong(), 3u);
    EXPECT_EQ(checked[0][1].value<std::vector<int>>(), (std::vector<int>{2, 7}));
    EXPECT_EQ(checked[1][0].toULongLong(), 4u);
    EXPECT_TRUE(checked[1][1].value<std::vector<int>>().empty());
    EXPECT_EQ(missing[0][0].toULongLong(), 5u);
    EXPECT_EQ(missing[0][1].toString(), QStringLiteral("xx"));
    EXPECT_EQ(missing[0][2].toString().toStdString(), DescribeMissingDictionary("xx"));
}

}  // namespace
}  // namespace vorla::spelling
