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

// The system's description of an errno value, never the bare number alone.
std::string SystemReason(int errorNumber);

}  // namespace vorla::platform
