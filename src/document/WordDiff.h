#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// A piece of two texts compared word by word: in both, only in the first (removed) or only
// in the second (added).
struct DiffPart {
    enum class Kind { Same, Removed, Added };
    Kind kind = Kind::Same;
    std::string text;
    bool operator==(const DiffPart&) const = default;
};

// The differences between `before` and `after` (UTF-8) by words: runs of letters and digits,
// runs of blanks, and every other character alone. Texts too long to compare word by word in
// a blink come back as one removed and one added part.
std::vector<DiffPart> WordDiff(std::string_view before, std::string_view after);

}  // namespace vorla
