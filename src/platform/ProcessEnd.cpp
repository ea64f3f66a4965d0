/*
 * Ends the program with an exit code.
 */
#include "platform/ProcessEnd.h"

#include <cstdio>

#ifdef _WIN32
#include "platform/WindowsSupport.h"
#endif

namespace vorla::platform {

int EndProcess(int code) {
#ifdef _WIN32
    // TerminateProcess does not flush C streams, so this must come first.
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
#endif
    return code;
}

}  // namespace vorla::platform
