#include "memory/Similarity.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace vorla::memory {

std::uint32_t WordDictionary::Intern(std::u16string_view folded) {
    const auto found = numbers_.find(folded);
    if (found != numbers_.end()) return found->second;
    // The size before insertion is the next free number, so numbers run from 0 without gaps as
    // long as nothing is removed.
    const auto number = static_cast<std::uint32_t>(numbers_.size());
    numbers_.emplace(std::u16string(folded), number);
    return number;
}

std::uint32_t WordDictionary::Find(std::u16string_view folded, std::uint32_t unknown) const {
    const auto found = numbers_.find(folded);
    return found == numbers_.end() ? unknown : found->second;
}

// Anything else separates words: "don't" gives "don" and "t", and an underscore splits too. Marks
// count so that a letter followed by a combining accent stays in one word.
bool IsWordCharacter(char16_t character) {
    if (character < 0x80) {
        return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
               (character >= u'0' && character <= u'9');
    }
    // A surrogate half belongs to a character outside the basic plane: taken as a letter.
    return QChar::isSurrogate(character) || QChar::isLetterOrNumber(character) || QChar::isMark(character);
}

// Folds unit by unit, so the length never changes. Surrogate halves are copied as they are, since
// a half alone has no case to fold.
void FoldInto(std::u16string_view word, std::u16string& folded) {
    folded.resize(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char16_t c = word[i];
        folded[i] = c < 0x80 ? (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c)
                             : (QChar::isSurrogate(c) ? c : static_cast<char16_t>(QChar::toCaseFolded(c)));
    }
}

// Unknown words are numbered per call: the first gets unknownBase, the next different one
// unknownBase + 1. Two calls with the same base can thus give the same number to different unknown
// words, so such results must not be compared with each other.
std::vector<std::uint32_t> WordNumbers(std::u16string_view text, WordDictionary& dictionary, bool intern,
                                       std::uint32_t unknownBase) {
    std::vector<std::uint32_t> numbers;
    std::unordered_map<std::u16string, std::uint32_t> unknown;
    ForEachFoldedWord(text, [&](std::u16string_view word) {
        if (intern) {
            numbers.push_back(dictionary.Intern(word));
            return;
        }
        // unknownBase doubles as the "not found" answer, which works only while the dictionary's
        // own numbers stay below it.
        std::uint32_t number = dictionary.Find(word, unknownBase);
        if (number == unknownBase) {
            // The view points into a buffer reused for the next word, so the key must be a copy.
            // For a repeated word try_emplace keeps the first number.
            number = unknown.try_emplace(std::u16string(word), unknownBase + static_cast<std::uint32_t>(unknown.size()))
                         .first->second;
        }
        numbers.push_back(number);
    });
    return numbers;
}

namespace {

// Edit distance by dynamic programming with a single row kept: row[j] is the distance between the
// part of `a` read so far and the first j items of `b`.
template <typename T>
int Distance(std::span<const T> a, std::span<const T> b, int limit) {
    // The shorter sequence becomes `b`, which keeps the row small and the size difference below
    // from wrapping.
    if (a.size() < b.size()) std::swap(a, b);
    // |a| - |b| edits at least.
    if (static_cast<std::ptrdiff_t>(a.size() - b.size()) > limit) return limit + 1;
    if (b.empty()) return static_cast<int>(a.size());
    // Kept per thread so that repeated comparisons reuse the allocation; the loop below resets
    // every cell this call uses.
    thread_local std::vector<int> row;
    row.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // `diagonal` holds the previous row's value one column back, which is overwritten before
        // the next cell needs it.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        int best = row[0];
        const T item = a[i - 1];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int value = std::min({above + 1, row[j - 1] + 1, diagonal + (item == b[j - 1] ? 0 : 1)});
            diagonal = above;
            row[j] = value;
            best = std::min(best, value);
        }
        // The smallest value of a row never falls in later rows, so the result is already sure to
        // exceed the limit.
        if (best > limit) return limit + 1;
    }
    return row[b.size()];
}

// Two empty sequences count as equal, which also avoids dividing by zero.
double Ratio(std::size_t distance, std::size_t longer) {
    return longer == 0 ? 1.0 : 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

// Whole percent, rounded down; the small margin keeps 0.7 * 100 at 70.
int WholePercent(double similarity) {
    return static_cast<int>(std::floor(similarity * 100.0 + 1e-9));
}

}  // namespace

int EditDistance(std::span<const char16_t> a, std::span<const char16_t> b, int limit) {
    return Distance(a, b, limit);
}

int EditDistance(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b, int limit) {
    return Distance(a, b, limit);
}

int IndelDistance(std::span<const char16_t> a, std::span<const char16_t> b) {
    if (a.size() < b.size()) std::swap(a, b);
    thread_local std::vector<int> row;
    row.assign(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = a[i - 1] == b[j - 1] ? diagonal + 1 : std::max(above, row[j - 1]);
            diagonal = above;
        }
    }
    return static_cast<int>(a.size() + b.size()) - 2 * row[b.size()];
}

double BestPossiblePercent(std::size_t lengthA, std::size_t lengthB, std::size_t wordsA, std::size_t wordsB,
                           std::size_t sharedWords) {
    // Every character of the longer text past the shorter one's length is inserted at least.
    const double characters = Ratio(std::max(lengthA, lengthB) - std::min(lengthA, lengthB), lengthA + lengthB);
    const std::size_t moreWords = std::max(wordsA, wordsB);
    const double words = moreWords == 0 ? 1.0 : static_cast<double>(sharedWords) / static_cast<double>(moreWords);
    return (characters + words) * 50.0;
}

double WordSimilarity(int wordDistance, std::size_t moreWords) {
    return Ratio(static_cast<std::size_t>(wordDistance), moreWords);
}

int CharacterLimit(double wordSimilarity, std::size_t bothLengths, int minPercent) {
    // The character similarity it takes to reach minPercent, as a largest distance (one
    // more, against rounding).
    const double neededCharacters = 2.0 * minPercent / 100.0 - wordSimilarity;
    if (neededCharacters > 1.0 + 1e-9) return -1;
    const double allowed = (1.0 - neededCharacters) * static_cast<double>(bothLengths) + 1.0;
    return static_cast<int>(std::min(allowed, static_cast<double>(bothLengths)));
}

int CombinedPercent(int characterDistance, int limit, std::size_t bothLengths, double wordSimilarity, int minPercent) {
    if (characterDistance > limit) return -1;
    const int percent = std::min(
        99, WholePercent((Ratio(static_cast<std::size_t>(characterDistance), bothLengths) + wordSimilarity) / 2));
    return percent >= minPercent ? percent : -1;
}

int SimilarityPercent(const ScoredText& a, const ScoredText& b, int minPercent) {
    if (a.text == b.text) return 100;
    const std::size_t moreWords = std::max(a.words.size(), b.words.size());
    const std::size_t bothLengths = a.text.size() + b.text.size();
    const double words =
        WordSimilarity(EditDistance(a.words, b.words, static_cast<int>(moreWords)), moreWords);
    const int limit = CharacterLimit(words, bothLengths, minPercent);
    if (limit < 0) return -1;
    const int characterDistance = IndelDistance(std::span<const char16_t>(a.text.data(), a.text.size()),
                                                std::span<const char16_t>(b.text.data(), b.text.size()));
    return CombinedPercent(characterDistance, limit, bothLengths, words, minPercent);
}

}  // namespace vorla::memory
