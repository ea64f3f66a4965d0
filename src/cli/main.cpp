#include <iostream>
#include <string>
#include <vector>

#include "cli/VorlaStrings.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = vorla::platform::CommandLineArguments(argc, argv);
    vorla::platform::UseBinaryStandardOutput();
    const int code = vorla::cli::RunVorlaStrings(arguments, std::cout, std::cerr);
    std::cout.flush();
    // A dump into a closed pipe or a full disk must not look like success.
    if (code == vorla::cli::kExitSuccess && !std::cout) {
        std::cerr << "vorla-strings: the output could not be written\n";
        return vorla::cli::kExitOutputFailed;
    }
    return code;
}
