#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "memory/Similarity.h"

namespace vorla::memory {

// One text compared with many others: the same percentages as SimilarityPercent, with the
// distances computed 64 cells at a time (bit-parallel: the words' edit distance after Myers
// and Hyyrö, the characters' common subsequence after Allison, Dix and Hyyrö) from tables
// of the text made once, and the other text read only when its words leave it a chance.
class PreparedText {
public:
    // `text` and `words` must outlive the object.
    explicit PreparedText(const ScoredText& text);

    std::u16string_view Text() const { return text_; }
    std::span<const std::uint32_t> Words() const { return words_; }

    // SimilarityPercent(this text, other, minPercent), where the other text has `words` and
    // `length` UTF-16 units and `source()` gives it (called at most once).
    template <typename Source>
    int Percent(std::span<const std::uint32_t> words, std::size_t length, Source source, int minPercent) const;

    // Edit distance of the words (exact).
    int WordDistance(std::span<const std::uint32_t> words) const;
    // Characters inserted or deleted (IndelDistance), or any number above `limit` once it is
    // sure to exceed it.
    int CharacterDistance(std::u16string_view other, int limit) const;

private:
    // The rows of masks of a character or word; one of zeros for those the text lacks.
    std::size_t CharacterRow(char16_t character) const;
    std::size_t WordRow(std::uint32_t word) const;

    std::u16string_view text_;
    std::span<const std::uint32_t> words_;

    // Per character of the text: the bits of the places it stands at, `blocks_` words each;
    // ASCII by its code, others through a small open-addressing table; the last row is zero.
    std::size_t blocks_ = 0;
    std::vector<std::uint64_t> characterMasks_;  // rows: 128 ASCII, then the others, then zero
    std::vector<char16_t> otherCharacters_;      // open addressing: character (0: empty)
    std::vector<std::uint32_t> otherRows_;
    std::size_t otherMask_ = 0;
    std::size_t zeroCharacterRow_ = 0;

    // The same for the words: distinct words in an open-addressing table.
    std::size_t wordBlocks_ = 0;
    std::vector<std::uint64_t> wordMasks_;  // a row per distinct word, then a zero row
    std::vector<std::uint64_t> wordSlots_;  // open addressing: word << 32 | row + 1 (0: empty)
    std::size_t wordSlotMask_ = 0;
    std::size_t zeroWordRow_ = 0;
};

template <typename Source>
int PreparedText::Percent(std::span<const std::uint32_t> words, std::size_t length, Source source,
                          int minPercent) const {
    const std::size_t moreWords = std::max(words_.size(), words.size());
    const std::size_t bothLengths = text_.size() + length;
    const double wordSimilarity = WordSimilarity(WordDistance(words), moreWords);
    // Texts alike have alike words: rejected here, they were not alike.
    const int limit = CharacterLimit(wordSimilarity, bothLengths, minPercent);
    if (limit < 0) return -1;
    const std::u16string_view other = source();
    if (other == text_) return 100;
    return CombinedPercent(CharacterDistance(other, limit), limit, bothLengths, wordSimilarity, minPercent);
}

}  // namespace vorla::memory
