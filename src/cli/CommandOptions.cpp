#include "cli/CommandOptions.h"

#include <charconv>
#include <ostream>

#include "platform/FileNameLanguage.h"
#include "platform/SystemLanguage.h"

namespace vorla::cli {

namespace {

enum class Option {
    CodePage,
    ReferenceCodePage,
    Reference,
    Output,
    Format,
    Fuzzy,
    Match,
    Memory,
    SourceLanguage,
    TargetLanguage,
    Language,
    Dictionaries,
    AddMissing,
    DryRun,
    Force,
    MarkWarnings,
    Verbose,
    List,
    MinScore,
    Origin,
    Search,
    Checks,
    Report,
};

struct OptionRule {
    std::string_view name;
    Option option;
    bool takesValue;
    bool files;   // the Files group takes it
    bool memory;  // the Memory group takes it
};

constexpr OptionRule kOptionRules[] = {
    {"--code-page", Option::CodePage, true, true, true},
    {"--reference-code-page", Option::ReferenceCodePage, true, true, true},
    {"--reference", Option::Reference, true, true, true},
    {"-o", Option::Output, true, true, true},
    {"--format", Option::Format, true, true, false},
    {"--fuzzy", Option::Fuzzy, true, true, false},
    {"--match", Option::Match, true, true, false},
    {"--memory", Option::Memory, true, false, true},
    {"--source-lang", Option::SourceLanguage, true, false, true},
    {"--target-lang", Option::TargetLanguage, true, false, true},
    {"--language", Option::Language, true, false, true},
    {"--dictionaries", Option::Dictionaries, true, false, true},
    {"--add-missing", Option::AddMissing, false, true, false},
    {"--dry-run", Option::DryRun, false, true, true},
    {"--force", Option::Force, false, true, false},
    {"--mark-warnings", Option::MarkWarnings, false, true, false},
    {"--verbose", Option::Verbose, false, true, false},
    {"--list", Option::List, false, true, false},
    {"--min-score", Option::MinScore, true, false, true},
    {"--origin", Option::Origin, true, false, true},
    {"--search", Option::Search, true, false, true},
    {"--checks", Option::Checks, true, true, false},
    {"--report", Option::Report, true, true, false},
};

// The rule of an option `group` takes; none for anything else.
const OptionRule* RuleOf(std::string_view argument, CommandGroup group) {
    for (const OptionRule& rule : kOptionRules) {
        if (rule.name != argument) continue;
        // An option of the other group gives null just like an unknown name: --memory is unknown
        // to the Files commands. The pointer leads into the constant table, so it stays valid.
        return (group == CommandGroup::Files ? rule.files : rule.memory) ? &rule : nullptr;
    }
    return nullptr;
}

// The whole value has to be a number. "1250x" stops at the x and fails, as do an empty value and
// one with a leading space or plus sign. The target may already be overwritten when the range
// check fails, which does no harm because ReadOptions then drops the options.
bool ReadCodePage(const std::string& value, int& codePage) {
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), codePage);
    return parsed.ec == std::errc() && parsed.ptr == value.data() + value.size() &&
           codePage >= platform::kFirstWindowsCodePage && codePage <= platform::kLastWindowsCodePage;
}

// Stores an option and its value (empty for a flag); false (with the reason on `err`) for
// a value out of range.
bool Store(const OptionRule& rule, const std::string& value, CommandOptions& options, std::ostream& err) {
    switch (rule.option) {
        case Option::CodePage:
        case Option::ReferenceCodePage:
            if (!ReadCodePage(value, rule.option == Option::CodePage ? options.codePage : options.referenceCodePage)) {
                err << "vorla-strings: " << rule.name << " takes a number from 1250 to 1258, not \"" << value << "\"\n";
                return false;
            }
            options.codePageGiven = options.codePageGiven || rule.option == Option::CodePage;
            options.referenceCodePageGiven = options.referenceCodePageGiven || rule.option == Option::ReferenceCodePage;
            return true;
        case Option::Format:
            options.format = FormatFromName(value);
            if (!options.format) {
                err << "vorla-strings: --format takes po, pot, xliff or csv, not \"" << value << "\"\n";
                return false;
            }
            return true;
        case Option::Fuzzy:
            if (value == "skip" || value == "review") {
                options.fuzzy = value == "skip" ? FuzzyUnits::Skip : FuzzyUnits::Review;
                return true;
            }
            err << "vorla-strings: --fuzzy takes skip or review, not \"" << value << "\"\n";
            return false;
        case Option::Match:
            if (value == "key" || value == "source") {
                options.match = value == "key" ? ImportMatch::Key : ImportMatch::Source;
                return true;
            }
            err << "vorla-strings: --match takes key or source, not \"" << value << "\"\n";
            return false;
        case Option::Reference: options.reference = value; return true;
        case Option::Output: options.output = value; return true;
        case Option::Memory: options.memory = value; return true;
        case Option::SourceLanguage: options.sourceLanguage = value; return true;
        case Option::TargetLanguage: options.targetLanguage = value; return true;
        case Option::Language: options.language = value; return true;
        case Option::Dictionaries: options.dictionaryFolder = value; return true;
        case Option::AddMissing: options.addMissing = true; return true;
        case Option::DryRun: options.dryRun = true; return true;
        case Option::Force: options.force = true; return true;
        case Option::MarkWarnings: options.markWarnings = true; return true;
        case Option::Verbose: options.verbose = true; return true;
        case Option::List: options.list = true; return true;
        case Option::Origin: options.origin = value; return true;
        case Option::Search: options.search = value; return true;
        case Option::Checks: options.checks = value; return true;
        case Option::Report: options.report = value; return true;
        case Option::MinScore: {
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), options.minScore);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || options.minScore < 70 ||
                options.minScore > 100) {
                err << "vorla-strings: --min-score takes a number from 70 to 100, not \"" << value << "\"\n";
                return false;
            }
            return true;
        }
    }
    return true;
}

}  // namespace

std::optional<CommandOptions> ReadOptions(const std::vector<std::string>& arguments, CommandGroup group,
                                          std::ostream& err) {
    CommandOptions options;
    // The editor's default, without building a document to learn it.
    options.codePage = platform::SystemAnsiCodePage();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--name=value": the value joined to its option.
        const std::size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        if (equals != std::string::npos) {
            const std::string name = argument.substr(0, equals);
            const OptionRule* rule = RuleOf(name, group);
            if (rule == nullptr) {
                err << "vorla-strings: unknown option \"" << name << "\"\n";
                return std::nullopt;
            }
            if (!rule->takesValue) {
                err << "vorla-strings: " << name << " takes no value\n";
                return std::nullopt;
            }
            if (!Store(*rule, argument.substr(equals + 1), options, err)) return std::nullopt;
            continue;
        }
        const OptionRule* rule = RuleOf(argument, group);
        if (rule == nullptr) {
            // "-" names no option; "tm --help" is the memory commands' own help.
            const bool help = group == CommandGroup::Memory && argument == "--help";
            if (argument.size() > 1 && argument[0] == '-' && !help) {
                err << "vorla-strings: unknown option \"" << argument << "\"\n";
                return std::nullopt;
            }
            options.positional.push_back(argument);
            continue;
        }
        if (rule->takesValue && i + 1 >= arguments.size()) {
            err << "vorla-strings: " << argument << " needs a value\n";
            return std::nullopt;
        }
        if (!Store(*rule, rule->takesValue ? arguments[++i] : std::string(), options, err)) return std::nullopt;
    }
    if (options.referenceCodePage == 0) options.referenceCodePage = options.codePage;
    return options;
}

int FileCodePage(const CommandOptions& options, const std::string& path) {
    if (options.codePageGiven) return options.codePage;
    return platform::CodePageOfFileName(path).value_or(options.codePage);
}

int ReferenceCodePage(const CommandOptions& options, const std::string& referencePath, int fileCodePage) {
    if (options.referenceCodePageGiven) return options.referenceCodePage;
    return platform::CodePageOfFileName(referencePath).value_or(fileCodePage);
}

bool OptionTakesValue(std::string_view argument) {
    for (const OptionRule& rule : kOptionRules) {
        if (rule.name == argument) return rule.takesValue;
    }
    return false;
}

}  // namespace vorla::cli
