#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorla::cli {

// Whether the command (the first argument that is no option) is one of the translation
// memory's ("tm") or the spelling check ("spell"): those run through RunMemoryCommand.
bool IsMemoryCommand(const std::vector<std::string>& arguments);

// vorla-strings tm add|import|export|suggest and vorla-strings spell. Returns the exit code.
int RunMemoryCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vorla::cli
