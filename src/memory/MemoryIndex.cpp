#include "memory/MemoryIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

#include "memory/PreparedText.h"

namespace vorla::memory {

namespace {

constexpr std::uint32_t kUnknownWord = 0xF0000000u;
// Units added since the last rebuild are scored one by one; past this many (or an eighth
// of the indexed ones) the index is built anew.
constexpr std::size_t kMostUnindexed = 8192;

constexpr std::uint16_t kTooLong = 0xFFFF;  // a posting's lengths: look at the unit itself

// UTF-8 to UTF-16 into `out` (replaced); a byte that begins no valid sequence becomes U+FFFD.
void DecodeUtf8(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
        char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : lead & 0x1Fu;
        bool valid = extra > 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= size || (bytes[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = code << 6 | (bytes[i + static_cast<std::size_t>(k)] & 0x3Fu);
            }
        }
        const char32_t smallest = extra == 3 ? 0x10000 : extra == 2 ? 0x800 : 0x80;
        if (!valid || code < smallest || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// A unit's signature counts its words in 32 buckets (by a hash of the word's number), two
// bits each: 0, 1, 2, or 3 for three and more.
int SignatureShift(std::uint32_t word) {
    return static_cast<int>((word * 0x9E3779B1u) >> 27) * 2;
}

constexpr std::uint64_t kBucketLowBits = 0x5555555555555555u;

std::uint16_t Clamped(std::size_t value) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(value, kTooLong));
}

}  // namespace

std::uint64_t SourceHash(std::u16string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char16_t c : text) {
        hash = (hash ^ (c & 0xFFu)) * 0x100000001b3u;
        hash = (hash ^ (c >> 8)) * 0x100000001b3u;
    }
    return hash;
}

struct MemoryIndex::Query {
    std::u16string_view text;
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> sortedWords;
    std::size_t count = 0;
    int minPercent = 0;
    bool bounded = true;  // false: score every unit considered (the scan)
    std::optional<PreparedText> prepared;  // made once the words are known
    std::vector<IndexMatch> best;  // best first
    // The query's distinct words in a small open-addressing table: word, times in the
    // query, times met in the unit being looked at.
    struct Slot {
        std::uint32_t word = UINT32_MAX;
        std::uint32_t times = 0;
        std::uint32_t met = 0;
    };
    std::vector<Slot> slots;
    std::size_t mask = 0;

    void MakeSlots() {
        std::size_t size = 16;
        while (size < words.size() * 2) size *= 2;
        slots.assign(size, Slot{});
        mask = size - 1;
        for (const std::uint32_t word : words) ++SlotOf(word).times;
    }
    Slot& SlotOf(std::uint32_t word) {
        std::size_t at = (word * 0x9E3779B1u) & mask;
        while (slots[at].word != word && slots[at].word != UINT32_MAX) at = (at + 1) & mask;
        slots[at].word = word;
        return slots[at];
    }
    // The words of `unit` that the query holds too, each as often as both hold it.
    std::size_t Shared(std::span<const std::uint32_t> unitWords) {
        std::size_t shared = 0;
        for (const std::uint32_t word : unitWords) {
            std::size_t at = (word * 0x9E3779B1u) & mask;
            while (slots[at].word != word && slots[at].word != UINT32_MAX) at = (at + 1) & mask;
            Slot& slot = slots[at];
            if (slot.word == word && slot.met < slot.times) {
                ++slot.met;
                ++shared;
            }
        }
        for (const std::uint32_t word : unitWords) {
            std::size_t at = (word * 0x9E3779B1u) & mask;
            while (slots[at].word != word && slots[at].word != UINT32_MAX) at = (at + 1) & mask;
            slots[at].met = 0;
        }
        return shared;
    }

    int Threshold() const { return best.size() < count ? minPercent : best.back().percent; }
    void Keep(IndexMatch match) {
        const auto at = std::find_if(best.begin(), best.end(), [&](const IndexMatch& kept) {
            return match.percent > kept.percent || (match.percent == kept.percent && match.id > kept.id);
        });
        best.insert(at, match);
        if (best.size() > count) best.pop_back();
    }
};

void MemoryIndex::Add(std::int64_t id, std::string_view sourceUtf8) {
    DecodeUtf8(sourceUtf8, decoded_);
    const std::u16string_view text = decoded_;
    const auto unit = static_cast<std::uint32_t>(ids_.size());
    ids_.push_back(id);
    sources_.append(sourceUtf8);
    sourceEnds_.push_back(sources_.size());
    lengths_.push_back(static_cast<std::uint32_t>(text.size()));
    ForEachFoldedWord(text, [&](std::u16string_view word) { words_.push_back(dictionary_.Intern(word)); });
    wordEnds_.push_back(static_cast<std::uint32_t>(words_.size()));
    exact_.Insert(SourceHash(text), unit);
    if (!filling_ && ids_.size() - indexed_ > std::max<std::size_t>(kMostUnindexed, indexed_ / 8)) Rebuild();
}

void MemoryIndex::ExactTable::Insert(std::uint64_t hash, std::uint32_t unit) {
    // At most half full, so that a probe ends soon.
    if (2 * (size_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
        old.swap(slots_);
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.unit != kEmpty) Insert(slot.hash, slot.unit);
        }
    }
    std::size_t at = First(hash);
    while (slots_[at].unit != kEmpty) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = {hash, unit};
    ++size_;
}

std::vector<std::uint32_t> MemoryIndex::ExactTable::Units(std::uint64_t hash) const {
    std::vector<std::uint32_t> units;
    if (slots_.empty()) return units;
    for (std::size_t at = First(hash); slots_[at].unit != kEmpty; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at].hash == hash) units.push_back(slots_[at].unit);
    }
    return units;
}

void MemoryIndex::Rebuild() {
    const auto units = static_cast<std::uint32_t>(ids_.size());
    const std::size_t wordCount = dictionary_.Size();
    // How many units hold each word (once per unit), then the units ordered by word count
    // and length, so that each word's list comes out ordered so.
    std::vector<std::uint32_t> lastUnit(wordCount, UINT32_MAX);
    std::vector<std::uint32_t> counts(wordCount + 1, 0);
    std::vector<std::uint64_t> order(units);  // word count, length, unit: sorted
    wordless_.clear();
    for (std::uint32_t unit = 0; unit < units; ++unit) {
        const auto words = Words(unit);
        if (words.empty()) wordless_.push_back(unit);
        order[unit] = std::uint64_t{Clamped(words.size())} << 48 | std::uint64_t{Clamped(lengths_[unit])} << 32 | unit;
        for (const std::uint32_t word : words) {
            if (lastUnit[word] == unit) continue;
            lastUnit[word] = unit;
            ++counts[word];
        }
    }
    std::sort(order.begin(), order.end());
    postingStarts_.assign(wordCount + 1, 0);
    for (std::size_t word = 0; word < wordCount; ++word) postingStarts_[word + 1] = postingStarts_[word] + counts[word];
    postings_.resize(postingStarts_[wordCount]);
    std::vector<std::uint32_t> next(postingStarts_.begin(), postingStarts_.end() - 1);
    std::fill(lastUnit.begin(), lastUnit.end(), UINT32_MAX);
    for (const std::uint64_t key : order) {
        const auto unit = static_cast<std::uint32_t>(key);
        const auto words = Words(unit);
        std::uint64_t signature = 0;
        for (const std::uint32_t word : words) {
            const int shift = SignatureShift(word);
            if ((signature >> shift & 3) != 3) signature += std::uint64_t{1} << shift;
        }
        const Posting posting{unit, Clamped(words.size()), Clamped(lengths_[unit]), signature};
        for (const std::uint32_t word : words) {
            if (lastUnit[word] == unit) continue;
            lastUnit[word] = unit;
            postings_[next[word]++] = posting;
        }
    }
    indexed_ = units;
}

std::u16string_view MemoryIndex::Source(std::uint32_t unit) {
    const std::uint64_t begin = unit == 0 ? 0 : sourceEnds_[unit - 1];
    const std::uint64_t end = sourceEnds_[unit];
    // Decoded into one buffer, reused: a lookup decodes only the units it scores.
    DecodeUtf8(std::string_view(sources_.data() + begin, end - begin), decoded_);
    return decoded_;
}

std::span<const std::uint32_t> MemoryIndex::Words(std::uint32_t unit) const {
    const std::uint32_t begin = unit == 0 ? 0 : wordEnds_[unit - 1];
    return {words_.data() + begin, wordEnds_[unit] - begin};
}

void MemoryIndex::NextLookup() {
    marks_.resize(ids_.size(), 0);
    if (++lookup_ >= UINT32_MAX / 2) {
        std::fill(marks_.begin(), marks_.end(), 0);
        lookup_ = 1;
    }
}

void MemoryIndex::Consider(Query& query, std::uint32_t unit) {
    if (marks_[unit] == 2 * lookup_ + 1) return;
    marks_[unit] = 2 * lookup_ + 1;
    const std::span<const std::uint32_t> words = Words(unit);
    if (!query.bounded) {
        // The scan scores every unit against the fixed minimum, as a plain search would.
        const int percent =
            query.prepared ? query.prepared->Percent(words, lengths_[unit], [&] { return Source(unit); }, query.minPercent)
                           : SimilarityPercent({query.text, query.words}, {Source(unit), words}, query.minPercent);
        if (percent >= query.minPercent) query.Keep({ids_[unit], percent});
        return;
    }
    const int threshold = query.Threshold();
    const std::size_t length = lengths_[unit];
    const std::size_t queryWords = query.words.size();
    const double slack = 1e-7;
    if (BestPossiblePercent(query.text.size(), length, queryWords, words.size(), std::min(queryWords, words.size())) <
        threshold - slack) {
        return;
    }
    const std::size_t shared = query.Shared(words);
    if (BestPossiblePercent(query.text.size(), length, queryWords, words.size(), shared) < threshold - slack) return;
    ++stats_.scored;
    const int percent = query.prepared->Percent(words, length, [&] { return Source(unit); }, threshold);
    if (percent >= threshold) query.Keep({ids_[unit], percent});
}

std::vector<std::int64_t> MemoryIndex::Exact(std::u16string_view text) const {
    std::vector<std::int64_t> ids;
    for (const std::uint32_t unit : exact_.Units(SourceHash(text))) {
        if (lengths_[unit] != text.size()) continue;
        const std::uint64_t begin = unit == 0 ? 0 : sourceEnds_[unit - 1];
        std::u16string source;
        DecodeUtf8(std::string_view(sources_.data() + begin, sourceEnds_[unit] - begin), source);
        if (source == text) ids.push_back(ids_[unit]);
    }
    std::sort(ids.rbegin(), ids.rend());
    return ids;
}

std::vector<IndexMatch> MemoryIndex::Best(std::u16string_view text, std::size_t count, int minPercent) {
    minPercent = std::max(minPercent, 51);
    const auto units = static_cast<std::uint32_t>(ids_.size());
    NextLookup();
    stats_ = {};
    Query query;
    query.text = text;
    query.words = WordNumbers(text, dictionary_, false, kUnknownWord);
    query.sortedWords = query.words;
    std::sort(query.sortedWords.begin(), query.sortedWords.end());
    query.MakeSlots();
    query.prepared.emplace(ScoredText{text, query.words});
    query.count = count;
    query.minPercent = minPercent;
    if (count == 0) return {};

    // Exact matches first, newest first: they set the bar for the rest, and `count` of them
    // are the answer (a text stored a thousand times costs no thousand comparisons).
    std::vector<std::uint32_t> exact = exact_.Units(SourceHash(text));
    std::sort(exact.rbegin(), exact.rend());
    for (const std::uint32_t unit : exact) {
        Consider(query, unit);
        if (query.best.size() == count && query.best.back().percent == 100) return query.best;
    }
    if (query.Threshold() == 100) return query.best;

    const std::size_t queryWords = query.words.size();
    const std::size_t queryLength = text.size();
    if (queryWords == 0) {
        // Only texts without words reach 51 %: the word part is 0 for all others.
        for (const std::uint32_t unit : wordless_) Consider(query, unit);
    } else {
        // A unit reaching the threshold shares at least `needed` words with the text, so it
        // holds one of the rarest words as long as the others number fewer than that
        // together; and its word count lies within `lowest`..`highest` of the text's.
        const double part = 2.0 * query.Threshold() / 100.0 - 1.0;
        const auto lowest = static_cast<std::uint16_t>(
            std::min<double>(kTooLong, std::ceil(static_cast<double>(queryWords) * part - 1e-9)));
        const auto highest = static_cast<std::uint16_t>(
            std::min<double>(kTooLong, std::floor(static_cast<double>(queryWords) / part + 1e-9)));
        struct Word {
            std::size_t times;
            const Posting* begin;
            const Posting* end;
            int shift;  // its bucket's in signatures; -1 for a word no indexed unit holds
        };
        std::vector<Word> distinct;
        for (std::size_t i = 0; i < query.sortedWords.size();) {
            std::size_t j = i;
            while (j < query.sortedWords.size() && query.sortedWords[j] == query.sortedWords[i]) ++j;
            const std::uint32_t number = query.sortedWords[i];
            Word word{j - i, nullptr, nullptr, -1};
            if (number + 1 < postingStarts_.size()) {
                word.shift = SignatureShift(number);
                const Posting* listBegin = postings_.data() + postingStarts_[number];
                const Posting* listEnd = postings_.data() + postingStarts_[number + 1];
                word.begin = std::lower_bound(listBegin, listEnd, lowest,
                                              [](const Posting& p, std::uint16_t words) { return p.words < words; });
                word.end = std::upper_bound(word.begin, listEnd, highest,
                                            [](std::uint16_t words, const Posting& p) { return words < p.words; });
            }
            distinct.push_back(word);
            i = j;
        }
        std::sort(distinct.begin(), distinct.end(),
                  [](const Word& a, const Word& b) { return a.end - a.begin < b.end - b.begin; });
        // The query's words whose lists are not read yet, counted (with repetitions) in the
        // signatures' buckets: a unit not met in a list read before shares with the text at
        // most, in each bucket, the smaller of the two counts.
        std::array<std::uint32_t, 64> weights{};  // by shift
        std::uint64_t unread = 0;                  // the low bit of each bucket with weight
        for (const Word& word : distinct) {
            if (word.shift < 0) continue;
            weights[static_cast<std::size_t>(word.shift)] += static_cast<std::uint32_t>(word.times);
            unread |= std::uint64_t{1} << word.shift;
        }
        std::vector<std::uint32_t> touched;
        // The query words not scanned yet, counted with their repetitions.
        std::size_t remaining = queryWords;
        for (const Word& word : distinct) {
            // Units scored so far may have raised the threshold: fewer lists to read.
            const int percentNeeded = query.Threshold();
            const double threshold = percentNeeded / 100.0;
            const auto needed = static_cast<std::size_t>(
                std::ceil(static_cast<double>(queryWords) * (2.0 * threshold - 1.0) - 1e-9));
            if (remaining < std::max<std::size_t>(needed, 1)) break;
            const double lowestPercent = percentNeeded - 1e-7;
            // Whether a unit first met here can reach the threshold, by the words its
            // signature may share with the text and by its length.
            auto hopeful = [&](const Posting& posting) {
                if (posting.words == kTooLong || posting.length == kTooLong) return true;
                const std::uint64_t signature = posting.signature;
                std::uint64_t common = (signature | signature >> 1) & kBucketLowBits & unread;
                std::size_t shared = 0;
                for (; common != 0; common &= common - 1) {
                    const int shift = std::countr_zero(common);
                    const std::uint32_t held = signature >> shift & 3;
                    const std::uint32_t weight = weights[static_cast<std::size_t>(shift)];
                    shared += held == 3 ? weight : std::min(weight, held);
                }
                shared = std::min<std::size_t>(shared, posting.words);
                return BestPossiblePercent(queryLength, posting.length, queryWords, posting.words, shared) >=
                       lowestPercent;
            };
            // A unit first met in this list shares at most `remaining` words with the text:
            // for each word count, that bounds the lengths it can have.
            const Posting* at = word.begin;
            while (at != word.end) {
                const std::uint16_t unitWords = at->words;
                const Posting* sameWords =
                    std::upper_bound(at, word.end, unitWords,
                                     [](std::uint16_t words, const Posting& p) { return words < p.words; });
                const std::size_t shared = std::min({remaining, queryWords, std::size_t{unitWords}});
                const double wordPart =
                    static_cast<double>(shared) / static_cast<double>(std::max<std::size_t>(queryWords, unitWords));
                // The character similarity it needs is at most 2 S / (L + S) of the lengths (the
                // longer one's rest inserted), which makes a least shorter / longer ratio.
                const double neededCharacters = 2.0 * threshold - wordPart - 1e-9;
                const double lengthPart =
                    neededCharacters > 1.0 ? neededCharacters : neededCharacters / (2.0 - neededCharacters);
                const Posting* from = at;
                const Posting* to = sameWords;
                if (unitWords != kTooLong && lengthPart > 1.0) {
                    to = from;  // no length will do
                } else if (unitWords != kTooLong && lengthPart > 0) {
                    const double shortest = std::ceil(static_cast<double>(queryLength) * lengthPart - 1e-9);
                    const double longest = std::floor(static_cast<double>(queryLength) / lengthPart + 1e-9);
                    from = std::lower_bound(at, sameWords, shortest, [](const Posting& p, double length) {
                        return p.length < length;
                    });
                    to = longest >= kTooLong ? sameWords
                                             : std::upper_bound(from, sameWords, longest, [](double length, const Posting& p) {
                                                   return length < p.length;
                                               });
                }
                // Units too long to carry their length in the posting stand last: taken as they are.
                const Posting* clamped = std::lower_bound(to, sameWords, kTooLong,
                                                          [](const Posting& p, std::uint16_t length) { return p.length < length; });
                stats_.postings += static_cast<std::size_t>((to - from) + (sameWords - clamped));
                for (const Posting* range : {from, clamped}) {
                    const Posting* rangeEnd = range == from ? to : sameWords;
                    for (const Posting* posting = range; posting != rangeEnd; ++posting) {
                        if (!hopeful(*posting)) continue;
                        const std::uint32_t unit = posting->unit;
                        if (Met(unit)) continue;
                        marks_[unit] = 2 * lookup_;
                        touched.push_back(unit);
                    }
                }
                at = sameWords;
            }
            remaining -= word.times;
            if (word.shift >= 0) {
                weights[static_cast<std::size_t>(word.shift)] -= static_cast<std::uint32_t>(word.times);
                if (weights[static_cast<std::size_t>(word.shift)] == 0) unread &= ~(std::uint64_t{1} << word.shift);
            }
            // Scored now, the best of the rarer words' units raise the bar for the rest.
            for (std::size_t i = stats_.candidates; i < touched.size(); ++i) Consider(query, touched[i]);
            stats_.candidates = touched.size();
        }
    }
    for (std::uint32_t unit = indexed_; unit < units; ++unit) Consider(query, unit);
    return query.best;
}

std::vector<IndexMatch> MemoryIndex::BestByScan(std::u16string_view text, std::size_t count, int minPercent,
                                                bool bitParallel) {
    minPercent = std::max(minPercent, 51);
    const auto units = static_cast<std::uint32_t>(ids_.size());
    NextLookup();
    Query query;
    query.text = text;
    query.words = WordNumbers(text, dictionary_, false, kUnknownWord);
    query.count = count;
    query.minPercent = minPercent;
    query.bounded = false;
    if (bitParallel) query.prepared.emplace(ScoredText{text, query.words});
    if (count == 0) return {};
    for (std::uint32_t unit = 0; unit < units; ++unit) Consider(query, unit);
    return query.best;
}

std::size_t MemoryIndex::MemoryBytes() const {
    return sources_.capacity() + (sourceEnds_.capacity() + ids_.capacity()) * 8 +
           postings_.capacity() * sizeof(Posting) +
           (lengths_.capacity() + words_.capacity() + wordEnds_.capacity() + postingStarts_.capacity() +
            wordless_.capacity() + marks_.capacity()) *
               4 +
           exact_.MemoryBytes() + dictionary_.Size() * 64;
}

}  // namespace vorla::memory
