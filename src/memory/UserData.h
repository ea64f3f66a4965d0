#pragma once

#include <optional>
#include <string>

namespace vorla::memory {

// A portable installation keeps its data (settings, translation memory, personal word lists,
// dictionaries of the user's own) in a folder "data" beside the programs instead of the
// user's profile: translators carry it between machines. It is portable when a file named
// "portable" stands beside the program, or while UsePortableData(true) holds (the editor's
// --portable).
void UsePortableData(bool portable = true);
// The portable data folder when the installation is portable (not created here).
std::optional<std::string> PortableDataFolder();

// The user's data folder of the editor: the portable one, else QStandardPaths'
// AppDataLocation under the editor's name (also when asked from vorla-strings):
// ~/.local/share/vorla-text-editor on Linux, %APPDATA%/vorla-text-editor on Windows. Not
// created here.
std::string UserDataFolder();

// The translation memory's file in it: translation-memory.sqlite.
std::string DefaultMemoryPath();

}  // namespace vorla::memory
