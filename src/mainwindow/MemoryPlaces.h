#pragma once

#include <string>
#include <vector>

namespace vorla {

// Where the window finds the translation memory, the dictionaries and the personal word
// lists: the user's own by default; tests give their own.
struct MemoryPlaces {
    std::string memoryPath;
    std::vector<std::string> dictionaryFolders;
    std::string personalFolder;
    static MemoryPlaces Default();
};

}  // namespace vorla
