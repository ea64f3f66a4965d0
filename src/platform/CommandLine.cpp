/*
 * Supplies the program's arguments without its own name, the folder it runs from, and standard
 * output free of newline translation. Windows takes the wide command line and converts it to
 * UTF-8, ignoring main's parameters; elsewhere argv is copied as it is and /proc names the
 * executable.
 */
#include "platform/CommandLine.h"

#include <filesystem>
#include <system_error>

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

// The array is one block to be released with LocalFree. If splitting fails it is null and the
// result is empty.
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

std::string ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A length equal to the buffer size means the path was cut off, so the buffer doubles, 260
        // to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : windows::Utf8(path.substr(0, separator));
}

#else

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // With argc 0 there is no name to skip, and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseBinaryStandardOutput() {}

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

#endif

}  // namespace vorla::platform
