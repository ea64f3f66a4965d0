/*
 * Notes at construction which of the given keys are absent and deletes those, in the order given,
 * at destruction; without _WIN32 both steps do nothing.
 */
#include "platform/TemporaryRegistryKeys.h"

#ifdef _WIN32
#include "platform/WindowsSupport.h"
#endif

namespace vorla::platform {

#ifdef _WIN32

namespace {
bool KeyExists(const std::string& key) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, windows::Wide(key, "open the registry key").c_str(), 0, KEY_READ,
                        &handle) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(handle);
    return true;
}
}  // namespace

TemporaryRegistryKeys::TemporaryRegistryKeys(std::vector<std::string> keys) {
    for (std::string& key : keys) {
        if (!KeyExists(key)) newKeys_.push_back(std::move(key));
    }
}

TemporaryRegistryKeys::~TemporaryRegistryKeys() {
    // Wide raises IoError for a key that is not valid UTF-8. Each key here has already passed
    // through it in the constructor, so that error cannot come out of the destructor.
    for (const std::string& key : newKeys_) {
        // Nothing to report at the program's end: a key that cannot go stays.
        ::RegDeleteTreeW(HKEY_CURRENT_USER, windows::Wide(key, "delete the registry key").c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, windows::Wide(key, "delete the registry key").c_str());
    }
}

#else

TemporaryRegistryKeys::TemporaryRegistryKeys(std::vector<std::string>) {}

TemporaryRegistryKeys::~TemporaryRegistryKeys() = default;

#endif

}  // namespace vorla::platform
