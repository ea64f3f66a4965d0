#pragma once

#include <vector>

#include "document/Document.h"
#include "memory/MemoryFill.h"

namespace vorla::memory {

class SuggestionEngine;

// What the memory can fill in of a document's untranslated entries.
struct PretranslationPlan {
    std::vector<DecidedText> texts;  // each marked to review, with the memory's score
    int left = 0;                    // untranslated entries the memory had nothing for
    int unencodable = 0;             // of those, the ones whose translation the code page cannot hold
};

// For every untranslated entry of `document` (with a reference): the newest unit whose
// source is exactly the entry's reference text, found through the engine's hashed index;
// below `minScore` 100 also the best suggestion of at least that score. Nothing changes.
PretranslationPlan PlanPretranslation(SuggestionEngine& engine, const Document& document,
                                      const UnitLanguages& languages, int minScore = 100);

}  // namespace vorla::memory
