#pragma once

// Helpers of the Win32 implementation of the platform layer (Windows builds only).

#include <string>
#include <string_view>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The platform layer has these names of its own, with Windows' values, for every system
// (FileFunctions.h): they stay names in its namespace rather than macros.
#undef FILE_ATTRIBUTE_READONLY
#undef FILE_ATTRIBUTE_NORMAL
#undef MOVEFILE_REPLACE_EXISTING
#include "platform/FileFunctions.h"

namespace vorla::platform::windows {

// Paths and texts are UTF-8 inside the program and UTF-16 at the system's interface. A path
// that is not valid UTF-8 raises IoError with `action`.
std::wstring Wide(std::string_view utf8, const char* action);
std::string Utf8(std::wstring_view wide);

// The errno value closest to a Win32 error code, for the callers that tell "no permission"
// from other failures the same way on every system.
int ErrnoFor(DWORD error);
// The system's own description of a Win32 error code, in the user's language.
std::string ReasonFor(DWORD error);

[[noreturn]] void RaiseError(const char* action, const std::string& path, DWORD error);
// GetLastError() of the failed call.
[[noreturn]] void RaiseLastError(const char* action, const std::string& path);

// A new file named `prefix` and six random characters, created with CREATE_NEW (which fails
// on any existing name, a link included, so nothing planted is ever followed); `name`
// receives its name. Raises IoError.
HANDLE CreateUniqueFile(const std::string& prefix, std::string& name);

// Closes a handle on scope exit.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (Valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The share mode of every file the program opens: others may read, write, rename and delete
// it meanwhile, as on POSIX systems.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace vorla::platform::windows
