#pragma once

#include <string>
#include <vector>

namespace vorla::platform {

// Keys under HKEY_CURRENT_USER that a portable program may not leave behind although a
// library writes them (Qt's file dialog keeps its folders in Software\QtProject, in the
// registry whatever format the program chose): each named key that does not exist when the
// object is made is deleted, with everything in it, when the object goes. A key that existed
// before belongs to someone else and stays. Name the deepest keys first
// ("Software\\QtProject\\OrganizationDefaults\\FileDialog", ..., "Software\\QtProject").
// Elsewhere than on Windows it does nothing.
class TemporaryRegistryKeys {
public:
    explicit TemporaryRegistryKeys(std::vector<std::string> keys);
    ~TemporaryRegistryKeys();
    TemporaryRegistryKeys(const TemporaryRegistryKeys&) = delete;
    TemporaryRegistryKeys& operator=(const TemporaryRegistryKeys&) = delete;

private:
    std::vector<std::string> newKeys_;
};

}  // namespace vorla::platform
