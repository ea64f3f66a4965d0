#include "cli/CommandOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/Document.h"

namespace vorla::cli {
namespace {

// Every field on one line, so that a failed comparison shows what differs.
std::string Describe(const CommandOptions& options) {
    std::ostringstream text;
    text << "code page " << options.codePage << ", reference code page " << options.referenceCodePage
         << ", reference '" << options.reference << "', output '" << options.output << "', format "
         << (options.format ? static_cast<int>(*options.format) : -1) << ", fuzzy "
         << (options.fuzzy ? static_cast<int>(*options.fuzzy) : -1) << ", memory '" << options.memory
         << "', languages '" << options.sourceLanguage << "' '" << options.targetLanguage << "' '" << options.language
         << "', dictionaries '" << options.dictionaryFolder << "', flags " << options.addMissing << options.dryRun
         << options.force << options.markWarnings << options.verbose << ", positional";
    for (const std::string& argument : options.positional) text << " '" << argument << "'";
    return text.str();
}

TEST(CommandOptionsTest, ReadsEachGroupsOptionsWhereverTheyStand) {
    // A document's code page, unless one is given; the reference's follows it.
    const int systemCodePage = Document().CodePageNumber();
    struct Case {
        CommandGroup group;
        std::vector<std::string> arguments;
        std::function<void(CommandOptions&)> expect;  // changes to the defaults
    };
    const Case cases[] = {
        {CommandGroup::Files, {"dump", "x"}, [](CommandOptions& o) { o.positional = {"dump", "x"}; }},
        {CommandGroup::Files,
         {"--mark-warnings", "export", "--format", "xliff", "f", "-o", "out", "--reference", "r", "--code-page", "1251"},
         [](CommandOptions& o) {
             o.codePage = o.referenceCodePage = 1251;
             o.format = ExchangeFormat::Xliff;
             o.output = "out";
             o.reference = "r";
             o.markWarnings = true;
             o.positional = {"export", "f"};
         }},
        {CommandGroup::Files,
         {"import", "--add-missing", "f", "--dry-run", "in.csv", "--force", "--verbose"},
         [](CommandOptions& o) {
             o.addMissing = o.dryRun = o.force = o.verbose = true;
             o.positional = {"import", "f", "in.csv"};
         }},
        // A value joined by '=' (the first one splits: a value may hold '=' itself).
        {CommandGroup::Files,
         {"import", "--fuzzy=review", "--reference=r=1", "f", "--format=csv", "in", "--reference-code-page=1250"},
         [](CommandOptions& o) {
             o.fuzzy = FuzzyUnits::Review;
             o.reference = "r=1";
             o.format = ExchangeFormat::Csv;
             o.referenceCodePage = 1250;
             o.positional = {"import", "f", "in"};
         }},
        {CommandGroup::Files, {"import", "--fuzzy", "skip", "f", "in"}, [](CommandOptions& o) {
             o.fuzzy = FuzzyUnits::Skip;
             o.positional = {"import", "f", "in"};
         }},
        // A value is taken as it is, even one that looks like an option; "-" is no option.
        {CommandGroup::Files, {"-o", "--force", "dump", "-"}, [](CommandOptions& o) {
             o.output = "--force";
             o.positional = {"dump", "-"};
         }},
        {CommandGroup::Memory,
         {"tm", "--memory", "m.sqlite", "add", "--reference-code-page", "1252", "--reference", "r", "f",
          "--source-lang", "en", "--target-lang", "pl"},
         [](CommandOptions& o) {
             o.referenceCodePage = 1252;
             o.memory = "m.sqlite";
             o.reference = "r";
             o.sourceLanguage = "en";
             o.targetLanguage = "pl";
             o.positional = {"tm", "add", "f"};
         }},
        {CommandGroup::Memory,
         {"spell", "--code-page", "1250", "f", "--language", "pl_PL", "--dictionaries", "d"},
         [](CommandOptions& o) {
             o.codePage = o.referenceCodePage = 1250;
             o.language = "pl_PL";
             o.dictionaryFolder = "d";
             o.positional = {"spell", "f"};
         }},
        {CommandGroup::Memory, {"tm", "export", "-o", "out.tmx"}, [](CommandOptions& o) {
             o.output = "out.tmx";
             o.positional = {"tm", "export"};
         }},
        // The memory commands' help is asked for after "tm".
        {CommandGroup::Memory, {"tm", "--help"}, [](CommandOptions& o) { o.positional = {"tm", "--help"}; }},
    };
    for (const Case& test : cases) {
        std::ostringstream err;
        const std::optional<CommandOptions> read = ReadOptions(test.arguments, test.group, err);
        ASSERT_TRUE(read) << err.str();
        CommandOptions expected;
        expected.codePage = expected.referenceCodePage = systemCodePage;
        test.expect(expected);
        EXPECT_EQ(Describe(*read), Describe(expected)) << test.arguments[0];
        EXPECT_EQ(err.str(), "");
    }
}

TEST(CommandOptionsTest, UsageErrorsNameTheOptionAndTheFault) {
    struct Case {
        CommandGroup group;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {CommandGroup::Files, {"dump", "x", "--code-page"}, "vorla-strings: --code-page needs a value\n"},
        {CommandGroup::Memory, {"tm", "export", "-o"}, "vorla-strings: -o needs a value\n"},
        {CommandGroup::Files, {"--code-page", "1249", "dump", "x"},
         "vorla-strings: --code-page takes a number from 1250 to 1258, not \"1249\"\n"},
        {CommandGroup::Files, {"--code-page", "12x2", "dump", "x"},
         "vorla-strings: --code-page takes a number from 1250 to 1258, not \"12x2\"\n"},
        {CommandGroup::Memory, {"tm", "add", "--reference-code-page", "1259", "f"},
         "vorla-strings: --reference-code-page takes a number from 1250 to 1258, not \"1259\"\n"},
        {CommandGroup::Files, {"export", "--format", "doc", "f"},
         "vorla-strings: --format takes po, pot, xliff or csv, not \"doc\"\n"},
        {CommandGroup::Files, {"dump", "x", "--bogus"}, "vorla-strings: unknown option \"--bogus\"\n"},
        {CommandGroup::Files, {"import", "--fuzzy=maybe", "f", "in"},
         "vorla-strings: --fuzzy takes skip or review, not \"maybe\"\n"},
        {CommandGroup::Files, {"import", "--fuzzy=", "f", "in"}, "vorla-strings: --fuzzy takes skip or review, not \"\"\n"},
        {CommandGroup::Files, {"import", "--dry-run=yes", "f", "in"}, "vorla-strings: --dry-run takes no value\n"},
        {CommandGroup::Files, {"import", "--bogus=1", "f", "in"}, "vorla-strings: unknown option \"--bogus\"\n"},
        {CommandGroup::Memory, {"tm", "--fuzzy=review"}, "vorla-strings: unknown option \"--fuzzy\"\n"},
        {CommandGroup::Files, {"--help", "x"}, "vorla-strings: unknown option \"--help\"\n"},
        // An option of the other group is unknown, even where it would need a value.
        {CommandGroup::Files, {"dump", "x", "--memory", "m"}, "vorla-strings: unknown option \"--memory\"\n"},
        {CommandGroup::Files, {"dump", "x", "--dictionaries"},
         "vorla-strings: unknown option \"--dictionaries\"\n"},
        {CommandGroup::Memory, {"tm", "export", "--format"}, "vorla-strings: unknown option \"--format\"\n"},
        {CommandGroup::Files, {"import", "--match", "id", "f", "in.po"},
         "vorla-strings: --match takes key or source, not \"id\"\n"},
        {CommandGroup::Memory, {"tm", "add", "--match", "source"}, "vorla-strings: unknown option \"--match\"\n"},
        {CommandGroup::Memory, {"spell", "--force", "f"}, "vorla-strings: unknown option \"--force\"\n"},
        // The first fault is the one told.
        {CommandGroup::Memory, {"tm", "--add-missing", "--code-page", "1"}, "vorla-strings: unknown option \"--add-missing\"\n"},
    };
    for (const Case& test : cases) {
        std::ostringstream err;
        EXPECT_FALSE(ReadOptions(test.arguments, test.group, err)) << test.message;
        EXPECT_EQ(err.str(), test.message);
    }
}

}  // namespace
}  // namespace vorla::cli
