#pragma once

#include <stdexcept>
#include <string>

namespace vorla::platform {

// A failed file operation: what was attempted, on which path, and the system's reason.
class IoError : public std::runtime_error {
public:
    IoError(std::string action, std::string path, std::string reason);

    const std::string& Action() const { return action_; }
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string action_;
    std::string path_;
    std::string reason_;
};

// The system's description of an errno value, never the bare number alone.
std::string SystemReason(int errorNumber);

}  // namespace vorla::platform
