#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "memory/MemoryWorker.h"
#include "memory/SiblingTexts.h"
#include "spelling/SpellChecker.h"
#include "spelling/Spelling.h"
#include "spelling/SpellingWorker.h"

namespace vorla {

// Where the window finds the translation memory, the dictionaries and the personal word
// lists: the user's own by default; tests give their own.
struct MemoryPlaces {
    std::string memoryPath;
    std::vector<std::string> dictionaryFolders;
    std::string personalFolder;
    static MemoryPlaces Default();
};

// What the main window keeps of the translation memory and of spelling: the workers, the
// ids of their last requests (an answer with another id is stale), what is shown.
struct WindowMemory {
    MemoryPlaces places;

    // --- The translation memory ---
    std::unique_ptr<memory::MemoryWorker> worker;  // made on first use
    std::uint64_t lastId = 0;                       // every request takes the next
    std::uint64_t suggestionId = 0;
    bool listsWanted = false;  // a reference is open: the lists show where there is room
    std::vector<memory::Suggestion> suggestions;  // those shown, best first
    // What the suggestions shown were asked for: the row, the document's version, and how
    // often the memory was filled since the window opened.
    int suggestionRow = -1;
    std::uint64_t suggestionVersion = 0;
    int suggestionFills = -1;
    int fills = 0;
    // The other languages' files of the document's folder.
    std::unique_ptr<memory::SiblingTexts> siblings;
    std::string siblingsOf;  // the document's and the reference's paths they were found for
    // Exact translations of other entries, by row; asked for a chunk of rows at a time.
    std::unordered_map<int, memory::ExactHint> hints;
    std::uint64_t hintsId = 0;
    std::uint64_t hintsVersion = 0;
    int hintsNextRow = 0;  // 0: not asking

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
