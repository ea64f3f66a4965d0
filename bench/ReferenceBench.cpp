// Opening a million-entry document with a million-entry reference beside it, against
// opening the document alone: loading both, pairing every row, working out every status
// and the counts. Two references: one listing the IDs in the document's order (the usual
// case), and one in another order, which pairs through the ID index. Then grouping the
// entries by source to find those translated two ways.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/Consistency.h"
#include "document/Document.h"
#include "platform/BinaryFile.h"

namespace {

// Writes one translated file and two reference files to temporary paths, times opening and pairing
// them over several rounds, and prints the fastest times with ratios. The reference files hold the
// same entries and differ only in row order, so a gap between their times comes from the order
// alone. Each round opens fresh documents, and the separately timed recompute works on the
// document and reference just opened.
constexpr int kEntries = 1'000'000;
constexpr int kRounds = 3;

struct Entry {
    std::int32_t id;
    std::string text;
};

// Builds the index and the texts in memory, then writes them back to back. The index is the entry
// count, four bytes left zero, then an ID and a text offset per row. With 1,000,000 entries it
// takes 8,000,008 bytes, which is also the offset of the first text.
void WriteFile(const std::string& path, const std::vector<Entry>& entries) {
    std::string index(8 + 8 * entries.size(), '\0');
    std::string texts;
    // Does no bounds check. The last row's offset goes to 12 + 8 * (n - 1), so its four bytes end
    // exactly at the end of the index.
    auto put = [&](std::size_t at, std::int32_t value) {
        vorla::WriteInt32LE(value, reinterpret_cast<unsigned char*>(index.data() + at));
    };
    put(0, static_cast<std::int32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put(8 + 8 * i, entries[i].id);
        // Must come before the text is appended: the size of texts so far, plus the index, is
        // where this text starts in the file. The offset is 32-bit, which limits the file size.
        put(12 + 8 * i, static_cast<std::int32_t>(index.size() + texts.size()));
        texts += entries[i].text;
        texts += '\0';
    }
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    file.WriteAt(0, index.data(), index.size());
    file.WriteAt(static_cast<std::int64_t>(index.size()), texts.data(), texts.size());
    file.Close();
}


}  // namespace

int main() {
    const std::string base = vorla::bench::TempPath("vorla-bench-reference-" + std::to_string(::getpid()));
    std::vector<Entry> english;
    std::vector<Entry> polish;
    for (int i = 0; i < kEntries; ++i) {
        english.push_back({i + 1000, "Entry " + std::to_string(i) + ": %d cars <B>fast</B>"});
        // A third untranslated, a few with a warning, the rest translated.
        const std::string text = i % 3 == 0    ? english.back().text
                                 : i % 97 == 0 ? "Wpis " + std::to_string(i) + ": aut"
                                               : "Wpis " + std::to_string(i) + ": %d aut <B>szybko</B>";
        polish.push_back({i + 1000, text});
    }
    WriteFile(base + "-pl.def", polish);
    WriteFile(base + "-en.def", english);
    std::shuffle(english.begin(), english.end(), std::mt19937(20261217));
    WriteFile(base + "-en-shuffled.def", english);

    double alone = 1e9;
    double withReference = 1e9;
    double withShuffled = 1e9;
    double recompute = 1e9;
    double recomputeShuffled = 1e9;
    double consistency = 1e9;
    std::size_t stateBytes = 0;
    vorla::StatusCounts counts;
    for (int round = 0; round < kRounds; ++round) {
        vorla::NullProgress progress;
        {
            vorla::Document document;
            alone = std::min(alone, vorla::bench::Milliseconds([&] { document.Open(base + "-pl.def", progress); }));
        }
        for (const bool shuffled : {false, true}) {
            vorla::Document document;
            const double took = vorla::bench::Milliseconds([&] {
                document.Open(base + "-pl.def", progress);
                document.OpenReference(base + (shuffled ? "-en-shuffled.def" : "-en.def"), progress);
            });
            (shuffled ? withShuffled : withReference) = std::min(shuffled ? withShuffled : withReference, took);
            counts = document.Translation().Counts();
            {
                // Pairing every row and working out every status, as after adding or deleting a row.
                vorla::TranslationState state;
                const std::size_t before = mallinfo2().uordblks;
                double& best = shuffled ? recomputeShuffled : recompute;
                best = std::min(best, vorla::bench::Milliseconds([&] {
                    state.Recompute(document.Table(), *document.Reference(), document.CurrentKind(), document.Decisions());
                }));
                stateBytes = mallinfo2().uordblks - before;
            }
            // Grouping every entry by its source and comparing the translations of each.
            vorla::ConsistencyMarks marks;
            consistency = std::min(consistency, vorla::bench::Milliseconds([&] {
                marks.Recompute(document.Table(), document.Reference()->table, document.Translation(), {});
            }));
        }
    }
    for (const char* suffix : {"-pl.def", "-en.def", "-en-shuffled.def"}) unlink((base + suffix).c_str());

    std::printf("entries                                   %d, reference %d\n", kEntries, kEntries);
    std::printf("open the document alone                   %8.1f ms\n", alone);
    std::printf("open document and reference (same order)  %8.1f ms (%.2fx)\n", withReference, withReference / alone);
    std::printf("open document and reference (shuffled)    %8.1f ms (%.2fx)\n", withShuffled, withShuffled / alone);
    std::printf("pair and work out every status            %8.1f ms (heap +%.1f MiB: %.1f bytes per row)\n",
                recompute, static_cast<double>(stateBytes) / (1024.0 * 1024.0),
                static_cast<double>(stateBytes) / kEntries);
    std::printf("the same with the shuffled reference      %8.1f ms\n", recomputeShuffled);
    std::printf("find the sources translated two ways       %8.1f ms\n", consistency);
    std::printf("counts: %d entries, %d untranslated, %d with warnings, %d not in the reference\n", counts.entries,
                counts.untranslated, counts.warnings, counts.notInReference);
    std::printf("best of %d rounds\n", kRounds);
    return 0;
}
