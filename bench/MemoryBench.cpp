// The translation memory with a million units: filling it from a million-entry pair
// against inserting the same rows into a plain SQLite table (one transaction, no index),
// the database's size against the texts', and suggestions through the word index against
// scoring every unit (a plain linear scan over the same units); pre-translating a million
// untranslated entries from it.
#include <sqlite3.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "BenchFiles.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "memory/MemoryFill.h"
#include "memory/MemoryIndex.h"
#include "memory/Pretranslation.h"
#include "memory/Suggestions.h"
#include "memory/TranslationMemory.h"
#include "platform/BinaryFile.h"

namespace {

constexpr int kEntries = 1'000'000;
constexpr int kRounds = 3;
constexpr int kQueries = 300;
// A scan visits every unit, so just the first 12 queries go through it; as the kinds take turns,
// that is four exact, four near and four new ones.
constexpr int kScannedQueries = 12;

// Game-like sentences: words of a Zipf-distributed vocabulary, a placeholder or a tag now
// and then, and many sentences that are near copies of earlier ones (one word changed,
// added or dropped), as new game versions bring them.
class Sentences {
public:
    // Draws 8000 words of 2 to 10 letters once, then picks among them by rank: word i has weight 1
    // / (i + 1), so the first word comes up ten times as often as the tenth. Word, Fresh and
    // Variant draw from the one generator, so the same seed and the same order of calls repeat the
    // same sentences, and an extra draw anywhere shifts what follows.
    Sentences(std::uint32_t seed, const std::string& extraLetters) : random_(seed) {
        std::uniform_int_distribution<int> length(2, 10);
        const std::string letters = "abcdefghijklmnoprstuwyz" + extraLetters;
        std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
        for (int i = 0; i < 8000; ++i) {
            std::string word;
            for (int n = length(random_); n > 0; --n) word += letters[letter(random_)];
            words_.push_back(word);
            weights_.push_back(1.0 / (i + 1));
        }
        pick_ = std::discrete_distribution<std::size_t>(weights_.begin(), weights_.end());
    }
    std::string Word() { return words_[pick_(random_)]; }
    // Joins 1 to 12 parts with spaces. Of 30 draws, one on average gives a placeholder, one a word
    // in tags and 28 a plain word; a quarter of the texts then have their first letter raised and
    // a third get a full stop. There is at least one part, so text[0] exists.
    std::string Fresh() {
        std::string text;
        const int count = std::uniform_int_distribution<int>(1, 12)(random_);
        for (int i = 0; i < count; ++i) {
            if (!text.empty()) text += ' ';
            const int kind = std::uniform_int_distribution<int>(0, 29)(random_);
            text += kind == 0 ? "%d" : kind == 1 ? "<B>" + Word() + "</B>" : Word();
        }
        if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) text[0] = static_cast<char>(std::toupper(text[0]));
        return text + (std::uniform_int_distribution<int>(0, 2)(random_) == 0 ? "." : "");
    }
    // One word changed, added or dropped.
    std::string Variant(const std::string& text) {
        // Split at single spaces, with the rest after the last space as the final part, so there
        // is always at least one: "red fox" gives "red" and "fox".
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', start)) {
            parts.push_back(text.substr(start, at - start));
            start = at + 1;
        }
        parts.push_back(text.substr(start));
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random_);
        switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
            case 0: parts[at] = Word(); break;
            // Goes in front of the chosen part: with at = 1, "red fox" and the word "old" give
            // "red old fox". A word is never added at the very end.
            case 1: parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(at), Word()); break;
            default:
                // The last remaining word is kept, so a one-word text comes back unchanged; this
                // is one way exact repeats get into the data.
                if (parts.size() > 1) parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(at));
        }
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
        return joined;
    }
    std::mt19937& Random() { return random_; }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
    std::vector<double> weights_;
    std::discrete_distribution<std::size_t> pick_;
};

void WriteTextDb(const std::string& path, const std::vector<std::string>& texts) {
    // The index has its full size before any text is added, so index.size() + bytes.size() is
    // already the text's final place in the file. With three texts the index takes 8 + 8 * 3 = 32
    // bytes, and a first text of 5 bytes at 32 puts the second at 38.
    std::string index(8 + 8 * texts.size(), '\0');
    std::string bytes;
    auto put = [&](std::size_t at, std::int32_t value) {
        vorla::WriteInt32LE(value, reinterpret_cast<unsigned char*>(index.data() + at));
    };
    put(0, static_cast<std::int32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // IDs follow the position, so the same row has the same ID in the English and the Polish
        // file.
        put(8 + 8 * i, static_cast<std::int32_t>(i + 1000));
        put(12 + 8 * i, static_cast<std::int32_t>(index.size() + bytes.size()));
        bytes += texts[i];
        bytes += '\0';
    }
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    file.WriteAt(0, index.data(), index.size());
    file.WriteAt(static_cast<std::int64_t>(index.size()), bytes.data(), bytes.size());
    file.Close();
}

void RemoveDatabase(const std::string& path) {
    // The side files go too: a write-ahead log or journal left from another round would belong to
    // a database that no longer exists. remove() reports a missing file by its result, not by an
    // exception.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
}

// The yardstick of filling: the same rows into a table without index, one transaction; in
// a database of SQLite's defaults, or in write-ahead-log mode as the memory is.
double PlainInsert(const std::string& path, const std::vector<vorla::memory::MemoryUnit>& units, bool wal) {
    RemoveDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    if (wal) sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE units(source_language TEXT, source TEXT, target_language TEXT, target TEXT,"
                 " origin TEXT, origin_key TEXT, created INTEGER)",
                 nullptr, nullptr, nullptr);
    // Creating the table is not timed; the inserts, the commit and the close are. In WAL mode the
    // close counts because it copies the log into the database, as it does for the memory.
    return vorla::bench::Milliseconds([&] {
        // Without this, SQLite would commit every insert as a transaction of its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO units VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &insert, nullptr);
        for (const vorla::memory::MemoryUnit& unit : units) {
            // SQLITE_STATIC makes SQLite use the bytes in place without a copy; that holds because
            // the units outlive each step. The explicit lengths mean no terminator is needed.
            sqlite3_bind_text(insert, 1, unit.sourceLanguage.data(), static_cast<int>(unit.sourceLanguage.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, unit.source.data(), static_cast<int>(unit.source.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, unit.targetLanguage.data(), static_cast<int>(unit.targetLanguage.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, unit.target.data(), static_cast<int>(unit.target.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, unit.origin.data(), static_cast<int>(unit.origin.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, unit.originKey.data(), static_cast<int>(unit.originKey.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 7, unit.time);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

std::u16string U16(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// Sorts its own copy, so the caller's order stays. Of 300 values, 0.99 picks index 297, which
// leaves two larger ones, and 0.5 picks index 150, the upper of the two middle values. The bound
// keeps a fraction of 1 inside the array; the values must not be empty, since size() - 1 would
// wrap.
double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double value : values) sum += value;
    return sum / static_cast<double>(values.size());
}

}  // namespace

int main() {
    const std::string base = vorla::bench::TempPath("vorla-bench-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    // English in windows-1252, Polish in windows-1250 (ą ę ł ś ż ó).
    Sentences english(20261217, "");
    Sentences polish(17122026, "\xB9\xEA\xB3\x9C\xBF\xF3");
    std::vector<std::string> sources;
    std::vector<std::string> targets;
    sources.reserve(kEntries);
    targets.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        const bool variant = i > 0 && std::uniform_int_distribution<int>(0, 9)(english.Random()) < 3;
        const std::size_t earlier = variant ? std::uniform_int_distribution<std::size_t>(0, sources.size() - 1)(english.Random()) : 0;
        sources.push_back(variant ? english.Variant(sources[earlier]) : english.Fresh());
        targets.push_back(variant ? polish.Variant(targets[earlier]) : polish.Fresh());
    }
    WriteTextDb(base + "/textdb_en.def", sources);
    WriteTextDb(base + "/textdb_pl.def", targets);

    vorla::Document document;
    vorla::NullProgress progress;
    document.SetCodePageNumber(1250);
    document.Open(base + "/textdb_pl.def", progress);
    document.OpenReference(base + "/textdb_en.def", progress);
    document.SetReferenceCodePage(1252, vorla::platform::CodePage(1252).Characters());
    const vorla::memory::UnitLanguages languages = vorla::memory::LanguagesOf(document);

    // --- Filling ---
    // From the open pair into a new database, up to the connection's close (which copies
    // the write-ahead log into the database), against the same rows into a plain table.
    const std::string memoryPath = base + "/memory.sqlite";
    double fill = 1e18;
    double plain = 1e18;
    double fillCpu = 1e18;
    double plainCpu = 1e18;
    double walPlain = 1e18;
    double walPlainCpu = 1e18;
    const std::vector<vorla::memory::MemoryUnit> made =
        vorla::memory::UnitsOfDocument(document, languages, 1765000000);
    vorla::memory::AddResult added;
    for (int round = 0; round < kRounds; ++round) {
        RemoveDatabase(memoryPath);
        double wall = 0;
        fillCpu = std::min(fillCpu, vorla::bench::CpuMilliseconds([&] {
            wall = vorla::bench::Milliseconds([&] {
                vorla::memory::TranslationMemory memory(memoryPath);
                added = vorla::memory::FillFromDocument(memory, document, languages, 1765000000);
            });
        }));
        fill = std::min(fill, wall);
        if (std::getenv("VORLA_BENCH_FILL_ONLY") != nullptr) continue;
        plainCpu = std::min(plainCpu, vorla::bench::CpuMilliseconds([&] {
            wall = PlainInsert(base + "/plain.sqlite", made, false);
        }));
        plain = std::min(plain, wall);
        walPlainCpu = std::min(walPlainCpu, vorla::bench::CpuMilliseconds([&] {
            wall = PlainInsert(base + "/plain-wal.sqlite", made, true);
        }));
        walPlain = std::min(walPlain, wall);
    }
    if (std::getenv("VORLA_BENCH_FILL_ONLY") != nullptr) {
        std::printf("fill from the pair: %.0f ms (processor %.0f ms)\n", fill, fillCpu);
        return 0;
    }
    std::uintmax_t textBytes = 0;
    for (const vorla::memory::MemoryUnit& unit : made) textBytes += unit.source.size() + unit.target.size();
    {
        sqlite3* db = nullptr;
        sqlite3_open(memoryPath.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::uintmax_t databaseBytes = std::filesystem::file_size(memoryPath);
    const std::uintmax_t plainBytes = std::filesystem::file_size(base + "/plain.sqlite");
    std::printf("units %zu made, %lld stored (%lld duplicates), texts %.1f MB (%.1f bytes a unit)\n", made.size(),
                static_cast<long long>(added.added), static_cast<long long>(added.duplicates), static_cast<double>(textBytes) / 1e6,
                static_cast<double>(textBytes) / static_cast<double>(made.size()));
    std::printf("fill from the pair: %.0f ms (processor %.0f ms)\n", fill, fillCpu);
    std::printf("the same rows into a plain table, WAL mode: %.0f ms (processor %.0f ms): ratio %.2f (processor %.2f)\n",
                walPlain, walPlainCpu, fill / walPlain, fillCpu / walPlainCpu);
    std::printf("the same rows into a plain table, SQLite's default journal: %.0f ms (processor %.0f ms): ratio %.2f "
                "(processor %.2f)\n",
                plain, plainCpu, fill / plain, fillCpu / plainCpu);
    std::printf("database %.1f MB = %.2f x the texts (plain table %.1f MB)\n", static_cast<double>(databaseBytes) / 1e6,
                static_cast<double>(databaseBytes) / static_cast<double>(textBytes), static_cast<double>(plainBytes) / 1e6);

    // --- Pre-translation ---
    // A million untranslated entries (the English texts as they stand) against the memory of
    // the pair, from a memory opened anew (its index built on the way) to the document's step.
    {
        std::filesystem::create_directories(base + "/untranslated");
        WriteTextDb(base + "/untranslated/textdb_pl.def", sources);
        vorla::Document untranslated;
        untranslated.SetCodePageNumber(1250);
        untranslated.Open(base + "/untranslated/textdb_pl.def", progress);
        untranslated.OpenReference(base + "/textdb_en.def", progress);
        untranslated.SetReferenceCodePage(1252, vorla::platform::CodePage(1252).Characters());
        vorla::memory::TranslationMemory memory(memoryPath, vorla::memory::MemoryAccess::Read);
        vorla::memory::SuggestionEngine engine(memory);
        std::vector<vorla::memory::PretranslationRow> rows;
        vorla::memory::PretranslationPlan plan;
        int decided = 0;
        const double gather = vorla::bench::Milliseconds([&] { rows = vorla::memory::UntranslatedRows(untranslated); });
        const double index = vorla::bench::Milliseconds([&] { engine.IndexOf("en", "pl"); });
        const double planned = vorla::bench::Milliseconds(
            [&] { plan = vorla::memory::PlanPretranslation(engine, rows, 1250, languages); });
        const double applied = vorla::bench::Milliseconds([&] { decided = untranslated.ApplyDecidedTexts(plan.texts); });
        std::printf("pre-translation of %zu untranslated entries: %d filled, %d left; %.0f ms in all (the rows %.0f ms, "
                    "the memory's index %.0f ms, the lookups %.0f ms, the document's step %.0f ms)\n",
                    rows.size(), decided, plan.left, gather + index + planned + applied, gather, index, planned, applied);
    }

    // --- The concordance ---
    // A word typed letter by letter (each prefix a search of the newest 200 units, as the
    // memory's window asks while one types), and whole phrases, common and rare.
    {
        vorla::memory::TranslationMemory memory(memoryPath, vorla::memory::MemoryAccess::Read);
        std::vector<double> times;
        std::string slowest;
        double slowestTime = 0;
        std::mt19937 pick(5);
        for (int round = 0; round < 20; ++round) {
            const std::string& text = sources[std::uniform_int_distribution<std::size_t>(0, sources.size() - 1)(pick)];
            const std::string word = text.substr(0, text.find(' '));
            const std::string phrase = text.substr(0, std::min(text.size(), text.find(' ', word.size() + 1)));
            std::vector<std::pair<std::string, bool>> typed;
            for (std::size_t length = 1; length <= word.size(); ++length) typed.emplace_back(word.substr(0, length), true);
            typed.emplace_back(phrase, false);
            for (const auto& [searched, prefix] : typed) {
                vorla::memory::UnitSearch search;
                search.text = searched;
                search.lastWordPrefix = prefix;
                search.sourceLanguage = "en";
                search.targetLanguage = "pl";
                const double time = vorla::bench::Milliseconds([&] { memory.Search(search, 200); });
                times.push_back(time);
                if (time > slowestTime) {
                    slowestTime = time;
                    slowest = searched + (prefix ? "*" : "");
                }
            }
        }
        std::printf("concordance (%zu searches as typed): mean %.1f ms, median %.1f ms, 99th percentile %.1f ms, max "
                    "%.1f ms (\"%s\")\n",
                    times.size(), Mean(times), Percentile(times, 0.5), Percentile(times, 0.99), slowestTime,
                    slowest.c_str());
    }

    // --- Suggestions ---
    vorla::memory::TranslationMemory memory(memoryPath);
    vorla::memory::SuggestionEngine engine(memory);
    vorla::memory::MemoryIndex* index = nullptr;
    const double build = vorla::bench::CpuMilliseconds([&] { index = &engine.IndexOf("en", "pl"); });
    std::printf("index of %zu units built in %.0f ms of processor time, %.0f MB\n", index->Size(), build, static_cast<double>(index->MemoryBytes()) / 1e6);
    // Queries: a third exact sources, a third near copies, a third new sentences.
    std::vector<std::string> queries;
    std::mt19937 pick(99);
    for (int i = 0; i < kQueries; ++i) {
        const std::string& source = sources[std::uniform_int_distribution<std::size_t>(0, sources.size() - 1)(pick)];
        queries.push_back(i % 3 == 0 ? source : i % 3 == 1 ? english.Variant(source) : english.Fresh());
    }
    std::vector<double> suggestTimes;
    std::vector<double> suggestCpuTimes;
    std::vector<double> indexTimes;
    struct Slow {
        double milliseconds;
        std::string text;
        vorla::memory::MemoryIndex::LookupStats stats;
    };
    std::vector<Slow> slowest;
    int withMatches = 0;
    for (const std::string& text : queries) {
        vorla::memory::SuggestionQuery query;
        query.sourceLanguage = "en";
        query.targetLanguage = "pl";
        query.source = QString::fromStdString(text);
        query.codePageNumber = 1250;
        std::size_t found = 0;
        double wall = 0;
        suggestCpuTimes.push_back(vorla::bench::CpuMilliseconds(
            [&] { wall = vorla::bench::Milliseconds([&] { found = engine.Suggest(query).size(); }); }));
        suggestTimes.push_back(wall);
        withMatches += found > 0 ? 1 : 0;
        const std::u16string u16 = U16(text);
        indexTimes.push_back(vorla::bench::CpuMilliseconds([&] { index->Best(u16, 3, 70); }));
        slowest.push_back({suggestCpuTimes.back(), text, index->LastLookup()});
    }
    std::printf("suggestions (%d queries, %d with matches), processor time: mean %.2f ms, median %.2f ms, 99th "
                "percentile %.2f ms, max %.2f ms (the index alone: mean %.2f ms)\n",
                kQueries, withMatches, Mean(suggestCpuTimes), Percentile(suggestCpuTimes, 0.5),
                Percentile(suggestCpuTimes, 0.99), *std::max_element(suggestCpuTimes.begin(), suggestCpuTimes.end()),
                Mean(indexTimes));
    std::printf("  the same by the clock: mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
                Mean(suggestTimes), Percentile(suggestTimes, 0.5), Percentile(suggestTimes, 0.99),
                *std::max_element(suggestTimes.begin(), suggestTimes.end()));
    std::sort(slowest.begin(), slowest.end(), [](const Slow& a, const Slow& b) { return a.milliseconds > b.milliseconds; });
    for (std::size_t i = 0; i < 3 && i < slowest.size(); ++i) {
        std::printf("  slow: %.1f ms, %zu postings read, %zu units looked at, %zu scored: %s\n", slowest[i].milliseconds,
                    slowest[i].stats.postings, slowest[i].stats.candidates, slowest[i].stats.scored,
                    slowest[i].text.c_str());
    }
    // Two yardsticks: every unit scored by SimilarityPercent (decoding each unit's source), and
    // every unit scored by the same bit-parallel comparison the index scores its candidates with.
    for (const bool bitParallel : {false, true}) {
        std::vector<double> scanTimes;
        std::vector<double> sameIndexTimes;
        int mismatches = 0;
        for (int i = 0; i < kScannedQueries; ++i) {
            const std::u16string u16 = U16(queries[static_cast<std::size_t>(i)]);
            std::vector<vorla::memory::IndexMatch> scanned;
            std::vector<vorla::memory::IndexMatch> fast;
            scanTimes.push_back(vorla::bench::CpuMilliseconds([&] { scanned = index->BestByScan(u16, 3, 70, bitParallel); }));
            sameIndexTimes.push_back(vorla::bench::CpuMilliseconds([&] { fast = index->Best(u16, 3, 70); }));
            for (std::size_t k = 0; k < std::max(fast.size(), scanned.size()); ++k) {
                if (k >= fast.size() || k >= scanned.size() || fast[k].id != scanned[k].id ||
                    fast[k].percent != scanned[k].percent) {
                    ++mismatches;
                    break;
                }
            }
        }
        std::printf("linear scan%s (%d queries), processor time: mean %.0f ms against %.2f ms through the index on the "
                    "same queries: %.0f x faster; %d answers differ\n",
                    bitParallel ? " scoring bit-parallel" : "", kScannedQueries, Mean(scanTimes), Mean(sameIndexTimes),
                    Mean(scanTimes) / Mean(sameIndexTimes), mismatches);
        std::printf("  against the mean of all %d queries through SuggestionEngine: %.0f x faster\n", kQueries,
                    Mean(scanTimes) / Mean(suggestCpuTimes));
    }
    std::filesystem::remove_all(base);
    return 0;
}
