#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/VorlaStrings.h"

namespace vorla::cli {

// What one run of vorla-strings gave: its exit code and what it wrote.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

inline CliRun RunCli(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunVorlaStrings(arguments, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace vorla::cli
