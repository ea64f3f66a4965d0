#pragma once

#include <stdexcept>
#include <string>

namespace vorla::platform {

// A failed file operation: what was attempted, on which path, and the system's reason.
class IoError : public std::runtime_error {
public:
    IoError(std::string action, std::string path, std::string reason, int errorNumber = 0);

    const std::string& Action() const { return action_; }
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }
    // The errno value behind it; 0 where none is.
    int ErrorNumber() const { return errorNumber_; }

private:
    std::string action_;
    std::string path_;
    std::string reason_;
    int errorNumber_;
};

// The same failure told of `path`, the file the user named, when it happened on a temporary
// file standing in for it: `error` itself when it names another file.
IoError OfNamedFile(const IoError& error, const std::string& temporary, const std::string& path);

// The system's description of an errno value, never the bare number alone.
std::string SystemReason(int errorNumber);

// The same for the error code a library reports from the system itself (SQLite's
// sqlite3_system_errno): errno on POSIX systems, a Win32 error code on Windows.
std::string NativeSystemReason(int code);

}  // namespace vorla::platform
