#include "cli/VorlaStrings.h"
#include "cli/CliRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

#include "data/TextDb.h"
#include "platform/FaultInjection.h"
#include "platform/FileFunctions.h"
#include "support/TestFiles.h"
#include "support/ScopedFaultHook.h"
#include "texts/UiTexts.h"

namespace vorla::cli {
namespace {

using test::TempDir;


// The length 11 is passed because the string would otherwise end at its 0 byte. Bytes from space
// to ~ pass through except the backslash, which is doubled so that an escaped byte can't be
// confused with the same characters standing in the text.
TEST(VorlaStringsTest, EscapesEveryByteOutsidePrintableAscii) {
    EXPECT_EQ(EscapeBytes(std::string("a b~\\\0\x1F\x7F\x80\xE4\xFF", 11)), "a b~\\\\\\x00\\x1F\\x7F\\x80\\xE4\\xFF");
    EXPECT_EQ(EscapeBytes(""), "");
}

TEST(VorlaStringsTest, DumpsATextDatabaseAndACarFile) {
    TempDir dir;
    const std::string textDb = dir.File("textdb_de.def");
    // The literal is split after \xDF because the e that follows is a hex digit and would be read
    // as part of the escape.
    test::WriteBytes(textDb, test::TextDbBytes({{-1, "Gr\xFC\xDF" "e\tdich"}, {99999999, ""}}));
    CliRun run = RunCli({"dump", textDb});
    EXPECT_EQ(run.code, kExitSuccess);
    // Tabs separate position, ID and text, so the tab inside the text has to come out as \x09 or
    // the line would gain a field. The position counts from 1 and is independent of the ID.
    EXPECT_EQ(run.out, "kind\ttext\n1\t-1\tGr\\xFC\\xDFe\\x09dich\n2\t99999999\t\n");
    EXPECT_EQ(run.err, "");
    // The code page changes what texts mean, not the bytes a dump prints.
    EXPECT_EQ(RunCli({"--code-page", "1250", "dump", textDb}).out, run.out);
    EXPECT_EQ(RunCli({"dump", textDb, "--code-page", "1258"}).out, run.out);

    const std::string cars = dir.File("carindex.def");
    // Two of the four records carry names. Cars have no ID, so the middle field of their lines is
    // empty but keeps its tabs.
    test::WriteBytes(cars, test::CarFileBytes(168, 4, {"Vela", std::string("A\0B", 3)}));
    run = RunCli({"dump", cars});
    EXPECT_EQ(run.code, kExitSuccess);
    EXPECT_EQ(run.out, "kind\tcarindex\n1\t\tVela\n2\t\tA\\x00B\n");
}

TEST(VorlaStringsTest, InvalidOrMissingFilesGiveTheLoadErrorAndExitCode1) {
    TempDir dir;
    const std::string empty = dir.File("textdb_xx.def");
    test::WriteBytes(empty, "");
    // An empty file, an absent one and a directory fail alike, and resave reports the load error
    // too because it has to read the file before it can save it.
    for (const std::string& path : {empty, dir.File("missing.def"), dir.Path()}) {
        for (const char* command : {"dump", "resave"}) {
            const CliRun run = RunCli({command, path});
            EXPECT_EQ(run.code, kExitInvalidFile) << command << " " << path;
            EXPECT_EQ(run.out, "");
            const std::string expectedStart = platform::FileNamePart(path) + " is not a valid Vorla text file!\n";
            EXPECT_EQ(run.err.substr(0, expectedStart.size()), expectedStart);
            // A bare newline after the fixed first line would add just 1 character, so this
            // demands a further line with some text in it.
            EXPECT_GT(run.err.size(), expectedStart.size() + 1);
            EXPECT_EQ(run.err.back(), '\n');
        }
    }
}

TEST(VorlaStringsTest, StatusCountsTheStatesAndListsWhatIsLeftToDo) {
    TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    test::WriteBytes(english, test::TextDbBytes({{1, "Hotspot"}, {2, "Create a new level"}, {3, "Exit"}, {4, "Quit"},
                                                 {EndMarkerId, "END"}}));
    const std::string polish = dir.File("textdb_pl.def");
    test::WriteBytes(polish, test::TextDbBytes({{1, "Hotspot"}, {2, "Nowy poziom"}, {3, "Exit"}, {4, "Koniec"},
                                                {EndMarkerId, "END"}}));
    test::WriteBytes(polish + ".state", "# Vorla translation state 1\n"
                                        "1\ttranslated\ttyped\t-\tHotspot\n"
                                        "2\ttranslated\ttyped\t-\tNew level\n"
                                        "4\treview\tmemory 90\t-\tQuit\n");
    const CliRun run = RunCli({"status", "--reference", english, "--list", polish});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.out,
              "textdb_pl.def: 4 entries, 25 % translated\n"
              "translated\t1\n"
              "with warnings\t0\n"
              "needs review\t1\n"
              "source changed\t1\n"
              "untranslated\t1\n"
              "not in the reference\t0\n"
              "missing\t0\n"
              "source-changed\t2\n"
              "untranslated\t3\n"
              "needs-review\t4\n");
    EXPECT_EQ(RunCli({"status", polish}).code, kExitUsage);
    EXPECT_EQ(RunCli({"dump", "--list", polish}).code, kExitUsage);
}

TEST(VorlaStringsTest, UsageErrorsAndHelp) {
    // In order: no command, no file, an unknown command, one file too many, --help with an
    // argument, a code page one below the accepted 1250, one with a letter among its digits, and
    // an option without its value.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"dump"}, {"copy", "x"}, {"dump", "a", "b"}, {"--help", "x"},
                                               {"--code-page", "1249", "dump", "x"}, {"--code-page", "12x2", "dump", "x"},
                                               {"dump", "x", "--code-page"}}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.code, kExitUsage);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Usage: vorla-strings"), std::string::npos);
    }
    EXPECT_EQ(RunCli({"--version"}).out, "vorla-strings 1.0\n");
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.code, kExitSuccess);
    EXPECT_NE(help.out.find("Usage: vorla-strings"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

TEST(VorlaStringsTest, ResaveRewritesInPlaceOrReportsTheFailedSave) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    // Reserved bytes and a last byte other than 0: the editor's save writes both as 0.
    std::string bytes = test::TextDbBytes({{5, "five"}, {6, "six"}});
    bytes[4] = 'R';
    bytes.back() = '!';
    test::WriteBytes(path, bytes);

    std::string expected = bytes;
    expected[4] = '\0';
    expected.back() = '\0';
    EXPECT_EQ(RunCli({"resave", path}).code, kExitSuccess);
    EXPECT_EQ(test::ReadBytes(path), expected);
    EXPECT_FALSE(test::Exists(dir.File("textdb_en.qbk")));

    // The writer can't create the file: the save fails and the file stays.
    int creates = 0;
    CliRun failed;
    {
        test::ScopedFaultHook failing([&](platform::FileOp op, const std::string&) {
            // The && makes the counter move on Create operations alone: the first goes through,
            // the second fails, and a third would succeed again because the test is for exactly 2.
            return op == platform::FileOp::Create && ++creates == 2 ? platform::Fault::Fail : platform::Fault::None;
        });
        failed = RunCli({"resave", path});
    }
    EXPECT_EQ(failed.code, kExitSaveFailed);
    EXPECT_EQ(failed.err.substr(0, 20), "Error while saving!\n");
    EXPECT_EQ(test::ReadBytes(path), expected);
}

TEST(VorlaStringsTest, TheInstalledProgramSpeaksThroughItsExitCodeAndStreams) {
    TempDir dir;
    const std::string path = dir.File("textdb_fr.def");
    test::WriteBytes(path, test::TextDbBytes({{1, "un"}}));
    const std::string out = dir.File("out.txt");
#ifdef _WIN32
    // Through cmd.exe, as a user's batch file runs it.
    std::string program = VORLA_STRINGS_BINARY;
    std::replace(program.begin(), program.end(), '/', '\\');
    EXPECT_EQ(test::RunShellCommand("\"" + program + "\" dump \"" + path + "\" > \"" + out + "\""), 0);
    EXPECT_EQ(test::ReadBytes(out), "kind\ttext\n1\t1\tun\n");
    EXPECT_EQ(test::RunShellCommand("\"" + program + "\" 2>NUL"), kExitUsage);
#else
    const std::string command = std::string(VORLA_STRINGS_BINARY) + " dump '" + path + "' > '" + out + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status rather than the exit code, and WEXITSTATUS has a meaning
    // only after a normal exit, so this has to be settled first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadBytes(out), "kind\ttext\n1\t1\tun\n");

    const int usage = std::system((std::string(VORLA_STRINGS_BINARY) + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(usage), kExitUsage);
#endif
}

TEST(VorlaStringsTest, AWriteProtectedFileIsSavedOnlyWithForce) {
    TempDir dir;
    const std::string path = dir.File("textdb_pl.def");
    const std::string bytes = test::TextDbBytes({{1, "jeden"}});
    test::WriteBytes(path, bytes);
    test::MakeReadOnly(path);
    CliRun run = RunCli({"resave", path});
    EXPECT_EQ(run.code, kExitSaveFailed);
    EXPECT_EQ(run.err, "Error while saving!\ntextdb_pl.def is write-protected; --force removes the protection and saves\n");
    // The refusal leaves the protection as it was; the mode changes only in the run with --force.
    EXPECT_EQ(test::ModeOf(path), 0444u);
    run = RunCli({"--force", "resave", path});
    EXPECT_EQ(run.code, kExitSuccess);
    EXPECT_EQ(test::ReadBytes(path), bytes);
#ifdef _WIN32
    EXPECT_EQ(test::ModeOf(path), 0666u);  // the read-only attribute is gone
#else
    // The owner's write bit is added, 0444 becoming 0644, and the saved file keeps it instead of
    // being protected again.
    EXPECT_EQ(test::ModeOf(path), 0644u);
#endif
}

// The car savers cut a name to its 32-byte field without an error, so a longer one has to be
// refused before anything is saved. The 60 bytes here are 28 too many, and the car file must stay
// the same byte for byte.
TEST(VorlaStringsTest, ImportRefusesACarNameLongerThanItsField) {
    TempDir dir;
    const std::string cars = dir.File("carindex.def");
    const std::string original = test::CarFileBytes(164, 4, {"Alpha", "Beta"});
    test::WriteBytes(cars, original);
    const std::string po = dir.File("cars.po");
    // The entry with the empty msgid is the PO header, which gives the charset. The msgctxt of the
    // next one carries the entry number, the same 1 that the error names.
    test::WriteBytes(po, "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgctxt \"1\"\nmsgid \"Alpha\"\nmsgstr \"" + std::string(60, 'A') + "\"\n");
    const CliRun run = RunCli({"import", cars, po});
    EXPECT_EQ(run.code, kExitUnencodable);
    EXPECT_NE(run.err.find("Car name 1 is 60 bytes long; a car name holds at most 32."), std::string::npos) << run.err;
    EXPECT_EQ(test::ReadBytes(cars), original);
}


// What stands at a path itself, a link not followed.
std::filesystem::file_type EntryType(const std::string& path) {
    // status() would follow the link and report the type of its target, hiding whether the link
    // itself survived.
    return std::filesystem::symlink_status(test::FsPath(path)).type();
}

TEST(VorlaStringsTest, ExportWritesAStreamAsAStreamAndDashAsTheStandardOutput) {
    TempDir dir;
    const std::string path = dir.File("textdb_pl.def");
    test::WriteBytes(path, test::TextDbBytes({{1, "jeden"}, {2, "dwa"}}));
    const CliRun plain = RunCli({"export", path});
    // The later outputs are compared with plain.out, so the test stops here if the export failed;
    // otherwise two empty outputs could pass as equal.
    ASSERT_EQ(plain.code, kExitSuccess) << plain.err;
    ASSERT_NE(plain.out.find("msgstr \"dwa\""), std::string::npos);
    const CliRun dash = RunCli({"export", "-o", "-", path});
    EXPECT_EQ(dash.code, kExitSuccess) << dash.err;
    EXPECT_EQ(dash.out, plain.out);
    EXPECT_EQ(dash.err, "");
    EXPECT_FALSE(test::Exists("-"));
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev/null are POSIX's";
#else
    const std::string fifo = dir.File("export.fifo");
    CliRun toFifo{};
    // Opening a FIFO for writing normally waits for a reader, so the reading has to go on while
    // the export runs.
    const std::string received = test::ReadFifoWhile(fifo, [&] { toFifo = RunCli({"export", "-o", fifo, path}); });
    EXPECT_EQ(toFifo.code, kExitSuccess) << toFifo.err;
    EXPECT_EQ(received, plain.out);
    // A finished file renamed onto this path would have turned it into a regular file, so a stream
    // has to be opened and written where it stands.
    EXPECT_EQ(EntryType(fifo), std::filesystem::file_type::fifo);

    // The character device behind a link of our own: were it replaced, only the link would go.
    const std::string null = dir.File("null.po");
    // With this link the directory holds three entries, the database, the FIFO and null.po, which
    // is the count expected at the end.
    std::filesystem::create_symlink("/dev/null", test::FsPath(null));
    const CliRun toNull = RunCli({"export", "-o", null, path});
    EXPECT_EQ(toNull.code, kExitSuccess) << toNull.err;
    EXPECT_EQ(EntryType(null), std::filesystem::file_type::symlink);
    EXPECT_EQ(EntryType("/dev/null"), std::filesystem::file_type::character);
    // Nothing was made beside either of them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test::FsPath(dir.Path())),
                            std::filesystem::directory_iterator()), 3);
#endif
}

TEST(VorlaStringsTest, ExportRefusesAnOutputThatIsItsInputOrReference) {
    TempDir dir;
    const std::string path = dir.File("textdb_pl.def");
    const std::string reference = dir.File("textdb_en.def");
    const std::string bytes = test::TextDbBytes({{1, "jeden"}});
    const std::string referenceBytes = test::TextDbBytes({{1, "one"}});
    test::WriteBytes(path, bytes);
    test::WriteBytes(reference, referenceBytes);
    const std::string symbolic = dir.File("symbolic.po");
    const std::string hard = dir.File("hard.po");
    // A hard link's path says nothing of the other name, so comparing path strings can't catch
    // this case; the files themselves have to be compared.
    std::filesystem::create_hard_link(test::FsPath(path), test::FsPath(hard));
    bool symbolicLinks = true;
    try {
        std::filesystem::create_symlink(test::FsPath(reference), test::FsPath(symbolic));
    } catch (const std::filesystem::filesystem_error&) {
        symbolicLinks = false;  // Windows without the privilege to make them
    }
    struct Case {
        std::string output;
        std::string named;  // the file the message names
        const char* role;
    };
    for (const Case& c : {Case{path, path, "input"}, Case{hard, path, "input"}, Case{reference, reference, "reference"},
                          Case{symbolic, reference, "reference"}}) {
        if (c.output == symbolic && !symbolicLinks) continue;
        const CliRun run = RunCli({"export", "--reference", reference, "-o", c.output, path});
        EXPECT_EQ(run.code, kExitUsage) << c.output;
        // An alias is reported together with the name given on the command line: for hard.po the
        // message also names textdb_pl.def. Comparing the whole text shows that no usage text
        // follows, although the exit code is the one for usage errors.
        EXPECT_EQ(run.err, "vorla-strings: the output \"" + c.output + "\" is the same file as the " + c.role + " \"" +
                               c.named + "\"\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(test::ReadBytes(path), bytes);
        EXPECT_EQ(test::ReadBytes(reference), referenceBytes);
    }
    if (symbolicLinks) {
        EXPECT_EQ(EntryType(symbolic), std::filesystem::file_type::symlink);
    }
}

TEST(VorlaStringsTest, ExportReplacesASymbolicLinkNeverItsTarget) {
    TempDir dir;
    const std::string path = dir.File("textdb_pl.def");
    test::WriteBytes(path, test::TextDbBytes({{1, "jeden"}}));
    const std::string target = dir.File("someone-elses.txt");
    test::WriteBytes(target, "keep");
    const std::string link = dir.File("out.po");
    try {
        std::filesystem::create_symlink(test::FsPath(target), test::FsPath(link));
    } catch (const std::filesystem::filesystem_error&) {
        GTEST_SKIP() << "symbolic links cannot be made here";
    }
    const CliRun run = RunCli({"export", "-o", link, path});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    // The link's own name now holds the export as a regular file. Writing through the link would
    // have overwritten "keep" in the target.
    EXPECT_EQ(EntryType(link), std::filesystem::file_type::regular);
    EXPECT_NE(test::ReadBytes(link).find("msgstr \"jeden\""), std::string::npos);
    EXPECT_EQ(test::ReadBytes(target), "keep");
}

}  // namespace
}  // namespace vorla::cli

namespace vorla::cli {
namespace {

TEST(VorlaStringsCheckTest, NamesEveryFindingCountsThemAndExitsOneOnAnError) {
    TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    test::WriteBytes(english, test::TextDbBytes({{1, "Race won!"},
                                                 {2, "Lap %d of 5"},
                                                 {3, "Press ^1 to <go>"},
                                                 {4, "Quit"},
                                                 {EndMarkerId, "END"}}));
    const std::string german = dir.File("textdb_de.def");
    test::WriteBytes(german, test::TextDbBytes({{1, "Rennen gewonnen."},
                                                {2, "Runde %d von 6 "},
                                                {3, "Dr\xFC" "cke zum <go> & Los"},  // Windows-1252
                                                {4, "Quit"},
                                                {EndMarkerId, "END"}}));
    // The checks file beside the files is found; its faults go to stderr with their lines.
    test::WriteBytes(dir.File("vorla-checks.conf"),
                     "[limits]\n3 = 12 bytes\n[control-codes]\ncode = \\^[0-9]\ncode = (\n");
    const std::string report = dir.File("report.html");
    const CliRun run = RunCli({"check", "--reference", english, german, "--report", report});
    EXPECT_EQ(run.code, kExitInvalidFile) << run.err;
    EXPECT_NE(run.err.find("vorla-checks.conf:5: the pattern \"(\" is not valid"), std::string::npos) << run.err;
    const auto has = [&](const std::string& line) { return run.out.find(german + line + "\n") != std::string::npos; };
    EXPECT_TRUE(has(":1: punctuation: ends with \".\", the reference with \"!\"")) << run.out;
    EXPECT_TRUE(has(":2: blanks: " + TextsOf(kEnglish).warningBlanks.toStdString())) << run.out;
    EXPECT_TRUE(has(":2: numbers: numbers of the reference missing: 5")) << run.out;
    EXPECT_TRUE(has(":2: numbers: numbers the reference does not have: 6")) << run.out;
    EXPECT_TRUE(has(":3: control-codes: error: control code \"^1\" lost: 1 in the reference, 0 in the translation"))
        << run.out;
    EXPECT_TRUE(has(":3: limit: error: too long: 21 bytes of 12")) << run.out;
    EXPECT_TRUE(has(": 4 entries: translated 0, with warnings 3, needs review 0, source changed 0, untranslated 1, "
                    "not in the reference 0, missing 0"))
        << run.out;
    EXPECT_TRUE(has(": 6 findings, 2 errors: blanks 1, control-codes 1, limit 1, numbers 2, punctuation 1")) << run.out;
    // The report is a page of its own with every text escaped.
    const std::string page = test::ReadBytes(report);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("Drücke zum &lt;go&gt; &amp; Los"), std::string::npos);
    EXPECT_EQ(page.find("<go>"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"error\">"), std::string::npos);
    // Without an error the exit code is 0; without the checks file, the built-in checks only.
    test::WriteBytes(dir.File("vorla-checks.conf"), "[checks]\nnumbers = off\npunctuation = off\n");
    const CliRun clean = RunCli({"check", "--reference", english, "--checks", dir.File("vorla-checks.conf"), german});
    EXPECT_EQ(clean.code, kExitSuccess) << clean.out << clean.err;
    EXPECT_NE(clean.out.find(": 1 findings, 0 errors: blanks 1\n"), std::string::npos) << clean.out;
}

TEST(VorlaStringsCheckTest, TextsAreCheckedInTheCodePageOfTheirFilesLanguage) {
    TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    test::WriteBytes(english, test::TextDbBytes({{1, "Save"}, {EndMarkerId, "END"}}));
    const std::string polish = dir.File("textdb_pl.def");
    test::WriteBytes(polish, test::TextDbBytes({{1, "Zapisz w\xB9tek"}, {EndMarkerId, "END"}}));  // ą in Windows-1250
    const std::string checks = dir.File("checks.conf");
    test::WriteBytes(checks, "[forbidden]\npattern = ą\nmessage = not in this game's font\n");
    const CliRun run = RunCli({"check", "--reference", english, "--checks", checks, polish});
    EXPECT_NE(run.out.find(":1: forbidden: \"ą\": not in this game's font\n"), std::string::npos) << run.out;
}

TEST(VorlaStringsCheckTest, UnreadableFilesAndBadUsageExitTwo) {
    TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    test::WriteBytes(english, test::TextDbBytes({{1, "Race"}, {EndMarkerId, "END"}}));
    EXPECT_EQ(RunCli({"check", english}).code, kExitUsage);  // no reference
    EXPECT_EQ(RunCli({"check", "--reference", english}).code, kExitUsage);  // no file
    EXPECT_EQ(RunCli({"check", "--reference", english, dir.File("missing.def")}).code, kExitUsage);
    EXPECT_EQ(RunCli({"check", "--reference", english, "--checks", dir.File("none.conf"), english}).code, kExitUsage);
    EXPECT_EQ(RunCli({"check", "--reference", english, "--report", english, english}).code, kExitUsage);
    EXPECT_EQ(RunCli({"status", "--reference", english, "--checks", "x", english}).code, kExitUsage);
}

}  // namespace
}  // namespace vorla::cli
