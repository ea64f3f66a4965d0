#pragma once

#include <string>
#include <vector>

namespace vorla::platform {

// The program's arguments after its name, in UTF-8 on Windows (from the UTF-16 command
// line: argv there is in the ANSI code page and loses what it cannot hold), as given on
// POSIX systems.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The folder of the running program's executable, without a trailing separator (UTF-8 on
// Windows, as the system gives it on POSIX systems); empty when the system does not tell.
std::string ProgramFolder();

// Standard output carries file contents byte for byte: on Windows the C library would
// otherwise turn every line feed into CR LF.
void UseBinaryStandardOutput();

}  // namespace vorla::platform
