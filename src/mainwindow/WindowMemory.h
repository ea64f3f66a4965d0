#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mainwindow/MemoryPlaces.h"
#include "spelling/SpellChecker.h"
#include "spelling/Spelling.h"
#include "spelling/SpellingWorker.h"

namespace vorla {

// What the main window keeps of the translation memory and of spelling: the workers, the
// ids of their last requests (an answer with another id is stale), what is shown.
struct WindowMemory {
    MemoryPlaces places;

    // --- Spelling ---
    std::string dictionaryChoice;  // empty: the file's language; "-": none; else a dictionary's name
    std::string dictionaryChoiceFile;  // the file it was made for: another file follows its language
    std::string spellingLanguage;  // the language being checked; empty: none
    std::unique_ptr<spelling::SpellChecker> checker;  // the editor line's, on the GUI thread
    std::unique_ptr<spelling::SpellingWorker> spellingWorker;
    std::uint64_t spellingId = 0;
    std::uint64_t spellingVersion = 0;
    std::vector<int> spellingRows;  // the rows of the request on its way; empty: none
    std::vector<spelling::WordRange> underlined;  // in the editor line now
};

}  // namespace vorla
