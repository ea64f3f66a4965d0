// Export to and import from PO, XLIFF and CSV through vorla-strings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "cli/VorlaStrings.h"
#include "cli/CliRun.h"
#include "data/TextDb.h"
#include "exchange/ExchangeFixture.h"
#include "platform/SystemLanguage.h"
#include "support/TestFiles.h"

namespace vorla::cli {
namespace {

using test::TextDbBytes;


// The last line a run printed on stderr.
std::string LastLine(const std::string& text) {
    // Newlines at the end are passed over, then the text after the newline before is cut out: in
    // "a\nbc\n" end is 3 and start is 1, so two characters from position 2 give "bc". An empty
    // text gives an empty line, because npos + 1 wraps round to a length of 0.
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

using ExchangeTest = test::ExchangeFixture;

TEST_F(ExchangeTest, EveryByteValueComesBackThroughEveryFormat) {
    // Every byte value in every position: alone, at the start, in the middle, at the end.
    std::vector<test::TextEntry> entries;
    std::string all;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        all += byte;
        entries.push_back({value, std::string(1, byte) + "a" + std::string(1, byte) + "b" + std::string(1, byte)});
    }
    entries.push_back({1000, all});
    entries.push_back({1001, ""});
    entries.push_back({7, "repeated ID"});
    entries.push_back({EndMarkerId, "END"});
    const std::string original = TextDbBytes(entries);
    // The same entries with other texts: an import must make them the original again (an
    // empty target leaves a text alone, so the empty one stays empty; the end marker is no
    // unit of an exchange file).
    std::vector<test::TextEntry> blank = entries;
    for (auto& entry : blank) entry.text = entry.text.empty() || entry.id == EndMarkerId ? entry.text : "x";

    for (const char* codePage : {"1252", "1250", "1251"}) {
        for (const char* extension : {"po", "xliff", "csv"}) {
            SCOPED_TRACE(std::string(extension) + " in windows-" + codePage);
            const std::string source = Write("textdb_de.def", original);
            const std::string exported = dir.File(std::string("out.") + extension);
            ASSERT_EQ(RunCli({"export", "--code-page", codePage, "-o", exported, source}).code, kExitSuccess);
            const std::string target = Write("textdb_xx.def", TextDbBytes(blank));
            const CliRun run = RunCli({"import", "--code-page", codePage, target, exported});
            EXPECT_EQ(run.code, kExitSuccess) << run.err;
            EXPECT_TRUE(test::ReadBytes(target) == original) << "the imported file differs from the exported one";
            // Again into the original file: nothing changes and nothing is written.
            const CliRun again = RunCli({"import", "--code-page", codePage, source, exported});
            EXPECT_EQ(LastLine(again.err), "0 changed, " + std::to_string(entries.size() - 2) +
                                                " unchanged, 1 skipped, 0 not in file");
            EXPECT_TRUE(test::ReadBytes(source) == original);
        }
    }
}

TEST_F(ExchangeTest, ExportedPoSatisfiesMsgfmt) {
#ifdef _WIN32
    GTEST_SKIP() << "msgfmt is a program of the build machine, which Wine does not start from a Windows program";
#endif
    // A status other than 0 means the shell could not run msgfmt, and the test is skipped, not
    // failed.
    if (std::system("msgfmt --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "msgfmt is not installed";
    // The two files differ on purpose: 3 is in the reference alone, 9 in the German file alone,
    // and 2 occurs twice in the German one. The export must cover both sides: 3 with an empty
    // msgstr, 9 with a remark, and the second 2 under the key "2#2".
    const std::string english = Write("textdb_en.def", TextDbBytes({{1, "Start"}, {2, "%d cars"}, {3, "Only in English"},
                                                                     {EndMarkerId, "END"}}));
    const std::string german = Write("textdb_de.def", TextDbBytes({{1, "Los"}, {2, "%d Autos"}, {9, "Nur deutsch"},
                                                                    {2, "zweimal"}, {EndMarkerId, "ENDE"}}));
    const std::string po = dir.File("de.po");
    ASSERT_EQ(RunCli({"export", "--reference", english, "-o", po, german}).code, kExitSuccess);
    const std::string text = test::ReadBytes(po);
    EXPECT_NE(text.find("\"Language: de\\n\""), std::string::npos);
    EXPECT_NE(text.find("\"Content-Type: text/plain; charset=UTF-8\\n\""), std::string::npos);
    EXPECT_NE(text.find("msgctxt \"2#2\""), std::string::npos);
    EXPECT_NE(text.find("#. not in the reference"), std::string::npos);
    EXPECT_NE(text.find("msgctxt \"3\"\nmsgid \"Only in English\"\nmsgstr \"\""), std::string::npos);
    // --check makes msgfmt test the header and the format strings too, so "%d Autos" is held
    // against "%d cars". The compiled result is thrown away; the exit status alone counts.
    EXPECT_EQ(std::system(("msgfmt --check -o /dev/null " + po + " 2>/dev/null").c_str()), 0);

    // No format is stated, so the extension .pot selects the template.
    const std::string pot = dir.File("de.pot");
    ASSERT_EQ(RunCli({"export", "-o", pot, english}).code, kExitSuccess);
    EXPECT_EQ(test::ReadBytes(pot).find("msgstr \"Start\""), std::string::npos);  // a template: targets empty
    EXPECT_EQ(std::system(("msgfmt --check -o /dev/null " + pot + " 2>/dev/null").c_str()), 0);
}

// A Polish file (windows-1250) against a French reference (windows-1252): each read in its
// own (0x9C is "ś" in the one, "œ" in the other).
TEST_F(ExchangeTest, TheReferenceHasACodePageOfItsOwn) {
    const std::string french = Write("textdb_fr.def", TextDbBytes({{1, "C\x9Cur"}, {EndMarkerId, "FIN"}}));
    const std::string polish = Write("textdb_pl.def", TextDbBytes({{1, "Rozmiar \xB9\x9C"}, {EndMarkerId, "END"}}));
    // ID 1 is in both files, so the French text becomes the source and the Polish one the target
    // of the same row. Read as windows-1250, the reference would give "Cśur" instead. Without -o
    // the export goes to standard output, where the checks look for UTF-8.
    const CliRun run = RunCli({"export", "--format", "csv", "--code-page", "1250", "--reference-code-page", "1252",
                               "--reference", french, polish});
    ASSERT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("C\xC5\x93ur"), std::string::npos) << run.out;  // Cœur
    EXPECT_NE(run.out.find("Rozmiar \xC4\x85\xC5\x9B"), std::string::npos) << run.out;  // ąś
    // Only export takes it.
    EXPECT_EQ(RunCli({"dump", "--reference-code-page", "1252", polish}).code, kExitUsage);
}

// Without --code-page each file is read in the code page of the language in its name (the
// Polish one in windows-1250, its Russian reference in windows-1251); a given code page wins,
// and a name without a language keeps the system's.
TEST_F(ExchangeTest, WithoutACodePageEachFileTakesTheOneOfTheLanguageInItsName) {
    const std::string russian = Write("textdb_ru.def", TextDbBytes({{1, "\xC7\xE0\xEF\xE8\xF1\xFC"}, {EndMarkerId, "END"}}));
    const std::string polish = Write("textdb_pl.def", TextDbBytes({{1, "nie mo\xBFna zapisa\xE6 pliku"}, {EndMarkerId, "END"}}));
    CliRun run = RunCli({"export", "--format", "csv", "--reference", russian, polish});
    ASSERT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_NE(run.out.find("\xD0\x97\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C"), std::string::npos) << run.out;  // Запись
    EXPECT_NE(run.out.find("nie mo\xC5\xBCna zapisa\xC4\x87 pliku"), std::string::npos) << run.out;  // można zapisać

    run = RunCli({"export", "--format", "csv", "--code-page", "1252", "--reference", russian, polish});
    EXPECT_NE(run.out.find("nie mo\xC2\xBFna"), std::string::npos) << run.out;  // mo¿na, as asked
    EXPECT_NE(run.out.find("\xD0\x97\xD0\xB0"), std::string::npos) << run.out;  // the reference still by its name
    run = RunCli({"export", "--format", "csv", "--reference-code-page", "1250", "--reference", russian, polish});
    EXPECT_NE(run.out.find("\xC3\x87\xC5\x95"), std::string::npos) << run.out;  // Çŕ, as asked
    // A reference without a language in its name is read in the file's code page.
    const std::string unnamed = Write("reference.def", TextDbBytes({{1, "mo\xBF" "e"}, {EndMarkerId, "END"}}));
    run = RunCli({"export", "--format", "csv", "--reference", unnamed, polish});
    EXPECT_NE(run.out.find("mo\xC5\xBC" "e"), std::string::npos) << run.out;  // może

    // A Polish text goes into the Polish file, which a Western code page would refuse.
    const std::string po = Write("pl.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                          "msgctxt \"1\"\nmsgid \"x\"\nmsgstr \"Zapis si\xC4\x99 nie uda\xC5\x82\"\n");
    run = RunCli({"import", polish, po});
    EXPECT_EQ(run.code, kExitSuccess) << run.err;
    EXPECT_EQ(test::ReadBytes(polish), TextDbBytes({{1, "Zapis si\xEA nie uda\xB3"}, {EndMarkerId, "END"}}));

    // A car file's name has no language: the system's code page, as before.
    const std::string cars = Write("carindex.def", test::CarFileBytes(164, 4, {"Vela \xB3"}));
    const std::string system = std::to_string(platform::SystemAnsiCodePage());
    EXPECT_EQ(RunCli({"export", "--format", "csv", cars}).out,
              RunCli({"export", "--format", "csv", "--code-page", system, cars}).out);
}

TEST_F(ExchangeTest, FilesAsOtherToolsWriteThemAreRead) {
    const std::string base = TextDbBytes({{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {EndMarkerId, "END"}});
    // In the PO file, entry 2 is fuzzy, 3 is empty and 4 is obsolete, so just entry 1 is imported.
    // The CSV files carry doubled quotes and a line break inside a field; the first also has extra
    // columns in another order. In the XLIFF file the <g> tags fall away but their text stays, the
    // target in <alt-trans> is not taken, and &#13; writes the CR that an XML parser would
    // otherwise turn into a line feed.
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"wrapped.po",
         "# translator comment\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
         "#. Entry 1\n#: somewhere:1\nmsgctxt \"1\"\nmsgid \"one\"\nmsgstr \"\"\n\"eins, \"\n\"umbrochen\"\n\n"
         "#, fuzzy\nmsgctxt \"2\"\nmsgid \"two\"\nmsgstr \"zwei?\"\n\n"
         "msgctxt \"3\"\nmsgid \"three\"\nmsgstr \"\"\n\n"
         "#~ msgctxt \"4\"\n#~ msgid \"four\"\n#~ msgstr \"vier\"\n"},
        {"crlf.csv",
         "\xEF\xBB\xBF" "location,context,target,source,notes\r\nx,1,\"eins, \"\"umbrochen\"\"\",one,\r\ny,2,,two,\r\n"
         "z,3,\"drei\r\nzeilig\",three,n\r\n"},
        {"lf.csv", "context,source,target\n1,one,\"eins, \"\"umbrochen\"\"\"\n2,two,\n3,three,\"drei\r\nzeilig\"\n"},
        {"tool.xliff",
         "<?xml version=\"1.0\"?>\n<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" "
         "xmlns:x=\"urn:x\"><file original=\"a\" source-language=\"en\" datatype=\"plaintext\" x:tool=\"t\">"
         "<header><tool tool-id=\"t\"/></header><body>"
         "<trans-unit id=\"1\" approved=\"yes\"><source>one</source><target state=\"translated\">eins, <g id=\"1\">"
         "\"umbrochen\"</g></target><note>n</note></trans-unit>"
         "<trans-unit id=\"2\"><source>two</source></trans-unit>"
         "<trans-unit id=\"3\" xml:space=\"preserve\"><source>three</source><target>drei&#13;\nzeilig</target>"
         "<alt-trans><target>other</target></alt-trans></trans-unit></body></file></xliff>\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // The target is written anew for each file, so that no text is left over from the file
        // before.
        const std::string target = Write("textdb_de.def", base);
        const std::string in = Write(file.name, file.content);
        const CliRun run = RunCli({"import", "--code-page", "1252", target, in});
        ASSERT_EQ(run.code, kExitSuccess) << run.err;
        const std::string name = file.name;
        // The PO file has no quotes in its first text and leaves the third empty, so "three" stays
        // there. The others bring the quotes and keep the CR LF inside the third text.
        const std::string first = name == "wrapped.po" ? "eins, umbrochen" : "eins, \"umbrochen\"";
        const std::string third = name == "wrapped.po" ? "three" : "drei\r\nzeilig";
        EXPECT_EQ(test::ReadBytes(target),
                  TextDbBytes({{1, first}, {2, "two"}, {3, third}, {4, "four"}, {EndMarkerId, "END"}}));
    }
}

TEST_F(ExchangeTest, BadInputAndUnencodableTextsWriteNothing) {
    const std::string base = TextDbBytes({{1, "one"}, {2, "two"}, {EndMarkerId, "END"}});
    const std::string target = Write("textdb_de.def", base);
    std::string deep;  // inline elements a hundred thousand deep
    // The closing tags match the opening ones, so the XML is well formed and the depth is the one
    // reason to refuse it.
    for (int i = 0; i < 100000; ++i) deep += "<g>";
    for (int i = 0; i < 100000; ++i) deep += "</g>";
    // Errors in the exchange file end with kExitInvalidInput and name file and line; a text the
    // code page cannot hold ends with kExitUnencodable and names the entry and the character. In
    // polish.csv entry 2 would fit, but it must not be written either: an import is done whole or
    // not at all.
    const struct {
        const char* name;
        std::string content;
        int code;
        const char* expected;  // in stderr
    } cases[] = {
        {"open.po", "msgctxt \"1\"\nmsgid \"one\"\nmsgstr \"eins\n", kExitInvalidInput, "within string"},
        {"escape.po", "msgctxt \"1\"\nmsgid \"one\"\nmsgstr \"Zrzut\\0ekranu\"\n", kExitInvalidInput,
         "escape.po:3: a NUL character"},
        {"zero.po", "msgctxt \"1\"\nmsgid \"one\"\nmsgstr \"Zrzut" + std::string(1, '\0') + "ekranu\"\n", kExitInvalidInput,
         "zero.po:3: a NUL character"},
        {"broken.xliff", "<xliff><file><body><trans-unit id=\"1\"><target>x</body></xliff>", kExitInvalidInput,
         "broken.xliff:1:"},
        {"entity.xliff",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE xliff [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
         "<xliff version=\"1.2\"><file><body><trans-unit id=\"1\"><target>X&xxe;Y</target></trans-unit>"
         "</body></file></xliff>\n",
         kExitInvalidInput, "entity.xliff:2: external entity \"xxe\" is not allowed"},
        {"deep.xliff",
         "<xliff version=\"1.2\"><file><body><trans-unit id=\"1\"><target>\n" + deep +
             "</target></trans-unit></body></file></xliff>\n",
         kExitInvalidInput, "deep.xliff:2: <target> holds elements nested more than 1000 deep"},
        {"columns.csv", "context,source\n1,one\n", kExitInvalidInput, "columns.csv:1:"},
        {"quote.csv", "context,source,target\n1,one,\"eins\n", kExitInvalidInput, "quote.csv:2:"},
        {"polish.csv", "context,source,target\n1,one,łódź\n2,two,zwei\n", kExitUnencodable,
         "1: \"ł\" (U+0142) is not in windows-1252\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli({"import", "--code-page", "1252", target, Write(c.name, c.content)});
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        // The target is written once before the loop and shared by the cases, so a write by one of
        // them would show here.
        EXPECT_EQ(test::ReadBytes(target), base);
    }
    // The unencodable ones are named once per character; "ó" is in windows-1252.
    const CliRun polish = RunCli({"import", "--code-page", "1252", target, dir.File("polish.csv")});
    EXPECT_NE(polish.err.find("1: \"ź\" (U+017A)"), std::string::npos);
    EXPECT_EQ(polish.err.find("\"ó\""), std::string::npos);
}

TEST_F(ExchangeTest, MissingEntriesAreAddedOnlyWhenAskedAndADryRunWritesNothing) {
    const std::string base = TextDbBytes({{1, "one"}, {EndMarkerId, "END"}});
    const std::string target = Write("textdb_de.def", base);
    // The rows are an entry the file has, a new one, the second occurrence of an ID that is not
    // there even once, and a new one with an empty target.
    const std::string in =
        Write("new.csv", "context,source,target\n1,one,eins\n77,new,neu\n5#2,x,y\n99,skipped,\n");
    CliRun run = RunCli({"import", "--dry-run", "--add-missing", target, in});
    EXPECT_EQ(run.code, kExitSuccess);
    EXPECT_EQ(LastLine(run.err), "1 changed, 0 unchanged, 0 skipped, 0 not in file, 3 added");
    EXPECT_EQ(test::ReadBytes(target), base);

    run = RunCli({"import", target, in});
    // Without the option the three rows are counted as not in the file, the one with the empty
    // target too, which is why nothing is skipped. This run does change entry 1 on disk.
    EXPECT_EQ(LastLine(run.err), "1 changed, 0 unchanged, 0 skipped, 3 not in file");
    // The file is put back first; otherwise entry 1 would already read "eins" and count as
    // unchanged.
    run = RunCli({"import", "--add-missing", Write("textdb_de.def", base), in});
    EXPECT_EQ(LastLine(run.err), "1 changed, 0 unchanged, 0 skipped, 0 not in file, 3 added");
    // An entry without a translation takes its source text, so the game finds its ID.
    EXPECT_EQ(test::ReadBytes(target),
              TextDbBytes({{1, "eins"}, {77, "neu"}, {5, "y"}, {99, "skipped"}, {EndMarkerId, "END"}}));
}

TEST_F(ExchangeTest, CarNamesCarryTheirLimitAndTheFormatFollowsTheName) {
    const std::string cars = Write("carindex.def", test::CarFileBytes(164, 4, {"Strela", "Vanta"}));
    const CliRun xliff = RunCli({"export", "--format", "xliff", cars});
    EXPECT_EQ(xliff.code, kExitSuccess);
    EXPECT_NE(xliff.out.find("<trans-unit id=\"2\" resname=\"2\" xml:space=\"preserve\" size-unit=\"byte\" "
                             "maxbytes=\"32\">"),
              std::string::npos)
        << xliff.out;
    // "und" is the standard language tag for an undetermined language.
    EXPECT_NE(xliff.out.find("source-language=\"und\""), std::string::npos);
    const CliRun csv = RunCli({"export", "-o", dir.File("cars.csv"), cars});
    EXPECT_EQ(csv.code, kExitSuccess);
#ifdef _WIN32
    EXPECT_EQ(test::ModeOf(dir.File("cars.csv")), 0666u);  // not read-only
#else
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the new file must have the mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(test::ModeOf(dir.File("cars.csv")) & 0777, 0666 & ~mask);  // a new file's permissions
#endif
    // Without a reference an entry's own text is both source and target. The file begins with a
    // byte order mark and ends its lines with CR LF.
    EXPECT_EQ(test::ReadBytes(dir.File("cars.csv")),
              "\xEF\xBB\xBF" "context,source,target\r\n1,Strela,Strela\r\n2,Vanta,Vanta\r\n");
    // With neither a format nor an output name the export is PO, where the limit is given as a
    // comment.
    const CliRun po = RunCli({"export", cars});
    EXPECT_NE(po.out.find("#. at most 32 bytes"), std::string::npos);
    // In turn: an unknown format, an output file for dump, an import without an exchange file, an
    // import from a template, and a dry run of an export. Each must end as a usage error, and
    // x.pot need not exist for that.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"export", "--format", "doc", cars}, {"dump", "-o", "x", cars},
          {"import", cars}, {"import", "--format", "pot", cars, "x.pot"}, {"export", "--dry-run", cars}}) {
        EXPECT_EQ(RunCli(wrong).code, kExitUsage) << wrong[1];
    }
}

}  // namespace
}  // namespace vorla::cli
