#include "checks/TextRules.h"

#include <gtest/gtest.h>

namespace vorla::checks {
namespace {

struct PunctuationCase {
    const char* reference;
    const char* text;
    std::optional<PunctuationDifference> expected;
};

TEST(TextRulesTest, FinalPunctuationDiffersOnlyWhereNoLanguageExplainsIt) {
    using D = PunctuationDifference;
    const PunctuationCase cases[] = {
        // Alike, in any of a mark's forms.
        {"Race won!", "Rennen gewonnen!", std::nullopt},
        {"Loading...", "Wird geladen…", std::nullopt},
        {"Loading…", "Chargement...", std::nullopt},
        {"Done.", "完了。", std::nullopt},
        {"Ready?", "準備？", std::nullopt},
        {"Ready?", "¿Listo?", std::nullopt},
        {"Are you sure?", "Êtes-vous sûr ?", std::nullopt},
        {"Speed:", "Vitesse\xC2\xA0:", std::nullopt},
        {"Really?!", "Wirklich?", std::nullopt},
        {"Really?", "Naprawdę?!", std::nullopt},
        {"Say \"Yes.\"", "Sag „Ja.“", std::nullopt},
        {"Next line.\\n", "Nächste Zeile.", std::nullopt},
        {"Options", "Optionen", std::nullopt},
        {"", "", std::nullopt},
        // An abbreviation's or an ordinal's period may go or come.
        {"Max.", "Höchstwert", std::nullopt},
        {"Top speed approx.", "Vitesse max", std::nullopt},
        {"Number", "Nr.", std::nullopt},
        {"e.g.", "zum Beispiel", std::nullopt},
        {"Lap 3", "3.", std::nullopt},
        // Real differences.
        {"Race won!", "Rennen gewonnen.", D{2, "!", "."}},
        {"Race won!", "Rennen gewonnen", D{0, "!", ""}},
        {"Race won", "Rennen gewonnen!", D{1, "", "!"}},
        {"Loading...", "Wird geladen", D{0, "...", ""}},
        {"Loading...", "Wird geladen.", D{2, "...", "."}},
        {"Save the car.", "Wagen speichern", D{0, ".", ""}},
        {"Speed:", "Geschwindigkeit", D{0, ":", ""}},
        {"Quit?", "Beenden!", D{2, "?", "!"}},
    };
    for (const PunctuationCase& c : cases) {
        EXPECT_EQ(FinalPunctuationDiffers(c.reference, c.text), c.expected) << c.reference << " | " << c.text;
    }
}

struct NumbersCase {
    const char* reference;
    const char* text;
    std::vector<std::string> missing;
    std::vector<std::string> extra;
};

TEST(TextRulesTest, NumbersMayMoveAndChangeTheirMarksButNotTheirValue) {
    const NumbersCase cases[] = {
        {"Lap 3 of 5", "Runde 3 von 5", {}, {}},
        {"5 laps, 3 left", "Noch 3 von 5 Runden", {}, {}},  // reordered
        {"3.5 seconds", "3,5 Sekunden", {}, {}},
        {"1,000 points", "1.000 Punkte", {}, {}},
        {"1,000 points", "1 000 points", {}, {}},
        {"1,000.5 km", "1.000,5 km", {}, {}},
        {"Lap %d of %d", "Runde %d von %d", {}, {}},
        {"Player %1$s won %2$d races", "%2$d Rennen gewann %1$s", {}, {}},
        {"Press {0} to start", "{0} drücken", {}, {}},
        {"Gear 07", "Gang 7", {}, {}},
        {"Gear ٣", "Gang 3", {}, {}},  // Arabic-Indic digits
        {"Lap 3 of 5", "Runde 3 von 6", {"5"}, {"6"}},
        {"Lap 3 of 5", "Runde 3", {"5"}, {}},
        {"200 km/h", "200 km/h in 5 s", {}, {"5"}},
        {"3.5 seconds", "35 Sekunden", {"3.5"}, {"35"}},
        {"No numbers", "Keine Zahlen", {}, {}},
    };
    for (const NumbersCase& c : cases) {
        const auto difference = NumbersDiffer(c.reference, c.text);
        const NumbersDifference expected{c.missing, c.extra};
        if (c.missing.empty() && c.extra.empty()) {
            EXPECT_FALSE(difference) << c.reference << " | " << c.text;
        } else {
            EXPECT_EQ(difference, expected) << c.reference << " | " << c.text;
        }
    }
    // Digits inside a control code are the code's.
    const std::string reference = "Colour ^1 lap 2";
    EXPECT_FALSE(NumbersDiffer(reference, "Farbe ^1 Runde 2", {{7, 9}}, {{6, 8}}));
    // A lost code is the control codes' check's, not a lost number.
    EXPECT_FALSE(NumbersDiffer(reference, "Farbe Runde 2", {{7, 9}}, {}));
    EXPECT_TRUE(NumbersDiffer(reference, "Farbe Runde 2"));
}

TEST(TextRulesTest, ADoubledSpaceInsideTheTextCountsUnlessTheReferenceHasOne) {
    EXPECT_EQ(DoubledSpace("Save car", "Wagen  speichern"), 6u);
    EXPECT_EQ(DoubledSpace("Save car", "Źródło  x"), 7u);  // counted in characters
    EXPECT_FALSE(DoubledSpace("Save car", "Wagen speichern"));
    EXPECT_FALSE(DoubledSpace("End.  Next", "Ende.  Weiter"));
    // At the start or the end it is the blanks' check's.
    EXPECT_FALSE(DoubledSpace("Save car", "  Wagen speichern"));
    EXPECT_FALSE(DoubledSpace("Save car", "Wagen speichern  "));
}

struct CaseCase {
    const char* reference;
    const char* text;
    bool nounsCapitalised;
    CaseDifference expected;
};

TEST(TextRulesTest, TheFirstLetterKeepsItsCaseWhereTheLanguageAgrees) {
    using C = CaseDifference;
    const CaseCase cases[] = {
        {"Save the car", "zapisz wóz", false, C::SmallWhereCapital},
        {"save the car", "Zapisz wóz", false, C::CapitalWhereSmall},
        {"Save the car", "Zapisz wóz", false, C::None},
        {"save the car", "zapisz wóz", false, C::None},
        // German capitalises its nouns: a capital for a small letter is no fault there.
        {"laps left", "Runden übrig", true, C::None},
        {"Laps left", "noch Runden", true, C::SmallWhereCapital},
        // Opening marks come before the letter.
        {"Ready?", "¿listo?", false, C::SmallWhereCapital},
        {"Ready?", "¿Listo?", false, C::None},
        {"\"Go\"", "„los“", false, C::SmallWhereCapital},
        // Digits, symbols, placeholders, acronyms, names cased inside, scripts without case.
        {"Lap 3", "3. runde", false, C::None},
        {"%d laps", "Runden: %d", false, C::None},
        {"Press {0}", "{0} drücken", false, C::None},
        {"enable GPS", "GPS einschalten", false, C::None},
        {"GPS on", "włącz GPS", false, C::None},
        {"iPod mode", "Tryb iPod", false, C::None},
        {"Start", "开始", false, C::None},
        {"", "x", false, C::None},
    };
    for (const CaseCase& c : cases) {
        EXPECT_EQ(FirstLetterCase(c.reference, c.text, c.nounsCapitalised), c.expected) << c.reference << " | " << c.text;
    }
    // A text that starts with a control code says nothing.
    EXPECT_EQ(FirstLetterCase("^1Start", "^1start", false, {{0, 2}}, {{0, 2}}), C::None);
    EXPECT_TRUE(CapitalisesNouns("de"));
    EXPECT_FALSE(CapitalisesNouns("pl"));
}

TEST(TextRulesTest, LinesAndCharactersAsTheGameCountsThem) {
    EXPECT_EQ(LineCount(""), 1);
    EXPECT_EQ(LineCount("a\\nb"), 2);
    EXPECT_EQ(LineCount("a\r\nb\nc\rd"), 4);
    EXPECT_EQ(LineCount("a\\"), 1);
    EXPECT_EQ(CharacterCount("Źródło"), 6u);
    EXPECT_EQ(CharacterCount("\xF0\x9F\x98\x80"), 1u);
    std::size_t at = 0;
    EXPECT_EQ(NextCharacter("\xC5", at), U'\uFFFD');  // cut short
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(CodePointName(0x201A), "U+201A");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
    EXPECT_EQ(Utf8Of(0x201A), "\xE2\x80\x9A");
}

}  // namespace
}  // namespace vorla::checks
