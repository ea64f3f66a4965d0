#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "memory/Similarity.h"

namespace vorla::memory {

// One unit found for a source text.
struct IndexMatch {
    std::int64_t id = 0;  // the unit's id in the database
    int percent = 0;
};

// The sources of one language pair's units in memory, for finding the best matches of a
// text quickly: an exact-text table and an inverted index of words (word -> units holding
// it). A lookup only scores units that share enough words with the text to reach the
// asked-for percentage, so it finds the same best units as scoring every unit would.
// Not for use from two threads at once.
class MemoryIndex {
public:
    // Units come in rising id order; they are found at once (those added since the last
    // Rebuild are scored one by one until the next).
    void Add(std::int64_t id, std::string_view sourceUtf8);
    // Makes the word index cover every unit; Add calls it when the unindexed ones grow many.
    void Rebuild();
    // A first fill: Add leaves the rebuilding to the one Rebuild at its end (rebuilt each
    // time the units grew by an eighth, a fill would index them about nine times over).
    void SetFilling(bool filling) { filling_ = filling; }

    // The best `count` units with at least `minPercent` (at least 51), best first; of equal
    // percentages the newer first.
    std::vector<IndexMatch> Best(std::u16string_view text, std::size_t count, int minPercent);
    // The units whose source is exactly `text`, newest first.
    std::vector<std::int64_t> Exact(std::u16string_view text) const;

    std::size_t Size() const { return ids_.size(); }
    std::int64_t LastId() const { return ids_.empty() ? 0 : ids_.back(); }
    // Bytes held, roughly.
    std::size_t MemoryBytes() const;
    // What the last Best did: postings read, units looked at, units scored.
    struct LookupStats {
        std::size_t postings = 0;
        std::size_t candidates = 0;
        std::size_t scored = 0;
    };
    const LookupStats& LastLookup() const { return stats_; }

    // The same answer as Best, by scoring every unit: the yardstick of the index. Scored by
    // SimilarityPercent, or with `bitParallel` by the comparison Best uses (PreparedText).
    std::vector<IndexMatch> BestByScan(std::u16string_view text, std::size_t count, int minPercent,
                                       bool bitParallel = false);

private:
    struct Query;
    std::u16string_view Source(std::uint32_t unit);
    // Starts a lookup: units met by an earlier one count as unmet.
    void NextLookup();
    bool Met(std::uint32_t unit) const { return marks_[unit] >> 1 == lookup_; }
    std::span<const std::uint32_t> Words(std::uint32_t unit) const;
    // Scores one unit against the query (when its bounds allow) and keeps it among the best.
    void Consider(Query& query, std::uint32_t unit);

    WordDictionary dictionary_;
    std::vector<std::int64_t> ids_;
    std::string sources_;                     // UTF-8, one after the other
    std::vector<std::uint64_t> sourceEnds_;  // by unit: where its source ends in sources_
    std::vector<std::uint32_t> lengths_;      // by unit: UTF-16 length
    std::vector<std::uint32_t> words_;        // word numbers of all units, in text order
    std::vector<std::uint32_t> wordEnds_;     // by unit: where its words end in words_
    // Source hash -> units, in one block of slots (open addressing), so that neither a fill
    // nor freeing it costs an allocation per unit: a million of them took a second to free.
    class ExactTable {
    public:
        void Insert(std::uint64_t hash, std::uint32_t unit);
        // The units stored under `hash`, in no order.
        std::vector<std::uint32_t> Units(std::uint64_t hash) const;
        std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(Slot); }

    private:
        struct Slot {
            std::uint64_t hash = 0;
            std::uint32_t unit = kEmpty;
        };
        static constexpr std::uint32_t kEmpty = UINT32_MAX;
        std::size_t First(std::uint64_t hash) const {
            return static_cast<std::size_t>(hash ^ hash >> 32) & (slots_.size() - 1);
        }
        std::vector<Slot> slots_;
        std::size_t size_ = 0;
    };
    ExactTable exact_;

    // The inverted index over units [0, indexed_): the units holding word w (each once) are
    // postings_[postingStarts_[w] .. postingStarts_[w + 1]), ordered by their word count,
    // so that a lookup reads only those whose count can reach the threshold; each posting
    // carries the unit's lengths, so that the rest are passed over without a look at them.
    // And a signature of the unit's words (how many fall into each of 32 buckets), so that a
    // unit lacking too many of the text's words is passed over without a look at it.
    struct Posting {
        std::uint32_t unit;
        std::uint16_t words;   // the unit's word count (at most 65535)
        std::uint16_t length;  // its UTF-16 length (at most 65535)
        std::uint64_t signature;
    };
    std::uint32_t indexed_ = 0;
    bool filling_ = false;
    std::vector<std::uint32_t> postingStarts_;
    std::vector<Posting> postings_;
    std::vector<std::uint32_t> wordless_;  // indexed units without words

    // By unit: 2 * lookup when that lookup has met it, + 1 once it was scored.
    std::vector<std::uint32_t> marks_;
    std::uint32_t lookup_ = 0;
    std::u16string decoded_;
    LookupStats stats_;
};

std::uint64_t SourceHash(std::u16string_view text);

}  // namespace vorla::memory
