#include "memory/MemoryIndex.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace vorla::memory {

namespace {

constexpr std::uint32_t kUnknownWord = 0xF0000000u;
// Units added since the last rebuild are scored one by one; past this many (or an eighth
// of the indexed ones) the index is built anew.
constexpr std::size_t kMostUnindexed = 8192;

std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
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
    std::vector<IndexMatch> best;  // best first
    std::vector<std::uint32_t> scratch;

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
    const QString source = QString::fromUtf8(sourceUtf8.data(), static_cast<qsizetype>(sourceUtf8.size()));
    const std::u16string_view text = View(source);
    const auto unit = static_cast<std::uint32_t>(ids_.size());
    ids_.push_back(id);
    sources_.append(sourceUtf8);
    sourceEnds_.push_back(sources_.size());
    lengths_.push_back(static_cast<std::uint32_t>(text.size()));
    ForEachFoldedWord(text, [&](std::u16string_view word) { words_.push_back(dictionary_.Intern(word)); });
    wordEnds_.push_back(static_cast<std::uint32_t>(words_.size()));
    exact_.emplace(SourceHash(text), unit);
    if (ids_.size() - indexed_ > std::max<std::size_t>(kMostUnindexed, indexed_ / 8)) Rebuild();
}

void MemoryIndex::Rebuild() {
    const auto units = static_cast<std::uint32_t>(ids_.size());
    const std::size_t wordCount = dictionary_.Size();
    // Counting sort: how many units hold each word (once per unit), then where each starts.
    std::vector<std::uint32_t> lastUnit(wordCount, UINT32_MAX);
    std::vector<std::uint32_t> counts(wordCount + 1, 0);
    wordless_.clear();
    for (std::uint32_t unit = 0; unit < units; ++unit) {
        const auto words = Words(unit);
        if (words.empty()) wordless_.push_back(unit);
        for (const std::uint32_t word : words) {
            if (lastUnit[word] == unit) continue;
            lastUnit[word] = unit;
            ++counts[word];
        }
    }
    postingStarts_.assign(wordCount + 1, 0);
    for (std::size_t word = 0; word < wordCount; ++word) postingStarts_[word + 1] = postingStarts_[word] + counts[word];
    postings_.resize(postingStarts_[wordCount]);
    std::vector<std::uint32_t> next(postingStarts_.begin(), postingStarts_.end() - 1);
    std::fill(lastUnit.begin(), lastUnit.end(), UINT32_MAX);
    for (std::uint32_t unit = 0; unit < units; ++unit) {
        for (const std::uint32_t word : Words(unit)) {
            if (lastUnit[word] == unit) continue;
            lastUnit[word] = unit;
            postings_[next[word]++] = unit;
        }
    }
    indexed_ = units;
}

std::u16string_view MemoryIndex::Source(std::uint32_t unit) {
    const std::uint64_t begin = unit == 0 ? 0 : sourceEnds_[unit - 1];
    const std::uint64_t end = sourceEnds_[unit];
    // Decoded into one buffer, reused: a lookup decodes only the units it scores.
    decoded_.resize(lengths_[unit]);
    const QString text = QString::fromUtf8(sources_.data() + begin, static_cast<qsizetype>(end - begin));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), decoded_.size(), decoded_.data());
    return decoded_;
}

std::span<const std::uint32_t> MemoryIndex::Words(std::uint32_t unit) const {
    const std::uint32_t begin = unit == 0 ? 0 : wordEnds_[unit - 1];
    return {words_.data() + begin, wordEnds_[unit] - begin};
}

void MemoryIndex::Consider(Query& query, std::uint32_t unit) {
    if (seen_[unit] == lookup_) return;
    seen_[unit] = lookup_;
    // The scan scores every unit against the fixed minimum, as a plain search would.
    const int threshold = query.bounded ? query.Threshold() : query.minPercent;
    const std::span<const std::uint32_t> words = Words(unit);
    if (query.bounded) {
        const std::size_t length = lengths_[unit];
        const std::size_t queryWords = query.words.size();
        const double slack = 1e-7;
        if (BestPossiblePercent(query.text.size(), length, queryWords, words.size(),
                                std::min(queryWords, words.size())) < threshold - slack) {
            return;
        }
        query.scratch.assign(words.begin(), words.end());
        std::sort(query.scratch.begin(), query.scratch.end());
        std::size_t shared = 0;
        auto a = query.sortedWords.begin();
        auto b = query.scratch.begin();
        while (a != query.sortedWords.end() && b != query.scratch.end()) {
            if (*a < *b) {
                ++a;
            } else if (*b < *a) {
                ++b;
            } else {
                ++shared;
                ++a;
                ++b;
            }
        }
        if (BestPossiblePercent(query.text.size(), length, queryWords, words.size(), shared) < threshold - slack) {
            return;
        }
    }
    const int percent = SimilarityPercent({query.text, query.words}, {Source(unit), words}, threshold);
    if (percent >= threshold && percent >= 0) query.Keep({ids_[unit], percent});
}

std::vector<std::int64_t> MemoryIndex::Exact(std::u16string_view text) const {
    std::vector<std::int64_t> ids;
    const auto [first, last] = exact_.equal_range(SourceHash(text));
    for (auto at = first; at != last; ++at) {
        const std::uint32_t unit = at->second;
        if (lengths_[unit] != text.size()) continue;
        const std::uint64_t begin = unit == 0 ? 0 : sourceEnds_[unit - 1];
        const QString source =
            QString::fromUtf8(sources_.data() + begin, static_cast<qsizetype>(sourceEnds_[unit] - begin));
        if (View(source) == text) ids.push_back(ids_[unit]);
    }
    std::sort(ids.rbegin(), ids.rend());
    return ids;
}

std::vector<IndexMatch> MemoryIndex::Best(std::u16string_view text, std::size_t count, int minPercent) {
    minPercent = std::max(minPercent, 51);
    const auto units = static_cast<std::uint32_t>(ids_.size());
    seen_.resize(units, 0);
    if (++lookup_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        lookup_ = 1;
    }
    Query query;
    query.text = text;
    query.words = WordNumbers(text, dictionary_, false, kUnknownWord);
    query.sortedWords = query.words;
    std::sort(query.sortedWords.begin(), query.sortedWords.end());
    query.count = count;
    query.minPercent = minPercent;
    if (count == 0) return {};

    // Exact matches first: the index below skips them.
    const std::uint64_t hash = SourceHash(text);
    const auto [first, last] = exact_.equal_range(hash);
    for (auto at = first; at != last; ++at) Consider(query, at->second);
    if (query.Threshold() == 100) return query.best;

    const std::size_t queryWords = query.words.size();
    if (queryWords == 0) {
        // Only texts without words reach 51 %: the word part is 0 for all others.
        for (const std::uint32_t unit : wordless_) Consider(query, unit);
    } else {
        // A unit needs `needed` shared words to reach the threshold; any that has them
        // holds at least one word of the rarest ones, as long as the others together
        // number fewer than `needed`.
        auto needed = [&] {
            return static_cast<std::size_t>(
                std::ceil(static_cast<double>(queryWords) * (2.0 * query.Threshold() / 100.0 - 1.0) - 1e-9));
        };
        struct Word {
            std::uint32_t number;
            std::size_t times;
            std::size_t postings;
        };
        std::vector<Word> distinct;
        for (std::size_t i = 0; i < query.sortedWords.size();) {
            std::size_t j = i;
            while (j < query.sortedWords.size() && query.sortedWords[j] == query.sortedWords[i]) ++j;
            const std::uint32_t number = query.sortedWords[i];
            const bool indexed = number + 1 < postingStarts_.size();
            distinct.push_back({number, j - i, indexed ? postingStarts_[number + 1] - postingStarts_[number] : 0});
            i = j;
        }
        std::sort(distinct.begin(), distinct.end(),
                  [](const Word& a, const Word& b) { return a.postings < b.postings; });
        std::size_t unscanned = queryWords;
        for (const Word& word : distinct) {
            if (unscanned < std::max<std::size_t>(needed(), 1)) break;
            if (word.postings > 0) {
                const std::uint32_t* postings = postings_.data() + postingStarts_[word.number];
                for (std::size_t i = 0; i < word.postings; ++i) Consider(query, postings[i]);
            }
            unscanned -= word.times;
        }
    }
    for (std::uint32_t unit = indexed_; unit < units; ++unit) Consider(query, unit);
    return query.best;
}

std::vector<IndexMatch> MemoryIndex::BestByScan(std::u16string_view text, std::size_t count, int minPercent) {
    minPercent = std::max(minPercent, 51);
    const auto units = static_cast<std::uint32_t>(ids_.size());
    seen_.resize(units, 0);
    if (++lookup_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        lookup_ = 1;
    }
    Query query;
    query.text = text;
    query.words = WordNumbers(text, dictionary_, false, kUnknownWord);
    query.count = count;
    query.minPercent = minPercent;
    query.bounded = false;
    if (count == 0) return {};
    for (std::uint32_t unit = 0; unit < units; ++unit) Consider(query, unit);
    return query.best;
}

std::size_t MemoryIndex::MemoryBytes() const {
    return sources_.capacity() + (sourceEnds_.capacity() + ids_.capacity()) * 8 +
           (lengths_.capacity() + words_.capacity() + wordEnds_.capacity() + postingStarts_.capacity() +
            postings_.capacity() + wordless_.capacity() + seen_.capacity()) *
               4 +
           exact_.size() * 32 + dictionary_.Size() * 64;
}

}  // namespace vorla::memory
