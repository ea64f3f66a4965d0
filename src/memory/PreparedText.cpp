#include "memory/PreparedText.h"

#include <algorithm>
#include <bit>

namespace vorla::memory {

namespace {

// Characters below this use their code as their row number and need no table lookup.
constexpr std::size_t kAscii = 128;

// Rounds up to whole 64-bit words: 64 symbols take one block, 65 take two. An empty text still
// gets one, so the mask tables are never empty.
std::size_t BlocksFor(std::size_t length) {
    return std::max<std::size_t>(1, (length + 63) / 64);
}

// A power of two, so that size - 1 works as a mask, and at least twice the entries, so that
// probing always meets an empty slot and ends. Nine entries give 32.
std::size_t TableSizeFor(std::size_t entries) {
    std::size_t size = 16;
    while (size < entries * 2) size *= 2;
    return size;
}

// Takes the slot from the upper bits of the product, which depend on more of the key's bits than
// the lowest ones do.
std::size_t StartOf(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 40) & mask;
}

// One column of the distance matrix for one block of 64 rows: `positive`/`negative` hold
// the vertical differences (+1/-1) of the column, `matches` the rows whose symbol is the
// column's, `in` the horizontal difference entering at the block's first row; gives the
// one leaving at its row `top`.
inline int Advance(std::uint64_t& positive, std::uint64_t& negative, std::uint64_t matches, int in,
                   std::uint64_t top) {
    const std::uint64_t pv = positive;
    const std::uint64_t mv = negative;
    // Taken before `matches` gains the entering -1, which must count for the horizontal
    // differences only.
    const std::uint64_t xv = matches | mv;
    if (in < 0) matches |= 1;
    // The addition carries a match upwards through a run of +1 rows, settling in one step what
    // would otherwise go row by row. A carry out of bit 63 is lost; the next block learns of it
    // through `out`.
    const std::uint64_t xh = (((matches & pv) + pv) ^ pv) | matches;
    std::uint64_t ph = mv | ~(xh | pv);
    std::uint64_t mh = pv & xh;
    // Read before the shifts below, while each bit still stands for its own row.
    const int out = (ph & top) != 0 ? 1 : (mh & top) != 0 ? -1 : 0;
    // After the shift each bit holds the difference of the row above; the first row takes its from
    // `in`, and 0 leaves both bits clear.
    ph <<= 1;
    mh <<= 1;
    if (in < 0) {
        mh |= 1;
    } else if (in > 0) {
        ph |= 1;
    }
    // A row set in neither word has difference zero; no row is ever set in both.
    positive = mh | ~(xv | ph);
    negative = ph & xv;
    return out;
}

// Edit distance of a pattern of `length` symbols (at least one), known by the masks of its
// symbols (`blocks` words each), and a text of `textLength` symbols whose masks `masksAt`
// gives by place; or any number above `limit` once it is sure to exceed it.
template <typename MasksAt>
int Distance(std::size_t length, std::size_t blocks, std::size_t textLength, MasksAt masksAt, int limit) {
    // The distance to an empty text. Pattern "ab" against "b" starts at 2, its one column gives
    // -1, and the result is 1.
    int score = static_cast<int>(length);
    // Each column left can lower the last row's value by one at most.
    auto hopeless = [&](std::size_t column) {
        // With 10 columns, 3 are left after column 6: a score of 9 can still fall to 6, so a limit
        // of 5 ends the work and 6 is returned.
        return score - static_cast<int>(textLength - 1 - column) > limit;
    };
    if (blocks == 1) {
        std::uint64_t positive = ~std::uint64_t{0};
        std::uint64_t negative = 0;
        // Needs a length of at least one; the callers answer empty texts themselves.
        const std::uint64_t top = std::uint64_t{1} << (length - 1);
        for (std::size_t column = 0; column < textLength; ++column) {
            score += Advance(positive, negative, masksAt(column)[0], 1, top);
            if (hopeless(column)) return limit + 1;
        }
        return score;
    }
    // Kept per thread to reuse its storage between calls; the assign below resets it. Each block
    // has its positive word, then its negative one.
    thread_local std::vector<std::uint64_t> state;
    state.assign(blocks * 2, 0);
    for (std::size_t block = 0; block < blocks; ++block) state[block * 2] = ~std::uint64_t{0};
    // The pattern's last row within the last block: 70 symbols end at bit 5 of the second. Rows
    // beyond it cannot affect it, since carries only move upwards.
    const std::uint64_t lastTop = std::uint64_t{1} << ((length - 1) % 64);
    const std::uint64_t fullTop = std::uint64_t{1} << 63;
    for (std::size_t column = 0; column < textLength; ++column) {
        const std::uint64_t* masks = masksAt(column);
        int carry = 1;  // the first row's values rise by one a column
        for (std::size_t block = 0; block < blocks; ++block) {
            carry = Advance(state[block * 2], state[block * 2 + 1], masks[block], carry,
                            block + 1 == blocks ? lastTop : fullTop);
        }
        // What leaves the last block is the change in the bottom row, where the distance is read.
        score += carry;
        if (hopeless(column)) return limit + 1;
    }
    return score;
}

// Characters inserted or deleted between a pattern of `length` characters (at least one),
// known by the masks of its characters (`blocks` words each), and a text of `textLength`
// characters whose masks `masksAt` gives by place: both lengths less twice their longest
// common subsequence. A row's bit is cleared where the subsequence can grow by that row's
// character; the additions carry from block to block.
template <typename MasksAt>
int IndelDistanceOf(std::size_t length, std::size_t blocks, std::size_t textLength, MasksAt masksAt) {
    std::size_t common = 0;
    if (blocks == 1) {
        std::uint64_t rows = ~std::uint64_t{0};
        for (std::size_t column = 0; column < textLength; ++column) {
            const std::uint64_t matches = rows & masksAt(column)[0];
            rows = (rows + matches) | (rows - matches);
        }
        const std::uint64_t used = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
        common = length - static_cast<std::size_t>(std::popcount(rows & used));
    } else {
        thread_local std::vector<std::uint64_t> rows;
        rows.assign(blocks, ~std::uint64_t{0});
        for (std::size_t column = 0; column < textLength; ++column) {
            const std::uint64_t* masks = masksAt(column);
            std::uint64_t carry = 0;
            for (std::size_t block = 0; block < blocks; ++block) {
                const std::uint64_t value = rows[block];
                const std::uint64_t matches = value & masks[block];
                const std::uint64_t sum = value + matches;
                const std::uint64_t total = sum + carry;
                carry = static_cast<std::uint64_t>(sum < value) | static_cast<std::uint64_t>(total < sum);
                rows[block] = total | (value - matches);
            }
        }
        std::size_t ones = 0;
        for (std::size_t block = 0; block + 1 < blocks; ++block) ones += static_cast<std::size_t>(std::popcount(rows[block]));
        const std::size_t last = length - 64 * (blocks - 1);
        const std::uint64_t used = last == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << last) - 1;
        ones += static_cast<std::size_t>(std::popcount(rows[blocks - 1] & used));
        common = length - ones;
    }
    return static_cast<int>(length + textLength - 2 * common);
}

}  // namespace

PreparedText::PreparedText(const ScoredText& text) : text_(text.text), words_(text.words) {
    blocks_ = BlocksFor(text_.size());
    std::vector<char16_t> others;
    for (const char16_t c : text_) {
        if (c >= kAscii) others.push_back(c);
    }
    // Sorting and removing duplicates leaves one row for each distinct character.
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    const std::size_t otherSize = TableSizeFor(others.size());
    // Zero marks a free slot; it cannot clash with a key, as the keys here are 128 or more.
    otherCharacters_.assign(otherSize, 0);
    otherRows_.assign(otherSize, 0);
    otherMask_ = otherSize - 1;
    for (std::size_t k = 0; k < others.size(); ++k) {
        std::size_t at = StartOf(others[k], otherMask_);
        while (otherCharacters_[at] != 0) at = (at + 1) & otherMask_;
        otherCharacters_[at] = others[k];
        otherRows_[at] = static_cast<std::uint32_t>(kAscii + k);
    }
    // With two such characters, they get rows 128 and 129 and the all-zero row is 130.
    zeroCharacterRow_ = kAscii + others.size();
    characterMasks_.assign((zeroCharacterRow_ + 1) * blocks_, 0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // Position 70 sets bit 6 of the row's second word.
        characterMasks_[CharacterRow(text_[i]) * blocks_ + i / 64] |= std::uint64_t{1} << (i % 64);
    }

    wordBlocks_ = BlocksFor(words_.size());
    const std::size_t wordSize = TableSizeFor(words_.size());
    wordSlots_.assign(wordSize, 0);
    wordSlotMask_ = wordSize - 1;
    std::size_t rows = 0;
    std::vector<std::size_t> rowOf(words_.size());
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const std::uint64_t word = words_[i];
        std::size_t at = StartOf(word, wordSlotMask_);
        while (wordSlots_[at] != 0 && wordSlots_[at] >> 32 != word) at = (at + 1) & wordSlotMask_;
        // The word number sits in the upper half and its row plus one in the lower, so that a slot
        // for word 0 still differs from an empty one.
        if (wordSlots_[at] == 0) wordSlots_[at] = word << 32 | ++rows;
        rowOf[i] = (wordSlots_[at] & 0xFFFFFFFFu) - 1;
    }
    // Sized only now that the distinct words are counted, which is why rowOf keeps the rows from
    // the first pass.
    wordMasks_.assign((rows + 1) * wordBlocks_, 0);
    for (std::size_t i = 0; i < words_.size(); ++i) {
        wordMasks_[rowOf[i] * wordBlocks_ + i / 64] |= std::uint64_t{1} << (i % 64);
    }
    zeroWordRow_ = rows;
}

std::size_t PreparedText::CharacterRow(char16_t character) const {
    if (character < kAscii) return character;
    for (std::size_t at = StartOf(character, otherMask_);; at = (at + 1) & otherMask_) {
        if (otherCharacters_[at] == character) return otherRows_[at];
        if (otherCharacters_[at] == 0) return zeroCharacterRow_;
    }
}

std::size_t PreparedText::WordRow(std::uint32_t word) const {
    for (std::size_t at = StartOf(word, wordSlotMask_);; at = (at + 1) & wordSlotMask_) {
        const std::uint64_t slot = wordSlots_[at];
        if (slot == 0) return zeroWordRow_;
        if (slot >> 32 == word) return (slot & 0xFFFFFFFFu) - 1;
    }
}

int PreparedText::WordDistance(std::span<const std::uint32_t> words) const {
    if (words_.empty()) return static_cast<int>(words.size());
    if (words.empty()) return static_cast<int>(words_.size());
    // The distance cannot exceed the longer count, so this limit never cuts the work short and the
    // result is exact.
    const int limit = static_cast<int>(std::max(words_.size(), words.size()));
    return Distance(words_.size(), wordBlocks_, words.size(),
                    [&](std::size_t column) { return wordMasks_.data() + WordRow(words[column]) * wordBlocks_; },
                    limit);
}

int PreparedText::CharacterDistance(std::u16string_view other, int limit) const {
    const std::size_t longer = std::max(text_.size(), other.size());
    const std::size_t shorter = std::min(text_.size(), other.size());
    if (static_cast<std::ptrdiff_t>(longer - shorter) > limit) return limit + 1;
    if (text_.empty()) return static_cast<int>(other.size());
    if (other.empty()) return static_cast<int>(text_.size());
    return IndelDistanceOf(text_.size(), blocks_, other.size(), [&](std::size_t column) {
        return characterMasks_.data() + CharacterRow(other[column]) * blocks_;
    });
}

}  // namespace vorla::memory
