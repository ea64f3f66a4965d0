// The readers and writers of the exchange formats, below vorla-strings.
#include <gtest/gtest.h>

#include "data/ProgressSink.h"
#include "document/Document.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeFiles.h"
#include "exchange/PoChunks.h"
#include "platform/CodePage.h"
#include "platform/XmlReading.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

// A unit as "key|source|target" with "(fuzzy)" or "(empty)" for one whose target is not
// yet a translation.
std::vector<std::string> Described(const std::vector<ImportedUnit>& units) {
    std::vector<std::string> described;
    for (const ImportedUnit& unit : units) {
        described.push_back(unit.key + "|" + unit.source.toStdString() + "|" + unit.target.toStdString() +
                            (unit.state == TargetState::Fuzzy   ? " (fuzzy)"
                             : unit.state == TargetState::Empty ? " (empty)"
                                                                : ""));
    }
    return described;
}

// Each unit is copied because the reader hands it over by reference and the tests look at it after
// the reader has returned. chunkBytes is passed on as it is, so a test decides how large the
// pieces are.
std::vector<ImportedUnit> ReadPoFile(const std::string& path, std::size_t chunkBytes) {
    std::vector<ImportedUnit> units;
    ReadPo(path, [&](ImportedUnit& unit) { units.push_back(unit); }, chunkBytes);
    return units;
}

// What a reader makes of `bytes`: the units, or "line N: message".
template <typename Reader>
std::vector<std::string> ReadOrError(Reader read, const QByteArray& bytes) {
    // An error takes the place of everything read before it: units delivered earlier are dropped
    // and the list holds just the message. A test that expects an error therefore says nothing
    // about the units that came first.
    std::vector<ImportedUnit> units;
    try {
        read(bytes, [&](ImportedUnit& unit) { units.push_back(unit); });
    } catch (const ExchangeFileError& error) {
        return {"line " + std::to_string(error.Line()) + ": " + error.Message()};
    }
    return Described(units);
}

// The first unit of a PO file read in pieces of 100 bytes, or "line N: " and the error.
std::string FirstUnitOrError(const test::TempDir& dir, const std::string& content) {
    // The file is read to its end before the first unit is taken, so an error in a late piece wins
    // over a good first message. A file without units makes at(0) throw std::out_of_range, which
    // the catch does not take, and the test fails.
    const std::string path = dir.File("in.po");
    test::WriteBytes(path, content);
    try {
        return Described(ReadPoFile(path, 100)).at(0);
    } catch (const ExchangeFileError& error) {
        return "line " + std::to_string(error.Line()) + ": " + error.Message();
    }
}

TEST(PoReaderTest, PiecesOfAnySizeReadAsTheWholeFile) {
    // Blank lines where the grammar allows them: between a message's comments and its
    // keywords, inside a msgctxt, before a msgstr; CRLF lines; an obsolete entry.
    test::TempDir dir;
    const std::string path = dir.File("tricky.po");
    test::WriteBytes(path,
                     "# header comment\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "#. Key 1\nmsgctxt \"1\"\nmsgid \"one\"\nmsgstr \"eins\"\n\n"
                     "#, fuzzy\n\nmsgctxt \"2\"\nmsgid \"two\"\nmsgstr \"zwei?\"\n\n\n"
                     "msgctxt \"\"\n\n\"3\"\n\nmsgid \"three\"\n\nmsgstr \"\"\n\n\"drei\"\n\n"
                     "#~ msgctxt \"9\"\n#~ msgid \"nine\"\n#~ msgstr \"neun\"\n\n"
                     "msgctxt \"4\"\r\nmsgid \"four\"\r\nmsgstr \"vier \xC3\xBC\"\r\n\r\n"
                     "msgctxt \"5\"\nmsgid \"five\"\nmsgstr \"\"\n#, fuzzy\nmsgctxt \"6\"\nmsgid \"six\"\nmsgstr \"sechs\"\n");
    const std::vector<std::string> whole = Described(ReadPoFile(path, std::size_t{1} << 30));
    EXPECT_EQ(whole, (std::vector<std::string>{"1|one|eins", "2|two|zwei? (fuzzy)", "3|three|drei",
                                               "4|four|vier \xC3\xBC", "5|five| (empty)", "6|six|sechs (fuzzy)"}));
    // Messages are more than three bytes apart: every place a piece can end is tried.
    for (std::size_t chunkBytes = 1; chunkBytes < 400; chunkBytes += 3) {
        EXPECT_EQ(Described(ReadPoFile(path, chunkBytes)), whole) << "pieces of " << chunkBytes << " bytes";
    }
}

TEST(PoReaderTest, ProblemsNameTheLineOfTheFileAndTheCharacterSetIsTheHeaders) {
    // The string stops after "charset=" so that each case can add a name and close the quote.
    // Completed, the header takes three lines, which the expected line numbers count on.
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=";
    std::string many = header + "UTF-8\\n\"\n";
    for (int key = 1; key <= 40; ++key) {
        many += "\nmsgctxt \"" + std::to_string(key) + "\"\nmsgid \"x\"\nmsgstr \"y\"\n";
    }
    // The byte 0xB3 is "ł" in windows-1250 but cannot stand alone in UTF-8, so the header decides
    // whether it is a letter or an error. Without a header the text is held to UTF-8 as well.
    const struct {
        const char* name;
        std::string content;
        std::string expected;  // the error, or the first unit
    } cases[] = {
        {"an error in a late piece", many + "\nmsgctxt \"41\"\nmsgid \"x\"\nmsgstr \"open\n", "line 168: "},
        {"UTF-8 declared, a Windows byte", header + "UTF-8\\n\"\n\nmsgctxt \"1\"\nmsgid \"x\"\nmsgstr \"\xB3\"\n",
         std::string("line 7: ") + kNotUtf8},
        {"no header, a Windows byte", "msgctxt \"1\"\nmsgid \"x\"\nmsgstr \"\xB3\"\n", std::string("line 3: ") + kNotUtf8},
        {"a Windows byte deep inside", many + "\nmsgctxt \"41\"\nmsgid \"\xB3\"\nmsgstr \"y\"\n",
         std::string("line 166: ") + kNotUtf8},
        {"windows-1250 declared", header + "windows-1250\\n\"\n\nmsgctxt \"1\"\nmsgid \"x\"\nmsgstr \"\xB3\"\n",
         "1|x|\xC5\x82"},
        {"a text that begins with U+FEFF", header + "UTF-8\\n\"\n\nmsgctxt \"1\"\nmsgid \"x\"\nmsgstr \"\xEF\xBB\xBFy\"\n",
         "1|x|\xEF\xBB\xBFy"},
        {"an unknown character set", header + "x-nothing\\n\"\n\nmsgctxt \"1\"\nmsgid \"x\"\nmsgstr \"y\"\n",
         "line 1: the character set \"x-nothing\" is not known"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = FirstUnitOrError(dir, c.content);
        EXPECT_EQ(result.substr(0, c.expected.size()), c.expected) << result;
    }
}

TEST(PoReaderTest, ANulInATextIsRefusedWhereTheLibraryWouldCutIt) {
    // The library returns C strings: each of these would come back cut at the NUL.
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=";
    const std::string utf8 = header + "UTF-8\\n\"\n\n";
    auto message = [](const std::string& context, const std::string& target) {
        return "msgctxt \"" + context + "\"\nmsgid \"x\"\nmsgstr \"" + target + "\"\n";
    };
    std::string many = utf8;
    for (int key = 1; key <= 40; ++key) many += message(std::to_string(key), "y") + "\n";
    // Built by count, because a literal "\0" taken as a C string ends at once and would give an
    // empty string.
    const std::string nul(1, '\0');
    const std::string refused = std::string("line 7: ") + kPoNul;
    // The numeric escapes count by their low byte: \x100 and \400 are both 256, whose low byte is
    // 0, so they are refused like \0. The last three cases guard the other side: in a doubled
    // backslash the first escapes the second and the 0 is a plain digit, \01 has the value 1, and
    // a comment is not a text.
    const struct {
        const char* name;
        std::string content;
        std::string expected;  // the error, or the first unit
    } cases[] = {
        {"the escape \\0", utf8 + message("1", "Zrzut\\0ekranu"), refused},
        {"a zero byte", utf8 + message("1", "Zrzut" + nul + "ekranu"), refused},
        {"\\000", utf8 + message("1", "a\\000"), refused},
        {"\\x0", utf8 + message("1", "a\\x0"), refused},
        {"\\x00 in the key", utf8 + message("1\\x00", "a"), std::string("line 5: ") + kPoNul},
        {"\\x100, whose low byte is zero", utf8 + message("1", "\\x100"), refused},
        {"\\400, whose low byte is zero", utf8 + message("1", "\\400"), refused},
        {"in a second string of the text", utf8 + "msgctxt \"1\"\nmsgid \"x\"\nmsgstr \"a\"\n\"b\\0\"\n",
         std::string("line 8: ") + kPoNul},
        {"a zero byte in the flags", utf8 + "#, c-format" + nul + ", fuzzy\n" + message("1", "y"),
         std::string("line 5: ") + kPoNul},
        {"in a late piece", many + message("41", "\\0"), std::string("line 167: ") + kPoNul},
        {"windows-1250 declared", header + "windows-1250\\n\"\n\n" + message("1", "\xB3\\0"), refused},
        // What only looks like one is read as it stands.
        {"an escaped backslash before a 0", utf8 + message("1", "a\\\\0"), "1|x|a\\0"},
        {"\\01, a control character", utf8 + message("1", "\\01"), "1|x|\x01"},
        {"\\0 in a comment", utf8 + "# a \\0 b\n" + message("1", "y"), "1|x|y"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = FirstUnitOrError(dir, c.content);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(XliffReaderTest, Xliff10To12AreReadAndUnfinishedStatesAreSkipped) {
    auto file = [](const std::string& root, const std::string& units) {
        return QByteArray::fromStdString("<?xml version=\"1.0\"?>\n" + root + "\n<file><body>\n" + units +
                                         "</body></file></xliff>\n");
    };
    const std::string xliff12 = "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">";
    auto unit = [](const std::string& state) {
        return "<trans-unit id=\"" + (state.empty() ? std::string("none") : state) + "\"><source>s</source><target" +
               (state.empty() ? std::string() : " state=\"" + state + "\"") + ">t</target></trans-unit>\n";
    };
    std::string units;
    for (const char* state : {"", "translated", "signed-off", "final", "needs-review-translation",
                              "needs-review-l10n", "needs-translation", "needs-adaptation", "new", "x-custom"}) {
        units += unit(state);
    }
    EXPECT_EQ(ReadOrError(ReadXliff, file(xliff12, units)),
              (std::vector<std::string>{"none|s|t", "translated|s|t", "signed-off|s|t", "final|s|t",
                                        "needs-review-translation|s|t (fuzzy)", "needs-review-l10n|s|t (fuzzy)",
                                        "needs-translation|s|t (empty)", "needs-adaptation|s|t (fuzzy)",
                                        "new|s|t (empty)", "x-custom|s|t"}));

    // translate-toolkit writes 1.1 (its namespace too); 1.0 has no namespace.
    for (const char* older : {"<xliff version=\"1.1\" xmlns=\"urn:oasis:names:tc:xliff:document:1.1\">",
                              "<xliff version=\"1.0\">"}) {
        EXPECT_EQ(ReadOrError(ReadXliff, file(older, unit("translated") + unit("needs-translation"))),
                  (std::vector<std::string>{"translated|s|t", "needs-translation|s|t (empty)"}))
            << older;
    }

    const struct {
        QByteArray bytes;
        std::string error;
    } refused[] = {
        {"<html/>", "line 1: not an XLIFF 1.0, 1.1 or 1.2 file: root <html>"},
        {file("<xliff version=\"1.3\">", unit("")), "line 2: not an XLIFF 1.0, 1.1 or 1.2 file: root <xliff version=\"1.3\">"},
        {file("<xliff version=\"2.0\" xmlns=\"urn:oasis:names:tc:xliff:document:2.0\">", unit("")),
         "line 2: not an XLIFF 1.0, 1.1 or 1.2 file: root <xliff version=\"2.0\">"},
        {file("<xliff>", unit("")), "line 2: not an XLIFF 1.0, 1.1 or 1.2 file: root <xliff>"},
        {"", "line 1: Premature end of document."},
        {file(xliff12, "<trans-unit id=\"1\"><target>\xB3</target></trans-unit>"), std::string("line 4: ") + kNotUtf8},
    };
    for (const auto& c : refused) EXPECT_EQ(ReadOrError(ReadXliff, c.bytes), std::vector<std::string>{c.error});
    // A file in another encoding that says so is read in it.
    EXPECT_EQ(ReadOrError(ReadXliff, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n" + file(xliff12, "").mid(22)
                                         .replace("<body>", "<body><trans-unit id=\"1\"><target>\xB3</target></trans-unit>")),
              std::vector<std::string>{"1||\xC5\x82"});
}


TEST(XliffReaderTest, DeepNestingAndExternalEntitiesAreRefused) {
    // The DTD on line 2, the unit's source on line 4 and its target on line 5.
    auto file = [](const std::string& doctype, const std::string& source, const std::string& target) {
        return QByteArray::fromStdString(
            "<?xml version=\"1.0\"?>\n" + doctype + "\n<xliff version=\"1.2\"><file><body>\n<trans-unit id=\"1\"><source>" +
            source + "</source>\n<target>" + target + "</target></trans-unit>\n</body></file></xliff>\n");
    };
    // The number in the expected messages comes from the same constant as the depth of the inputs,
    // so a changed limit needs no change here.
    const std::string limit = std::to_string(platform::kMaxInlineDepth);
    const std::string external = "<!DOCTYPE xliff [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>";
    const struct {
        const char* name;
        QByteArray bytes;
        std::string read;
    } cases[] = {
        {"nested to the limit", file("", "s", "a" + test::NestedElements(platform::kMaxInlineDepth, "g", "b") + "c"), "1|s|abc"},
        {"one deeper", file("", "s", test::NestedElements(platform::kMaxInlineDepth + 1, "g", "b")),
         "line 5: <target> holds elements nested more than " + limit + " deep"},
        {"a hundred thousand deep", file("", test::NestedElements(100000, "mrk", "s"), "t"),
         "line 4: <source> holds elements nested more than " + limit + " deep"},
        {"external entity declared and used", file(external, "s", "X&xxe;Y"),
         "line 2: external entity \"xxe\" is not allowed"},
        {"external entity declared only", file(external, "s", "XY"), "line 2: external entity \"xxe\" is not allowed"},
        {"an external DTD's entity", file("<!DOCTYPE xliff SYSTEM \"xliff.dtd\">", "s", "X&u;Y"),
         "line 5: external entity \"u\" is not allowed"},
        {"an internal entity", file("<!DOCTYPE xliff [<!ENTITY car \"Strela\">]>", "&car;", "X&car;Y"),
         "1|Strela|XStrelaY"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadOrError(ReadXliff, c.bytes), std::vector<std::string>{c.read}) << c.name;
}

TEST(CsvReaderTest, TheDelimiterComesFromTheHeader) {
    const std::vector<std::string> expected = {"1|one|eins; zwei, drei", "2|two| (empty)"};
    for (const QByteArray& bytes : {QByteArray("context,source,target\n1,one,\"eins; zwei, drei\"\n2,two,\n"),
                                    QByteArray("\xEF\xBB\xBF" "context;source;target\r\n1;one;\"eins; zwei, drei\"\r\n2;two;\r\n"),
                                    QByteArray("source\ttarget\tcontext\n\"one\"\teins; zwei, drei\t1\ntwo\t\t2\n")}) {
        EXPECT_EQ(ReadOrError(ReadCsv, bytes), expected) << bytes.toStdString();
    }
    // Only the file's own byte order mark is one; a field may begin with U+FEFF.
    EXPECT_EQ(ReadOrError(ReadCsv, "\xEF\xBB\xBF" "context,source,target\n\xEF\xBB\xBF" "1,\xEF\xBB\xBFone,\"\xEF\xBB\xBF,\"\n"),
              std::vector<std::string>{"\xEF\xBB\xBF" "1|\xEF\xBB\xBFone|\xEF\xBB\xBF,"});
    const struct {
        QByteArray bytes;
        std::string error;
    } refused[] = {
        {"context|source|target\n1|one|eins\n", "line 1: the header names no \"context\" or no \"target\" column"},
        {"context;source;target\n1;one;ok\n2;two;\xFC\x62\x65r\n", std::string("line 3: ") + kNotUtf8},
        {"context;source;target\n1;one;a \"quote\"\n", "line 2: a quote inside an unquoted field"},
    };
    for (const auto& c : refused) EXPECT_EQ(ReadOrError(ReadCsv, c.bytes), std::vector<std::string>{c.error});
}

TEST(ExchangeReadersTest, ASourceIsKnownOnlyWhereTheFileGivesOne) {
    // What an import records as the text a unit was translated from.
    auto sources = [](auto read, const QByteArray& bytes) {
        std::vector<std::string> found;
        read(bytes, [&](ImportedUnit& unit) { found.push_back(unit.hasSource ? unit.source.toStdString() : "(none)"); });
        return found;
    };
    EXPECT_EQ(sources(ReadCsv, "context,target\n1,eins\n"), std::vector<std::string>{"(none)"});
    EXPECT_EQ(sources(ReadCsv, "context,source,target\n1,,eins\n"), std::vector<std::string>{""});
    EXPECT_EQ(sources(ReadXliff, "<xliff version=\"1.2\"><file><body>"
                                 "<trans-unit id=\"1\"><target>eins</target></trans-unit>"
                                 "<trans-unit id=\"2\"><source>two</source><target>zwei</target>"
                                 "<alt-trans><source>old</source><target>alt</target></alt-trans></trans-unit>"
                                 "</body></file></xliff>"),
              (std::vector<std::string>{"(none)", "two"}));
}

TEST(ExchangeFormatTest, ChosenFromTheStatedFormatElseTheExtensionElseTheFallback) {
    EXPECT_EQ(ChooseExchangeFormat("a.csv", ExchangeFormat::Xliff, ExchangeFormat::Po), ExchangeFormat::Xliff);
    // The extension is that of the last part of the path, in any letter case: the ".po" of the
    // folder does not count and "XLF" does. Where the name has no known extension, the last
    // argument decides.
    EXPECT_EQ(ChooseExchangeFormat("dir.po/a.XLF", std::nullopt, ExchangeFormat::Po), ExchangeFormat::Xliff);
    EXPECT_EQ(ChooseExchangeFormat("a.xliff", std::nullopt, ExchangeFormat::Csv), ExchangeFormat::Xliff);
    EXPECT_EQ(ChooseExchangeFormat("a.Pot", std::nullopt, ExchangeFormat::Csv), ExchangeFormat::Pot);
    EXPECT_EQ(ChooseExchangeFormat("dir.csv/a", std::nullopt, ExchangeFormat::Csv), ExchangeFormat::Csv);
    EXPECT_EQ(ChooseExchangeFormat("a.txt", std::nullopt, ExchangeFormat::Po), ExchangeFormat::Po);
    EXPECT_FALSE(HasExchangeExtension("a.txt"));
    EXPECT_TRUE(HasExchangeExtension("a.CSV"));
}

TEST(ExportUnitsTest, AFileWrittenInChunksIsTheFileWrittenAtOnce) {
    std::vector<test::TextEntry> entries;
    // id % 70 gives 1 to 69, then 0, then 1 to 30 again, so the IDs 1 to 30 occur twice, 70
    // entries apart. The repeat number has to be right although the first entry with the ID lies
    // far back.
    for (int id = 1; id <= 100; ++id) entries.push_back({id % 70, "text " + std::to_string(id) + " 100%"});
    test::TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    test::WriteBytes(path, test::TextDbBytes(entries));
    Document document;
    NullProgress progress;
    ASSERT_TRUE(document.Open(path, progress).loaded);
    const platform::CodePage codePage(1252);
    for (const ExchangeFormat format : {ExchangeFormat::Po, ExchangeFormat::Pot, ExchangeFormat::Xliff,
                                        ExchangeFormat::Csv}) {
        // Both ways get the same document and code pages, so a difference in the header, at a seam
        // between chunks or at the end of the file shows up in the bytes.
        ExportDocument(document, codePage, codePage, format, {false, 7}, dir.File("chunks"));
        WriteExchangeFile(format, MakeHeader(document, codePage), MakeUnits(document, codePage, codePage),
                          dir.File("whole"));
        const std::string chunks = test::ReadBytes(dir.File("chunks"));
        EXPECT_EQ(chunks, test::ReadBytes(dir.File("whole"))) << static_cast<int>(format);
        // Two empty files would be equal too. The key of the second entry with ID 1 shows that the
        // units are there and that repeats are numbered.
        EXPECT_NE(chunks.find("1#2"), std::string::npos);  // a repeated ID
    }
}

}  // namespace
}  // namespace vorla
