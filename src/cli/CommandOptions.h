#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/Exchange.h"
#include "exchange/ImportFlow.h"

namespace vorla::cli {

// The two families of commands, each with options of its own; an option of the other
// family is an unknown option.
enum class CommandGroup {
    Files,   // dump, resave, export, import, status, check
    Memory,  // tm add|import|export|suggest|search|delete, spell, pretranslate
};

// Every option of every command of vorla-strings, as given on its command line.
struct CommandOptions {
    int codePage = 0;           // the system's unless given
    int referenceCodePage = 0;  // as codePage unless given
    bool codePageGiven = false;
    bool referenceCodePageGiven = false;
    std::string reference;
    std::string output;                    // -o
    std::optional<ExchangeFormat> format;  // --format
    std::optional<FuzzyUnits> fuzzy;       // --fuzzy
    std::optional<ImportMatch> match;      // --match
    std::string memory;                    // the database; empty: $VORLA_MEMORY, else the user's
    std::string sourceLanguage;
    std::string targetLanguage;
    std::string language;          // spell: the dictionary's language
    std::string dictionaryFolder;  // spell: where to look first
    bool addMissing = false;
    bool dryRun = false;
    bool force = false;  // a write-protected file loses its protection when saved
    bool markWarnings = false;
    bool verbose = false;
    bool list = false;    // status: every entry still to work on
    int minScore = 100;   // pretranslate: the least score of a memory's suggestion taken
    std::string origin;   // tm delete: the units of this origin (a document's path or a file name)
    std::string search;   // tm delete: the units a search for these words finds
    std::string checks;   // check: the checks file; empty: the one beside each FILE
    std::string report;   // check: the HTML report's path
    // The command and its arguments: "dump", FILE; "tm", the subcommand, its arguments; ...
    std::vector<std::string> positional;
};

// Reads the options `group` takes, wherever they stand among the other arguments; an
// option's value follows it or is joined to it by '=' (--fuzzy=review). A usage
// error (an unknown option, one without its value, a value out of range) is told on `err`
// and gives nothing.
std::optional<CommandOptions> ReadOptions(const std::vector<std::string>& arguments, CommandGroup group,
                                          std::ostream& err);

// The code page of FILE's texts: the one given, else the one the language in FILE's name is
// written in (textdb_pl.def: 1250), else the system's.
int FileCodePage(const CommandOptions& options, const std::string& path);
// The code page of REF's texts: the one given, else that of the language in REF's name,
// else FILE's (`fileCodePage`).
int ReferenceCodePage(const CommandOptions& options, const std::string& referencePath, int fileCodePage);

// Whether `argument` is an option followed by its value, in either group.
bool OptionTakesValue(std::string_view argument);

}  // namespace vorla::cli
