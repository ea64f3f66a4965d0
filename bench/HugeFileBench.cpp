// The largest text database the format can address: about 45 million entries just under
// 2 GiB. Generated, opened, searched to its end, every entry replaced, saved, reopened
// and compared; then texts made longer than the offsets reach are refused at Save.
// Usage: vorla_bench_huge [directory [--generate-only]]  (needs about 2 GiB of disk and
// 6 GiB of memory). With --generate-only it writes the file, names it and stops: a file
// to open in the window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "BenchFiles.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "document/TextSearch.h"
#include "platform/BinaryFile.h"

namespace {

constexpr int kTextSize = 37;  // "Entry 0000000001: the quick brown fox"
constexpr std::int64_t kEntrySize = 8 + kTextSize + 1;
constexpr int kEntries = static_cast<int>((std::numeric_limits<std::int32_t>::max() - 8 - 1024) / kEntrySize);

std::string TextOf(int entry) {
    char text[kTextSize + 1];
    std::snprintf(text, sizeof text, "Entry %010d: the quick brown fox", entry);
    return std::string(text, kTextSize);
}

// Streamed, so the generator needs no copy of the file in memory.
void Generate(const std::string& path) {
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    std::string block;
    std::int64_t at = 0;
    auto flush = [&] {
        file.WriteAt(at, block.data(), block.size());
        at += static_cast<std::int64_t>(block.size());
        block.clear();
    };
    auto put = [&](std::int32_t value) {
        unsigned char field[4];
        vorla::WriteInt32LE(value, field);
        block.append(reinterpret_cast<const char*>(field), 4);
        if (block.size() >= (1 << 24)) flush();
    };
    put(kEntries);
    put(0);
    const std::int64_t textArea = 8 + 8 * static_cast<std::int64_t>(kEntries);
    for (int entry = 1; entry <= kEntries; ++entry) {
        put(entry);
        put(static_cast<std::int32_t>(textArea + (entry - 1) * static_cast<std::int64_t>(kTextSize + 1)));
    }
    for (int entry = 1; entry <= kEntries; ++entry) {
        block += TextOf(entry);
        block += '\0';
        if (block.size() >= (1 << 24)) flush();
    }
    flush();
    file.Close();
}

long MemoryKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    }
    return 0;
}

bool ok = true;

void Report(const char* step, double milliseconds) {
    std::printf("%-34s %9.0f ms   resident %6.0f MiB, peak %6.0f MiB%s\n", step, milliseconds,
                static_cast<double>(MemoryKiB("VmRSS:")) / 1024.0, static_cast<double>(MemoryKiB("VmHWM:")) / 1024.0, ok ? "" : "  UNEXPECTED RESULT");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string directory = argc > 1 ? argv[1] : vorla::bench::TempPath("");
    const std::string path = directory + "/vorla-bench-huge-" + std::to_string(::getpid()) + ".def";
    std::printf("entries %d, file %.2f GiB\n", kEntries,
                static_cast<double>(8 + kEntrySize * kEntries) / (1024.0 * 1024.0 * 1024.0));
    Report("generate", vorla::bench::Milliseconds([&] { Generate(path); }));
    if (argc > 2 && std::string(argv[2]) == "--generate-only") {
        std::printf("%s\n", path.c_str());
        return 0;
    }

    vorla::ByteCaseMap upper{};
    for (int byte = 0; byte < 256; ++byte) {
        upper[static_cast<std::size_t>(byte)] =
            static_cast<unsigned char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
    }
    vorla::NullProgress progress;
    vorla::Document document;
    Report("open", vorla::bench::Milliseconds([&] { ok &= document.Open(path, progress).loaded; }));
    const vorla::EntryTable& table = document.Table();
    ok &= table.RowCount() == kEntries + 1 && table.Cell(2, kEntries) == TextOf(kEntries);
    Report("find to the last row", vorla::bench::Milliseconds([&] {
        ok &= vorla::FindText(table, "0045000000: the", 0, vorla::SearchDirection::Down) == 45'000'000;
    }));
    Report("replace all (every entry)", vorla::bench::Milliseconds([&] {
        ok &= document.ReplaceAll("FOX", "cat", upper) == kEntries;
    }));
    Report("save", vorla::bench::Milliseconds([&] {
        const vorla::SaveOutcome saved = document.Save(progress);
        if (!saved.Saved()) std::printf("save failed: %s\n", saved.reason.c_str());
        ok &= saved.Saved();
    }));
    Report("reopen", vorla::bench::Milliseconds([&] { ok &= document.Open(path, progress).loaded; }));
    for (const int row : {1, kEntries / 2, kEntries}) {
        std::string expected = TextOf(row);
        expected.replace(expected.size() - 3, 3, "cat");
        ok &= table.Cell(2, row) == expected;
    }
    Report("compared", 0);
    // One byte more per entry lies beyond the offsets' reach: refused, the file untouched.
    const std::int64_t sizeBefore = vorla::platform::BinaryFile::OpenReadOnly(path).Size();
    document.ReplaceAll("cat", "cats", upper);
    const vorla::SaveOutcome refused = document.Save(progress);
    ok &= !refused.Saved() && refused.tooLarge &&
          vorla::platform::BinaryFile::OpenReadOnly(path).Size() == sizeBefore;
    std::printf("save of texts beyond 2 GiB: %s\n", refused.reason.c_str());
    unlink(path.c_str());
    std::printf("%s\n", ok ? "all steps gave the expected results" : "UNEXPECTED RESULT");
    return ok ? 0 : 1;
}
