// vorla-strings tm ... and spell.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#include <filesystem>


#include "MemoryTestSupport.h"
#include "cli/CliRun.h"
#include "cli/VorlaStrings.h"
#include "spelling/SpellChecker.h"

namespace vorla::cli {
namespace {

using memory::test::RawConnection;
using vorla::test::ReadBytes;
using vorla::test::TempDir;
using vorla::test::TextDbBytes;
using vorla::test::WriteBytes;

// Gives a test its own temporary folder with an English and a Polish text table, and a memory path
// inside it. Commands run through RunCli, and the CliRun it returns holds the exit code and the
// texts of both output streams, so a test can check the exact messages.
class TmCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entry ids pair the two tables. Entries 1 and 3 differ between the languages, entry 2 is
        // "Back" in both, and 99999999 has no text in either; the counts in the tests below depend
        // on this mix.
        WriteBytes(dir.File("textdb_en.def"),
                   TextDbBytes({{1, "Options"}, {2, "Back"}, {3, "Lap %d of %d"}, {99999999, ""}}));
        // The bytes B9 and BF are "ą" and "ż" in code page 1250. The literal is split after \xBF
        // because the "e" that follows is a hex digit and would otherwise be read as part of the
        // escape.
        WriteBytes(dir.File("textdb_pl.def"),
                   TextDbBytes({{1, "Opcje"}, {2, "Back"}, {3, "Okr\xB9\xBF" "enie %d z %d"}, {99999999, ""}}));
    }
    // Puts "tm" in front and --memory at the end, so a test writes the subcommand and its own
    // arguments. The path is taken from the field at the time of the call: assigning to memory
    // makes later calls work on another database.
    CliRun Tm(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"tm"});
        arguments.insert(arguments.end(), {"--memory", memory});
        return RunCli(arguments);
    }
    TempDir dir;
    // Must stay declared after dir, since its initializer calls dir.File and members are built in
    // order of declaration. SetUp does not make the "memory" folder itself.
    std::string memory = dir.File("memory/tm.sqlite");
};

TEST_F(TmCommandsTest, SearchFindsUnitsByWordsAndDeleteTakesOutWhatItsCriteriaFind) {
    {
        memory::TranslationMemory stored(memory);
        stored.Add({memory::test::Unit("Object:", "Objekt:", "en", "pl", "/mods/v2/textdb_pl.def", "1052", 1767225600),
                    memory::test::Unit("Raise object\tto top", "Podnie\xC5\x9B\nobiekt", "en", "pl", "team.tmx", "", 1767225600),
                    memory::test::Unit("Object:", "Objekt:", "en", "de", "/mods/v2/textdb_de.def", "1052", 1767225600)});
    }
    CliRun run = Tm({"search", "OBJECT", "--target-lang", "pl"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "2\ten>pl\tRaise object\\tto top\tPodnie\xC5\x9B\\nobiekt\tteam.tmx\t2026-01-01\n"
                       "1\ten>pl\tObject:\tObjekt:\t/mods/v2/textdb_pl.def 1052\t2026-01-01\n");
    EXPECT_EQ(run.err, "2 units found\n");
    EXPECT_EQ(Tm({"search", "nothing"}).err, "0 units found\n");

    // Counted first, then taken out; every criterion must hold.
    run = Tm({"delete", "--search", "objekt", "--origin", "textdb_pl.def", "--dry-run"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "1 unit would be taken out\n");
    EXPECT_EQ(Tm({"delete", "--search", "objekt", "--origin", "textdb_pl.def"}).err, "1 unit taken out\n");
    EXPECT_EQ(Tm({"delete", "--source-lang", "en", "--target-lang", "de"}).err, "1 unit taken out\n");
    EXPECT_EQ(Tm({"search", "object"}).err, "1 unit found\n");
    // Never everything at once, and its options go with no other command.
    run = Tm({"delete"});
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_NE(run.err.find("never takes out everything"), std::string::npos) << run.err;
    EXPECT_EQ(Tm({"search", "object", "--dry-run"}).code, kExitUsage);
    EXPECT_EQ(Tm({"search", "object"}).err, "1 unit found\n");
}

TEST_F(TmCommandsTest, PretranslateFillsExactMatchesMarkedForReview) {
    ASSERT_EQ(Tm({"add", "--code-page", "1250", "--reference", dir.File("textdb_en.def"), dir.File("textdb_pl.def")}).code,
              kExitSuccess);
    // A new language folder's file: "Options" twice, a near match, an unknown text, and one
    // whose translation the code page cannot hold (a Polish letter in a Czech file is fine, in
    // windows-1252 it is not).
    const std::string english = dir.File("new/textdb_en.def");
    const std::string czech = dir.File("new/textdb_cs.def");
    std::filesystem::create_directories(vorla::test::FsPath(dir.File("new")));
    WriteBytes(english, TextDbBytes({{1, "Options"}, {2, "Options"}, {3, "Lap %d of %d!"}, {4, "Unknown"},
                                     {5, "Lap %d of %d"}, {99999999, ""}}));
    WriteBytes(czech, TextDbBytes({{1, "Options"}, {2, "Options"}, {3, "Lap %d of %d!"}, {4, "Unknown"},
                                   {5, "Lap %d of %d"}, {99999999, ""}}));
    const auto pretranslate = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments{"pretranslate", "--memory", memory, "--target-lang", "pl",
                                           "--reference", english, czech};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunCli(arguments);
    };
    CliRun run = pretranslate({"--code-page", "1252"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "2 filled from the memory, 3 left untranslated (1 of them translated in the memory with "
                       "characters windows-1252 lacks)\n");
    EXPECT_EQ(ReadBytes(czech), TextDbBytes({{1, "Opcje"}, {2, "Opcje"}, {3, "Lap %d of %d!"}, {4, "Unknown"},
                                             {5, "Lap %d of %d"}, {99999999, ""}}));
    EXPECT_EQ(ReadBytes(czech + ".state"), "# Vorla translation state 1\n"
                                           "1\treview\tpretranslated 100\t-\tOptions\n"
                                           "2\treview\tpretranslated 100\t-\tOptions\n");
    // With a lower score and a code page that holds it, the rest that the memory knows.
    run = pretranslate({"--code-page", "1250", "--min-score", "90"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "2 filled from the memory, 1 left untranslated\n");
    EXPECT_NE(ReadBytes(czech + ".state").find("3\treview\tpretranslated 98\t-\tLap %d of %d!\n"), std::string::npos);
    EXPECT_EQ(pretranslate({"--min-score", "50"}).code, kExitUsage);
    EXPECT_EQ(RunCli({"pretranslate", "--memory", memory, czech}).code, kExitUsage);
}

TEST_F(TmCommandsTest, AddExportImportAndSuggest) {
    CliRun run = Tm({"add", "--code-page", "1250", "--reference-code-page", "1252", "--reference",
                     dir.File("textdb_en.def"), dir.File("textdb_pl.def")});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "2 added, 0 already in the memory\n");
    run = Tm({"add", "--code-page", "1250", "--reference", dir.File("textdb_en.def"), dir.File("textdb_pl.def")});
    EXPECT_EQ(run.err, "0 added, 2 already in the memory\n");

    run = Tm({"suggest", "--source-lang", "en", "--target-lang", "pl", "Lap %d of %d!"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    const std::string origin = QFileInfo(QString::fromStdString(dir.File("textdb_pl.def"))).absoluteFilePath().toStdString();
    EXPECT_EQ(run.out, "98%\tOkrążenie %d z %d\t" + origin + " 3\n");

    run = Tm({"export"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("<seg>Okrążenie %d z %d</seg>"), std::string::npos);
    EXPECT_EQ(run.err, "2 units written\n");
    const std::string tmx = dir.File("team.tmx");
    run = Tm({"export", "-o", tmx, "--target-lang", "pl"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_NE(ReadBytes(tmx).find("<tuv xml:lang=\"pl\">"), std::string::npos);
    EXPECT_EQ(Tm({"export", "-o", dir.File("none.tmx"), "--target-lang", "de"}).err, "0 units written\n");

    memory = dir.File("other.sqlite");
    run = Tm({"import", tmx});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "2 added, 0 already in the memory, 0 skipped\n");

    // $VORLA_MEMORY names the memory when --memory does not.
    qputenv("VORLA_MEMORY", QByteArray::fromStdString(memory));
    run = RunCli({"tm", "suggest", "--source-lang", "en", "--target-lang", "pl", "Options"});
    qunsetenv("VORLA_MEMORY");
    EXPECT_EQ(run.out, "100%\tOpcje\t" + origin + " 1\n");
}

// The code pages come from the languages in the names: textdb_pl.def is windows-1250.
TEST_F(TmCommandsTest, WithoutACodePageTheNamesTellIt) {
    CliRun run = Tm({"add", "--reference", dir.File("textdb_en.def"), dir.File("textdb_pl.def")});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    run = Tm({"export"});
    EXPECT_NE(run.out.find("<seg>Okr\xC4\x85\xC5\xBC" "enie %d z %d</seg>"), std::string::npos) << run.out;
}

// Puts three failures in front of a memory of two units: a lock held by another connection, a TMX
// that breaks off after a good unit, and a file that is no database. In the three cases the stored
// bytes or units must stay as they were.
TEST_F(TmCommandsTest, ALockedMemoryOrABadTmxChangesNothingAndSaysWhy) {
    ASSERT_EQ(Tm({"add", "--reference", dir.File("textdb_en.def"), dir.File("textdb_pl.def")}).code, kExitSuccess);
    {
        RawConnection other(memory);
        // An exclusive SQLite transaction keeps other connections from writing until it ends,
        // which is what the add below runs into.
        ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), SQLITE_OK);
        ASSERT_EQ(other.Execute("DELETE FROM units"), SQLITE_OK);  // not committed: never seen
        const std::string before = ReadBytes(dir.File("textdb_pl.def"));
        WriteBytes(dir.File("textdb_de.def"), TextDbBytes({{1, "Optionen"}, {99999999, ""}}));
        const CliRun run = Tm({"add", "--reference", dir.File("textdb_en.def"), dir.File("textdb_de.def")});
        EXPECT_EQ(run.code, kExitMemoryFailed);
        EXPECT_NE(run.err.find("is in use by another program; nothing was changed"), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(dir.File("textdb_pl.def")), before);
        // Undoes the uncommitted DELETE and frees the lock. The import and the count of 2 further
        // down need both.
        other.Execute("ROLLBACK");
    }
    const std::string bad = dir.File("bad.tmx");
    WriteBytes(bad, "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n"
                    "<tu><tuv xml:lang=\"en\"><seg>A</seg></tuv><tuv xml:lang=\"pl\"><seg>B</seg></tuv></tu>\n"
                    "<tu><tuv xml:lang=\"en\"><seg>C</seg>\n</body></tmx>\n");
    const CliRun run = Tm({"import", bad});
    EXPECT_EQ(run.code, kExitInvalidInput);
    // Compares the path plus three characters, the ":5:", and leaves the parser's own wording out
    // of the test.
    EXPECT_EQ(run.err.substr(0, bad.size() + 3), bad + ":5:") << run.err;
    EXPECT_NE(run.err.find("Nothing was added."), std::string::npos);
    memory::TranslationMemory check(memory);
    // Still the two units of the first add: neither the refused add nor the refused import left
    // anything behind.
    EXPECT_EQ(check.Count(), 2);

    // 4096 bytes of "z" lack the header of an SQLite file. The command must name the damage and
    // leave the file as it is instead of starting a new database in its place.
    WriteBytes(dir.File("damaged.sqlite"), std::string(4096, 'z'));
    memory = dir.File("damaged.sqlite");
    const CliRun damaged = Tm({"export"});
    EXPECT_EQ(damaged.code, kExitMemoryFailed);
    EXPECT_NE(damaged.err.find("is damaged"), std::string::npos);
    EXPECT_EQ(ReadBytes(memory), std::string(4096, 'z'));
}

TEST_F(TmCommandsTest, AMemoryTheUserMayNotWriteIsReadAndAddingToItIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "a folder's read-only attribute stops nobody making files in it";
#endif
    if (vorla::test::RunningAsRoot()) GTEST_SKIP() << "root writes whatever the modes say";
    ASSERT_EQ(Tm({"add", "--code-page", "1250", "--reference-code-page", "1252", "--reference",
                  dir.File("textdb_en.def"), dir.File("textdb_pl.def")}).code,
              kExitSuccess);
    ASSERT_EQ(Tm({"export", "-o", dir.File("team.tmx")}).code, kExitSuccess);
    const std::string folder = dir.File("memory");
    const std::string before = ReadBytes(memory);
    namespace fs = std::filesystem;
    constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(vorla::test::FsPath(memory), kWrite, fs::perm_options::remove);
    fs::permissions(vorla::test::FsPath(folder), kWrite, fs::perm_options::remove);

    CliRun run = Tm({"suggest", "--source-lang", "en", "--target-lang", "pl", "Options"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    const std::string origin = QFileInfo(QString::fromStdString(dir.File("textdb_pl.def"))).absoluteFilePath().toStdString();
    EXPECT_EQ(run.out, "100%\tOpcje\t" + origin + " 1\n");
    run = Tm({"export"});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("<seg>Opcje</seg>"), std::string::npos);

    WriteBytes(dir.File("textdb_de.def"), TextDbBytes({{1, "Optionen"}, {99999999, ""}}));
    const std::vector<std::string> writing[] = {
        {"add", "--reference", dir.File("textdb_en.def"), dir.File("textdb_de.def")},
        {"import", dir.File("team.tmx")},
    };
    for (const std::vector<std::string>& command : writing) {
        run = Tm(command);
        EXPECT_EQ(run.code, kExitMemoryFailed) << command[0];
        EXPECT_EQ(run.err.rfind("vorla-strings: The translation memory \"" + memory + "\" cannot be written: ", 0), 0u)
            << run.err;
    }
    fs::permissions(vorla::test::FsPath(folder), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(memory), before);
}

TEST_F(TmCommandsTest, AHostileTmxIsRefusedAndAnEmptyTranslationIsNeverOffered) {
    const std::string head = "<?xml version=\"1.0\"?>\n";
    const std::string body = "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n<tu><tuv xml:lang=\"en\"><seg>Options</seg>"
                             "</tuv><tuv xml:lang=\"pl\"><seg>";
    const std::string tail = "</seg></tuv></tu>\n";
    const std::string end = "</body></tmx>\n";
    std::string deep;
    // Opening and closing tags match, so the XML is well formed and the depth is the one reason to
    // refuse it.
    for (int i = 0; i < 100000; ++i) deep += "<bpt>";
    for (int i = 0; i < 100000; ++i) deep += "</bpt>";
    const struct {
        const char* name;
        std::string content;
        std::string error;
    } refused[] = {
        {"entity.tmx", head + "<!DOCTYPE tmx [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n" + body + "X&xxe;Y" + tail + end,
         ":2: external entity \"xxe\" is not allowed\nNothing was added.\n"},
        {"deep.tmx", head + body + deep + tail + end, ":3: <seg> holds elements nested more than 1000 deep\nNothing was added.\n"},
    };
    for (const auto& c : refused) {
        const std::string tmx = dir.File(c.name);
        WriteBytes(tmx, c.content);
        const CliRun run = Tm({"import", tmx});
        EXPECT_EQ(run.code, kExitInvalidInput) << c.name;
        EXPECT_EQ(run.err, tmx + c.error);
    }
    EXPECT_EQ(memory::TranslationMemory(memory).Count(), 0);

    const std::string empty = dir.File("empty.tmx");
    // The first unit has "Options" with an empty Polish text and is skipped; the second has the
    // same source with "Opcje" and is added. That gives "1 added" and "1 skipped".
    WriteBytes(empty, head + body + tail + "<tu><tuv xml:lang=\"en\"><seg>Options</seg></tuv><tuv xml:lang=\"pl\">"
                                           "<seg>Opcje</seg></tuv></tu>\n" + end);
    CliRun run = Tm({"import", empty});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "1 added, 0 already in the memory, 1 skipped\n");
    run = Tm({"suggest", "--source-lang", "en", "--target-lang", "pl", "Options"});
    // A unit that names no origin gets the TMX file's name, and no entry id follows it. The empty
    // translation does not appear as a second 100% match.
    EXPECT_EQ(run.out, "100%\tOpcje\tempty.tmx\n");
}

// What stands at a path itself, a link not followed (POSIX cases only).
[[maybe_unused]] std::filesystem::file_type EntryType(const std::string& path) {
    // symlink_status describes the link itself. With status, a link to a regular file would look
    // the same as a regular file that replaced it.
    return std::filesystem::symlink_status(vorla::test::FsPath(path)).type();
}

// A TMX text without the time of its export (the header's creationdate), so that two exports
// compare equal.
std::string WithoutExportTime(std::string tmx) {
    // The attribute is searched from the start of the text, so the first one found is cut, and a
    // text without it comes back unchanged.
    const std::string attribute = "creationdate=\"";
    const std::size_t start = tmx.find(attribute);
    if (start == std::string::npos) return tmx;
    const std::size_t end = tmx.find('"', start + attribute.size());
    // Removes the name, the opening quote and the value but leaves the closing quote. Both sides
    // of a comparison are cut the same way, so the leftover does not matter.
    return tmx.erase(start, end - start);
}

// Checks where the export goes for each kind of output: "-" and a FIFO receive the same text as
// standard output, while a symbolic link is replaced by a new file and what it points to is left
// alone.
TEST_F(TmCommandsTest, ExportWritesStreamsAndDashAndReplacesALinkNeverItsTarget) {
    ASSERT_EQ(Tm({"add", "--reference", dir.File("textdb_en.def"), dir.File("textdb_pl.def")}).code, kExitSuccess);
    const CliRun plain = Tm({"export"});
    ASSERT_EQ(plain.code, kExitSuccess) << plain.err;
    ASSERT_NE(plain.out.find("<tuv xml:lang=\"pl\">"), std::string::npos);
    const CliRun dash = Tm({"export", "-o", "-"});
    EXPECT_EQ(dash.code, kExitSuccess) << dash.err;
    EXPECT_EQ(dash.err, "2 units written\n");
    EXPECT_EQ(WithoutExportTime(dash.out), WithoutExportTime(plain.out));
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and symbolic links are POSIX's";
#else
    const std::string fifo = dir.File("memory.fifo");
    CliRun toFifo{};
    // Opening a FIFO for writing normally waits for a reader, so the command has to run while the
    // helper reads. Its result is stored through the captured reference and checked afterwards.
    const std::string received = vorla::test::ReadFifoWhile(fifo, [&] { toFifo = Tm({"export", "-o", fifo}); });
    EXPECT_EQ(toFifo.code, kExitSuccess) << toFifo.err;
    EXPECT_EQ(WithoutExportTime(received), WithoutExportTime(plain.out));
    // The FIFO must still be one: replacing it with a regular file, as is done for a link, would
    // cut off the reader.
    EXPECT_EQ(EntryType(fifo), std::filesystem::file_type::fifo);

    const std::string target = dir.File("someone-elses.txt");
    WriteBytes(target, "keep");
    const std::string link = dir.File("team.tmx");
    std::filesystem::create_symlink(target, link);
    const CliRun toLink = Tm({"export", "-o", link});
    EXPECT_EQ(toLink.code, kExitSuccess) << toLink.err;
    // The link's name now belongs to a regular file holding the export, and the former target
    // still reads "keep".
    EXPECT_EQ(EntryType(link), std::filesystem::file_type::regular);
    EXPECT_NE(ReadBytes(link).find("<seg>Opcje</seg>"), std::string::npos);
    EXPECT_EQ(ReadBytes(target), "keep");
#endif
}

// Exporting onto the memory would destroy it, so the command must recognise the file under other
// names too and refuse before writing anything.
TEST_F(TmCommandsTest, ExportRefusesToWriteOverTheMemory) {
    ASSERT_EQ(Tm({"add", "--reference", dir.File("textdb_en.def"), dir.File("textdb_pl.def")}).code, kExitSuccess);
    const std::string before = ReadBytes(memory);
    const std::string hard = dir.File("hard.tmx");
    const std::string symbolic = dir.File("symbolic.tmx");
    std::filesystem::create_hard_link(vorla::test::FsPath(memory), vorla::test::FsPath(hard));
    bool symbolicLinks = true;
    try {
        std::filesystem::create_symlink(vorla::test::FsPath(memory), vorla::test::FsPath(symbolic));
    } catch (const std::filesystem::filesystem_error&) {
        symbolicLinks = false;  // Windows without the privilege to make them
    }
    // Three names for one file: its own path, a hard link and a symbolic link. Comparing the path
    // texts would catch the first alone.
    for (const std::string& output : {memory, hard, symbolic}) {
        // Without the link nothing exists at that path, and an export there would be an ordinary
        // new file, not a refusal.
        if (output == symbolic && !symbolicLinks) continue;
        const CliRun run = Tm({"export", "-o", output});
        EXPECT_EQ(run.code, kExitUsage) << output;
        EXPECT_EQ(run.err, "vorla-strings: the output \"" + output + "\" is the same file as the memory \"" + memory +
                               "\"\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(memory), before);
    }
    memory::TranslationMemory check(memory);
    EXPECT_EQ(check.Count(), 2);
}

// The cases cover a missing subcommand, reference, file or option value, an unknown subcommand or
// option, and options that belong to another command, such as -o with add or --memory with spell.
// They must end in kExitUsage with the usage text on standard error.
TEST_F(TmCommandsTest, UsageErrors) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"tm"},
             {"tm", "add", dir.File("textdb_pl.def")},
             {"tm", "frobnicate"},
             {"tm", "add", "-o", "x", "--reference", "r", "f"},
             {"tm", "import"},
             {"tm", "import", "a.tmx", "--source-lang", "en"},
             {"tm", "export", "extra"},
             {"tm", "export", "--memory"},
             {"--code-page", "1250", "tm", "export", "--bogus"},
             {"spell"},
             {"spell", "--memory", "m", "f"},
         }) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.code, kExitUsage) << arguments.back();
        EXPECT_NE(run.err.find("Usage: vorla-strings tm"), std::string::npos);
    }
    // Help that was asked for is a success and goes to standard output, unlike the usage text
    // after an error.
    const CliRun help = RunCli({"tm", "--help"});
    EXPECT_EQ(help.code, kExitSuccess);
    EXPECT_NE(help.out.find("tm add --reference REF FILE"), std::string::npos);
    EXPECT_NE(RunCli({"--help"}).out.find("vorla-strings tm --help"), std::string::npos);
}

TEST_F(TmCommandsTest, SpellListsUnknownWordsWithSuggestions) {
    const std::string folder = dir.File("dictionaries");
    std::filesystem::create_directory(vorla::test::FsPath(folder));
    WriteBytes(folder + "/pl_PL.aff", "SET UTF-8\nTRY aeioucdgjklmnprstwyząęóśłżźćń\n");
    // The first line of a .dic file is its number of words, here 3. "Back" is left out on purpose,
    // so that the reference alone can account for it.
    WriteBytes(folder + "/pl_PL.dic", "3\nokrążenie\nopcje\nz\n");
    // Replaces the fixture's Polish table with one where two letters of "Okrążenie" are swapped.
    WriteBytes(dir.File("textdb_pl.def"),
               TextDbBytes({{1, "Opcje"}, {2, "Back"}, {3, "Okr\xB9\xBF" "enei %d z %d"}, {99999999, ""}}));
    CliRun run = RunCli({"spell", "--code-page", "1250", "--dictionaries", folder, "--reference",
                         dir.File("textdb_en.def"), dir.File("textdb_pl.def")});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    // "Back" is the reference's word; "Okrążenei" is not in the dictionary.
    EXPECT_EQ(run.out, "3\t3\tOkrążenei (Okrążenie)\n");
    // No --language is given here, yet pl_PL is used for textdb_pl.def, just as xx_XX is used for
    // textdb_xx.def further down.
    EXPECT_EQ(run.err, "1 entries with unknown words (pl_PL)\n");
    run = RunCli({"spell", "--language", "xx", dir.File("textdb_pl.def")});
    EXPECT_EQ(run.code, kExitNoDictionary);
    EXPECT_EQ(run.err, spelling::DescribeMissingDictionary("xx") + "\n");
    // The language "xx" has no region, so the message looks for the doubled form xx_XX.dic.
    EXPECT_EQ(run.err.rfind("No spelling dictionary for \"xx\" (xx_XX.dic): ", 0), 0u) << run.err;
}

// A dictionary whose word list has no count: named, and the next place's dictionary of the
// language used (the system's Polish one, where it is installed); with none, exit code 8.
TEST_F(TmCommandsTest, SpellNamesADictionaryThatCannotBeRead) {
    const std::string folder = dir.File("dictionaries");
    std::filesystem::create_directory(vorla::test::FsPath(folder));
    for (const std::string name : {"xx_XX", "pl_PL"}) {
        WriteBytes(folder + "/" + name + ".aff", "SET UTF-8\nTRY aeiou\n");
        // The list begins with a word where the count belongs. The .aff beside it is well formed,
        // so the word list is what makes the dictionary unreadable.
        WriteBytes(folder + "/" + name + ".dic", "opcje\nz\n");
    }
    // The folder is shown with the platform's own separators, so the expected text is built the
    // same way.
    auto message = [&](const std::string& name) {
        return "The dictionary " + name + " in " +
               QDir::toNativeSeparators(QString::fromStdString(folder)).toStdString() + " could not be read.\n";
    };
    CliRun run = RunCli({"spell", "--language", "xx", "--dictionaries", folder, dir.File("textdb_pl.def")});
    EXPECT_EQ(run.code, kExitNoDictionary);
    EXPECT_EQ(run.out, "");
    // The whole text is compared: the unreadable dictionary is named once, and no second message
    // about a missing dictionary follows.
    EXPECT_EQ(run.err, message("xx_XX"));

    // The places vorla-strings looks in after --dictionaries (on Windows, the program's own).
    if (!spelling::FindDictionary("pl", spelling::DictionaryFolders())) GTEST_SKIP() << "no pl_PL where spell looks";
    WriteBytes(dir.File("textdb_pl.def"), TextDbBytes({{1, "Opcje"}, {2, "Okr\xB9zenie"}, {99999999, ""}}));
    run = RunCli({"spell", "--code-page", "1250", "--dictionaries", folder, dir.File("textdb_pl.def")});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    // The start and the presence of the right word are checked, not the full list, since the other
    // suggestions depend on the dictionary installed on the machine.
    EXPECT_EQ(run.out.rfind("2\t2\tOkrązenie (", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Okrążenie"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, message("pl_PL") + "1 entries with unknown words (pl_PL)\n");
}

// Suggestions take long: they are looked for once a word, for the first hundred different
// unknown words; later words are listed without them, and the last line says so.
TEST_F(TmCommandsTest, SpellSuggestsForTheFirstHundredUnknownWordsOnly) {
    const std::string folder = dir.File("dictionaries");
    std::filesystem::create_directory(vorla::test::FsPath(folder));
    WriteBytes(folder + "/xx_XX.aff", "SET UTF-8\nTRY abcdefghijklmnopqrstuvwxyz\n");
    WriteBytes(folder + "/xx_XX.dic", "1\nrace\n");
    std::vector<vorla::test::TextEntry> entries;
    std::vector<std::string> words;
    // Makes 105 different words: "racaa" to "racdz" are 4 × 26 = 104, and "racea" is the last.
    // Both loops test the size, so the outer one ends too.
    for (char first = 'a'; first <= 'z' && words.size() < 105; ++first) {
        for (char second = 'a'; second <= 'z' && words.size() < 105; ++second) {
            words.push_back(std::string("rac") + first + second);
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) entries.push_back({static_cast<std::int32_t>(i + 1), words[i]});
    // Repeats the first unknown word, "racaa", beside the known word "race", after the hundred
    // have been used up. It is the 106th entry but not a new unknown word.
    entries.push_back({999, words.front() + " race"});
    WriteBytes(dir.File("textdb_xx.def"), TextDbBytes(entries));
    const CliRun run = RunCli({"spell", "--dictionaries", folder, dir.File("textdb_xx.def")});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    // SkipEmptyParts drops the empty piece after the final line break, which would otherwise make
    // 107 lines.
    const QStringList lines = QString::fromStdString(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 106);
    for (int i = 0; i < lines.size(); ++i) {
        const std::size_t word = i < 105 ? static_cast<std::size_t>(i) : 0;
        // The columns are the entry's position, its id and the word. For i = 0 that is 1, 1,
        // "racaa"; for the repeated word at i = 105 it is 106, 999, "racaa".
        const QString start = QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(i < 105 ? i + 1 : 999).arg(QString::fromStdString(words[word]));
        // The word again at the end: its suggestions were looked for already.
        const bool suggested = i < 100 || i == 105;
        EXPECT_EQ(lines[i], suggested ? start + QStringLiteral(" (race)") : start) << i;
    }
    EXPECT_EQ(run.err, "106 entries with unknown words (xx_XX)\nsuggestions only for the first 100 different unknown words\n");
}

}  // namespace
}  // namespace vorla::cli
