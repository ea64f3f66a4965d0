/*
 * Builds the errors the file functions throw and turns system error codes into their reason texts.
 * The parts of an IoError stay readable beside the composed message, so a caller can retell a
 * failure under another path or test which action failed.
 */
#include "platform/IoError.h"

#include <cstring>

#include "platform/BinaryFile.h"
#include "platform/FileActions.h"
#ifdef _WIN32
#include "platform/WindowsSupport.h"
#endif

namespace vorla::platform {

namespace {
std::string Compose(const std::string& action, const std::string& path, const std::string& reason) {
    return action + " \"" + path + "\": " + reason;
}
}  // namespace

IoError::IoError(std::string action, std::string path, std::string reason, int errorNumber)
    : std::runtime_error(Compose(action, path, reason)),
      action_(std::move(action)),
      path_(std::move(path)),
      reason_(std::move(reason)),
      errorNumber_(errorNumber) {}

IoError OfNamedFile(const IoError& error, const std::string& temporary, const std::string& path) {
    if (error.Path() != temporary) return error;
    return IoError(error.Action(), path, error.Reason(), error.ErrorNumber());
}

std::string SystemReason(int errorNumber) {
    char buffer[256];
#ifdef _WIN32
    const char* text = strerror_s(buffer, sizeof buffer, errorNumber) == 0 ? buffer : nullptr;
#else
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
#endif
    std::string reason = text != nullptr ? text : "";
    // An empty or failed lookup still yields a text, such as "system error 9999" for the number
    // 9999.
    if (reason.empty()) reason = "system error " + std::to_string(errorNumber);
    return reason;
}

std::string NativeSystemReason(int code) {
#ifdef _WIN32
    return windows::ReasonFor(static_cast<DWORD>(code));
#else
    return SystemReason(code);
#endif
}

bool FailedToOpen(const IoError& error) {
    // The whole action text must match, so an action with words appended no longer counts.
    return error.Action() == file_actions::kOpenAction || error.Action() == file_actions::kCreateAction;
}

}  // namespace vorla::platform
