// The glossary: finding terms, the check, its storage in the memory, TBX and CSV.
#include <gtest/gtest.h>

#include "MemoryTestSupport.h"
#include "document/Checks.h"
#include "memory/Glossary.h"
#include "memory/GlossaryFiles.h"
#include "memory/Sqlite.h"

namespace vorla::memory::test {
namespace {

GlossaryTerm Term(std::string term, std::string translation, TermKind kind = TermKind::Normal, std::string note = {}) {
    return {0, std::move(term), std::move(translation), std::move(note), kind};
}

std::vector<GlossaryTerm> GameTerms() {
    return {
        Term("car", "samochód"),
        Term("car", "auto"),
        Term("pit stop", "pit stop"),  // the same as its term: not translated, however stored
        Term("Ferrari", "Ferrari", TermKind::DoNotTranslate),
        Term("race", "wyścig"),
        Term("race", "rasa", TermKind::Forbidden),
        Term("Grand Prix", "Grand Prix", TermKind::DoNotTranslate),
        Term("Prix", "nagroda"),
        Term("lap", "okrążenie"),
        Term("lap time", "czas okrążenia"),
        Term("night track", "nocny tor"),
        Term("...", "…"),  // no word: never found
    };
}

// What the glossary check says of a translation, as "variant:arguments" per finding.
std::vector<std::string> Said(const GlossaryIndex& index, const std::string& reference, const std::string& text) {
    std::vector<std::string> said;
    for (const CheckFinding& finding : index.Findings({1, reference, text})) {
        EXPECT_EQ(finding.warning, kGlossary);
        std::string line = std::to_string(finding.variant) + ":";
        for (const std::string& argument : finding.arguments) line += argument + "|";
        said.push_back(line);
    }
    EXPECT_EQ(index.Check({1, reference, text}), said.empty() ? kNoWarning : kGlossary);
    return said;
}

TEST(GlossaryTest, TheCheckAsksForATermsTranslationInTheFormsTranslatorsWrite) {
    const GlossaryIndex index(GameTerms());
    using Lines = std::vector<std::string>;
    const struct {
        const char* reference;
        const char* text;
        Lines said;
    } cases[] = {
        {"Your car is ready", "Twój samochód jest gotowy", {}},
        {"Your car is ready", "Twoje auto jest gotowe", {}},                   // any of its translations
        {"Your CAR is ready", "Twój wóz jest gotowy", {"0:car|samochód / auto|"}},  // case ignored
        {"Cars in the garage", "Samochody w garażu", {}},                      // an English plural; an inflected form
        {"Two cars", "Dwa samochodów", {}},
        {"Next lap", "Następne okrążenie", {}},
        {"The night track", "Na nocnym torze", {}},                            // a short word's ending, in a translation
        {"A cat", "Kot", {}},                                                   // "car"'s last letter counts in a source
        {"Scarf", "Szalik", {}},                                                // a word inside another is none
        {"Drive the Ferrari", "Jedź ferrari", {}},                              // kept, in any case
        {"Drive the Ferrari", "Jedź czerwonym", {"1:Ferrari|"}},
        {"Win the Grand Prix", "Wygraj Grand Prix", {}},                        // the longer term, not "Prix"
        {"Win the Prix", "Wygraj nagrodę", {}},
        {"Win the race", "Wygraj wyścig", {}},
        {"Win the race", "Wygraj wyścig: rasa", {"2:race|rasa|"}},             // a forbidden one, even beside
        {"Best lap time", "Najlepszy czas okrążenia", {}},
        {"Best lap time", "Najlepszy wynik", {"0:lap time|czas okrążenia|"}},
        {"Car, car and car", "Wóz", {"0:car|samochód / auto|"}},                // one finding a term
        {"Pit stop", "Pit stop", {}},
        {"Wait...", "Czekaj", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Said(index, c.reference, c.text), c.said) << c.reference << " / " << c.text;
}

TEST(GlossaryTest, TermsAreFoundWherePlacesAreShown) {
    const GlossaryIndex index(GameTerms());
    const QString text = QStringLiteral("Żółta car, grand prix and the lap time");
    std::vector<std::pair<QString, std::string>> found;
    for (const TermMatch& match : index.Find(text)) {
        found.emplace_back(text.mid(match.begin, match.end - match.begin), index.Terms()[match.term].translation);
    }
    const std::vector<std::pair<QString, std::string>> expected = {{QStringLiteral("car"), "samochód"},
                                                                    {QStringLiteral("car"), "auto"},
                                                                    {QStringLiteral("grand prix"), "Grand Prix"},
                                                                    {QStringLiteral("lap time"), "czas okrążenia"}};
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(GlossaryIndex({}).Find(text).empty());
}

TEST(GlossaryTest, TheMemoryKeepsEachPairsTermsAndUpgradesItsSchemaToHoldThem) {
    TempDir dir;
    const std::string path = dir.File("memory.sqlite");
    {
        // A memory of the schema before: its units stay.
        TranslationMemory memory(path);
        memory.Add({Unit("Yes", "Tak")});
        RawConnection(path).Execute("DROP TABLE glossary; PRAGMA user_version = 3;");
    }
    TranslationMemory memory(path);
    EXPECT_EQ(RawConnection(path).Text("PRAGMA user_version"), std::to_string(TranslationMemory::kSchemaVersion));
    EXPECT_EQ(memory.Count(), 1);
    const auto added = memory.AddTerms("en", "pl", {Term("car", "samochód", TermKind::Normal, "a vehicle"),
                                                    Term("race", "rasa", TermKind::Forbidden)});
    EXPECT_EQ(added.added, 2);
    memory.AddTerms("en", "de", {Term("car", "Wagen")});
    // Stored again: the same is left, another note or kind taken.
    const auto again = memory.AddTerms("en", "pl", {Term("car", "samochód", TermKind::Normal, "a vehicle"),
                                                    Term("race", "rasa", TermKind::Normal, "breed")});
    EXPECT_EQ(again.unchanged, 1);
    EXPECT_EQ(again.updated, 1);
    const std::vector<GlossaryTerm> polish = memory.Terms("en", "pl");
    ASSERT_EQ(polish.size(), 2u);
    EXPECT_EQ(polish[0].term, "car");
    EXPECT_EQ(polish[0].note, "a vehicle");
    EXPECT_EQ(polish[1].kind, TermKind::Normal);
    EXPECT_EQ(polish[1].note, "breed");
    EXPECT_EQ(memory.Terms("pl", "en").size(), 0u);
    const auto pairs = memory.GlossaryPairs();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].targetLanguage, "de");
    EXPECT_EQ(pairs[1].terms, 2);
    EXPECT_EQ(memory.DeleteTerms({polish[0].id, 999}), 1);
    EXPECT_EQ(memory.Terms("en", "pl").size(), 1u);
    // Read only, the terms are read and never written.
    TranslationMemory reader(path, MemoryAccess::Read);
    EXPECT_EQ(reader.Terms("en", "pl").size(), 1u);
    EXPECT_THROW(reader.AddTerms("en", "pl", {Term("lap", "okrążenie")}), MemoryError);
}

TEST(GlossaryTest, TbxFromOtherToolsAndOursIsRead) {
    // TBX-Basic as most tools write it, with a concept in three languages, a deprecated
    // translation, a note and a concept without the target language.
    const QByteArray basic = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE martif SYSTEM "TBXBasiccoreStructV02.dtd">
<martif type="TBX-Basic" xml:lang="en-US">
 <martifHeader><fileDesc><sourceDesc><p>test</p></sourceDesc></fileDesc></martifHeader>
 <text><body>
  <termEntry id="1">
   <descrip type="definition">A <hi>motor</hi> vehicle</descrip>
   <langSet xml:lang="en-US"><tig><term>car</term></tig><ntig><termGrp><term>automobile</term></termGrp></ntig></langSet>
   <langSet xml:lang="pl-PL"><tig><term>samochód</term></tig>
     <tig><term>fura</term><termNote type="administrativeStatus">deprecatedTerm-admn-sts</termNote></tig></langSet>
   <langSet xml:lang="de"><tig><term>Auto</term></tig></langSet>
  </termEntry>
  <termEntry id="2"><langSet xml:lang="en"><tig><term>lap</term></tig></langSet></termEntry>
  <termEntry id="3"><langSet xml:lang="en"><tig><term>Ferrari</term></tig></langSet>
   <langSet xml:lang="pl"><tig><term>Ferrari</term></tig></langSet></termEntry>
 </body></text>
</martif>)";
    const GlossaryRead read = ReadTbx(basic, "en", "pl");
    ASSERT_EQ(read.terms.size(), 5u);
    EXPECT_EQ(read.skipped, 1);
    EXPECT_EQ(read.terms[0].term, "car");
    EXPECT_EQ(read.terms[0].translation, "samochód");
    EXPECT_EQ(read.terms[0].note, "A motor vehicle");
    EXPECT_EQ(read.terms[1].translation, "fura");
    EXPECT_EQ(read.terms[1].kind, TermKind::Forbidden);
    EXPECT_EQ(read.terms[2].term, "automobile");
    EXPECT_EQ(read.terms[4].kind, TermKind::DoNotTranslate);
    // TBX 2019.
    const QByteArray tbx2019 = R"(<?xml version="1.0"?>
<tbx type="TBX-Basic" style="dca" xml:lang="en" xmlns="urn:iso:std:iso:30042:ed-2">
 <text><body><conceptEntry id="c1"><langSec xml:lang="en"><termSec><term>race</term></termSec></langSec>
  <langSec xml:lang="pl"><termSec><term>wyścig</term></termSec></langSec></conceptEntry></body></text></tbx>)";
    ASSERT_EQ(ReadTbx(tbx2019, "en", "pl").terms.size(), 1u);
    EXPECT_EQ(ReadTbx(tbx2019, "en", "pl").terms[0].translation, "wyścig");
    // Ours comes back term for term, kinds and notes with it, in both formats.
    const std::vector<GlossaryTerm> terms = {Term("car", "samochód", TermKind::Normal, "a \"vehicle\", <motor>"),
                                             Term("race", "rasa", TermKind::Forbidden),
                                             Term("Ferrari", "Ferrari", TermKind::DoNotTranslate, "line\nbreak")};
    for (const auto& [format, back] : {std::pair{"TBX", ReadTbx(TbxOf(terms, "en", "pl"), "en", "pl")},
                                       std::pair{"CSV", ReadGlossaryCsv(GlossaryCsvOf(terms))}}) {
        ASSERT_EQ(back.terms.size(), terms.size()) << format;
        for (std::size_t at = 0; at < terms.size(); ++at) {
            EXPECT_EQ(back.terms[at].term, terms[at].term) << format;
            EXPECT_EQ(back.terms[at].translation, terms[at].translation) << format;
            EXPECT_EQ(back.terms[at].note, terms[at].note) << format;
            EXPECT_EQ(back.terms[at].kind, terms[at].kind) << format;
        }
    }
}

TEST(GlossaryTest, AFileThatIsNotAGlossaryIsRefusedWholeWithItsLine) {
    std::string deep = "<martif><text><body><termEntry><langSet xml:lang=\"en\"><tig><term>a</term></tig>";
    for (int level = 0; level < 70; ++level) deep += "<note>";
    deep += "x";
    for (int level = 0; level < 70; ++level) deep += "</note>";
    deep += "</langSet></termEntry></body></text></martif>";
    const struct {
        const char* name;
        QByteArray bytes;
        long long line;
        const char* says;
    } cases[] = {
        {"another root", "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"/>", 2, "not <martif> or <tbx>"},
        {"another namespace", "<tbx xmlns=\"urn:example\"/>", 1, "namespace"},
        {"not UTF-8", "<martif>\n<text>\n<body>caf\xe9</body></text></martif>", 3, "not UTF-8"},
        {"declared otherwise", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><martif/>", 1, "not UTF-8"},
        {"an external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE martif [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<martif><text><body>"
         "<termEntry><langSet xml:lang=\"en\"><tig><term>&e;</term></tig></langSet></termEntry></body></text></martif>",
         2, "entit"},
        {"nested too deep", QByteArray::fromStdString(deep), 1, "deep"},
        {"not XML", "<martif><text>", 1, ""},
    };
    for (const auto& c : cases) {
        try {
            ReadTbx(c.bytes, "en", "pl");
            ADD_FAILURE() << c.name << " was read";
        } catch (const GlossaryFileError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.name << ": " << error.what();
            EXPECT_NE(error.Message().find(c.says), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

TEST(GlossaryTest, CsvFromSpreadsheetsIsReadWithOrWithoutItsHeader) {
    const GlossaryRead plain = ReadGlossaryCsv("car;samochód;a vehicle\r\nlap;okrążenie\r\n\r\nempty;\r\n");
    ASSERT_EQ(plain.terms.size(), 2u);
    EXPECT_EQ(plain.terms[0].note, "a vehicle");
    EXPECT_EQ(plain.terms[1].translation, "okrążenie");
    EXPECT_EQ(plain.skipped, 1);
    const GlossaryRead named = ReadGlossaryCsv("\xEF\xBB\xBFNote,Source,Target,Kind\n,Ferrari,,do-not-translate\nfast,race,rasa,FORBIDDEN\n");
    ASSERT_EQ(named.terms.size(), 2u);
    EXPECT_EQ(named.terms[0].translation, "Ferrari");
    EXPECT_EQ(named.terms[1].kind, TermKind::Forbidden);
    EXPECT_EQ(named.terms[1].note, "fast");
    const struct {
        QByteArray bytes;
        long long line;
    } bad[] = {{"term,translation,kind\ncar,auto,maybe\n", 2}, {"car,auto\nlap,\"okrążenie\n", 2}, {"car,auto\n\xff,x\n", 2}};
    for (const auto& c : bad) {
        try {
            ReadGlossaryCsv(c.bytes);
            ADD_FAILURE() << c.bytes.toStdString() << " was read";
        } catch (const GlossaryFileError& error) {
            EXPECT_EQ(error.Line(), c.line) << error.what();
        }
    }
}

}  // namespace
}  // namespace vorla::memory::test
