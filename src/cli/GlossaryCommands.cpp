// The glossary from the command line: vorla-strings glossary import|export|list.
#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/TmCommands.h"
#include "cli/VorlaStrings.h"
#include "memory/GlossaryFiles.h"
#include "memory/TranslationMemory.h"
#include "platform/OutputFile.h"

namespace vorla::cli {

namespace {

bool NeedsLanguages(const CommandOptions& options, const char* command, std::ostream& err) {
    if (!options.sourceLanguage.empty() && !options.targetLanguage.empty()) return true;
    err << "vorla-strings: glossary " << command << " needs --source-lang and --target-lang\n";
    return false;
}

int Import(const CommandOptions& options, std::ostream& err) {
    const std::string& in = options.positional[2];
    memory::GlossaryRead read;
    try {
        read = memory::ReadGlossaryFile(in, options.sourceLanguage, options.targetLanguage);
    } catch (const memory::GlossaryFileError& error) {
        err << in << (error.Line() > 0 ? ":" + std::to_string(error.Line()) : std::string()) << ": "
            << error.Message() << "\nNothing was added.\n";
        return kExitInvalidInput;
    }
    memory::TranslationMemory memory(MemoryPath(options));
    const auto added = memory.AddTerms(options.sourceLanguage, options.targetLanguage, read.terms);
    err << added.added << " added, " << added.updated << " updated, " << added.unchanged << " already there, "
        << read.skipped << " skipped\n";
    return kExitSuccess;
}

int Export(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::string memoryPath = MemoryPath(options);
    const std::string output = options.output.empty() ? std::string(platform::kStandardOutputName) : options.output;
    if (OutputIsInput(output, memoryPath, "memory", err)) return kExitUsage;
    memory::TranslationMemory memory(memoryPath, memory::MemoryAccess::Read);
    const std::vector<memory::GlossaryTerm> terms = memory.Terms(options.sourceLanguage, options.targetLanguage);
    try {
        memory::WriteGlossaryFile(output, terms, options.sourceLanguage, options.targetLanguage, &out);
    } catch (const memory::GlossaryFileError& error) {
        err << "vorla-strings: the export could not be written: " << error.what() << '\n';
        return kExitOutputFailed;
    }
    err << terms.size() << (terms.size() == 1 ? " term written\n" : " terms written\n");
    return kExitSuccess;
}

int List(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    memory::TranslationMemory memory(MemoryPath(options), memory::MemoryAccess::Read);
    if (options.sourceLanguage.empty() && options.targetLanguage.empty()) {
        for (const auto& pair : memory.GlossaryPairs()) {
            out << pair.sourceLanguage << '>' << pair.targetLanguage << '\t' << pair.terms << '\n';
        }
        return kExitSuccess;
    }
    if (!NeedsLanguages(options, "list", err)) return kExitUsage;
    for (const memory::GlossaryTerm& term : memory.Terms(options.sourceLanguage, options.targetLanguage)) {
        out << Field(term.term) << '\t' << Field(term.translation) << '\t' << memory::TermKindName(term.kind) << '\t'
            << Field(term.note) << '\n';
    }
    return kExitSuccess;
}

}  // namespace

int RunGlossary(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<std::string>& positional = options.positional;
    const std::string name = positional.size() > 1 ? positional[1] : std::string();
    const std::size_t arguments = name == "import" ? 3 : 2;
    if (name != "import" && name != "export" && name != "list") {
        err << (name.empty() ? "vorla-strings: glossary needs a command: import, export or list\n"
                             : "vorla-strings: unknown command \"glossary " + name + "\"\n");
        return kExitUsage;
    }
    if (positional.size() != arguments) {
        err << "vorla-strings: glossary " << name << (name == "import" ? " takes one argument\n" : " takes no argument\n");
        return kExitUsage;
    }
    if (name != "export" && !options.output.empty()) {
        err << "vorla-strings: -o does not go with glossary " << name << '\n';
        return kExitUsage;
    }
    if (name == "list") return List(options, out, err);
    if (!NeedsLanguages(options, name.c_str(), err)) return kExitUsage;
    return name == "import" ? Import(options, err) : Export(options, out, err);
}

}  // namespace vorla::cli
