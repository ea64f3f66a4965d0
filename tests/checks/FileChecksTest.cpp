#include <gtest/gtest.h>

#include <filesystem>

#include "checks/ChecksFile.h"
#include "checks/GameFont.h"
#include "document/Checks.h"
#include "data/ProgressSink.h"
#include "data/TextDb.h"
#include "document/DecisionFile.h"
#include "document/Document.h"
#include "support/TestFiles.h"

namespace vorla::checks {
namespace {

using test::TempDir;

// DejaVu Sans (Debian's fonts-dejavu-core): 2048 units to the em, so that at 2048 px each
// advance is the font's own number.
std::string FontBytes() {
    return test::ReadBytes(VORLA_TEST_FONT);
}

class FileChecksTest : public ::testing::Test {
protected:
    FileChecksTest() { test::WriteBytes(dir.File("game.ttf"), FontBytes()); }

    LoadedChecks Parse(const std::string& content, const ChecksOptions& options = {}) {
        return ParseChecksFile(content, dir.Path(), options);
    }
    static std::vector<CheckFinding> Find(const LoadedChecks& loaded, std::int64_t id, std::string_view reference,
                                          std::string_view text) {
        return loaded.checks->Findings({id, reference, text});
    }

    TempDir dir;
};

TEST_F(FileChecksTest, AFontMeasuresItsAdvancesAndKnowsWhatItLacks) {
    const auto font = GameFont::FromBytes(FontBytes(), 2048);
    ASSERT_TRUE(font);
    EXPECT_DOUBLE_EQ(font->WidestLine("W"), 2025);
    EXPECT_DOUBLE_EQ(font->WidestLine("WWi"), 2 * 2025 + 569);
    // The widest line of several, however they break.
    EXPECT_DOUBLE_EQ(font->WidestLine("i\\nWW\r\nW"), 2 * 2025);
    EXPECT_TRUE(font->Has(0x201A));
    EXPECT_FALSE(font->Has(0x4E2D));
    EXPECT_FALSE(font->Has(0x1F600));
    // A character without a glyph adds nothing; a size scales.
    EXPECT_DOUBLE_EQ(font->WidestLine("W中"), 2025);
    const auto small = GameFont::FromBytes(FontBytes(), 20.48);
    EXPECT_EQ(small->PixelWidth("WWi"), 47);  // 46.19 rounded up
    EXPECT_FALSE(GameFont::FromBytes("not a font at all", 16));
}

TEST_F(FileChecksTest, EveryFaultIsNamedWithItsLineAndTheRestApplies) {
    test::WriteBytes(dir.File("empty.ttf"), "");
    std::filesystem::create_directory(test::FsPath(dir.File("folder.ttf")));
    const LoadedChecks loaded = Parse(
        "# Checks\n"               // 1
        "limit = on\n"             // 2: before any section
        "[checks]\n"               // 3
        "spaces = off\n"           // 4
        "capital = maybe\n"        // 5
        "colour = on\n"            // 6
        "[fonts]\n"                // 7
        "hud = 16 game.ttf\n"      // 8
        "hud = 16 game.ttf\n"      // 9
        "menu = 16 missing.ttf\n"  // 10
        "bad = 16 empty.ttf\n"     // 11
        "dir = 16 folder.ttf\n"    // 12
        "big = huge game.ttf\n"    // 13
        "wrong name = 16 a.ttf\n"  // 14
        "[limits]\n"               // 15
        "* = 20 characters\n"      // 16
        "9-3 = 5 lines\n"          // 17
        "10 = 20 furlongs\n"       // 18
        "11 = 100 px nowhere\n"    // 19
        "12 = 100 px menu\n"       // 20: its font failed above; told there only
        "just text\n"              // 21
        "[control-codes]\n"        // 22
        "code = (open\n"           // 23
        "code = x*\n"              // 24
        "code = \\^[0-9]\n"        // 25
        "[forbidden]\n"            // 26
        "message = orphan\n"       // 27
        "pattern = TODO\n"         // 28
        "message = a draft's note\n"  // 29
        "[colours]\n"              // 30
        "red = 1\n"                // 31: inside an unknown section, named once
        "\xFF\xFE = x\n");         // 32
    const std::vector<std::pair<int, ChecksFault>> expected = {
        {2, ChecksFault::OutsideSection}, {5, ChecksFault::BadSwitch},       {6, ChecksFault::UnknownKey},
        {9, ChecksFault::DuplicateFont},  {10, ChecksFault::FontMissing},    {11, ChecksFault::FontDamaged},
        {12, ChecksFault::FontNotAFile},  {13, ChecksFault::BadFont},        {14, ChecksFault::BadFontName},
        {17, ChecksFault::BadEntries},    {18, ChecksFault::BadLimit},       {19, ChecksFault::UnknownFont},
        {21, ChecksFault::NoEquals},      {23, ChecksFault::BadPattern},     {24, ChecksFault::EmptyMatch},
        {27, ChecksFault::MessageWithoutPattern}, {30, ChecksFault::UnknownSection}, {32, ChecksFault::NotUtf8},
    };
    std::vector<std::pair<int, ChecksFault>> found;
    for (const ChecksFileFault& fault : loaded.faults) found.emplace_back(fault.line, fault.fault);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(loaded.faults[1].arguments, (std::vector<std::string>{"capital", "maybe"}));
    EXPECT_EQ(loaded.faults[4].arguments[0], "missing.ttf");
    // What was right applies: the font, the limit, the control code, the forbidden text and
    // its message; spaces are off.
    ASSERT_TRUE(loaded.checks);
    const auto& settings = loaded.checks->Configured();
    ASSERT_EQ(settings.fonts.size(), 1u);
    EXPECT_EQ(settings.fonts[0].name, "hud");
    EXPECT_EQ(settings.enabled & kDoubledSpaces, 0u);
    EXPECT_EQ(settings.controlCodes.size(), 1u);
    ASSERT_EQ(settings.forbidden.size(), 1u);
    EXPECT_EQ(settings.forbidden[0].message, "a draft's note");
    EXPECT_EQ(loaded.checks->Check({1, "Save car", "Wagen  TODO speichern und so weiter"}),
              kLimitExceeded | kForbiddenText);
}

TEST_F(FileChecksTest, TheChecksFileItselfIsReadOnlyWhenItIsASmallFile) {
    EXPECT_EQ(LoadChecksFile(dir.File("none.conf")).faults[0].fault, ChecksFault::CannotRead);
    EXPECT_FALSE(LoadChecksFile(dir.File("none.conf")).checks);
    EXPECT_EQ(LoadChecksFile(dir.Path()).faults[0].fault, ChecksFault::CannotRead);
    const std::string big = dir.File("big.conf");
    test::WriteBytes(big, "");
    std::filesystem::resize_file(test::FsPath(big), kChecksFileMostBytes + 1);
    EXPECT_EQ(LoadChecksFile(big).faults[0].fault, ChecksFault::TooLarge);
    // Found beside a document; its fonts from its own folder.
    EXPECT_FALSE(ChecksFileBeside(dir.File("textdb_de.def")));
    test::WriteBytes(dir.File(kChecksFileName), "\xEF\xBB\xBF[fonts]\r\nhud = 16 game.ttf\r\n");
    const std::optional<std::string> beside = ChecksFileBeside(dir.File("textdb_de.def"));
    ASSERT_TRUE(beside);
    const LoadedChecks loaded = LoadChecksFile(*beside);
    EXPECT_TRUE(loaded.faults.empty());
    EXPECT_EQ(loaded.checks->Configured().fonts.size(), 1u);
}

TEST_F(FileChecksTest, AFontFileLargerThanItsCapIsNotRead) {
    const std::string huge = dir.File("huge.ttf");
    test::WriteBytes(huge, "");
    std::filesystem::resize_file(test::FsPath(huge), kFontFileMostBytes + 1);
    const LoadedChecks loaded = Parse("[fonts]\nhud = 16 huge.ttf\n");
    ASSERT_EQ(loaded.faults.size(), 1u);
    EXPECT_EQ(loaded.faults[0].fault, ChecksFault::FontTooLarge);
}

LimitUse Use(LimitUnit unit, long long used, long long limit, int percent = 0, std::string font = {}) {
    return {unit, used, limit, percent, std::move(font)};
}

#ifndef _WIN32
TEST_F(FileChecksTest, ADeviceIsNoFontWhateverItsName) {
    const LoadedChecks loaded = Parse("[fonts]\nnull = 16 /dev/null\nzero = 16 /dev/zero\n");
    ASSERT_EQ(loaded.faults.size(), 2u);
    EXPECT_EQ(loaded.faults[0].fault, ChecksFault::FontNotAFile);
    EXPECT_EQ(loaded.faults[1].fault, ChecksFault::FontNotAFile);
}
#endif

TEST_F(FileChecksTest, TheMostNarrowlyAimedLimitOfEachUnitApplies) {
    const LoadedChecks loaded = Parse(
        "[fonts]\nhud = 20.48 game.ttf\n"
        "[limits]\n"
        "* = 10 characters\n"
        "100-199 = 20 characters\n"
        "150 = 30 characters\n"
        "100-199 = 2 lines\n"
        "200 = 40 px hud\n"
        "300 = 130 % length\n"
        "400 = 150% width hud\n");
    ASSERT_TRUE(loaded.faults.empty());
    const FileChecks& checks = *loaded.checks;
    using U = LimitUnit;
    EXPECT_EQ(checks.LimitUses(1, "", "Zwölf Zeichen"), (std::vector<LimitUse>{Use(U::Characters, 13, 10)}));
    EXPECT_EQ(checks.LimitUses(120, "", "a\\nb"),
              (std::vector<LimitUse>{Use(U::Characters, 4, 20), Use(U::Lines, 2, 2)}));
    EXPECT_EQ(checks.LimitUses(150, "", "x")[0].limit, 30);
    EXPECT_EQ(checks.LimitUses(200, "", "WWi"),
              (std::vector<LimitUse>{Use(U::Characters, 3, 10), Use(U::Pixels, 47, 40, 0, "hud")}));
    EXPECT_EQ(checks.LimitUses(300, "Ten chars!", "Dreizehn Zch."),
              (std::vector<LimitUse>{Use(U::Characters, 13, 10), Use(U::ReferenceLength, 13, 13, 130)}));
    // A share of an empty reference limits nothing.
    EXPECT_EQ(checks.LimitUses(300, "", "x").size(), 1u);
    EXPECT_EQ(checks.LimitUses(400, "Wi", "WW").back(), Use(U::ReferenceWidth, 41, 39, 150, "hud"));
    // The findings name the numbers.
    const auto findings = Find(loaded, 200, "", "WWi WWi WWi");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].variant, static_cast<int>(U::Characters));
    EXPECT_EQ(findings[0].arguments, (std::vector<std::string>{"11", "10"}));
    EXPECT_EQ(findings[1].variant, static_cast<int>(U::Pixels));
    EXPECT_EQ(findings[1].arguments, (std::vector<std::string>{"152", "40", "hud"}));
}

TEST_F(FileChecksTest, AFontLacksACharacterOnceForEachCharacter) {
    test::WriteBytes(dir.File("mono.ttf"), test::ReadBytes(VORLA_TEST_MONO_FONT));
    const LoadedChecks loaded = Parse(
        "[fonts]\nhud = 16 game.ttf\nmono = 16 mono.ttf\ncoverage = hud\n"
        "[limits]\n500 = 900 px mono\n");
    ASSERT_TRUE(loaded.faults.empty());
    const auto findings = Find(loaded, 1, "Start", "开始 开 ‚ok‚");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].warning, kFontLacksCharacter);
    EXPECT_EQ(findings[0].arguments, (std::vector<std::string>{"开", "U+5F00", "hud"}));
    EXPECT_EQ(findings[1].arguments, (std::vector<std::string>{"始", "U+59CB", "hud"}));
    EXPECT_EQ(loaded.checks->Check({1, "Start", "Ąę ‚ok‚"}), 0u);
    // An entry whose limit names a font is checked against that one: the mono font lacks ǆ.
    EXPECT_EQ(loaded.checks->Check({1, "start", "ǆok"}), 0u);
    const auto mono = Find(loaded, 500, "start", "ǆok");
    ASSERT_EQ(mono.size(), 1u);
    EXPECT_EQ(mono[0].arguments, (std::vector<std::string>{"ǆ", "U+01C6", "mono"}));
}

TEST_F(FileChecksTest, ControlCodesAreKeptAsOftenAsTheReferenceHasThem) {
    const LoadedChecks loaded = Parse("[control-codes]\ncode = \\\\n\ncode = \\{[0-9]+\\}\ncode = \\^[0-9]\n");
    ASSERT_TRUE(loaded.faults.empty());
    const auto findings = Find(loaded, 1, "^1Lap {0}\\nof {1}", "^1Runde {0}\\nvon {0}");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].warning, kControlCodesDiffer);
    EXPECT_EQ(findings[0].variant, 1);
    EXPECT_EQ(findings[0].arguments, (std::vector<std::string>{"{0}", "1", "2"}));
    EXPECT_EQ(findings[1].variant, 0);
    EXPECT_EQ(findings[1].arguments, (std::vector<std::string>{"{1}", "1", "0"}));
    // Reordered codes are kept; their digits are no numbers and no first letters.
    EXPECT_EQ(loaded.checks->Check({1, "^2Lap {1} of {0}", "^2Runde {0} von {1}"}), 0u);
    EXPECT_EQ(loaded.checks->Check({1, "^3Start", "^3start"}), 0u);
}

TEST_F(FileChecksTest, ForbiddenTextIsNamedWithTheTeamsMessage) {
    const LoadedChecks loaded =
        Parse("[forbidden]\npattern = (?i)\\btodo\\b\nmessage = a note from the drafts\npattern = \\.\\.\\.\n");
    ASSERT_TRUE(loaded.faults.empty());
    const auto findings = Find(loaded, 1, "Wait...", "Todo: warte...");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].arguments, (std::vector<std::string>{"Todo", "a note from the drafts"}));
    EXPECT_EQ(findings[1].variant, 1);
    EXPECT_EQ(findings[1].arguments, (std::vector<std::string>{"..."}));
    EXPECT_EQ(loaded.checks->Check({1, "Wait…", "Warte…"}), 0u);
}

TEST_F(FileChecksTest, CheckGivesTheBitsOfTheFindingsAndSwitchedOffChecksSayNothing) {
    const std::string file =
        "[fonts]\nhud = 16 game.ttf\n[limits]\n* = 12 characters\n[control-codes]\ncode = %d\n"
        "[forbidden]\npattern = TODO\n";
    const LoadedChecks on = Parse(file);
    const LoadedChecks off = Parse(file +
                                   "[checks]\nlimit = off\nfont = off\npunctuation = off\nnumbers = off\nspaces = off\n"
                                   "capital = off\ncontrol-codes = off\nforbidden = off\n");
    ASSERT_TRUE(on.faults.empty());
    ASSERT_TRUE(off.faults.empty());
    const CheckedEntry entries[] = {
        {1, "Lap %d of 5.", "runde  von 6 TODO 中!"},
        {2, "Race won!", "Rennen gewonnen!"},
        {3, "Save", "Speichern"},
        {4, "3 laps", "3 Runden"},
    };
    for (const CheckedEntry& entry : entries) {
        unsigned fromFindings = 0;
        for (const CheckFinding& finding : on.checks->Findings(entry)) fromFindings |= finding.warning;
        EXPECT_EQ(on.checks->Check(entry), fromFindings) << entry.text;
        EXPECT_EQ(off.checks->Check(entry), 0u) << entry.text;
    }
    EXPECT_EQ(on.checks->Check(entries[0]), kLimitExceeded | kFontLacksCharacter | kFinalPunctuation | kNumbersDiffer |
                                                kDoubledSpaces | kCapitalDiffers | kControlCodesDiffer | kForbiddenText);
}

TEST_F(FileChecksTest, GermanNounsMayStartATextWhoseReferenceStartsSmall) {
    const LoadedChecks german = Parse("[checks]\n", {"de"});
    const LoadedChecks polish = Parse("[checks]\n", {"pl"});
    EXPECT_EQ(german.checks->Check({1, "laps left", "Runden übrig"}), 0u);
    EXPECT_EQ(polish.checks->Check({1, "laps left", "Zostało okrążeń"}), kCapitalDiffers);
}

TEST_F(FileChecksTest, ADocumentRunsThemOnItsTranslationsAndEachCanBeDismissed) {
    const std::string english = dir.File("textdb_en.def");
    const std::string german = dir.File("textdb_de.def");
    test::WriteBytes(english, test::TextDbBytes({{10, "Race won!"}, {11, "Lap 3 of 5"}, {12, "Quit"}, {EndMarkerId, "END"}}));
    test::WriteBytes(german, test::TextDbBytes({{10, "Rennen gewonnen."}, {11, "Runde 3 von 5"}, {12, "Quit"},
                                               {EndMarkerId, "END"}}));
    Document document;
    NullProgress progress;
    ASSERT_TRUE(document.Open(german, progress).loaded);
    ASSERT_EQ(document.OpenReference(english, progress).result, ReferenceOutcome::Result::Opened);
    document.SetProjectChecks(ProjectCheckSet::Source::ChecksFile, Parse("[limits]\n11 = 10 characters\n").checks);
    using S = EntryStatus;
    EXPECT_EQ(document.Translation().Warnings(1), kFinalPunctuation);
    EXPECT_EQ(document.Translation().Warnings(2), kLimitExceeded);
    EXPECT_EQ(document.Translation().Status(3), S::Untranslated);  // not checked
    ASSERT_EQ(document.ProjectFindings(2).size(), 1u);
    EXPECT_EQ(document.ProjectFindings(2)[0].arguments, (std::vector<std::string>{"13", "10"}));
    ASSERT_TRUE(document.DismissWarnings(1, kFinalPunctuation));
    EXPECT_EQ(document.Translation().Status(1), S::Translated);
    EXPECT_TRUE(document.ProjectFindings(1).empty());
    EXPECT_EQ(document.Translation().Warnings(2), kLimitExceeded);
}

TEST(WarningNamesTest, TheChecksFilesWarningsAreKeptByNameInTheStateFile) {
    for (unsigned bit = kLimitExceeded; bit <= kForbiddenText; bit <<= 1) {
        EXPECT_FALSE(WarningName(bit).empty()) << bit;
    }
    EXPECT_EQ(WarningName(kFinalPunctuation), "punctuation");
    EXPECT_EQ(WarningName(kControlCodesDiffer), "control-codes");
    EXPECT_TRUE(WarningName(1u << 20).empty());
    const EntryDecisions decisions = ParseDecisionFile(
        "# Vorla translation state 1\n"
        "5\ttranslated\ttyped\tpunctuation,control-codes,blanks\tHi\n");
    const std::string written = FormatDecisionFile(decisions);
    EXPECT_NE(written.find("\tblanks,punctuation,control-codes\t"), std::string::npos) << written;
}

}  // namespace
}  // namespace vorla::checks
