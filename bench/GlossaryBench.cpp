// The glossary: finding a game's terms in one entry and checking its translation against a
// glossary of 100,000 terms; the glossary's check over a million-entry document with its
// reference, against the same document without a glossary.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "memory/Glossary.h"

namespace {

constexpr int kTerms = 100'000;
constexpr int kEntries = 1'000'000;
constexpr int kLookups = 20'000;

std::string Word(std::mt19937& random) {
    static const std::string letters = "abcdefghijklmnoprstuwyz";
    std::string word;
    for (int n = std::uniform_int_distribution<int>(3, 10)(random); n > 0; --n) {
        word += letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
    }
    return word;
}

}  // namespace

int main() {
    std::mt19937 random(20270105);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 20'000; ++i) vocabulary.push_back(Word(random));
    const auto pick = [&] { return vocabulary[std::uniform_int_distribution<std::size_t>(0, vocabulary.size() - 1)(random)]; };
    std::vector<vorla::memory::GlossaryTerm> terms;
    for (int i = 0; i < kTerms; ++i) {
        std::string term = pick();
        for (int more = std::uniform_int_distribution<int>(0, 2)(random); more > 0; --more) term += ' ' + pick();
        terms.push_back({0, term, Word(random), "", vorla::memory::TermKind::Normal});
    }
    std::unique_ptr<vorla::memory::GlossaryIndex> index;
    const double built = vorla::bench::Milliseconds([&] { index = std::make_unique<vorla::memory::GlossaryIndex>(terms); });
    // Entries of 4 to 16 words from the same vocabulary: each holds a few terms' words.
    std::vector<std::string> sources;
    for (int i = 0; i < kLookups; ++i) {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(4, 16)(random); n > 0; --n) text += (text.empty() ? "" : " ") + pick();
        sources.push_back(text + ".");
    }
    double slowest = 0;
    std::size_t found = 0;
    const double all = vorla::bench::Milliseconds([&] {
        for (const std::string& source : sources) {
            slowest = std::max(slowest, vorla::bench::Milliseconds([&] {
                found += index->Findings({1, source, "Przetłumaczony tekst"}).size();
            }));
        }
    });
    std::printf("glossary of %d terms built in %.0f ms\n", kTerms, built);
    std::printf("one entry's check (terms found, translations sought): mean %.3f ms, slowest %.3f ms (%zu findings in %d)\n",
                all / kLookups, slowest, found, kLookups);

    // The whole document checked, as when the glossary comes or changes.
    const std::string base = vorla::bench::TempPath("vorla-bench-glossary-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base);
    std::vector<std::string> english;
    std::vector<std::string> polish;
    for (int i = 0; i < kEntries; ++i) {
        std::string text;
        for (int n = std::uniform_int_distribution<int>(1, 10)(random); n > 0; --n) text += (text.empty() ? "" : " ") + pick();
        english.push_back(text);
        polish.push_back("p " + text);
    }
    std::mt19937 ids(1);
    vorla::bench::WriteTextDb(base + "/textdb_en.def", english, ids);
    ids.seed(1);
    vorla::bench::WriteTextDb(base + "/textdb_pl.def", polish, ids);
    vorla::Document document;
    vorla::NullProgress progress;
    document.Open(base + "/textdb_pl.def", progress);
    document.OpenReference(base + "/textdb_en.def", progress);
    // A game's glossary of a few thousand terms, and the dense one above, in which nearly every
    // word begins a term.
    for (const std::size_t size : {std::size_t{2000}, terms.size()}) {
        auto glossary = std::make_shared<const vorla::memory::GlossaryIndex>(
            std::vector<vorla::memory::GlossaryTerm>(terms.begin(), terms.begin() + static_cast<std::ptrdiff_t>(size)));
        double with = 1e18;
        for (int round = 0; round < 2; ++round) {
            document.SetProjectChecks(vorla::ProjectCheckSet::Source::Glossary, nullptr);
            with = std::min(with, vorla::bench::Milliseconds([&] {
                document.SetProjectChecks(vorla::ProjectCheckSet::Source::Glossary, glossary);
            }));
        }
        std::printf("%d entries' statuses with a glossary of %zu terms: %.0f ms (%d warnings)\n", kEntries, size, with,
                    document.Translation().Counts().warnings);
    }
    // The statuses without a glossary, worked out as a reference opens.
    document.SetProjectChecks(vorla::ProjectCheckSet::Source::Glossary, nullptr);
    const double without = vorla::bench::Milliseconds([&] { document.OpenReference(base + "/textdb_en.def", progress); });
    std::printf("the same without a glossary, as the reference opens: %.0f ms\n", without);
    std::filesystem::remove_all(base);
    return 0;
}
