// The translation memory from the command line: vorla-strings tm ..., and the dispatch of
// vorla-strings spell.
#include "platform/CodePage.h"
#include "cli/TmCommands.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/VorlaStrings.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "document/Messages.h"
#include "memory/MemoryFill.h"
#include "memory/Pretranslation.h"
#include "memory/Sqlite.h"
#include "memory/Suggestions.h"
#include "memory/Tmx.h"
#include "memory/UserData.h"
#include "platform/FileFunctions.h"
#include "platform/OutputFile.h"

namespace vorla::cli {

// --memory wins over the environment variable, and that over the user's own database. A variable
// that is set but empty counts as not set.
std::string MemoryPath(const CommandOptions& options) {
    if (!options.memory.empty()) return options.memory;
    const char* variable = std::getenv("VORLA_MEMORY");
    if (variable != nullptr && *variable != '\0') return variable;
    return memory::DefaultMemoryPath();
}

std::string Field(const std::string& text) {
    std::string field;
    for (const char c : text) {
        switch (c) {
            case '\\': field += "\\\\"; break;
            case '\t': field += "\\t"; break;
            case '\n': field += "\\n"; break;
            case '\r': field += "\\r"; break;
            default: field += c;
        }
    }
    return field;
}

namespace {

constexpr char kMemoryUsage[] =
    "Usage: vorla-strings tm COMMAND [OPTIONS]\n"
    "       vorla-strings spell [OPTIONS] FILE\n"
    "\n"
    "The translation memory: every translation stored once, offered again for the same or\n"
    "a similar source text.\n"
    "\n"
    "  tm add --reference REF FILE\n"
    "                  store every translated entry of FILE: REF's text as source, FILE's\n"
    "                  as target (entries equal to REF's text, or empty, are left out)\n"
    "  tm import IN.tmx\n"
    "                  store the units of a TMX file (all or nothing)\n"
    "  tm export [-o OUT]\n"
    "                  write the memory as TMX 1.4b to OUT (replaced whole) or the\n"
    "                  standard output\n"
    "  tm suggest TEXT\n"
    "                  the best three units for a source text: percent, target, origin\n"
    "  tm search TEXT  the units whose source or target holds TEXT's words in a row, case\n"
    "                  ignored, newest first (the first 1000): id, source, target, origin,\n"
    "                  date; tabs and line breaks in texts written \\t and \\n\n"
    "  tm delete [--search TEXT] [--origin O] [--source-lang L] [--target-lang L]\n"
    "                  take out every unit that all the criteria given find (one at least;\n"
    "                  --origin: a document's full path, or a file name), in one step;\n"
    "                  with --dry-run only count them\n"
    "  pretranslate [--min-score N] --reference REF FILE\n"
    "                  fill every untranslated entry of FILE whose REF text the memory\n"
    "                  knows exactly with its newest translation (with --min-score N,\n"
    "                  70 to 100, also the best one of at least N %), each marked\n"
    "                  \"needs review\" in FILE.state; saved through a backup copy.\n"
    "                  Translations the code page cannot hold are left out, and counted\n"
    "  glossary import IN.tbx|IN.csv --source-lang L --target-lang L\n"
    "                  store the terms of a TBX file (those of language L with their\n"
    "                  translations into the other) or of a CSV file (term, translation,\n"
    "                  note, kind) in the pair's glossary, all or nothing\n"
    "  glossary export --source-lang L --target-lang L [-o OUT.tbx|OUT.csv]\n"
    "                  write the pair's glossary as TBX-Basic (or CSV, by OUT's name) to\n"
    "                  OUT or the standard output\n"
    "  glossary list [--source-lang L --target-lang L]\n"
    "                  the pairs with their number of terms; for a pair its terms: term,\n"
    "                  translation, kind (normal, do-not-translate, forbidden), note\n"
    "  spell [--language L] [--reference REF] FILE\n"
    "                  the words of FILE's texts that the dictionary of its language does\n"
    "                  not know, one entry a line: number, ID, words (suggestions; for\n"
    "                  the first 100 different words only)\n"
    "\n"
    "Options:\n"
    "  --memory DB             the memory's database (default: $VORLA_MEMORY, else\n"
    "                          translation-memory.sqlite in the editor's data folder)\n"
    "  --source-lang L, --target-lang L\n"
    "                          the languages (default: from the file names, textdb_XX.def;\n"
    "                          export and suggest: all, and what the names give)\n"
    "  --code-page N           FILE's Windows code page, 1250 to 1258 (default: the one of\n"
    "                          the language in its name, textdb_pl.def 1250; else the\n"
    "                          system's)\n"
    "  --reference-code-page N REF's code page (default: the one of the language in its\n"
    "                          name, else FILE's)\n"
    "  --language L            spell: the dictionary's language (default: FILE's)\n"
    "  --dictionaries DIR      spell: look for LANG_REGION.dic and .aff in DIR first\n"
    "  --min-score N           pretranslate: take suggestions of at least N % too\n"
    "  --dry-run               delete: say how many units would go, and take none out\n"
    "\n"
    "Exit codes: 0 success, 1 FILE or REF cannot be opened, 2 usage error, 3 pretranslate:\n"
    "FILE could not be saved (it is as it was), 4 the output\n"
    "could not be written, 5 IN is not valid TMX, TBX or CSV (the message names the line),\n"
    "7 the memory cannot be used (in use by another program, damaged, add and import: may\n"
    "not be written); nothing was changed,\n"
    "8 spell: there is no dictionary for the language that can be read.\n";

// Fits has made sure of FILE and --reference before this runs. The files are loaded first, so a
// FILE or REF that cannot be opened ends the command before the memory is touched. A MemoryError
// passes through to RunMemoryCommand.
int Add(const CommandOptions& options, std::ostream& err) {
    Document document;
    if (!LoadWithReference(options.positional[2], options, document, err)) return kExitInvalidFile;
    // Languages given as options are handed over together with the document, whose file names
    // supply the ones left empty.
    const memory::UnitLanguages languages =
        memory::LanguagesOf(document, options.sourceLanguage, options.targetLanguage);
    memory::TranslationMemory memory(MemoryPath(options));
    const memory::AddResult result = memory::FillFromDocument(memory, document, languages, memory::CurrentUnitTime());
    err << result.added << " added, " << result.duplicates << " already in the memory\n";
    return kExitSuccess;
}

int Import(const CommandOptions& options, std::ostream& err) {
    const std::string& in = options.positional[2];
    memory::TmxReadResult read;
    try {
        // The whole TMX file is read before the memory is opened, so an error on its last line
        // still leaves nothing added.
        read = memory::ReadTmx(in, memory::CurrentUnitTime());
    } catch (const memory::TmxError& error) {
        err << in << (error.Line() > 0 ? ":" + std::to_string(error.Line()) : std::string()) << ": "
            << error.Message() << "\nNothing was added.\n";
        return kExitInvalidInput;
    }
    memory::TranslationMemory memory(MemoryPath(options));
    // All units go in with a single call, not one by one.
    const memory::AddResult result = memory.Add(read.units);
    err << result.added << " added, " << result.duplicates << " already in the memory, " << read.skipped
        << " skipped\n";
    return kExitSuccess;
}

int Export(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::string memoryPath = MemoryPath(options);
    // Without -o the export goes to the standard output, named here by the special name that
    // stands for it.
    const std::string output = options.output.empty() ? std::string(platform::kStandardOutputName) : options.output;
    // Checked before the memory is opened, because an export onto its own database would replace
    // the very file it reads.
    if (OutputIsInput(output, memoryPath, "memory", err)) return kExitUsage;
    memory::TranslationMemory memory(memoryPath, memory::MemoryAccess::Read);
    // A language left empty does not narrow the export.
    const memory::UnitFilter filter{options.sourceLanguage, options.targetLanguage};
    try {
        const std::int64_t written = memory::ExportTmx(memory, filter, output, &out);
        // The count goes to the error stream, since `out` may be carrying the TMX itself.
        err << written << " units written\n";
        return kExitSuccess;
    } catch (const memory::TmxError& error) {
        err << "vorla-strings: the export could not be written: " << error.what() << '\n';
        return kExitOutputFailed;
    }
}

int Pretranslate(const CommandOptions& options, std::ostream& err) {
    Document document;
    if (!LoadWithReference(options.positional[1], options, document, err)) return kExitInvalidFile;
    const memory::UnitLanguages languages =
        memory::LanguagesOf(document, options.sourceLanguage, options.targetLanguage);
    memory::TranslationMemory memory(MemoryPath(options), memory::MemoryAccess::Read);
    memory::SuggestionEngine engine(memory);
    const memory::PretranslationPlan plan = memory::PlanPretranslation(
        engine, memory::UntranslatedRows(document), document.CodePageNumber(), languages, options.minScore);
    err << plan.texts.size() << " filled from the memory, " << plan.left << " left untranslated";
    if (plan.unencodable > 0) {
        err << " (" << plan.unencodable << " of them translated in the memory with characters "
            << platform::CodePage(document.CodePageNumber()).Name().toStdString() << " lacks)";
    }
    err << '\n';
    if (plan.texts.empty()) return kExitSuccess;
    document.ApplyDecidedTexts(plan.texts);
    NullProgress progress;
    const SaveOutcome saved = document.Save(progress);
    if (!saved.Saved()) {
        err << "vorla-strings: " << document.CurrentFileName() << " could not be saved: " << saved.reason << '\n';
        return kExitSaveFailed;
    }
    return kExitSuccess;
}

int Suggest(const CommandOptions& options, std::ostream& out) {
    // Opened for reading only, as for the export: asking for suggestions stores nothing.
    memory::TranslationMemory memory(MemoryPath(options), memory::MemoryAccess::Read);
    memory::SuggestionEngine engine(memory);
    memory::SuggestionQuery query;
    query.sourceLanguage = options.sourceLanguage;
    query.targetLanguage = options.targetLanguage;
    query.source = QString::fromStdString(options.positional[2]);
    for (const memory::Suggestion& suggestion : engine.Suggest(query)) {
        // One suggestion a line, separated by tabs. A percent of 87, an origin "a.def" and a key
        // "7" give 87%, the target, then "a.def 7"; without a key the origin stands alone.
        out << suggestion.percent << "%\t" << suggestion.target.toStdString() << '\t' << suggestion.origin
            << (suggestion.originKey.empty() ? "" : " " + suggestion.originKey) << '\n';
    }
    return kExitSuccess;
}

constexpr std::size_t kSearchLimit = 1000;

int Search(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    memory::TranslationMemory memory(MemoryPath(options), memory::MemoryAccess::Read);
    memory::UnitSearch search;
    search.text = options.positional[2];
    search.sourceLanguage = options.sourceLanguage;
    search.targetLanguage = options.targetLanguage;
    const std::vector<memory::StoredUnit> found = memory.Search(search, kSearchLimit);
    for (const memory::StoredUnit& stored : found) {
        const memory::MemoryUnit& unit = stored.unit;
        const QString date = QDateTime::fromSecsSinceEpoch(unit.time, QTimeZone::utc()).date().toString(Qt::ISODate);
        out << stored.id << '\t' << unit.sourceLanguage << '>' << unit.targetLanguage << '\t' << Field(unit.source)
            << '\t' << Field(unit.target) << '\t' << Field(unit.origin)
            << (unit.originKey.empty() ? "" : " " + Field(unit.originKey)) << '\t' << date.toStdString() << '\n';
    }
    if (found.size() == kSearchLimit) {
        const std::int64_t all = memory.DeleteMatching(search, true);
        err << all << " units found, the newest " << kSearchLimit << " shown\n";
    } else {
        err << found.size() << (found.size() == 1 ? " unit found\n" : " units found\n");
    }
    return kExitSuccess;
}

int Delete(const CommandOptions& options, std::ostream& err) {
    memory::UnitSearch search;
    search.text = options.search;
    search.origin = options.origin;
    search.sourceLanguage = options.sourceLanguage;
    search.targetLanguage = options.targetLanguage;
    if (search.text.empty() && search.origin.empty() && search.sourceLanguage.empty() && search.targetLanguage.empty()) {
        err << "vorla-strings: tm delete needs --search, --origin, --source-lang or --target-lang: it never takes "
               "out everything\n";
        return kExitUsage;
    }
    memory::TranslationMemory memory(MemoryPath(options),
                                     options.dryRun ? memory::MemoryAccess::Read : memory::MemoryAccess::Write);
    const std::int64_t count = memory.DeleteMatching(search, options.dryRun);
    err << count << (count == 1 ? " unit" : " units") << (options.dryRun ? " would be taken out\n" : " taken out\n");
    return kExitSuccess;
}

// What each subcommand takes: its number of arguments and the options that go with it.
struct Subcommand {
    const char* name;
    // Counted without "tm" and the subcommand's own name.
    std::size_t arguments;
    bool reference;  // --reference (required), --code-page, --reference-code-page
    bool output;     // -o
    bool languages;  // --source-lang, --target-lang
};
constexpr Subcommand kSubcommands[] = {
    {"add", 1, true, false, true},
    {"import", 1, false, false, false},
    {"export", 0, false, true, true},
    {"suggest", 1, false, false, true},
    {"search", 1, false, false, true},
    {"delete", 0, false, false, true},
};

bool Fits(const Subcommand& command, const CommandOptions& options, std::ostream& err) {
    const char* misplaced = nullptr;
    if (!command.output && !options.output.empty()) misplaced = "-o";
    if (!command.languages && (!options.sourceLanguage.empty() || !options.targetLanguage.empty())) {
        misplaced = "--source-lang";
    }
    if (!command.reference && !options.reference.empty()) misplaced = "--reference";
    if (!options.language.empty()) misplaced = "--language";
    if (!options.dictionaryFolder.empty()) misplaced = "--dictionaries";
    const bool deleting = std::string_view(command.name) == "delete";
    if (!deleting && options.dryRun) misplaced = "--dry-run";
    if (!deleting && !options.origin.empty()) misplaced = "--origin";
    if (!deleting && !options.search.empty()) misplaced = "--search";
    if (misplaced != nullptr) {
        err << "vorla-strings: " << misplaced << " does not go with tm " << command.name << '\n';
        return false;
    }
    if (command.reference && options.reference.empty()) {
        err << "vorla-strings: tm " << command.name << " needs --reference REF\n";
        return false;
    }
    if (options.positional.size() != command.arguments + 2) {
        err << "vorla-strings: tm " << command.name << " takes " << command.arguments
            << (command.arguments == 1 ? " argument\n" : " arguments\n");
        return false;
    }
    return true;
}

}  // namespace

bool LoadWithReference(const std::string& path, const CommandOptions& options, Document& document,
                       std::ostream& err) {
    document.SetCodePageNumber(FileCodePage(options, path));
    NullProgress progress;
    std::string reason;
    try {
        const LoadOutcome outcome = document.Open(path, progress);
        if (!outcome.loaded) reason = outcome.reason;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (!reason.empty() || !document.IsLoaded()) {
        err << platform::FileNamePart(path) << messages::kLoadErrorSuffix << '\n' << reason << '\n';
        return false;
    }
    return options.reference.empty() || OpenReferenceOf(path, options, document, err);
}

bool IsMemoryCommand(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (OptionTakesValue(arguments[i])) {
            ++i;
        } else if (arguments[i].empty() || arguments[i][0] != '-') {
            return arguments[i] == "tm" || arguments[i] == "spell" || arguments[i] == "pretranslate" ||
                   arguments[i] == "glossary";
        }
    }
    return false;
}

int RunMemoryCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::optional<CommandOptions> read = ReadOptions(arguments, CommandGroup::Memory, err);
    if (!read) {
        err << '\n' << kMemoryUsage;
        return kExitUsage;
    }
    const CommandOptions& options = *read;
    const std::vector<std::string>& positional = options.positional;
    // Options of tm delete alone.
    const bool deleteOptions = options.dryRun || !options.origin.empty() || !options.search.empty();
    try {
        if (positional[0] == "pretranslate") {
            if (positional.size() == 2 && !options.reference.empty() && options.output.empty() &&
                options.language.empty() && options.dictionaryFolder.empty() && !deleteOptions) {
                return Pretranslate(options, err);
            }
            err << "vorla-strings: pretranslate takes FILE, --reference REF and --min-score, --memory, --code-page, "
                   "--reference-code-page, --source-lang, --target-lang\n";
        } else if (positional[0] == "glossary") {
            if (options.reference.empty() && options.language.empty() && options.dictionaryFolder.empty() &&
                !deleteOptions) {
                return RunGlossary(options, out, err);
            }
            err << "vorla-strings: glossary takes --source-lang, --target-lang, --memory and -o\n";
        } else if (positional[0] == "spell") {
            if (positional.size() == 2 && options.output.empty() && options.memory.empty() &&
                options.sourceLanguage.empty() && options.targetLanguage.empty() && !deleteOptions) {
                return RunSpell(options, out, err);
            }
            err << "vorla-strings: spell takes FILE and --language, --reference, --dictionaries, --code-page\n";
        } else if (positional.size() == 2 && (positional[1] == "--help" || positional[1] == "help")) {
            out << kMemoryUsage;
            return kExitSuccess;
        } else {
            const std::string name = positional.size() > 1 ? positional[1] : std::string();
            for (const Subcommand& command : kSubcommands) {
                if (name != command.name) continue;
                if (!Fits(command, options, err)) break;
                if (name == "add") return Add(options, err);
                if (name == "import") return Import(options, err);
                if (name == "export") return Export(options, out, err);
                if (name == "search") return Search(options, out, err);
                if (name == "delete") return Delete(options, err);
                return Suggest(options, out);
            }
            if (name.empty()) {
                err << "vorla-strings: tm needs a command: add, import, export, suggest, search or delete\n";
            } else if (std::none_of(std::begin(kSubcommands), std::end(kSubcommands),
                                    [&](const Subcommand& command) { return name == command.name; })) {
                err << "vorla-strings: unknown command \"tm " << name << "\"\n";
            }
        }
    } catch (const memory::MemoryError& error) {
        err << "vorla-strings: " << memory::DescribeMemoryError(error) << '\n';
        return kExitMemoryFailed;
    }
    err << '\n' << kMemoryUsage;
    return kExitUsage;
}

}  // namespace vorla::cli
