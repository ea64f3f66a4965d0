// What translation tools are told and what comes back from them, through vorla-strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cli/CliRun.h"
#include "cli/VorlaStrings.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/DecisionFile.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/ImportFlow.h"
#include "platform/CodePage.h"
#include "support/TestFiles.h"

namespace vorla::cli {
namespace {

using test::TextDbBytes;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Gives each test a fresh English reference and a Polish translation of it on disk, so a test can
// overwrite the Polish file without affecting the others. Key 5 exists only in the English file
// and key 9 only in the Polish one, which covers both directions of a mismatch.
class TranslatorRoundTripTest : public test::ExchangeFixture {
protected:
    // A shell command's standard output and error together, and its exit status.
    std::pair<std::string, int> Shell(const std::string& command) {
        // Each call writes over the same file, so the text returned belongs to this command alone.
        // Callers may compare it whole.
        const std::string out = dir.File("shell.txt");
        // The C locale keeps a tool's messages in English, because the tests compare their
        // wording. The assignment holds for the one command after it. Both streams go to the file,
        // so output on standard error is caught too.
        const int status = std::system(("LC_ALL=C " + command + " > '" + out + "' 2>&1").c_str());
#ifdef _WIN32
        return {test::ReadBytes(out), status};
#else
        // On POSIX, system() returns a wait status, not the exit code: an exit with 1 usually
        // arrives as 256. A command that ended by a signal has no exit code and is reported as -1.
        return {test::ReadBytes(out), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
#endif
    }

    // The texts are kept as exact bytes, the Polish ones in windows-1250, where B9 BF is "ąż" and
    // 9C is "ś". A literal is split after a hex escape when the next letter is a hex digit, as in
    // "\xBF" "enie": joined, the escape would swallow the "e".
    const std::string englishBytes = TextDbBytes({{1, "Start"}, {2, "Lap %d of %d"}, {3, "Quit"}, {4, "Done: 100%"},
                                                  {5, "New in English"}, {EndMarkerId, "END"}});
    // Untranslated (the same text; empty), a broken placeholder, translated, one of its own.
    const std::string polishBytes = TextDbBytes({{1, "Start"}, {2, "Okr\xB9\xBF" "enie %s z"}, {3, "Wyj\x9C" "cie"},
                                                 {4, ""}, {9, "Tylko po polsku"}, {EndMarkerId, "KONIEC"}});
    // Members are initialised in the order they are declared, so the byte strings must stay above
    // these two. Write stores the bytes and returns the path, which the tests pass on as a command
    // line argument.
    const std::string english = Write("textdb_en.def", englishBytes);
    const std::string polish = Write("textdb_pl.def", polishBytes);
};

// Exports the Polish file in each format and imports the result into that same file. Since each
// import must leave the file as it was, the cases can share it and don't depend on their order.
TEST_F(TranslatorRoundTripTest, UntranslatedGoesOutUntranslatedAndComesBackUnchanged) {
    const struct {
        const char* name;
        // With the option on, key 2 is the one that gets flagged: its source has two %d and its
        // translation one %s. PO shows this as fuzzy, XLIFF as needs-review-translation.
        bool markWarnings;
        // These are fragments of the exported file, not the whole of it. Line breaks and
        // indentation inside a fragment must match exactly, so a change in a writer's layout shows
        // up here as well.
        std::vector<std::string> expected;
    } cases[] = {
        {"pl.po", false,
         {"#. Key 1, entry 1\nmsgctxt \"1\"\nmsgid \"Start\"\nmsgstr \"\"\n",
          "#. Key 2, entry 2\n#, c-format\nmsgctxt \"2\"\nmsgid \"Lap %d of %d\"\nmsgstr \"Okrążenie %s z\"\n",
          "msgctxt \"3\"\nmsgid \"Quit\"\nmsgstr \"Wyjście\"\n",
          "#. Key 4, entry 4\n#, no-c-format\nmsgctxt \"4\"\nmsgid \"Done: 100%\"\nmsgstr \"\"\n\n"
          "#. Key 5, only in the reference\nmsgctxt \"5\"\nmsgid \"New in English\"\nmsgstr \"\"\n\n"
          "#. Key 9, entry 5\n#. not in the reference\nmsgctxt \"9\"\nmsgid \"Tylko po polsku\"\nmsgstr \"Tylko po polsku\"\n"}},
        {"pl.po", true, {"#. Key 2, entry 2\n#, fuzzy, c-format\nmsgctxt \"2\"\n"}},
        {"pl.xlf", false,
         {"<trans-unit id=\"1\" resname=\"1\" xml:space=\"preserve\">\n                <source>Start</source>\n"
          "                <target state=\"needs-translation\"/>",
          "<source>Lap %d of %d</source>\n                <target state=\"translated\">Okrążenie %s z</target>",
          "<target state=\"translated\">Wyjście</target>", "<source>New in English</source>\n"
          "                <target state=\"needs-translation\"/>",
          "<target>Tylko po polsku</target>\n                <note>not in the reference</note>"}},
        {"pl.xlf", true, {"<target state=\"needs-review-translation\">Okrążenie %s z</target>"}},
        {"pl.csv", false,
         {"\r\n1,Start,\r\n2,Lap %d of %d,Okrążenie %s z\r\n3,Quit,Wyjście\r\n4,Done: 100%,\r\n5,New in English,\r\n"
          "9,Tylko po polsku,Tylko po polsku\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.markWarnings ? " --mark-warnings" : ""));
        const std::string out = dir.File(c.name);
        std::vector<std::string> arguments{"export", "--code-page", "1250", "--reference", english, "-o", out, polish};
        // The option is inserted right behind "export", since the subcommand has to stay the first
        // argument.
        if (c.markWarnings) arguments.insert(arguments.begin() + 1, "--mark-warnings");
        ASSERT_EQ(RunCli(arguments).code, kExitSuccess);
        const std::string exported = test::ReadBytes(out);
        for (const std::string& part : c.expected) EXPECT_TRUE(Contains(exported, part)) << part << "\nin\n" << exported;
        // Empty and marked targets are skipped: the file comes back byte for byte.
        const CliRun back = RunCli({"import", "--code-page", "1250", polish, out});
        EXPECT_EQ(back.code, kExitSuccess) << back.err;
        // Only the start of the summary is compared. How the other entries divide into unchanged
        // and skipped depends on the case: a marked key 2 is skipped, an unmarked one is
        // unchanged.
        EXPECT_TRUE(Contains(back.err, "0 changed, ")) << back.err;
        EXPECT_EQ(test::ReadBytes(polish), polishBytes);
    }
}

TEST_F(TranslatorRoundTripTest, GettextCountsTheUntranslatedAndCatchesTheBrokenPlaceholder) {
#ifdef _WIN32
    GTEST_SKIP() << "msgfmt is a program of the build machine, which Wine does not start from a Windows program";
#endif
    if (std::system("msgfmt --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "msgfmt is not installed";
    const std::string po = dir.File("pl.po");
    ASSERT_EQ(RunCli({"export", "--code-page", "1250", "--reference", english, "-o", po, polish}).code, kExitSuccess);
    EXPECT_EQ(Shell("msgfmt --statistics -o /dev/null '" + po + "'"),
              std::make_pair(std::string("3 translated messages, 3 untranslated messages.\n"), 0));
    const auto [checked, status] = Shell("msgfmt -c -o /dev/null '" + po + "'");
    EXPECT_NE(status, 0);
    EXPECT_TRUE(Contains(checked, "number of format specifications in 'msgid' and 'msgstr' does not match")) << checked;

    ASSERT_EQ(RunCli({"export", "--mark-warnings", "--code-page", "1250", "--reference", english, "-o", po, polish}).code,
              kExitSuccess);
    EXPECT_EQ(Shell("msgfmt --statistics -o /dev/null '" + po + "'"),
              std::make_pair(std::string("2 translated messages, 1 fuzzy translation, 3 untranslated messages.\n"), 0));
    EXPECT_EQ(Shell("msgfmt -c -o /dev/null '" + po + "'").second, 0);  // fuzzy ones are not checked
}

// What a translation tool does with a file: each of `edits` (the text before, the text after)
// made once.
std::string Edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [before, after] : edits) {
        const std::size_t at = text.find(before);
        if (at == std::string::npos) {
            ADD_FAILURE() << "not in the file: " << before << "\nin\n" << text;
            continue;
        }
        text.replace(at, before.size(), after);
    }
    return text;
}

TEST_F(TranslatorRoundTripTest, TheTranslationStateGoesOutAndComesBack) {
    // Entry 2 is to review; entry 3 was translated from "Exit", which is "Quit" now.
    test::WriteBytes(DecisionFilePath(polish), "# Vorla translation state 1\n"
                                               "2\treview\t-\t-\tLap %d of %d\n"
                                               "3\ttranslated\ttyped\t-\tExit\n");
    const std::string po = dir.File("pl.po");
    ASSERT_EQ(RunCli({"export", "--code-page", "1250", "--reference", english, "-o", po, polish}).code, kExitSuccess);
    const std::string exported = test::ReadBytes(po);
    const std::string changed = "#. Key 3, entry 3\n#, fuzzy\n#| msgid \"Exit\"\nmsgctxt \"3\"\nmsgid \"Quit\"\n"
                                "msgstr \"Wyjście\"\n";
    for (const std::string& part : {changed, std::string("#. Key 2, entry 2\n#, fuzzy, c-format\nmsgctxt \"2\"\n")}) {
        EXPECT_TRUE(Contains(exported, part)) << part << "\nin\n" << exported;
    }
    // As a translator in Poedit: "Start" stays "Start", 4 copies its source, 3 is done and
    // no longer fuzzy, 2 gets a new text but stays fuzzy. And a unit for the end marker.
    std::string edited = Edited(exported, {{"msgid \"Start\"\nmsgstr \"\"", "msgid \"Start\"\nmsgstr \"Start\""},
                                           {"msgid \"Done: 100%\"\nmsgstr \"\"", "msgid \"Done: 100%\"\nmsgstr \"Done: 100%\""},
                                           {changed, "msgctxt \"3\"\nmsgid \"Quit\"\nmsgstr \"Zako\xC5\x84" "cz\"\n"},
                                           {"msgstr \"Okrążenie %s z\"", "msgstr \"Okrążenie %d z %d\""}});
    edited += "\nmsgctxt \"99999999\"\nmsgid \"END\"\nmsgstr \"KONIEC!\"\n";
    test::WriteBytes(po, edited);
#ifndef _WIN32
    // Saved again as a tool does (wrapped, reordered comments), where gettext is installed.
    if (std::system("msgcat --version > /dev/null 2>&1") == 0) {
        const auto [said, status] = Shell("msgcat -o '" + po + ".cat' '" + po + "' && mv '" + po + ".cat' '" + po + "'");
        ASSERT_EQ(status, 0) << said;
    }
#endif

    const std::vector<std::string> import = {"import", "--code-page", "1250", "--reference", english, polish, po};
    const CliRun run = RunCli(import);
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "2 changed, 2 unchanged, 2 skipped, 1 not in file\n");
    EXPECT_EQ(test::ReadBytes(polish), TextDbBytes({{1, "Start"}, {2, "Okr\xB9\xBF" "enie %s z"}, {3, "Zako\xF1" "cz"},
                                                   {4, "Done: 100%"}, {9, "Tylko po polsku"}, {EndMarkerId, "KONIEC"}}));
    // "Start" and "Done: 100%" are translations now though they are the English texts.
    EXPECT_EQ(test::ReadBytes(DecisionFilePath(polish)), "# Vorla translation state 1\n"
                                                        "1\ttranslated\timported\t-\tStart\n"
                                                        "2\treview\t-\t-\tLap %d of %d\n"
                                                        "3\ttranslated\timported\t-\tQuit\n"
                                                        "4\ttranslated\timported\t-\tDone: 100%\n");
    Document document;
    NullProgress progress;
    ASSERT_TRUE(document.Open(polish, progress).loaded);
    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    using S = EntryStatus;
    std::vector<S> statuses;
    for (int row = 1; row < document.Table().RowCount(); ++row) statuses.push_back(document.Translation().Status(row));
    EXPECT_EQ(statuses,
              (std::vector<S>{S::Translated, S::NeedsReview, S::Translated, S::Translated, S::NotInReference, S::EndMarker}));

    // Again: nothing changes, nothing is written. The fuzzy one taken to review.
    EXPECT_EQ(RunCli(import).err, "0 changed, 4 unchanged, 2 skipped, 1 not in file\n");
    std::vector<std::string> review = import;
    review.insert(review.begin() + 1, "--fuzzy=review");
    const CliRun reviewed = RunCli(review);
    EXPECT_EQ(reviewed.err, "1 changed, 4 unchanged, 1 skipped, 1 not in file\n");
    EXPECT_TRUE(Contains(test::ReadBytes(polish), "Okr\xB9\xBF" "enie %d z %d"));
    EXPECT_TRUE(Contains(test::ReadBytes(DecisionFilePath(polish)), "2\treview\timported\t-\tLap %d of %d\n"));

    // Without a reference nothing is decided, as before; to review needs one.
    const CliRun alone = RunCli({"import", "--code-page", "1250", "--fuzzy=review", polish, po});
    EXPECT_EQ(alone.code, kExitUsage);
    EXPECT_TRUE(Contains(alone.err, "vorla-strings: --fuzzy=review needs --reference")) << alone.err;
    EXPECT_TRUE(Contains(RunCli({"export", "--fuzzy=skip", polish}).err, "--fuzzy does not go with export"));
}

TEST_F(TranslatorRoundTripTest, XliffCarriesTheStatesAndThePreviousSource) {
    test::WriteBytes(DecisionFilePath(polish), "# Vorla translation state 1\n"
                                               "1\ttranslated\ttyped\t-\tStart\n"
                                               "3\ttranslated\ttyped\t-\tExit\n");
    const std::string xlf = dir.File("pl.xlf");
    ASSERT_EQ(RunCli({"export", "--code-page", "1250", "--reference", english, "-o", xlf, polish}).code, kExitSuccess);
    const std::string exported = test::ReadBytes(xlf);
    for (const std::string& part :
         {std::string("<source>Start</source>\n                <target state=\"translated\">Start</target>\n"),
          std::string("<target state=\"needs-review-translation\">Wyjście</target>\n"
                      "                <alt-trans alttranstype=\"previous-version\">\n"
                      "                    <source>Exit</source>\n"
                      "                    <target>Wyjście</target>\n"
                      "                </alt-trans>\n")}) {
        EXPECT_TRUE(Contains(exported, part)) << part << "\nin\n" << exported;
    }
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '<') - std::count(exported.begin(), exported.end(), '>'), 0);
    EXPECT_FALSE(Contains(exported, "<source>Exit</source>\n                <target state")) << "the unit's own source";

    // Back unchanged: the one to review is skipped (with the untranslated one), and its
    // source stays the changed one.
    const std::vector<std::string> import = {"import", "--code-page", "1250", "--reference", english, polish, xlf};
    EXPECT_EQ(RunCli(import).err, "0 changed, 3 unchanged, 2 skipped, 1 not in file\n");
    EXPECT_EQ(test::ReadBytes(DecisionFilePath(polish)), "# Vorla translation state 1\n"
                                                        "1\ttranslated\ttyped\t-\tStart\n"
                                                        "2\ttranslated\timported\t-\tLap %d of %d\n"
                                                        "3\ttranslated\ttyped\t-\tExit\n");
    std::vector<std::string> review = import;
    review.insert(review.begin() + 1, "--fuzzy=review");
    EXPECT_EQ(RunCli(review).err, "0 changed, 4 unchanged, 1 skipped, 1 not in file\n");
    EXPECT_EQ(test::ReadBytes(polish), polishBytes);
    EXPECT_TRUE(Contains(test::ReadBytes(DecisionFilePath(polish)), "3\treview\timported\t-\tQuit\n"));
}

// The checks compare source and target within the exchange file, and no reference is passed.
// Warnings don't hold a text back: the exit code is success and all four texts are stored.
TEST_F(TranslatorRoundTripTest, ImportNamesTheWarningsOfEachKeyAndTakesTheTexts) {
    const std::string po = Write("pl.po",
                                 "msgctxt \"1\"\nmsgid \"Start\"\nmsgstr \"Start \"\n\n"
                                 "msgctxt \"2\"\nmsgid \"Lap %d of %d\"\nmsgstr \"Okr\xC4\x85\xC5\xBC" "enie %d\"\n\n"
                                 "msgctxt \"3\"\nmsgid \"<B>Quit</B>\\n\"\nmsgstr \"Wyj\xC5\x9B" "cie teraz\"\n\n"
                                 "msgctxt \"4\"\nmsgid \"Done: 100%\"\nmsgstr \"Gotowe: 100%\"\n");
    const CliRun run = RunCli({"import", "--code-page", "1250", polish, po});
    EXPECT_EQ(run.code, kExitSuccess);
    // Key 3 breaks two rules at once, since its target lacks both the tags and the line break, and
    // gets one line with both reasons. Key 4 has a bare percent sign on both sides and draws no
    // warning.
    EXPECT_EQ(run.err,
              "1: warning: the leading or trailing blanks differ\n"
              "2: warning: the printf placeholders differ from the source\n"
              "3: warning: the markup tags differ; the line breaks differ\n"
              "4 changed, 0 unchanged, 0 skipped, 0 not in file\n");
    // The blank at the end of "Start " is kept although it was warned about, and the UTF-8 input
    // is stored in windows-1250. Key 9 and the end marker, which the PO file doesn't mention, stay
    // as they were.
    EXPECT_EQ(test::ReadBytes(polish), TextDbBytes({{1, "Start "}, {2, "Okr\xB9\xBF" "enie %d"}, {3, "Wyj\x9C" "cie teraz"},
                                                   {4, "Gotowe: 100%"}, {9, "Tylko po polsku"}, {EndMarkerId, "KONIEC"}}));
}

TEST_F(TranslatorRoundTripTest, VerboseNamesTheFirstTenKeysSkippedAndNotInTheFile) {
    // Keys 1 and 2 are in the Polish file but have empty targets, so they count as skipped. The
    // twelve keys from 101 to 112 have targets but no entry to go to. Ten of them are named, which
    // leaves "and 2 more".
    std::string csv = "context,source,target\n1,x,\n2,x,\n";
    for (int key = 101; key <= 112; ++key) csv += std::to_string(key) + ",x,y\n";
    const std::string in = Write("pl.csv", csv);
    const CliRun quiet = RunCli({"import", "--dry-run", polish, in});
    EXPECT_EQ(quiet.err, "0 changed, 0 unchanged, 2 skipped, 12 not in file\n");
    const CliRun verbose = RunCli({"import", "--dry-run", "--verbose", polish, in});
    EXPECT_EQ(verbose.err,
              "Skipped: 1, 2\nNot in file: 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 and 2 more\n"
              "0 changed, 0 unchanged, 2 skipped, 12 not in file\n");
}

TEST_F(TranslatorRoundTripTest, ANewGameVersionAddsEveryMissingEntryInTheReferencesOrder) {
    const std::string newEnglish = Write("new_en.def", TextDbBytes({{7, "First"}, {1, "Start"}, {2, "Lap %d of %d"},
                                                                    {20, "Twenty"}, {21, "Twenty-one"}, {3, "Quit"},
                                                                    {EndMarkerId, "END"}}));
    const std::string po = dir.File("pl.po");
    ASSERT_EQ(RunCli({"export", "--code-page", "1250", "--reference", newEnglish, "-o", po, polish}).code, kExitSuccess);
    // A translator translates one of the new ones; another comes after the end marker.
    std::string text = test::ReadBytes(po);
    const std::string untranslated = "msgid \"Twenty\"\nmsgstr \"\"";
    ASSERT_TRUE(Contains(text, untranslated));
    text.replace(text.find(untranslated), untranslated.size(), "msgid \"Twenty\"\nmsgstr \"Dwadzie\xC5\x9B" "cia\"");
    text += "\nmsgctxt \"30\"\nmsgid \"Late\"\nmsgstr \"\"\n";
    test::WriteBytes(po, text);
    const CliRun run = RunCli({"import", "--code-page", "1250", "--add-missing", polish, po});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "0 changed, 3 unchanged, 2 skipped, 0 not in file, 4 added\n");
    EXPECT_EQ(test::ReadBytes(polish),
              TextDbBytes({{7, "First"}, {1, "Start"}, {2, "Okr\xB9\xBF" "enie %s z"}, {20, "Dwadzie\x9C" "cia"},
                           {21, "Twenty-one"}, {3, "Wyj\x9C" "cie"}, {4, ""}, {9, "Tylko po polsku"}, {30, "Late"},
                           {EndMarkerId, "KONIEC"}}));
}

TEST_F(TranslatorRoundTripTest, ACarNameLongerThanItsFieldIsRefusedByNameAndNothingChanges) {
    const std::string carsBytes = test::CarFileBytes(164, 5, {"Strela", "Vanta", "Orsa"});
    const std::string cars = Write("carindex.def", carsBytes);
    // Exactly the longest name that fits. One more character, as in the refused import below,
    // makes 33 bytes.
    const std::string thirtyTwo(32, 'x');
    // 32 characters of Polish are 32 bytes in windows-1250, though 64 in UTF-8.
    std::string polishName;
    for (int i = 0; i < 32; ++i) polishName += "\xC5\x82";
    // Name 1 fits, but 3 and 2 are too long. Both are reported, in the order of the CSV file, and
    // the fitting name isn't written either: the import takes all names or none.
    const CliRun refused = RunCli({"import", "--code-page", "1250", cars,
                                   Write("cars.csv", "context,source,target\n1,x," + polishName + "\n3,x," +
                                                         std::string(60, 'y') + "\n2,x," + thirtyTwo + "z\n")});
    EXPECT_EQ(refused.code, kExitUnencodable);
    EXPECT_EQ(refused.err,
              "Car name 3 is 60 bytes long; a car name holds at most 32.\n"
              "Car name 2 is 33 bytes long; a car name holds at most 32.\n"
              "Nothing was written.\n");
    EXPECT_EQ(test::ReadBytes(cars), carsBytes);

    const CliRun taken = RunCli({"import", "--code-page", "1250", cars,
                                 Write("cars.csv", "context,source,target\n1,x," + polishName + "\n2,x," + thirtyTwo + "\n")});
    EXPECT_EQ(taken.code, kExitSuccess) << taken.err;
    // The limit counts encoded bytes: "ł" is the single byte B3 in windows-1250, so 32 of them
    // fill the field. The third car isn't in the CSV file and keeps its name.
    EXPECT_EQ(test::ReadBytes(cars), test::CarFileBytes(164, 5, {std::string(32, '\xB3'), thirtyTwo, "Orsa"}));
}

TEST_F(TranslatorRoundTripTest, FilesThatAreNotWhatTheyClaimChangeNothing) {
    const struct {
        const char* name;
        std::string content;
        const char* error;
    } cases[] = {
        {"page.xlf", "<html/>", "page.xlf:1: not an XLIFF 1.0, 1.1 or 1.2 file: root <html>\n"},
        {"two.xliff", "<?xml version=\"1.0\"?>\n<xliff version=\"2.0\"><file id=\"f\"/></xliff>\n",
         "two.xliff:2: not an XLIFF 1.0, 1.1 or 1.2 file: root <xliff version=\"2.0\">\n"},
        {"excel.csv", "context;source;target\r\n3;Quit;Wyj\x9C" "cie\r\n",
         "excel.csv:2: the file is not UTF-8 (save it as UTF-8)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli({"import", "--code-page", "1250", polish, Write(c.name, c.content)});
        EXPECT_EQ(run.code, kExitInvalidInput);
        EXPECT_EQ(run.err, dir.Path() + "/" + c.error);
        EXPECT_EQ(test::ReadBytes(polish), polishBytes);
    }
    // What a German spreadsheet writes: semicolons, the file's line ends.
    const CliRun semicolons =
        RunCli({"import", "--code-page", "1250", polish,
                Write("excel.csv", "context;source;target\r\n3;Quit;\"Wyj\xC5\x9B" "cie; teraz\"\r\n")});
    EXPECT_EQ(semicolons.code, kExitSuccess) << semicolons.err;
    EXPECT_EQ(semicolons.err, "1 changed, 0 unchanged, 0 skipped, 0 not in file\n");
}

// The game's own catalogue: msgid the English text, no msgctxt.
TEST_F(TranslatorRoundTripTest, ACatalogueWithoutOurKeysIsMatchedBySourceTextAgainstTheReference) {
    const std::string po = Write("game.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                            "msgid \"Quit\"\nmsgstr \"Wyjd\xC5\xBA teraz\"\n\n"
                                            "msgid \"Lap %d of %d\"\nmsgstr \"Okr\xC4\x85\xC5\xBC" "enie %d z %d\"\n\n"
                                            "msgid \"Start\"\nmsgstr \"Start\"\n\n"
                                            "msgid \"Missing\"\nmsgstr \"Brak\"\n");
    // By key nothing is found, and the summary says why and what else to do.
    CliRun run = RunCli({"import", polish, po});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err,
              "None of the units of game.po has a key of textdb_pl.def (an ID, ID#2, ...; a car name's number); "
              "--match source --reference REF matches them by their source texts to the entries whose text in REF "
              "is the same\n0 changed, 0 unchanged, 0 skipped, 4 not in file\n");
    EXPECT_EQ(test::ReadBytes(polish), polishBytes);

    run = RunCli({"import", "--verbose", "--match", "source", "--reference", english, polish, po});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "Not in file: \"Missing\"\n2 changed, 1 unchanged, 0 skipped, 1 not in file\n");
    EXPECT_EQ(test::ReadBytes(polish), TextDbBytes({{1, "Start"}, {2, "Okr\xB9\xBF" "enie %d z %d"}, {3, "Wyjd\x9F teraz"},
                                                   {4, ""}, {9, "Tylko po polsku"}, {EndMarkerId, "KONIEC"}}));

    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } refused[] = {
        {{"import", "--match", "source", polish, po},
         "vorla-strings: import --match source needs --reference REF, whose texts the sources are\n"},
        {{"import", "--match", "source", "--add-missing", "--reference", english, polish, po},
         "vorla-strings: --add-missing does not go with --match source\n"},
        {{"import", "--match", "msgid", polish, po}, "vorla-strings: --match takes key or source, not \"msgid\"\n"},
        {{"export", "--match", "key", polish}, "vorla-strings: --match does not go with export\n"},
    };
    for (const auto& c : refused) {
        run = RunCli(c.arguments);
        EXPECT_EQ(run.code, kExitUsage) << c.message;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.message);
    }
}

// Units matched by their source texts: every entry whose reference text it is, each under
// its own key; line breaks of any kind alike.
TEST(ImportFlowTest, UnitsFindTheirEntriesBySourceTextThroughTheReference) {
    test::TempDir dir;
    const std::string referencePath = dir.File("textdb_en.def");
    test::WriteBytes(referencePath, TextDbBytes({{1, "New game"}, {2, "Load game"}, {3, "Quit"}, {4, "Load game"},
                                                 {5, "Line one\r\nline two"}, {6, "Options"}, {EndMarkerId, "END"}}));
    const std::string path = dir.File("textdb_pl.def");
    test::WriteBytes(path, TextDbBytes({{1, "New game"}, {2, "Load game"}, {3, "Quit"}, {4, "Load game"},
                                        {5, "Line one\r\nline two"}, {6, "Opcje"}, {8, "Tylko tu"}, {EndMarkerId, "END"}}));
    Document document;
    NullProgress progress;
    document.SetCodePageNumber(1250);
    ASSERT_TRUE(document.Open(path, progress).loaded);
    const platform::CodePage codePage(1250);
    const std::vector<ImportedUnit> units = {
        {"", "Load game", QString::fromUtf8("Wczytaj grę"), TargetState::Translated},
        {"", "Quit", QString::fromUtf8("Wyjdź"), TargetState::Translated},
        {"", "Line one\nline two", "Linia jeden\nlinia dwa", TargetState::Translated},
        {"", "New game", "", TargetState::Empty},
        {"", "Options", "Opcje", TargetState::Translated},
        {"", "Not in the game", "x", TargetState::Translated},
        {"", QString::fromUtf8("Zażółć"), "x", TargetState::Translated},  // windows-1252, the reference's, has no "ż"
    };
    // Without a reference, or by key, nothing is found.
    for (const ImportMatch match : {ImportMatch::Source, ImportMatch::Key}) {
        const PreparedImport prepared = PrepareImport(document, codePage, units, false, false, FuzzyUnits::Skip, match);
        EXPECT_TRUE(prepared.MatchedNothing());
        EXPECT_EQ(prepared.notInFile, 7);
        EXPECT_EQ(prepared.unknownKeys.first.front(), "\"Load game\"");
    }

    ASSERT_EQ(document.OpenReference(referencePath, progress).result, ReferenceOutcome::Result::Opened);
    document.SetReferenceCodePage(1252, platform::CodePage(1252).Characters());
    const PreparedImport prepared = PrepareImport(document, codePage, units, false, true, FuzzyUnits::Skip, ImportMatch::Source);
    ASSERT_EQ(prepared.result, PreparedImport::Result::Ready);
    EXPECT_FALSE(prepared.MatchedNothing());
    EXPECT_EQ(DescribeSummary(prepared, false), "4 changed, 1 unchanged, 1 skipped, 2 not in file");
    EXPECT_EQ(prepared.skippedKeys.first, std::vector<std::string>{"1"});
    EXPECT_EQ(prepared.unknownKeys.first,
              (std::vector<std::string>{"\"Not in the game\"", "\"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\""}));
    std::vector<std::string> applied;
    for (const AppliedText& text : prepared.applied) applied.push_back(text.key + "|" + text.source.toStdString());
    EXPECT_EQ(applied, (std::vector<std::string>{"2|Load game", "4|Load game", "3|Quit", "5|Line one\nline two"}));
    // The four changed, and "Options", unchanged, decided translated.
    EXPECT_EQ(ApplyImport(document, prepared), 5);
    const EntryTable& table = document.Table();
    EXPECT_EQ(table.Cell(2, 2), "Wczytaj gr\xEA");
    EXPECT_EQ(table.Cell(2, 4), "Wczytaj gr\xEA");
    EXPECT_EQ(table.Cell(2, 3), "Wyjd\x9F");
    EXPECT_EQ(table.Cell(2, 5), "Linia jeden\nlinia dwa");
    EXPECT_EQ(table.Cell(2, 1), "New game");
}

TEST(ImportFlowTest, TheTextsWrittenAreKeptWithTheirSourcesWhenAsked) {
    test::TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    test::WriteBytes(path, TextDbBytes({{1, "eins"}, {2, "zwei"}, {EndMarkerId, "ENDE"}}));
    Document document;
    NullProgress progress;
    ASSERT_TRUE(document.Open(path, progress).loaded);
    const platform::CodePage codePage(1252);
    const std::vector<ImportedUnit> units = {
        {"1", "one", "Eins"}, {"2", "two", "zwei"}, {"5", "five", "", TargetState::Empty}, {"3", "three", "drei"}};
    EXPECT_TRUE(PrepareImport(document, codePage, units, true).applied.empty());
    const PreparedImport prepared = PrepareImport(document, codePage, units, true, true);
    ASSERT_EQ(prepared.result, PreparedImport::Result::Ready);
    std::vector<std::string> applied;
    for (const AppliedText& text : prepared.applied) {
        applied.push_back(text.key + "|" + text.source.toStdString() + "|" + text.target.toStdString());
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"1|one|Eins", "5|five|five", "3|three|drei"}));
    EXPECT_EQ(ApplyImport(document, prepared), 3);
    EXPECT_EQ(document.Table().RowCount(), 6);
    // The same again changes nothing, and is no step.
    const PreparedImport again = PrepareImport(document, codePage, units, true, true);
    EXPECT_EQ(again.added, 0);
    EXPECT_TRUE(again.applied.empty());
    EXPECT_EQ(ApplyImport(document, again), 0);
    EXPECT_NE(document.Undo(), 0);
    EXPECT_EQ(document.Table().RowCount(), 4);
    EXPECT_FALSE(document.CanUndo());
}

// A decision as "KEY translated|review SOURCE" ("-" for none).
std::vector<std::string> Described(const std::vector<ImportedDecision>& decisions) {
    std::vector<std::string> described;
    for (const ImportedDecision& decision : decisions) {
        described.push_back(KeyText(decision.key) + (decision.decision == Decision::Translated ? " translated " : " review ") +
                            decision.source.value_or("-"));
    }
    return described;
}

TEST(ImportFlowTest, TakenUnitsDecideTheirEntriesOnlyAgainstAReferenceAndTheEndMarkerIsSkipped) {
    test::TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    test::WriteBytes(path, TextDbBytes({{1, "eins"}, {2, "zwei"}, {3, "drei"}, {EndMarkerId, "ENDE"}}));
    const std::string english = dir.File("textdb_en.def");
    test::WriteBytes(english, TextDbBytes({{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {EndMarkerId, "END"}}));
    const platform::CodePage codePage(1252);
    const std::vector<ImportedUnit> units = {
        {"1", "one (old)", "Eins"}, {"2", "two", "zwei"},  {"3", "three", "drei?", TargetState::Fuzzy},
        {"4", "four", "vier"},      {"5", "five", "", TargetState::Empty}, {"99999999", "END", "KONIEC"}};
    const struct {
        const char* name;
        bool reference;
        FuzzyUnits fuzzy;
        const char* summary;
        std::vector<std::string> decisions;
    } cases[] = {
        // Without a reference a fuzzy text would pass for a translation: skipped.
        {"without a reference", false, FuzzyUnits::Review, "1 changed, 1 unchanged, 2 skipped, 0 not in file, 2 added", {}},
        {"fuzzy skipped", true, FuzzyUnits::Skip, "1 changed, 1 unchanged, 2 skipped, 0 not in file, 2 added",
         {"1 translated one (old)", "2 translated two", "4 translated four"}},
        {"fuzzy to review", true, FuzzyUnits::Review, "2 changed, 1 unchanged, 1 skipped, 0 not in file, 2 added",
         {"1 translated one (old)", "2 translated two", "3 review three", "4 translated four"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        NullProgress progress;
        ASSERT_TRUE(document.Open(path, progress).loaded);
        if (c.reference) {
            ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
        }
        const PreparedImport prepared = PrepareImport(document, codePage, units, true, false, c.fuzzy);
        EXPECT_EQ(DescribeSummary(prepared, true), c.summary);
        EXPECT_EQ(prepared.skippedKeys.first.back(), "99999999");
        EXPECT_EQ(Described(prepared.decisions), c.decisions);
        ApplyImport(document, prepared);
        EXPECT_EQ(document.Table().Cell(kTextColumn, document.Table().RowCount() - 1), "ENDE");
    }

    Document document;
    NullProgress progress;
    ASSERT_TRUE(document.Open(path, progress).loaded);
    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    ASSERT_EQ(ApplyImport(document, PrepareImport(document, codePage, units, true, false, FuzzyUnits::Review)), 5);
    using S = EntryStatus;
    std::vector<S> statuses;
    for (int row = 1; row < document.Table().RowCount(); ++row) statuses.push_back(document.Translation().Status(row));
    EXPECT_EQ(statuses, (std::vector<S>{S::SourceChanged, S::Translated, S::NeedsReview, S::Translated, S::NotInReference,
                                        S::EndMarker}));
    // A unit without a source (a CSV without the column) is translated from the reference's text.
    ImportedUnit withoutSource{"1", "", "Eins"};
    withoutSource.hasSource = false;
    const PreparedImport again = PrepareImport(document, codePage, {withoutSource}, false);
    EXPECT_EQ(Described(again.decisions), std::vector<std::string>{"1 translated -"});
    EXPECT_EQ(ApplyImport(document, again), 1);
    EXPECT_EQ(document.DecisionOf(1)->source, "one");
    EXPECT_EQ(document.Translation().Status(1), S::Translated);

    // A file without an end marker never gets one from an import.
    const std::string unmarked = dir.File("textdb_fr.def");
    test::WriteBytes(unmarked, TextDbBytes({{1, "un"}}));
    ASSERT_TRUE(document.Open(unmarked, progress).loaded);
    const PreparedImport marker = PrepareImport(document, codePage, {{"99999999", "END", "FIN"}}, true);
    EXPECT_EQ(DescribeSummary(marker, true), "0 changed, 0 unchanged, 1 skipped, 0 not in file, 0 added");
    EXPECT_EQ(ApplyImport(document, marker), 0);
}

}  // namespace
}  // namespace vorla::cli
