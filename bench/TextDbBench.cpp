// Loading and saving a text database of a million entries, against two baselines: reading
// the same file into memory in one go, and a literal field-by-field reader (a seek and a
// 4-byte read per field through the hexadecimal routines, one read per text).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

#include "BenchFiles.h"
#include "data/EntryTable.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "data/TextDb.h"
#include "platform/BinaryFile.h"

namespace vorla::bench {
namespace {

// Written once and shared by the benchmarks here, so their throughput figures describe the same
// bytes.
constexpr int kEntries = 1'000'000;

// The file is written on the first call and the cached path is returned from then on. Benchmarks
// call this before their timed loop, so writing a million entries is not counted. The process ID
// in the name keeps two runs at once from sharing a file.
const std::string& GeneratedFile() {
    static const std::string path = [] {
        std::string file = TempPath("vorla-bench-textdb-" + std::to_string(::getpid()) + ".def");
        WriteGeneratedTextDb(file, kEntries);
        return file;
    }();
    return path;
}

std::int64_t FileSize(const std::string& path) {
    return platform::BinaryFile::OpenReadOnly(path).Size();
}

void BM_PlainRead(benchmark::State& state) {
    const std::string& path = GeneratedFile();
    for (auto _ : state) {
        platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(path);
        // Allocating and zero-filling the buffer happens in every iteration, so it is part of the
        // measured time, as is opening the file.
        std::vector<char> bytes(static_cast<std::size_t>(file.Size()));
        file.ReadAt(0, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}

void BM_LoadTextDb(benchmark::State& state) {
    const std::string& path = GeneratedFile();
    const std::int64_t size = FileSize(path);
    for (auto _ : state) {
        // A new table each time: its filling and its destruction both count, and no iteration
        // profits from memory an earlier one left behind.
        EntryTable table;
        NullProgress progress;
        LoadTextDb(path, size, table, progress);
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

// One positioned read of four bytes, turned into hexadecimal text and then into a number, least
// significant byte first.
std::int32_t LiteralField(platform::BinaryFile& file, std::int64_t offset) {
    char bytes[4];
    file.ReadAt(offset, bytes, 4);
    return HexLEToInt(BytesToHex(std::string_view(bytes, 4)));
}

void BM_LiteralFieldByFieldLoad(benchmark::State& state) {
    const std::string& path = GeneratedFile();
    const std::int64_t size = FileSize(path);
    for (auto _ : state) {
        EntryTable table;
        table.SetColCount(3);
        table.SetFixedCols(2);
        platform::BinaryFile file = platform::BinaryFile::OpenReadWrite(path);
        const std::int32_t entries = LiteralField(file, 0);
        // Row 0 is the fixed heading row, so entry i sits in row i and the table needs one row
        // more than there are entries.
        table.SetRowCount(entries + 1);
        table.SetFixedRows(1);
        std::int64_t start = 16;
        for (int i = 1; i <= entries; ++i) {
            table.SetCell(0, i, std::to_string(i));
            // Entry i has its ID at byte 8i and its text's offset at 8i + 4. Entry 1 therefore
            // reads bytes 8 and 12, behind an 8-byte header.
            table.SetCell(1, i, std::to_string(LiteralField(file, 8LL * i)));
            std::int64_t length = 0;
            if (i < entries) {
                start = LiteralField(file, 8LL * i + 4);
                // A text ends one byte before the next one starts, and that byte is its
                // terminating zero. With texts at 24 and 30 the first is 30 - 24 - 1 = 5 bytes
                // long.
                length = LiteralField(file, 8LL * i + 12) - start - 1;
            } else {
                start = LiteralField(file, 8LL * i + 4);
                // The last entry has no successor, so the end of the file takes its place: size 40
                // and start 30 give 9 bytes.
                length = size - start - 1;
            }
            std::string text(static_cast<std::size_t>(length), '\0');
            file.ReadAt(start, text.data(), text.size());
            table.SetCell(2, i, std::move(text));
        }
        benchmark::DoNotOptimize(table.RowCount());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_PlainWrite(benchmark::State& state) {
    const std::string& path = GeneratedFile();
    // The bytes are read before the loop, so only creating, writing, syncing and closing are
    // timed.
    platform::BinaryFile source = platform::BinaryFile::OpenReadOnly(path);
    std::vector<char> bytes(static_cast<std::size_t>(source.Size()));
    source.ReadAt(0, bytes.data(), bytes.size());
    const std::string target = path + ".plain";
    for (auto _ : state) {
        platform::BinaryFile file = platform::BinaryFile::Create(target);
        file.WriteAt(0, bytes.data(), bytes.size());
        file.Sync();
        file.Close();
    }
    ::unlink(target.c_str());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_SaveTextDb(benchmark::State& state) {
    const std::string& path = GeneratedFile();
    EntryTable table;
    NullProgress progress;
    // Loaded once outside the loop; the iterations then save the same table to the same path.
    LoadTextDb(path, FileSize(path), table, progress);
    const std::string target = path + ".saved";
    for (auto _ : state) SaveTextDb(target, table, progress);
    // The size is taken from the saved file, so this must come before the unlink.
    state.SetBytesProcessed(state.iterations() * FileSize(target));
    ::unlink(target.c_str());
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadTextDb)->Unit(benchmark::kMillisecond)->MinTime(2);
// Each entry costs four reads (the last one three) plus one for the count, four million in all, so
// the number of iterations is fixed instead of left to a minimum time.
BENCHMARK(BM_LiteralFieldByFieldLoad)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveTextDb)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace vorla::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; whatever is left ends the run before any file
    // is generated.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(vorla::bench::GeneratedFile().c_str());
    return 0;
}
