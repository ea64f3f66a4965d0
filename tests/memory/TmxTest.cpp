// TMX 1.4b: our export read back by us and by translate-toolkit, other tools' files, bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "MemoryTestSupport.h"
#include "memory/Tmx.h"
#include "platform/XmlReading.h"

namespace vorla::memory::test {
namespace {

using vorla::test::ReadBytes;
using vorla::test::WriteBytes;

// Texts that stress the format: markup, XML's own characters, blanks at the ends, line
// breaks, control characters, characters outside the basic plane, a leading U+FEFF.
std::vector<MemoryUnit> HardUnits() {
    // The fourth source is 13 characters, 4 for "bell", 1 for the control character and 8 for "
    // and nul", plus a zero byte added separately, because a plain literal would end there. That
    // unit also has an empty origin key. The last one is the only German unit, and its literal is
    // split so that the "F" of "Flaga" is not read as a hex digit.
    return {
        Unit("<B>Fast</B> & \"loud\" <I>cars</I>", "<B>Szybkie</B> & \"głośne\" <I>auta</I>", "en", "pl",
             "textdb_pl.def", "10", 1700000000),
        Unit("  two blanks  ", "  dwie spacje  ", "en", "pl", "textdb_pl.def", "11", 1700000001),
        Unit("Line\nbreak\r\nand CR\r", "Linia\nnowa\r\ni CR\r", "en", "pl", "textdb_pl.def", "12", 1700000002),
        Unit(std::string("bell\x07 and nul", 13) + std::string(1, '\0'), "dzwonek\x01", "en", "pl", "textdb_pl.def",
             "", 1700000003),
        Unit("Emoji 🏁", "\xEF\xBB\xBF" "Flaga 🏁", "en", "de", "textdb_de.def", "13", 1700000004),
    };
}

// Exports the hard units and imports the file into a second, empty memory, then compares the two
// field by field. What TMX cannot hold directly, such as control characters, still has to come
// back unchanged.
TEST(TmxTest, AnExportComesBackUnitForUnit) {
    TempDir dir;
    TranslationMemory memory(dir.File("a.sqlite"));
    memory.Add(HardUnits());
    const std::string tmx = dir.File("out.tmx");
    // An empty filter exports both language pairs.
    EXPECT_EQ(ExportTmx(memory, {}, tmx), 5);
    const std::string text = ReadBytes(tmx);
    EXPECT_NE(text.find("<tmx version=\"1.4\">"), std::string::npos);
    EXPECT_NE(text.find("&lt;B&gt;Fast&lt;/B&gt;"), std::string::npos);  // markup as text
    EXPECT_NE(text.find("srclang=\"en\""), std::string::npos);

    TranslationMemory copy(dir.File("b.sqlite"));
    const TmxImportResult imported = ImportTmx(copy, tmx);
    EXPECT_EQ(imported.added.added, 5);
    EXPECT_EQ(imported.skipped, 0);
    // The units are compared by index below, so this relies on both memories listing them in the
    // same order.
    const std::vector<StoredUnit> original = AllUnits(memory);
    const std::vector<StoredUnit> back = AllUnits(copy);
    ASSERT_EQ(back.size(), original.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const MemoryUnit& a = original[i].unit;
        const MemoryUnit& b = back[i].unit;
        EXPECT_EQ(b.source, a.source) << i;
        EXPECT_EQ(b.target, a.target) << i;
        EXPECT_EQ(b.sourceLanguage, a.sourceLanguage);
        EXPECT_EQ(b.targetLanguage, a.targetLanguage);
        // The origin must be the game file recorded in the export, not "out.tmx", the file that
        // was imported.
        EXPECT_EQ(b.origin, a.origin);
        EXPECT_EQ(b.originKey, a.originKey);
        EXPECT_EQ(b.time, a.time);
    }
    // A second import adds nothing; an export filtered by language holds its units only.
    EXPECT_EQ(ImportTmx(copy, tmx).added.duplicates, 5);
    // Of the five units one is en to de, the flag text.
    EXPECT_EQ(ExportTmx(memory, {"en", "de"}, dir.File("de.tmx")), 1);
}

// Reads a file as other tools write it: inline tags, regional language codes in capitals, notes, a
// unit with its own source language and the older lang attribute.
TEST(TmxTest, OtherToolsFilesWithInlineTagsAndSeveralLanguages) {
    TempDir dir;
    const std::string tmx = dir.File("team.tmx");
    WriteBytes(tmx, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tmx SYSTEM "tmx14.dtd">
<tmx version="1.4">
  <header creationtool="OmegaT" creationtoolversion="6" segtype="sentence" o-tmf="OmegaT" adminlang="EN-US"
          srclang="EN-US" datatype="plaintext"/>
  <body>
    <tu changedate="20240102T030405Z">
      <tuv xml:lang="EN-US"><seg><bpt i="1">&lt;B&gt;</bpt>Turbo<ept i="1">&lt;/B&gt;</ept> on<ph>%d</ph></seg></tuv>
      <tuv xml:lang="PL"><seg><bpt i="1">&lt;B&gt;</bpt>Turbo<ept i="1">&lt;/B&gt;</ept> wł.<ph>%d</ph></seg></tuv>
      <tuv xml:lang="de-DE"><note>n</note><seg>Turbo an</seg></tuv>
    </tu>
    <tu srclang="pl"><tuv lang="pl"><seg>Tak</seg></tuv><tuv lang="en"><seg>Yes</seg></tuv></tu>
    <tu><tuv xml:lang="en-US"><seg>Alone</seg></tuv></tu>
    <tu><tuv xml:lang="fr"><seg>Sans source</seg></tuv><tuv xml:lang="it"><seg>Senza</seg></tuv></tu>
  </body>
</tmx>
)");
    // The second argument is the time given to units that carry no date, as the check of units[2]
    // shows.
    const TmxReadResult read = ReadTmx(tmx, 5);
    EXPECT_EQ(read.skipped, 2);  // one language only; no tuv in the source language
    // The first <tu> has one source and two other languages and becomes two units, en to pl and en
    // to de. The second <tu> gives the third.
    ASSERT_EQ(read.units.size(), 3u);
    // The content of <bpt>, <ept> and <ph> is kept as text and the tags themselves are dropped, so
    // the escaped "<B>" and the "%d" end up in the unit.
    EXPECT_EQ(read.units[0].source, "<B>Turbo</B> on%d");
    EXPECT_EQ(read.units[0].target, "<B>Turbo</B> wł.%d");
    // "EN-US" and "en" have to meet as one language, so the region is dropped and the case
    // lowered.
    EXPECT_EQ(read.units[0].sourceLanguage, "en");
    EXPECT_EQ(read.units[0].targetLanguage, "pl");
    EXPECT_EQ(read.units[0].origin, "team.tmx");
    // 2 January 2024 begins at 1704153600 in Unix time; 03:04:05 adds 10800 + 240 + 5 = 11045
    // seconds.
    EXPECT_EQ(read.units[0].time, 1704164645);
    EXPECT_EQ(read.units[1].targetLanguage, "de");
    EXPECT_EQ(read.units[1].target, "Turbo an");
    // This <tu> has srclang="pl", which takes precedence over the header's EN-US, so "Tak" is the
    // source here.
    EXPECT_EQ(read.units[2].sourceLanguage, "pl");
    EXPECT_EQ(read.units[2].source, "Tak");
    EXPECT_EQ(read.units[2].time, 5);
}

// Each broken body has at least one good unit before the error. The import must give the right
// line and store none of them.
TEST(TmxTest, ABadFileIsNamedWithItsLineAndChangesNothing) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    memory.Add({Unit("Yes", "Tak")});
    const std::string good = R"(<tu><tuv xml:lang="en"><seg>One</seg></tuv><tuv xml:lang="pl"><seg>Jeden</seg></tuv></tu>)";
    struct Case {
        std::string body;
        long long line;
        const char* words;
    };
    const std::vector<Case> cases = {
        {good + "\n" + good + "\n<tu><tuv xml:lang=\"en\"><seg>Two</tuv></tu>\n", 6, ""},
        {good + "\n<tu><tuv><seg>No language</seg></tuv></tu>\n", 5, "xml:lang"},
        {good + "\n<tu><tuv xml:lang=\"en\"></tuv><tuv xml:lang=\"pl\"><seg>x</seg></tuv></tu>\n", 5, "<seg>"},
        {good + "\n&undefined;\n", 5, ""},
    };
    for (const Case& test : cases) {
        const std::string tmx = dir.File("bad.tmx");
        WriteBytes(tmx, "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><header srclang=\"en\"/>\n<body>\n" + test.body +
                            "</body></tmx>\n");
        try {
            ImportTmx(memory, tmx);
            // Reached when the import does not throw, so a broken file that is accepted fails the
            // test.
            FAIL() << test.body;
        } catch (const TmxError& error) {
            EXPECT_EQ(error.Line(), test.line) << error.what();
            EXPECT_NE(error.Message().find(test.words), std::string::npos) << error.what();
        }
        // Still the unit added before the loop: the good units that were read ahead of the error
        // are not kept.
        EXPECT_EQ(memory.Count(), 1);
    }
    // Well-formed XML whose root is not <tmx>. It is refused with the same exception type as a
    // file that does not exist.
    WriteBytes(dir.File("x.xml"), "<?xml version=\"1.0\"?>\n<xliff/>\n");
    EXPECT_THROW(ImportTmx(memory, dir.File("x.xml")), TmxError);
    EXPECT_THROW(ImportTmx(memory, dir.File("missing.tmx")), TmxError);
    EXPECT_EQ(memory.Count(), 1);
}

TEST(TmxTest, DeepNestingAndExternalEntitiesAreRefusedAndChangeNothing) {
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    memory.Add({Unit("Yes", "Tak")});  // a refused file leaves it alone
    // Taken from the constant, so the expected messages and the boundary cases follow it if the
    // limit changes.
    const std::string limit = std::to_string(platform::kMaxInlineDepth);
    const std::string external = "<!DOCTYPE tmx [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n";
    struct Case {
        const char* name;
        std::string doctype;  // line 2
        std::string target;   // line 6
        std::string read;     // the target as read, or the error
    };
    const std::vector<Case> cases = {
        {"nested to the limit", "", "a" + vorla::test::NestedElements(platform::kMaxInlineDepth, "hi", "b") + "c", "abc"},
        {"one deeper", "", vorla::test::NestedElements(platform::kMaxInlineDepth + 1, "hi", "b"),
         "line 6: <seg> holds elements nested more than " + limit + " deep"},
        {"a hundred thousand deep", "", vorla::test::NestedElements(100000, "hi", "b"),
         "line 6: <seg> holds elements nested more than " + limit + " deep"},
        {"external entity declared and used", external, "X&xxe;Y", "line 2: external entity \"xxe\" is not allowed"},
        {"external entity declared only", external, "XY", "line 2: external entity \"xxe\" is not allowed"},
        {"an external DTD's entity", "<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n", "X&u;Y",
         "line 6: external entity \"u\" is not allowed"},
        {"an external DTD's entity as a language", "<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n",
         "x</seg></tuv><tuv xml:lang=\"&lang;\"><seg>y", "line 6: external entity \"lang\" is not allowed"},
        {"an internal entity", "<!DOCTYPE tmx [<!ENTITY car \"Strela\">]>\n", "X&car;Y", "XStrelaY"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string tmx = dir.File("hostile.tmx");
        WriteBytes(tmx, "<?xml version=\"1.0\"?>\n" + (test.doctype.empty() ? "\n" : test.doctype) +
                            "<tmx version=\"1.4\"><header srclang=\"en\"/>\n<body><tu>\n"
                            "<tuv xml:lang=\"en\"><seg>Source</seg></tuv>\n<tuv xml:lang=\"pl\"><seg>" +
                            test.target + "</seg></tuv>\n</tu></body></tmx>\n");
        // Counted anew for each case, because the two accepted ones add a unit: the memory grows
        // from 1 to 2 and then to 3.
        const std::int64_t before = memory.Count();
        std::string read;
        try {
            const TmxImportResult imported = ImportTmx(memory, tmx);
            // Expects AllUnits to list the newest unit last. The target or the error text goes
            // into the same variable, so one comparison after the try serves both outcomes.
            read = AllUnits(memory).back().unit.target;
            EXPECT_EQ(imported.added.added, 1);
        } catch (const TmxError& error) {
            read = error.what();
            EXPECT_EQ(memory.Count(), before);
        }
        EXPECT_EQ(read, test.read);
    }
}

TEST(TmxTest, PairsWithAnEmptyTextAreSkippedAndCounted) {
    TempDir dir;
    const std::string tmx = dir.File("empty.tmx");
    WriteBytes(tmx, R"(<?xml version="1.0"?>
<tmx version="1.4"><header srclang="en"/><body>
<tu><tuv xml:lang="en"><seg>Options</seg></tuv><tuv xml:lang="pl"><seg></seg></tuv><tuv xml:lang="de"><seg>Optionen</seg></tuv></tu>
<tu><tuv xml:lang="en"><seg/></tuv><tuv xml:lang="pl"><seg>Pusty</seg></tuv><tuv xml:lang="de"><seg>Leer</seg></tuv></tu>
<tu><tuv xml:lang="en"><seg>Back</seg></tuv><tuv xml:lang="pl"><seg><ph></ph></seg></tuv></tu>
<tu><tuv xml:lang="en"><seg>Options</seg></tuv><tuv xml:lang="pl"><seg>Opcje</seg></tuv></tu>
<tu><tuv xml:lang="en"><seg> </seg></tuv><tuv xml:lang="pl"><seg> </seg></tuv></tu>
</body></tmx>
)");
    TranslationMemory memory(dir.File("memory.sqlite"));
    const TmxImportResult imported = ImportTmx(memory, tmx);
    // en->pl of the first, both pairs of the second, the third (its markup holds no text).
    EXPECT_EQ(imported.skipped, 4);
    // The five units hold 2 + 2 + 1 + 1 + 1 = 7 pairs: 4 skipped and 3 stored. An empty text costs
    // its own pair, not the whole unit, so "Options" is still stored with its German text.
    EXPECT_EQ(imported.added.added, 3);
    std::vector<std::string> stored;
    for (const StoredUnit& unit : AllUnits(memory)) {
        stored.push_back(unit.unit.source + "|" + unit.unit.targetLanguage + "|" + unit.unit.target);
    }
    // Only empty texts are skipped: a blank one is stored.
    EXPECT_EQ(stored, (std::vector<std::string>{"Options|de|Optionen", "Options|pl|Opcje", " |pl| "}));
}

// Has an independent reader check the export, since a mistake made alike in our writer and our
// reader would pass the round trip above.
TEST(TmxTest, TranslateToolkitReadsOurExport) {
#ifdef _WIN32
    GTEST_SKIP() << "translate-toolkit is a program of the build machine, which Wine does not start from a Windows program";
#endif
    const char* python = "/usr/bin/python3";
    // A failing status covers both a missing Python and a missing module, so the test is skipped
    // in either case.
    if (std::system((std::string(python) + " -c 'import translate.storage.tmx' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "translate-toolkit (python3-translate) is not installed";
    }
    TempDir dir;
    TranslationMemory memory(dir.File("memory.sqlite"));
    std::vector<MemoryUnit> units = HardUnits();
    units.pop_back();  // translate-toolkit's reader folds away what it cannot show: the rest must match
    // With the flag unit already taken off the end, index 3 is the one with the control
    // characters. Three en to pl units remain.
    units.erase(units.begin() + 3);
    memory.Add(units);
    const std::string tmx = dir.File("out.tmx");
    ExportTmx(memory, {"en", "pl"}, tmx);
    // Each unit's source and target as the toolkit reads them, escaped as Python literals.
    WriteBytes(dir.File("read.py"), R"(import sys
from translate.storage import tmx
store = tmx.tmxfile.parsefile(sys.argv[1])
for unit in store.units:
    print(ascii(unit.source) + "\t" + ascii(unit.target))
)");
    const std::string output = dir.File("out.txt");
    ASSERT_EQ(std::system((std::string(python) + " " + dir.File("read.py") + " " + tmx + " > " + output).c_str()), 0);
    const std::string expected =
        "'<B>Fast</B> & \"loud\" <I>cars</I>'\t'<B>Szybkie</B> & \"g\\u0142o\\u015bne\" <I>auta</I>'\n"
        "'  two blanks  '\t'  dwie spacje  '\n"
        "'Line\\nbreak\\r\\nand CR\\r'\t'Linia\\nnowa\\r\\ni CR\\r'\n";
    EXPECT_EQ(ReadBytes(output), expected);
}

}  // namespace
}  // namespace vorla::memory::test
