// The other process of the Windows tests: holds a file the way another program may, until
// its standard input closes, or saves one as another copy of the program would.
//
//   vorla_hold_file open PATH                 opened with no sharing at all
//   vorla_hold_file lock PATH                 the save's lock (FileLock)
//   vorla_hold_file range PATH                a byte-range lock on its first bytes
//   vorla_hold_file save PATH SOURCE ROUNDS   SOURCE's entries saved into PATH ROUNDS times
//
// "ready" on standard output tells that it holds the file; the exit code 0 that all went well.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/SaveWithBackup.h"
#include "data/TextDb.h"
#include "platform/BinaryFile.h"
#include "platform/CommandLine.h"
#include "platform/FileFunctions.h"

namespace {

std::wstring Wide(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}

// Tells the test that the file is held, then waits for the test to close our input.
int HoldUntilReleased() {
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

int Save(const std::string& path, const std::string& source, int rounds) {
    vorla::EntryTable table;
    vorla::NullProgress none;
    vorla::LoadTextDb(source, vorla::platform::BinaryFile::OpenReadOnly(source).Size(), table, none);
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const vorla::SaveOutcome outcome = vorla::SaveWithBackup(
            path, [&](const std::string& target) { vorla::SaveTextDb(target, table, none); });
        if (!outcome.Saved()) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = vorla::platform::CommandLineArguments(argc, argv);
    if (arguments.size() < 2) return 2;
    const std::string& mode = arguments[0];
    const std::string& path = arguments[1];
    if (mode == "open") {
        HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 3;
        const int code = HoldUntilReleased();
        ::CloseHandle(file);
        return code;
    }
    if (mode == "lock") {
        vorla::platform::FileLock lock;
        if (!lock.Acquire(path, 0) || !lock.Held()) return 3;
        return HoldUntilReleased();
    }
    if (mode == "range") {
        HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED start{};
        if (file == INVALID_HANDLE_VALUE || !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 4096, 0, &start)) return 3;
        const int code = HoldUntilReleased();
        ::CloseHandle(file);
        return code;
    }
    if (mode == "save" && arguments.size() == 4) return Save(path, arguments[2], std::stoi(arguments[3]));
    return 2;
}
