/*
 * Joins the program's UTF-8 names and IoError exceptions to the UTF-16 names and numeric error
 * codes of Win32. RaiseError combines the message from ReasonFor with the errno value from
 * ErrnoFor, and RaiseLastError feeds it the thread's current error. CreateUniqueFile puts the
 * parts together: it converts each candidate name with Wide and raises once it gives up.
 */
#include "platform/WindowsSupport.h"

#include <cerrno>
#include <random>

#include "platform/IoError.h"

namespace vorla::platform::windows {

std::wstring Wide(std::string_view utf8, const char* action) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures and the second fills the buffer. The size is passed explicitly,
    // so no terminator is counted. MB_ERR_INVALID_CHARS makes malformed input fail with 0 instead
    // of yielding replacement characters.
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) throw IoError(action, std::string(utf8), "The name is not valid UTF-8", EINVAL);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // No flag here refuses malformed UTF-16, and a failed conversion gives an empty string, so
    // unlike Wide this raises no IoError.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

int ErrnoFor(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return EISDIR;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

std::string ReasonFor(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When no message is found, length is 0 and text is still null; the empty reason then becomes
    // "system error" with the number. The system allocated the buffer, so it is copied before
    // LocalFree releases it.
    std::wstring reason(text != nullptr ? text : L"", length);
    if (text != nullptr) ::LocalFree(text);
    // Windows ends its messages with a full stop and a line break; the program puts its own.
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' ||
                               reason.back() == L'.')) {
        reason.pop_back();
    }
    if (reason.empty()) return "system error " + std::to_string(error);
    return Utf8(reason);
}

void RaiseError(const char* action, const std::string& path, DWORD error) {
    throw IoError(action, path, ReasonFor(error), ErrnoFor(error));
}

void RaiseLastError(const char* action, const std::string& path) {
    // Call this directly after the failing function: another system call in between may replace
    // the thread's error code.
    RaiseError(action, path, ::GetLastError());
}

HANDLE CreateUniqueFile(const std::string& prefix, std::string& name) {
    constexpr char kAction[] = "Cannot create";
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // The array holds 62 characters and a terminating zero, so sizeof is 63 and the last index to
    // pick is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0;; ++attempt) {
        name = prefix;
        for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
        const std::wstring wide = Wide(name, kAction);
        HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        const DWORD error = ::GetLastError();
        // Only a name already taken is worth another try. As attempt starts at 0, the 101st
        // collision raises the error.
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
            RaiseError(kAction, name, error);
        }
    }
}

}  // namespace vorla::platform::windows
