#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "document/TextSearch.h"

namespace vorla {

class Document;

// What the search bar looks for: a piece of text in an entry's text, its reference text or
// its ID, ignoring case as each file's code page folds it.
struct RowQuery {
    // The piece in the document's code page; none when the code page cannot hold it.
    std::optional<std::string> text;
    const ByteCaseMap* textFold = nullptr;
    // The piece in the reference's code page; none as above, or without a reference.
    std::optional<std::string> reference;
    const ByteCaseMap* referenceFold = nullptr;
};

// The entry rows (ascending) of `document` whose text, reference text or ID holds the
// query's piece; only among `candidates` (ascending) when they are given.
std::vector<int> MatchingRows(const Document& document, const RowQuery& query,
                              const std::vector<int>* candidates = nullptr);

// The search bar's rows as the piece is typed: while the document stays the same, a longer
// piece (one key more) looks only among the rows the shorter one found, and a piece typed
// before (a key taken back) is known already.
class RowSearch {
public:
    const std::vector<int>& Find(const Document& document, const RowQuery& query);
    // Results worked out with other code pages are of no use any more.
    void Forget();

private:
    struct Found {
        std::optional<std::string> text;       // folded
        std::optional<std::string> reference;  // folded
        std::vector<int> rows;
    };
    static Found Folded(const RowQuery& query);
    // Every row matching `narrower` matches `wider`.
    static bool Within(const Found& narrower, const Found& wider);

    std::uint64_t version_ = 0;
    const void* document_ = nullptr;
    std::deque<Found> found_;  // the latest last
};

}  // namespace vorla
