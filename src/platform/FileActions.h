#pragma once

// What BinaryFile's messages say it could not do, and its failures in errno terms, for the
// POSIX and the Windows implementation alike.

#include <cerrno>
#include <string>

#include "platform/FaultInjection.h"
#include "platform/IoError.h"

namespace vorla::platform::file_actions {

inline constexpr char kOpenAction[] = "Cannot open";
inline constexpr char kCreateAction[] = "Cannot create";
inline constexpr char kReadAction[] = "Cannot read";
inline constexpr char kWriteAction[] = "Cannot write";
inline constexpr char kSyncAction[] = "Cannot flush to disk";
inline constexpr char kCloseAction[] = "Cannot close";

[[noreturn]] inline void Raise(const char* action, const std::string& path, int errorNumber) {
    throw IoError(action, path, SystemReason(errorNumber), errorNumber);
}

// Consults the fault seam; an injected failure looks like EIO from the system.
inline void CheckFault(FileOp op, const std::string& path, const char* action) {
    if (FaultFor(op, path) == Fault::Fail) Raise(action, path, EIO);
}

}  // namespace vorla::platform::file_actions
