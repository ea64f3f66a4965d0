#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {
class Document;
}

namespace vorla::cli {

struct CommandOptions;

enum ExitCode : int {
    kExitSuccess = 0,
    kExitInvalidFile = 1,
    kExitUsage = 2,
    kExitSaveFailed = 3,
    kExitOutputFailed = 4,
    kExitInvalidInput = 5,
    kExitUnencodable = 6,
    kExitMemoryFailed = 7,  // the translation memory cannot be used (tm commands)
    kExitNoDictionary = 8,  // spell: no dictionary for the language
};

// The command line companion: `dump`, `resave`, `export`, `import`, `--help`. Returns the exit code.
int RunVorlaStrings(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Whether `output` (an -o) is the file `input` names, through links and hard links alike,
// so that writing it would destroy what it is made from; told on `err`, naming `input` as
// `role` ("input", "reference", "memory"). The standard output ("-") never is.
bool OutputIsInput(const std::string& output, const std::string& input, const char* role, std::ostream& err);

// Opens --reference beside the loaded document at FILE (`path`), in its code page (the one
// given, else that of the language in its name, else FILE's); on failure prints why and
// returns false.
bool OpenReferenceOf(const std::string& path, const CommandOptions& options, Document& document, std::ostream& err);

// A cell's bytes as one line of printable ASCII: 0x20..0x7E as themselves except the
// backslash, which is doubled, and every other byte as \xHH.
std::string EscapeBytes(std::string_view bytes);

}  // namespace vorla::cli
