#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorla::cli {

// The options of the tm and spell commands.
struct MemoryOptions {
    int codePage = 0;
    int referenceCodePage = 0;  // 0: as codePage
    std::string reference;
    std::string output;
    std::string memory;  // the database; empty: $VORLA_MEMORY, else the user's
    std::string sourceLanguage;
    std::string targetLanguage;
    std::string language;          // spell: the dictionary's language
    std::string dictionaryFolder;  // spell: where to look first
    std::vector<std::string> positional;  // "tm", the subcommand, its arguments; or "spell", FILE
};

}  // namespace vorla::cli

namespace vorla {
class Document;
}

namespace vorla::cli {

// Opens FILE, and REF beside it when given, with their code pages; on failure prints why
// (as the other commands do) and returns false.
bool LoadWithReference(const std::string& path, const MemoryOptions& options, Document& document,
                       std::ostream& err);

// vorla-strings spell (SpellCommand.cpp).
int RunSpell(const MemoryOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vorla::cli
