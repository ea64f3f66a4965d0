#include "platform/CommandLine.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/WindowsSupport.h"
// After <windows.h>, which the shell API needs.
#include <shellapi.h>
#endif

namespace vorla::platform {

#ifdef _WIN32

std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; arguments != nullptr && i < count; ++i) result.push_back(windows::Utf8(arguments[i]));
    if (arguments != nullptr) ::LocalFree(arguments);
    return result;
}

void UseBinaryStandardOutput() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseBinaryStandardOutput() {}

#endif

}  // namespace vorla::platform
