#pragma once

#include <QString>

#include <string>
#include <vector>

#include "document/Document.h"
#include "memory/MemoryFill.h"

namespace vorla::memory {

class SuggestionEngine;

// An untranslated entry row and its reference text, to be filled from the memory.
struct PretranslationRow {
    int row = 0;
    std::string referenceBytes;  // as the reference holds it: the text is taken while it stays
    QString source;              // and decoded
};

// The untranslated entry rows of a document with a reference (none without one).
std::vector<PretranslationRow> UntranslatedRows(const Document& document);

// What the memory can fill in of untranslated entries.
struct PretranslationPlan {
    std::vector<DecidedText> texts;  // each marked to review, with the memory's score
    int left = 0;                    // untranslated entries the memory had nothing for
    int unencodable = 0;             // of those, the ones whose translation the code page cannot hold
    int codePageNumber = 0;          // the texts' code page
};

// For every row: the newest unit whose source is exactly the row's reference text, found
// through the engine's hashed index, in code page `codePageNumber`; below `minScore` 100 also
// the best suggestion of at least that score. The engine's stop request ends it early
// (LookupStopped). Nothing changes.
PretranslationPlan PlanPretranslation(SuggestionEngine& engine, const std::vector<PretranslationRow>& rows,
                                      int codePageNumber, const UnitLanguages& languages, int minScore = 100);

}  // namespace vorla::memory
