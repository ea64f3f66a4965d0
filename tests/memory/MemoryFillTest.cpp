// Units from documents and imports, the languages of files, and the other languages' texts.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "MemoryTestSupport.h"
#include "document/Document.h"
#include "memory/MemoryFill.h"
#include "memory/SiblingTexts.h"
#include "spelling/Spelling.h"
#include "memory/Suggestions.h"
#include "support/TestFiles.h"

namespace vorla::memory::test {
namespace {

using vorla::test::TextDbBytes;
using vorla::test::WriteBytes;

// The language is what follows the last underscore of the name, folded to lower case:
// TEXTDB_DE.DEF gives "de". Two and three letters count ("pl", "chs"), while a longer word
// ("polish") or one with a digit ("p1") gives an empty language, just as a name without an
// underscore does. The extension plays no part, as strings_en shows.
TEST(MemoryFillTest, LanguagesComeFromTheFileNames) {
    TempDir dir;
    struct Case {
        const char* name;
        FileKind kind;
        const char* language;
    };
    for (const Case& test : {Case{"textdb_pl.def", FileKind::Text, "pl"}, Case{"TEXTDB_DE.DEF", FileKind::Text, "de"},
                             Case{"textdb_chs.def", FileKind::Text, "chs"}, Case{"textdb.def", FileKind::Text, ""},
                             Case{"textdb_polish.def", FileKind::Text, ""}, Case{"textdb_p1.def", FileKind::Text, ""},
                             Case{"strings_en", FileKind::Text, "en"}}) {
        // None of these files exists on disk: for text files the name alone decides.
        EXPECT_EQ(LanguageOfFile(dir.File(test.name), test.kind), test.language) << test.name;
    }
    // A car file takes the language of the one text database beside it.
    const std::string cars = dir.File("carindex.def");
    // With no text database in the folder yet, there is nothing to take a language from.
    EXPECT_EQ(LanguageOfFile(cars, FileKind::CarIndex), "");
    // The content is no valid text database; being there under that name is enough.
    WriteBytes(dir.File("textdb_cs.def"), "x");
    EXPECT_EQ(LanguageOfFile(cars, FileKind::CarIndex), "cs");
    EXPECT_EQ(LanguageOfFile(cars, FileKind::CarCyclopedia), "cs");
    // Now "cs" and "hu" both stand beside the car file, and an ambiguous answer is given as none
    // rather than as the first one found.
    WriteBytes(dir.File("textdb_hu.def"), "x");
    EXPECT_EQ(LanguageOfFile(cars, FileKind::CarIndex), "");
}

TEST(MemoryFillTest, ADocumentGivesItsTranslatedEntriesInUtf8) {
    TempDir dir;
    // Row statuses: translated, untranslated (same), untranslated (empty), warning
    // (placeholder lost), not in the reference, translated in the second of a repeated ID.
    const auto document = OpenPair(dir, "textdb_pl.def",
                                   {{1, "Opcje"}, {2, "Back"}, {3, ""}, {4, "Okr\xB9\xBF" "enie"}, {5, "Tylko tu"},
                                    {6, "Pierwszy"}, {6, "Drugi"}, {99999999, ""}},
                                   "textdb_en.def",
                                   {{1, "Options"}, {2, "Back"}, {3, "Empty"}, {4, "Lap %d"}, {6, "First"},
                                    {6, "Second"}, {99999999, ""}},
                                   1250, 1252);
    const UnitLanguages languages = LanguagesOf(*document);
    EXPECT_EQ(languages.source, "en");
    EXPECT_EQ(languages.target, "pl");
    const std::vector<MemoryUnit> units = UnitsOfDocument(*document, languages, 42);
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].source, "Options");
    EXPECT_EQ(units[0].target, "Opcje");
    EXPECT_EQ(units[0].originKey, "1");
    // The document's whole path: every project's Polish file has the same name.
    EXPECT_EQ(units[0].origin, QFileInfo(QString::fromStdString(dir.File("textdb_pl.def"))).absoluteFilePath().toStdString());
    EXPECT_TRUE(units[0].replacesOwn);
    EXPECT_EQ(units[0].time, 42);
    EXPECT_EQ(units[1].source, "Lap %d");
    EXPECT_EQ(units[1].target, "Okrążenie");  // from windows-1250 bytes
    EXPECT_EQ(units[3].source, "Second");
    EXPECT_EQ(units[3].target, "Drugi");
    EXPECT_EQ(units[3].originKey, "6#2");  // the second entry of ID 6
    // Languages given win over the names.
    const UnitLanguages given = LanguagesOf(*document, "en-GB", "szl");
    EXPECT_EQ(given.source, "en-GB");
    EXPECT_EQ(given.target, "szl");
    // Without a reference there is nothing to pair.
    document->CloseReference();
    EXPECT_TRUE(UnitsOfDocument(*document, languages, 42).empty());
}

// Both functions copy a range of rows out of the document. Rows count from 1, and a range that
// reaches past either end of the table is cut to the rows that exist.
TEST(MemoryFillTest, ChunksOfRowsForTheWorkers) {
    TempDir dir;
    const auto document = OpenPair(dir, "textdb_pl.def", {{1, "Opcje"}, {2, "Okr\xB9g"}, {5, "Tylko"}, {99999999, ""}},
                                   "textdb_en.def", {{1, "Options"}, {2, "Circle"}, {99999999, ""}}, 1250, 1252);
    const std::vector<spelling::SpellingRow> rows = spelling::SpellingRowsOf(*document, 2, 10);
    ASSERT_EQ(rows.size(), 3u);  // rows 2 to 4: the table ends there
    EXPECT_EQ(rows[0].row, 2);
    // Spelling rows keep the bytes of the document's code page; the hint rows below hold the same
    // text already decoded.
    EXPECT_EQ(rows[0].text, "Okr\xB9g");
    EXPECT_EQ(rows[0].reference, "Circle");
    // This is row 3 with ID 5. It stays in the list with an empty reference, so a reader of these
    // rows must expect that.
    EXPECT_EQ(rows[1].reference, "");  // not in the reference
    // Row 0 does not exist, so the hints begin with row 1.
    const std::vector<HintRow> hints = HintRowsOf(*document, 0, 3);
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[1].row, 2);
    EXPECT_EQ(hints[1].key, "2");
    EXPECT_EQ(hints[1].source, QStringLiteral("Circle"));
    EXPECT_EQ(hints[1].text, QStringLiteral("Okrąg"));
    document->CloseReference();
    // A hint needs a source text to look up, so without a reference no row yields one.
    EXPECT_TRUE(HintRowsOf(*document, 1, 10).empty());
}

// Only what the import touched becomes a unit: "Optionen" is translated too, but it was there
// before and is not among the two expected.
TEST(MemoryFillTest, AnImportGivesItsChangedAndAddedEntries) {
    TempDir dir;
    const auto document = OpenPair(dir, "textdb_de.def", {{1, "Optionen"}, {2, "Back"}, {99999999, ""}},
                                   "textdb_en.def", {{1, "Options"}, {2, "Back"}, {3, "New"}, {99999999, ""}});
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // \xFC escape.
    const std::vector<TextChange> changes = {{2, "Zur\xFC" "ck"}};
    const std::vector<NewEntry> additions = {{3, "Neu"}};
    // The document takes the import first; the units are then built from the same two lists.
    document->Import(changes, additions);
    const std::vector<MemoryUnit> units = UnitsOfImport(*document, changes, additions, LanguagesOf(*document), 7);
    ASSERT_EQ(units.size(), 2u);
    // Changes come before additions.
    EXPECT_EQ(units[0].source, "Back");
    EXPECT_EQ(units[0].target, "Zurück");
    // The document had no entry 3 before; its source comes from the reference, which did.
    EXPECT_EQ(units[1].source, "New");
    EXPECT_EQ(units[1].target, "Neu");
    EXPECT_EQ(units[1].originKey, "3");
}

TEST(MemoryFillTest, TheOtherLanguagesTextsOfAnEntry) {
    TempDir dir;
    const auto document = OpenPair(dir, "textdb_pl.def", {{1, "Opcje"}, {7, "A"}, {7, "B"}, {99999999, ""}},
                                   "textdb_en.def", {{1, "Options"}, {7, "a"}, {7, "b"}, {99999999, ""}});
    // The order differs from the document's, so a match by row number would pick the wrong text;
    // "Zweiter" can only be found by ID and repetition.
    WriteBytes(dir.File("textdb_de.def"), TextDbBytes({{7, "Erster"}, {1, "Einstellungen f\xFCr"}, {7, "Zweiter"}}));
    WriteBytes(dir.File("textdb_ru.def"), TextDbBytes({{1, "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8"}}));
    WriteBytes(dir.File("textdb_fr.def"), "not a text database");
    SiblingTexts siblings(document->CurrentFileName(), document->Reference()->path, FileKind::Text);
    // The French file counts here although it cannot be read.
    EXPECT_EQ(siblings.Files().size(), 3u);  // de, fr, ru: not the document, not the reference
    std::vector<SiblingText> texts = siblings.TextsFor(document->Table(), 1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].language, "de");
    EXPECT_EQ(texts[0].text, QStringLiteral("Einstellungen für"));
    EXPECT_EQ(texts[1].language, "ru");
    // Nothing in the test names a code page for this file, yet its bytes are decoded as Cyrillic.
    EXPECT_EQ(texts[1].codePageNumber, 1251);
    EXPECT_EQ(texts[1].text, QStringLiteral("Настройки"));
    // The unreadable French file is recorded as a failure and does not stop the German and Russian
    // ones from answering.
    EXPECT_EQ(siblings.Failures().size(), 1u);
    // A repeated ID pairs by its repetition.
    texts = siblings.TextsFor(document->Table(), 3);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Zweiter"));
    EXPECT_TRUE(siblings.TextsFor(document->Table(), 4).empty());  // the end marker: nowhere else
    // Car files have none.
    EXPECT_TRUE(SiblingTexts(dir.File("carindex.def"), "", FileKind::CarIndex).Files().empty());
}

}  // namespace
}  // namespace vorla::memory::test
