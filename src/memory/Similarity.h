#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorla::memory {

// How close two source texts are, as the translator reads a suggestion's percentage:
//   100            the texts are the same, character for character;
//   otherwise      the mean of a character similarity (1 - characters inserted or deleted
//                  / both lengths, in UTF-16 units, case counting: the share of characters
//                  the two have in common, in order) and a word similarity (1 - word edit
//                  distance / the larger word count; words are runs of letters and digits
//                  compared without case), as a whole percentage rounded down, at most 99.
// A word changed in a short sentence ("Flip object horizontally" / "... vertically") costs
// its words a third, but its characters only what the two words do not share.
// Two texts without words have a word similarity of 1; a text without words against one
// with words, 0.

// Words of a text, case-folded, as small numbers: the same word, the same number.
class WordDictionary {
public:
    // The number of a (folded) word, made on its first appearance.
    std::uint32_t Intern(std::u16string_view folded);
    // The number of a known word, or `unknown`.
    std::uint32_t Find(std::u16string_view folded, std::uint32_t unknown) const;
    std::size_t Size() const { return numbers_.size(); }

private:
    // Looked up by view: a word already known costs no copy.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };
    std::unordered_map<std::u16string, std::uint32_t, Hash, std::equal_to<>> numbers_;
};

// Calls `visit` with each word of `text`, case-folded.
template <typename Visit>
void ForEachFoldedWord(std::u16string_view text, Visit visit);

// The numbers of `text`'s words in order; words the dictionary lacks get numbers from
// `unknownBase` on (the same unknown word, the same number). `intern`: add them instead.
std::vector<std::uint32_t> WordNumbers(std::u16string_view text, WordDictionary& dictionary, bool intern,
                                       std::uint32_t unknownBase = 0xF0000000u);

// Edit distance (insertions, deletions, substitutions) of two sequences, or any number
// above `limit` once it is sure to exceed it.
int EditDistance(std::span<const char16_t> a, std::span<const char16_t> b, int limit);
int EditDistance(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b, int limit);
// Insertions and deletions alone (|a| + |b| - 2 x their longest common subsequence).
int IndelDistance(std::span<const char16_t> a, std::span<const char16_t> b);

// One side of a comparison: the text and its word numbers (from one dictionary).
struct ScoredText {
    std::u16string_view text;
    std::span<const std::uint32_t> words;
};

// The percentage of `a` against `b` as described above, or -1 when it is below
// `minPercent` (which lets the comparison stop early).
int SimilarityPercent(const ScoredText& a, const ScoredText& b, int minPercent);

// Upper limit of the percentage from the lengths and the number of shared words alone
// (a multiset count): what a candidate can reach at best.
double BestPossiblePercent(std::size_t lengthA, std::size_t lengthB, std::size_t wordsA, std::size_t wordsB,
                           std::size_t sharedWords);

// The steps of SimilarityPercent, shared with PreparedText so that both compute alike.
// The word similarity of a word edit distance.
double WordSimilarity(int wordDistance, std::size_t moreWords);
// The largest character distance (IndelDistance) of texts `bothLengths` long together that
// can still reach `minPercent`, or -1 when none can.
int CharacterLimit(double wordSimilarity, std::size_t bothLengths, int minPercent);
// The percentage of a character distance (at most `limit`) and a word similarity, or -1.
int CombinedPercent(int characterDistance, int limit, std::size_t bothLengths, double wordSimilarity, int minPercent);

// --- template definition ---
bool IsWordCharacter(char16_t character);
void FoldInto(std::u16string_view word, std::u16string& folded);

template <typename Visit>
void ForEachFoldedWord(std::u16string_view text, Visit visit) {
    std::u16string folded;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !IsWordCharacter(text[at])) ++at;
        const std::size_t start = at;
        while (at < text.size() && IsWordCharacter(text[at])) ++at;
        if (at > start) {
            FoldInto(text.substr(start, at - start), folded);
            visit(std::u16string_view(folded));
        }
    }
}

}  // namespace vorla::memory
