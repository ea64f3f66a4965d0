#pragma once

#include <string>

namespace vorla::memory {

// The user's data folder of the editor (QStandardPaths::AppDataLocation under the editor's
// name, also when asked from vorla-strings): ~/.local/share/vorla-text-editor on Linux,
// %APPDATA%/vorla-text-editor on Windows. Not created here.
std::string UserDataFolder();

// The translation memory's file in it: translation-memory.sqlite.
std::string DefaultMemoryPath();

}  // namespace vorla::memory
