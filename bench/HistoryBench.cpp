// What one Replace all over a million entries costs, and its undo and redo: time, and the
// heap that the changed texts and the undo step hold. Every entry changes, the worst case
// for the history, which keeps the replaced texts (not a copy of the table).
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "document/RecoveryJournal.h"
#include "document/TextSearch.h"
#include "platform/BinaryFile.h"
#include "BenchFiles.h"

namespace {

constexpr int kEntries = 1'000'000;
constexpr int kRounds = 3;

// A million texts of about 40 bytes, each holding "fox" once.
void WriteFile(const std::string& path) {
    std::string index(static_cast<std::size_t>(8 + 8 * kEntries), '\0');
    std::string texts;
    auto put = [&](std::size_t at, std::int32_t value) {
        vorla::WriteInt32LE(value, reinterpret_cast<unsigned char*>(index.data() + at));
    };
    put(0, kEntries);
    for (int entry = 0; entry < kEntries; ++entry) {
        put(8 + 8 * static_cast<std::size_t>(entry), entry);
        put(12 + 8 * static_cast<std::size_t>(entry), static_cast<std::int32_t>(index.size() + texts.size()));
        texts += "Entry " + std::to_string(entry) + ": the quick brown fox jumps";
        texts += '\0';
    }
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    file.WriteAt(0, index.data(), index.size());
    file.WriteAt(static_cast<std::int64_t>(index.size()), texts.data(), texts.size());
    file.Close();
}

double HeapMiB() {
    // Small blocks and the large ones malloc maps on their own (the file's bytes).
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}


}  // namespace

int main() {
    const std::string path = vorla::bench::TempPath("vorla-bench-history-" + std::to_string(::getpid()) + ".def");
    WriteFile(path);
    vorla::ByteCaseMap upper{};
    for (int byte = 0; byte < 256; ++byte) {
        upper[static_cast<std::size_t>(byte)] =
            static_cast<unsigned char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    }

    double best[5] = {1e9, 1e9, 1e9, 1e9, 1e9};  // memmem pass, replace all, undo, redo, find
    double firstReplaceAll = 0;  // in memory the process never had before
    double loadedHeap = 0;
    double replacedHeap = 0;
    double fileMiB = 0;
    for (int round = 0; round < kRounds; ++round) {
        vorla::Document document;
        vorla::NullProgress progress;
        if (!document.Open(path, progress).loaded) return 1;
        fileMiB = static_cast<double>(document.CurrentFileSize()) / (1024.0 * 1024.0);
        loadedHeap = HeapMiB();
        const vorla::EntryTable& table = document.Table();

        // The floor: one memmem over every text, after a first pass that brings the
        // file's pages in (as Replace all finds them).
        int found = 0;
        auto memmemPass = [&] {
            found = 0;
            for (int row = 1; row < table.RowCount(); ++row) {
                const std::string_view text = table.Cell(2, row);
                found += memmem(text.data(), text.size(), "fox", 3) != nullptr;
            }
        };
        memmemPass();
        for (int pass = 0; pass < 3; ++pass) best[0] = std::min(best[0], vorla::bench::Milliseconds(memmemPass));
        // Find from the first row to the last: a text no entry holds.
        best[4] = std::min(best[4], vorla::bench::Milliseconds([&] {
            if (vorla::FindText(table, "Dog", 0, vorla::SearchDirection::Down) != 0) found = -1;
        }));
        int changed = 0;
        const double replaceAll = vorla::bench::Milliseconds([&] { changed = document.ReplaceAll("FOX", "cat", upper); });
        if (round == 0) firstReplaceAll = replaceAll;
        best[1] = std::min(best[1], replaceAll);
        replacedHeap = HeapMiB();
        best[2] = std::min(best[2], vorla::bench::Milliseconds([&] { document.Undo(); }));
        best[3] = std::min(best[3], vorla::bench::Milliseconds([&] { document.Redo(); }));
        if (changed != kEntries || found != kEntries || table.Cell(2, 1) != "Entry 0: the quick brown cat jumps") {
            std::fprintf(stderr, "unexpected result: %d changed, %d found\n", changed, found);
            return 1;
        }
    }

    // The same with the editor's recovery journal kept: what Replace all and its undo cost
    // the window's thread more, and how long the journal's thread takes to write them.
    const std::string journalFolder = vorla::bench::TempPath("vorla-bench-journal-" + std::to_string(::getpid()));
    ::mkdir(journalFolder.c_str(), 0700);
    double journaled[4] = {1e9, 1e9, 1e9, 1e9};  // replace all, its writing, undo, its writing
    for (int round = 0; round < kRounds; ++round) {
        vorla::Document document;
        vorla::NullProgress progress;
        if (!document.Open(path, progress).loaded) return 1;
        vorla::RecoveryJournal journal(journalFolder);
        document.SetChangeListener([&](vorla::TableChanges* changes) { journal.DocumentChanged(document, changes); });
        // A step before it, so that its undo leaves changes to keep.
        document.ApplyText(1, "applied before");
        journaled[0] = std::min(journaled[0], vorla::bench::Milliseconds([&] { document.ReplaceAll("FOX", "cat", upper); }));
        journaled[1] = std::min(journaled[1], vorla::bench::Milliseconds([&] { journal.Flush(); }));
        journaled[2] = std::min(journaled[2], vorla::bench::Milliseconds([&] { document.Undo(); }));
        journaled[3] = std::min(journaled[3], vorla::bench::Milliseconds([&] { journal.Flush(); }));
        document.Close();
        journal.Flush();
    }
    ::rmdir(journalFolder.c_str());
    unlink(path.c_str());

    std::printf("entries                      %d (file %.1f MiB)\n", kEntries, fileMiB);
    std::printf("memmem pass over the texts   %8.1f ms\n", best[0]);
    std::printf("Find through every row       %8.1f ms\n", best[4]);
    std::printf("Replace all (every entry)    %8.1f ms\n", best[1]);
    std::printf("  the first one                %8.1f ms\n", firstReplaceAll);
    std::printf("its undo                     %8.1f ms\n", best[2]);
    std::printf("its redo                     %8.1f ms\n", best[3]);
    std::printf("heap after loading           %8.1f MiB\n", loadedHeap);
    std::printf("heap after Replace all       %8.1f MiB (+%.1f MiB: the new texts and the undo step)\n",
                replacedHeap, replacedHeap - loadedHeap);
    std::printf("with the recovery journal kept:\n");
    std::printf("  Replace all                %8.1f ms, written by its thread %.1f ms later\n", journaled[0], journaled[1]);
    std::printf("  its undo                   %8.1f ms, written %.1f ms later\n", journaled[2], journaled[3]);
    std::printf("best of %d rounds\n", kRounds);
    return 0;
}
