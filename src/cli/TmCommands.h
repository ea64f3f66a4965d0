#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorla {
class Document;
}

namespace vorla::cli {

struct CommandOptions;

// Whether the command (the first argument that is no option) is one of the translation
// memory's ("tm") or the spelling check ("spell"): those run through RunMemoryCommand.
bool IsMemoryCommand(const std::vector<std::string>& arguments);

// vorla-strings tm add|import|export|suggest and vorla-strings spell. Returns the exit code.
int RunMemoryCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Opens FILE, and REF beside it when given, with their code pages; on failure prints why
// (as the other commands do) and returns false.
bool LoadWithReference(const std::string& path, const CommandOptions& options, Document& document,
                       std::ostream& err);

// The memory's database the options name: --memory, else $VORLA_MEMORY, else the user's.
std::string MemoryPath(const CommandOptions& options);
// A text in one field of a line: its tabs and line breaks (and backslashes) escaped.
std::string Field(const std::string& text);

// vorla-strings glossary import|export|list (GlossaryCommands.cpp).
int RunGlossary(const CommandOptions& options, std::ostream& out, std::ostream& err);

// vorla-strings status (StatusCommand.cpp).
int RunStatus(const CommandOptions& options, std::ostream& out, std::ostream& err);

// vorla-strings check (CheckCommand.cpp).
int RunCheck(const CommandOptions& options, std::ostream& out, std::ostream& err);

// vorla-strings spell (SpellCommand.cpp).
int RunSpell(const CommandOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vorla::cli
