// Spelling: which words are checked, a dictionary of the test's own, the personal word list,
// the real English and German dictionaries, and the worker.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>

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
    // SET names the encoding of both files, and TRY lists the letters Hunspell tries when it
    // builds suggestions, so without it a word one wrong letter away might get none.
    WriteBytes(folder + "/" + name + ".aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzś\n");
    // The first line of a word list is the number of words that follow, here 6. It has to be
    // changed along with the list.
    WriteBytes(folder + "/" + name + ".dic", "6\nrace\ncar\nfast\nengine\nwyścig\nstop\n");
    // The language is the first two letters of the name, so "en_XX" gives "en". This works for
    // names that begin with a two-letter code.
    return {name.substr(0, 2), name, folder + "/" + name + ".aff", folder + "/" + name + ".dic"};
}

// Cuts the ranges CheckableWords gives back out of the text, so that the cases below can compare
// words and not positions.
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
    // Apostrophes and hyphens stay inside a word but not at its edges: "don't" is whole, 'quoted'
    // loses its quotes and -x its hyphen. A word with a digit is dropped entirely, so "3rd" leaves
    // no "rd". The escapes are a backslash and a letter in the text itself, and that letter must
    // not stick to the next word: "Two", not "nTwo". In "50 % of all" the percent sign with a
    // blank is no placeholder, or "of" would lose its first letter. The reference matches whatever
    // the case, "Vela" against "vela".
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
    // Positions count in the text as given, tags included: "ab " takes 0 to 2 and <I> takes 3 to
    // 5, so "cd" starts at 6. Ranges counted in the stripped text would mark the wrong letters in
    // an editor.
    EXPECT_EQ(CheckableWords(text), (std::vector<WordRange>{{0, 2}, {6, 2}}));
}

TEST(SpellingTest, MisspelledWordsSuggestionsAddAndIgnore) {
    TempDir dir;
    const DictionaryFiles dictionary = WriteDictionary(dir.Path(), "en_XX");
    // The test makes no "data" folder, so the first word added has to bring it into being.
    const std::string personal = dir.File("data/words_en.txt");
    {
        // The block ends this checker before its file is read, and the one after it then starts
        // from the file alone.
        SpellChecker checker(dictionary, personal);
        const QString text = QStringLiteral("Fast rase car, Vroom and RACE");
        const std::vector<WordRange> wrong = MisspelledWords(checker, text);
        // "Fast" and "RACE" pass although the list holds them in lower case, since Hunspell
        // accepts the capitalised and the upper-case form of such a word. "rase", "Vroom" and
        // "and" are left, in the order of the text.
        ASSERT_EQ(wrong.size(), 3u);
        EXPECT_EQ(text.mid(wrong[0].start, wrong[0].length), QStringLiteral("rase"));
        EXPECT_EQ(text.mid(wrong[1].start, wrong[1].length), QStringLiteral("Vroom"));
        EXPECT_EQ(text.mid(wrong[2].start, wrong[2].length), QStringLiteral("and"));
        const QStringList suggestions = checker.Suggestions(QStringLiteral("rase"));
        EXPECT_TRUE(suggestions.contains(QStringLiteral("race"))) << suggestions.join(u',').toStdString();
        // One letter is close to many words, which makes it a good probe for the upper bound of
        // five suggestions.
        EXPECT_LE(checker.Suggestions(QStringLiteral("e")).size(), 5);
        // "Add to dictionary" lasts; "Ignore" lasts for the session.
        EXPECT_TRUE(checker.AddToDictionary(QStringLiteral("Vroom")));
        checker.Ignore(QStringLiteral("and"));
        // "Vroom" was added and "and" ignored, so of the three wrong words "rase" alone remains.
        // The same checker is asked again, so both take effect without a reload.
        EXPECT_TRUE(MisspelledWords(checker, text).size() == 1u);
        // Words the reference holds are not checked.
        EXPECT_TRUE(MisspelledWords(checker, text, QStringLiteral("rase")).empty());
    }
    // The list holds one word to a line with a line feed after it. The ignored "and" must not turn
    // up in it.
    EXPECT_EQ(vorla::test::ReadBytes(personal), "Vroom\n");
    // A new checker on the same files plays the part of the next session: it knows what was
    // written and has forgotten what was ignored.
    SpellChecker later(dictionary, personal);
    EXPECT_TRUE(later.IsCorrect(QStringLiteral("Vroom")));
    EXPECT_FALSE(later.IsCorrect(QStringLiteral("and")));
    // A list that cannot be written: the word is still known for now.
    WriteBytes(dir.File("file"), "x");
    // "file" is a regular file, so no folder of that name can be made and nothing can be opened
    // below it. This fails for root too, which read-only permissions would not ensure.
    SpellChecker unwritable(dictionary, dir.File("file/words_en.txt"));
    EXPECT_FALSE(unwritable.AddToDictionary(QStringLiteral("Zoom")));
    EXPECT_TRUE(unwritable.IsCorrect(QStringLiteral("Zoom")));
}

// "Add to dictionary" stores a word as it is written inside a sentence.
TEST(SpellingTest, AWordAddedGoesInAsWrittenInsideASentence) {
    const struct {
        const char* text;
        const char* word;  // its first place in the text is the one added
        const char* added;
    } cases[] = {
        {"Vroom and go", "Vroom", "vroom"},                  // the text's start
        {"Fast cars. Vroom and go", "Vroom", "vroom"},       // after a sentence's end
        {"Go! Vroom", "Vroom", "vroom"},
        {"Ready? Vroom", "Vroom", "vroom"},
        {"Wait\xE2\x80\xA6 Vroom", "Vroom", "vroom"},
        {"  <B>Vroom</B> and go", "Vroom", "vroom"},         // blanks and a tag before
        {"\xE2\x80\x9EVroom\xE2\x80\x9C, he said", "Vroom", "vroom"},  // an opening quote
        {"Line one\nVroom", "Vroom", "vroom"},               // a line break
        {"Line one\xE2\x86\xB5Vroom", "Vroom", "vroom"},     // as the editor line shows it
        {"Line one\\nVroom", "Vroom", "vroom"},              // as an escape
        {"Cars of Vroom are fast", "Vroom", "Vroom"},        // inside a sentence: a name
        {"Fast, Vroom", "Vroom", "Vroom"},
        {"%d Vroom", "Vroom", "Vroom"},
        {"Vroom cars. Buy a Vroom now", "Vroom", "Vroom"},   // the text writes it so inside one too
        {"Vroom cars. Buy a vroom now", "Vroom", "vroom"},
        {"VROOM and go", "VROOM", "VROOM"},                  // capitals throughout
        {"McLaren and go", "McLaren", "McLaren"},            // a capital inside
        {"vroom and go", "vroom", "vroom"},
        {"\xC5\x9Awietny wy\xC5\x9B" "cig", "\xC5\x9Awietny", "\xC5\x9Bwietny"},  // beyond ASCII
    };
    for (const auto& test : cases) {
        const QString text = QString::fromUtf8(test.text);
        const QString word = QString::fromUtf8(test.word);
        const WordRange range{static_cast<int>(text.indexOf(word)), static_cast<int>(word.size())};
        EXPECT_EQ(DictionaryForm(text, range), QString::fromUtf8(test.added)) << test.text;
    }

    // So added, the word is known as it starts a sentence too, also where that form was
    // found unknown before.
    TempDir dir;
    SpellChecker checker(WriteDictionary(dir.Path(), "en_XX"), dir.File("words_en.txt"));
    const QString text = QStringLiteral("Vroom and go");
    ASSERT_FALSE(checker.IsCorrect(QStringLiteral("Vroom")));
    EXPECT_TRUE(checker.AddToDictionary(DictionaryForm(text, {0, 5})));
    for (const char* form : {"Vroom", "vroom", "VROOM"}) EXPECT_TRUE(checker.IsCorrect(QString::fromLatin1(form))) << form;
    EXPECT_EQ(vorla::test::ReadBytes(dir.File("words_en.txt")), "vroom\n");
}

TEST(SpellingTest, FindsTheDictionaryOfALanguageAndNamesAMissingOne) {
    TempDir first;
    TempDir second;
    for (const char* name : {"de_AT", "de_DE", "en_GB", "en_US", "fr_CH", "cs_CZ"}) WriteDictionary(second.Path(), name);
    WriteDictionary(first.Path(), "fr_BE");
    // The order matters, as an earlier folder goes before a later one. The last folder does not
    // exist and must be passed over without an error.
    const std::vector<std::string> folders = {first.Path(), second.Path(), first.File("missing")};
    struct Case {
        const char* language;
        const char* name;
    };
    // A bare language prefers its main country when several are there: "de" takes de_DE although
    // de_AT sorts before it, and "en" takes en_US over en_GB. There is no fr_FR, so "fr" gets
    // fr_BE, which the first folder holds. A full name is matched exactly, with a hyphen counting
    // as an underscore.
    for (const Case& test : {Case{"de", "de_DE"}, Case{"en", "en_US"}, Case{"cs", "cs_CZ"}, Case{"fr", "fr_BE"},
                             Case{"de_AT", "de_AT"}, Case{"de-AT", "de_AT"}}) {
        const std::optional<DictionaryFiles> found = FindDictionary(test.language, folders);
        ASSERT_TRUE(found.has_value()) << test.language;
        EXPECT_EQ(found->name, test.name);
        // The language comes back as it was asked for, "de-AT" with its hyphen, while the name is
        // that of the files.
        EXPECT_EQ(found->language, test.language);
    }
    EXPECT_FALSE(FindDictionary("pl", folders).has_value());
    EXPECT_FALSE(FindDictionary("", folders).has_value());
    // What a menu offers: each dictionary once, by name; a .dic without its .aff is none.
    WriteDictionary(first.Path(), "de_DE");
    WriteBytes(first.File("xx_XX.dic"), "1\nword\n");
    // de_DE is now in both folders and appears once, and the names are sorted across the folders
    // and not folder by folder. xx_XX has no affix file and is left out.
    EXPECT_EQ(AvailableDictionaries(folders),
              (std::vector<std::string>{"cs_CZ", "de_AT", "de_DE", "en_GB", "en_US", "fr_BE", "fr_CH"}));
    // The advice depends on where the build expects its dictionaries. A bare language is spelled
    // out to the file that is wanted, "pl" to pl_PL.dic, and the package name is in lower case
    // with hyphens.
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

// The words of the racing dictionary in an affix file and a word list damaged one way each.
// Hunspell takes all of them without a complaint and then knows no word (or, without its
// rules, none but the bare stems); such a dictionary is named and the next folder's is used.
TEST(SpellingTest, ADamagedDictionaryIsNamedAndTheNextFoldersIsUsed) {
    // The seed is fixed and the standard lays down the sequence of mt19937, so each run and each
    // system gets the same 3000 bytes and a failure can be repeated.
    std::mt19937 random(7);
    std::string randomBytes(3000, '\0');
    for (char& byte : randomBytes) byte = static_cast<char>(random());
    struct Case {
        const char* name;
        std::optional<std::string> affix;  // what the affix file holds instead; none: as written
        std::optional<std::string> words;  // what the word list holds instead
        bool affixFolder = false;          // a folder in the affix file's place
        bool wordsFolder = false;          // a folder in the word list's place
        bool readable = false;
    };
    const std::string words = "race\ncar\nfast\nengine\nstop\n";
    // `readable` is false unless a case sets it, so a new case counts as damaged by default. An
    // empty string and {} differ: "" empties the file, {} leaves it as WriteDictionary wrote it.
    // The first two cases are the good ones, and the second keeps a check of the count from
    // tripping over a byte order mark.
    const Case cases[] = {
        {"intact", {}, {}, false, false, true},
        {"a byte order mark before the count", {}, "\xEF\xBB\xBF" "5\n" + words, false, false, true},
        {"a folder as the word list", {}, {}, false, true},
        {"a folder as the affix file", {}, {}, true, false},
        {"an empty word list", {}, ""},
        {"an empty affix file", "", {}},
        {"random bytes as the word list", {}, randomBytes},
        {"random bytes as the affix file", randomBytes, {}},
        {"a word list without its count", {}, words},
        {"a word for the count", {}, "words\n" + words},
        {"an affix file of comments only", "# SET UTF-8\n# TRY abc\n", {}},
        {"an encoding no converter knows", "SET X-NO-SUCH-SET\nTRY abc\n", {}},
    };
    for (const Case& test : cases) {
        TempDir first;
        TempDir second;
        const DictionaryFiles damaged = WriteDictionary(first.Path(), "pl_PL");
        const DictionaryFiles intact = WriteDictionary(second.Path(), "pl_PL");
        // A folder goes before bytes, and with neither the file is left alone. It is called once
        // for each of the two files, so a case can damage either.
        auto replace = [](const std::string& path, const std::optional<std::string>& bytes, bool folder) {
            if (folder) {
                // The file has to go first, since a folder cannot be made under a name that a file
                // holds.
                std::filesystem::remove(vorla::test::FsPath(path));
                std::filesystem::create_directory(vorla::test::FsPath(path));
            } else if (bytes) {
                WriteBytes(path, *bytes);
            }
        };
        replace(damaged.affix, test.affix, test.affixFolder);
        replace(damaged.words, test.words, test.wordsFolder);
        // The user's own words do not make a damaged dictionary whole.
        const std::string personal = first.File("words_pl.txt");
        WriteBytes(personal, "race\ncar\n");
        // The folder is shown with the system's own separators, while the test's paths use forward
        // slashes on Windows too, so it is converted before comparing.
        const std::string message = "The dictionary pl_PL in " +
                                    QDir::toNativeSeparators(QString::fromStdString(first.Path())).toStdString() +
                                    " could not be read.";

        // The damaged folder comes first, so the checker can come from the second folder only by
        // passing over the first.
        const LoadedSpellChecker both = LoadSpellChecker("pl", {first.Path(), second.Path()}, personal);
        ASSERT_NE(both.checker, nullptr) << test.name;
        // The path of the affix file tells which folder won, as both dictionaries have the same
        // name.
        EXPECT_EQ(both.checker->Dictionary().affix, test.readable ? damaged.affix : intact.affix) << test.name;
        EXPECT_TRUE(both.checker->IsCorrect(QStringLiteral("engine"))) << test.name;
        // A checker that took any word for correct would pass the line above, so a misspelling has
        // to be refused as well.
        EXPECT_FALSE(both.checker->IsCorrect(QStringLiteral("engien"))) << test.name;

        // With no second folder to fall back on there is no checker for a damaged dictionary, but
        // it must still be named.
        const LoadedSpellChecker alone = LoadSpellChecker("pl", {first.Path()}, personal);
        EXPECT_EQ(alone.checker != nullptr, test.readable) << test.name;
        // The report must be the same whether or not another folder helped out: one entry, with
        // the damaged word list. A fallback that works does not hide the damage.
        for (const LoadedSpellChecker* loaded : {&both, &alone}) {
            if (test.readable) {
                EXPECT_TRUE(loaded->unreadable.empty()) << test.name;
                continue;
            }
            ASSERT_EQ(loaded->unreadable.size(), 1u) << test.name;
            EXPECT_EQ(loaded->unreadable[0].words, damaged.words) << test.name;
            EXPECT_EQ(DescribeUnreadableDictionary(loaded->unreadable[0]), message) << test.name;
        }
        if (!test.readable) {
            // Building a checker directly has no fallback, so it throws, with the same message the
            // loader's description gives.
            try {
                SpellChecker checker(damaged, personal);
                ADD_FAILURE() << test.name << " was taken";
            } catch (const UnreadableDictionary& error) {
                EXPECT_EQ(error.what(), message) << test.name;
            }
        }
    }
    // No folders means no checker, and that is an ordinary result, not an exception.
    EXPECT_EQ(LoadSpellChecker("pl", {}, "").checker, nullptr);
}

// Hunspell keeps words of up to 99 bytes in the dictionary's encoding in its 8-bit
// dictionaries and longer ones in UTF-8; a longer word is unknown either way, with no
// suggestions, however the dictionary came to hold it.
TEST(SpellingTest, AWordLongerThanADictionaryWordIsUnknown) {
    TempDir dir;
    // The two lengths stand on either side of the limit: 99 bytes still fit and 100 do not.
    const std::string longest(99, 'a');
    const std::string longer(100, 'a');
    std::string wide;  // 60 characters, 120 bytes in UTF-8
    // Each character is two bytes in UTF-8, so 60 of them make 120. Counted in characters the word
    // would be well under 99, which shows that bytes are what counts.
    for (int i = 0; i < 60; ++i) wide += "\xC5\xBC";
    WriteBytes(dir.File("xx_XX.aff"), "SET UTF-8\nTRY ab\n");
    // All three words are in the list, so an unknown one is due to its length and not to a missing
    // entry.
    WriteBytes(dir.File("xx_XX.dic"), "3\n" + longest + "\n" + longer + "\n" + wide + "\n");
    SpellChecker checker({"xx", "xx_XX", dir.File("xx_XX.aff"), dir.File("xx_XX.dic")}, "");
    struct Case {
        std::string word;
        bool correct;
    };
    for (const Case& test : {Case{longest, true}, Case{longer, false}, Case{wide, false}}) {
        EXPECT_EQ(checker.IsCorrect(QString::fromStdString(test.word)), test.correct) << test.word.size();
    }
    // 98 times "a" and a "b" is again 99 bytes and one letter away from the known word, so it is
    // suggested. The next line does the same with 100 bytes, where the nearest word is just as
    // close but nothing is offered.
    EXPECT_TRUE(checker.Suggestions(QString::fromStdString(longest.substr(1) + "b")).contains(QString::fromStdString(longest)));
    EXPECT_TRUE(checker.Suggestions(QString::fromStdString(longer.substr(1) + "b")).isEmpty());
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
    // The test relies on starting in the usual mode: no "portable" file beside the test program
    // and no earlier test that left the switch on.
    EXPECT_FALSE(PortableDataFolder().has_value());
    const std::string usual = UserDataFolder();
    EXPECT_NE(usual.find("vorla-text-editor"), std::string::npos);
    // The switch holds for the whole process, so it has to be turned off again below or later
    // tests would use the folder beside the program. The checks in between are EXPECTs, which go
    // on after a failure, so that line is reached.
    UsePortableData(true);
    EXPECT_EQ(PortableDataFolder(), program + "/data");
    EXPECT_EQ(UserDataFolder(), program + "/data");
    EXPECT_EQ(DefaultMemoryPath(), program + "/data/translation-memory.sqlite");
    // The list is taken while the portable mode is on and is a copy, so the last check, after the
    // switch back, still looks at the folders of the portable mode.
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
    // A worker that is going asks before each row, and the rest are left unchecked.
    int asked = 0;
    EXPECT_EQ(RowsWithMisspellings(checker, rows, 1250, 1252, [&] { return ++asked > 2; }), std::vector<int>{2});
    EXPECT_EQ(asked, 3);
}

// Hunspell's dictionaries name their encoding; Polish is ISO-8859-2, which Qt for Windows
// (without ICU) cannot convert: there it goes through the system's code page 28592.
TEST(SpellingTest, ADictionaryInIso8859_2) {
    TempDir dir;
    // Written by hand, since WriteDictionary writes UTF-8. The bytes are single ISO-8859-2
    // letters, such as BF for ż and E6 for ć.
    WriteBytes(dir.File("pl_YY.aff"), "SET ISO8859-2\nTRY aioeznrwcysp\xB1\xEA\xE6\xB3\xF1\xF3\xB6\xBC\xBF\n");
    // można, zapisać, Ścieżka, swój
    WriteBytes(dir.File("pl_YY.dic"), "4\nmo\xBFna\nzapisa\xE6\n\xA6" "cie\xBF" "ka\nsw\xF3j\n");
    SpellChecker checker({"pl", "pl_YY", dir.File("pl_YY.aff"), dir.File("pl_YY.dic")}, "");
    for (const char* word : {"można", "zapisać", "Ścieżka", "swój"}) {
        EXPECT_TRUE(checker.IsCorrect(QString::fromUtf8(word))) << word;
    }
    // Without its accent the word must be wrong. A conversion that dropped accents would accept it
    // and still pass the loop above.
    EXPECT_FALSE(checker.IsCorrect(QStringLiteral("mozna")));
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("mozna")).contains(QString::fromUtf8("można")));
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("swoj")).contains(QString::fromUtf8("swój")));
    // windows-1250 bytes of the same words, as a Polish text database holds them.
    const std::vector<SpellingRow> rows = {{1, "mo\xBFna zapisa\xE6 \x8C" "cie\xBF" "ka sw\xF3j", ""}, {2, "mozna", ""}};
    EXPECT_EQ(RowsWithMisspellings(checker, rows, 1250, 1250), std::vector<int>{2});
}

TEST(SpellingTest, TheRealPolishDictionaryIsNotUtf8) {
    const std::optional<DictionaryFiles> dictionary = FindDictionary("pl", {VORLA_SYSTEM_DICTIONARIES});
    // The real dictionaries may be absent, so the test is skipped before the optional is read.
    if (!dictionary) GTEST_SKIP() << "hunspell-pl is not installed";
    SpellChecker checker(*dictionary, "");
    // The text mixes accented small letters with a capital one at the start of a word, and
    // punctuation that must not cling to the words.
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
    // The tags, the %d and the punctuation give no findings of their own, so the one misspelling
    // is all there is.
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(text.mid(wrong[0].start, wrong[0].length), QStringLiteral("runing"));
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("runing")).contains(QStringLiteral("running")));
}

TEST(SpellingTest, TheRealGermanDictionaryThroughWindows1252) {
    const std::optional<DictionaryFiles> dictionary = FindDictionary("de", {VORLA_SYSTEM_DICTIONARIES});
    if (!dictionary) GTEST_SKIP() << "hunspell-de-de is not installed";
    // Other countries' German may be installed beside it, so the choice of de_DE is checked before
    // anything rests on it.
    EXPECT_EQ(dictionary->name, "de_DE");
    SpellChecker checker(*dictionary, "");
    // The bytes are ä, ü and ß in windows-1252. Row 1 is correct only if all three are decoded
    // properly, and row 2 has the one wrong word, "schnel".
    const std::vector<SpellingRow> rows = {{1, "Das Auto f\xE4hrt \xFC" "ber die Stra\xDF" "e", ""},
                                           {2, "Das Auto f\xE4hrt schnel", ""}};
    EXPECT_EQ(RowsWithMisspellings(checker, rows, 1252, 1252), std::vector<int>{2});
    EXPECT_TRUE(checker.Suggestions(QStringLiteral("schnel")).contains(QStringLiteral("schnell")));
}

TEST(SpellingWorkerTest, ChecksRowsOffTheGuiThreadOrSaysWhichDictionaryIsMissing) {
    TempDir dir;
    WriteDictionary(dir.File(""), "en_US");
    // A dictionary there but damaged: named.
    WriteBytes(dir.File("de_DE.aff"), "");
    WriteBytes(dir.File("de_DE.dic"), "1\nAuto\n");
    SpellingWorker worker({dir.Path()}, dir.Path());
    QSignalSpy checked(&worker, &SpellingWorker::RowsChecked);
    QSignalSpy missing(&worker, &SpellingWorker::DictionaryMissing);
    worker.RequestRows(3, "en", 1252, 1252, {{1, "fast car", ""}, {2, "fats car", ""}, {7, "Vroom", ""}});
    worker.NoteKnown("en", QStringLiteral("Vroom"));
    worker.RequestRows(4, "en", 1252, 1252, {{7, "Vroom", ""}});
    // Added in small letters, a word is known with a capital as well.
    worker.NoteAdded("en", QStringLiteral("zoom"));
    worker.RequestRows(7, "en", 1252, 1252, {{8, "Zoom", ""}, {9, "zoom", ""}});
    worker.RequestRows(5, "xx", 1252, 1252, {{1, "anything", ""}});
    worker.RequestRows(6, "de", 1252, 1252, {{1, "Auto", ""}});
    ASSERT_TRUE(WaitForSignals(missing, 2));
    ASSERT_EQ(checked.count(), 3);
    EXPECT_EQ(checked[0][0].toULongLong(), 3u);
    EXPECT_EQ(checked[0][1].value<std::vector<int>>(), (std::vector<int>{2, 7}));
    EXPECT_EQ(checked[1][0].toULongLong(), 4u);
    EXPECT_TRUE(checked[1][1].value<std::vector<int>>().empty());
    EXPECT_EQ(checked[2][0].toULongLong(), 7u);
    EXPECT_TRUE(checked[2][1].value<std::vector<int>>().empty());
    EXPECT_EQ(missing[0][0].toULongLong(), 5u);
    EXPECT_EQ(missing[0][1].toString(), QStringLiteral("xx"));
    EXPECT_EQ(missing[0][2].toString().toStdString(), DescribeMissingDictionary("xx"));
    EXPECT_EQ(missing[1][0].toULongLong(), 6u);
    EXPECT_EQ(missing[1][2].toString().toStdString(),
              "The dictionary de_DE in " + QDir::toNativeSeparators(QString::fromStdString(dir.Path())).toStdString() +
                  " could not be read.");
}

}  // namespace
}  // namespace vorla::spelling
