// Export and import of a million-entry text database against gettext's own msgcat on the
// same PO file: time and peak memory, each run in a child process of its own so that its
// peak is its own. The import brings a new text for every entry and saves the file, as a
// finished translation does; the PO file is the one the export writes of that translation.
//   vorla_bench_exchange [--benchmark_filter=...]
// Targets: export and import each within 1.5 x msgcat's time, peak memory within 4 x the
// PO file.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "BenchFiles.h"
#include "data/ProgressSink.h"
#include "data/TableLayout.h"
#include "document/Document.h"
#include "exchange/Exchange.h"
#include "exchange/ImportFlow.h"
#include "platform/CodePage.h"

extern char** environ;

namespace vorla::bench {
namespace {

constexpr int kEntries = 1'000'000;
constexpr int kCodePage = 1252;

struct Files {
    std::string original;    // the text database
    std::string translated;  // a copy the import changes
    std::string base;        // exchange files are base + ".po" and so on
};

const Files& TheFiles();

// A default Run counts as failed, which is what Program returns when nothing could be started.
struct Run {
    double milliseconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// How long the child takes and its peak resident memory.
Run Wait(pid_t child, std::chrono::steady_clock::time_point start) {
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child; getrusage(RUSAGE_CHILDREN) would give the largest
    // peak among the children waited for so far.
    wait4(child, &status, 0, &usage);
    Run run;
    run.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Linux gives ru_maxrss in KiB, so 204800 becomes 200 MiB.
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs the work in a forked copy of this process and reports its result through the exit code: 0
// for true, 1 for false or a std::exception. What the work changes in memory is lost with the
// child; only the files it writes remain. The time includes the fork.
Run InChild(const std::function<bool()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        bool ok = false;
        try {
            ok = work();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        // _exit rather than exit: the child holds a copy of the parent's stdio buffers and exit
        // handlers, and a normal exit would flush that pending output a second time.
        _exit(ok ? 0 : 1);
    }
    return Wait(child, start);
}

// Takes the arguments by value because the argv array points into their own writable buffers,
// which have to live until the spawn returns. The program is looked up in PATH.
Run Program(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    return Wait(child, start);
}

double FileMiB(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<double>(status.st_size) / (1024.0 * 1024.0) : 0;
}

bool Open(Document& document, const std::string& path) {
    document.SetCodePageNumber(kCodePage);
    NullProgress progress;
    return document.Open(path, progress).loaded;
}

// The dot belongs to the result, so "export" with the extension of Po gives "export.po", the key
// main looks up in Results.
std::string Extension(ExchangeFormat format) {
    switch (format) {
        case ExchangeFormat::Po: return ".po";
        case ExchangeFormat::Pot: return ".pot";
        case ExchangeFormat::Xliff: return ".xlf";
        case ExchangeFormat::Csv: return ".csv";
    }
    return {};
}

// The database, and of a translation of it (every text written backwards) one exchange
// file per format, made once in a child process.
const Files& TheFiles() {
    // The first call must come from the parent, as main makes it: forked children then inherit the
    // finished names. A first call inside a child would make a second set under the child's
    // process ID.
    static const Files files = [] {
        Files made;
        made.base = TempPath("vorla-bench-exchange-" + std::to_string(::getpid()));
        made.original = made.base + ".def";
        made.translated = made.base + "-import.def";
        // Done in a child so that the million-entry document never swells the parent, whose memory
        // the later forks start from.
        const Run setup = InChild([&] {
            WriteGeneratedTextDb(made.original, kEntries);
            Document document;
            if (!Open(document, made.original)) return false;
            std::vector<TextChange> changes;
            // Rows count from 1 here; RowCount() is one more than the number of entries.
            for (int row = 1; row < document.Table().RowCount(); ++row) {
                std::string text(document.Table().Cell(kTextColumn, row));
                // Reversing bytes is reversing characters in this single-byte code page: "abc"
                // becomes "cba". Empty and symmetric texts come out unchanged.
                changes.push_back({row, std::string(text.rbegin(), text.rend())});
            }
            document.ApplyBatch(changes);
            const platform::CodePage codePage(kCodePage);
            for (const ExchangeFormat format : {ExchangeFormat::Po, ExchangeFormat::Xliff, ExchangeFormat::Csv}) {
                ExportDocument(document, codePage, codePage, format, {}, made.base + Extension(format));
            }
            return true;
        });
        if (!setup.ok) std::fprintf(stderr, "the benchmark's files could not be made\n");
        return made;
    }();
    return files;
}

std::map<std::string, Run>& Results() {
    static std::map<std::string, Run> results;
    return results;
}

// A failed run is skipped before it is stored, so main prints no line for it. The time handed over
// is the child's, in seconds as the library expects.
void Report(benchmark::State& state, const std::string& name, const Run& run) {
    if (!run.ok) {
        state.SkipWithError((name + " failed").c_str());
        return;
    }
    state.SetIterationTime(run.milliseconds / 1000.0);
    const double poMiB = FileMiB(TheFiles().base + ".po");
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["peak_per_po_file"] = run.peakMiB / poMiB;
    Results()[name] = run;
}

void Msgcat(benchmark::State& state) {
    const std::string in = TheFiles().base + ".po";
    const std::string out = TheFiles().base + "-msgcat.po";
    for (auto _ : state) Report(state, "msgcat", Program({"msgcat", in, "-o", out}));
    ::unlink(out.c_str());
}

void Export(benchmark::State& state, ExchangeFormat format) {
    const std::string out = TheFiles().base + "-export" + Extension(format);
    for (auto _ : state) {
        // The child opens the database itself, so loading counts in both the time and the peak.
        Report(state, "export" + Extension(format), InChild([&] {
                   Document document;
                   if (!Open(document, TheFiles().original)) return false;
                   const platform::CodePage codePage(kCodePage);
                   ExportDocument(document, codePage, codePage, format, {}, out);
                   return true;
               }));
    }
    ::unlink(out.c_str());
}

void Import(benchmark::State& state, ExchangeFormat format) {
    for (auto _ : state) {
        state.PauseTiming();
        // An import saves into this copy, so it is restored first: after the PO import it already
        // holds the reversed texts, and the XLIFF import could find nothing left to change and
        // fail. The copying stays out of the reported time, which InChild takes itself.
        Program({"cp", TheFiles().original, TheFiles().translated});
        state.ResumeTiming();
        Report(state, "import" + Extension(format), InChild([&] {
                   Document document;
                   if (!Open(document, TheFiles().translated)) return false;
                   const platform::CodePage codePage(kCodePage);
                   PreparedImport prepared =
                       PrepareImport(document, codePage, {TheFiles().base + Extension(format), format, false});
                   // An import that changes nothing counts as a failure, so a run cannot look fast
                   // by doing no work.
                   if (prepared.result != PreparedImport::Result::Ready || prepared.changed == 0) return false;
                   ApplyImport(document, prepared);
                   NullProgress progress;
                   return document.Save(progress).Saved();
               }));
    }
}

// Manual time, because this process only waits: the library reports what Report passes on from the
// child. With a single iteration each figure is one run, not an average.
BENCHMARK(Msgcat)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, po, ExchangeFormat::Po)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, po, ExchangeFormat::Po)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, xliff, ExchangeFormat::Xliff)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, xliff, ExchangeFormat::Xliff)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, csv, ExchangeFormat::Csv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, csv, ExchangeFormat::Csv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorla::bench

int main(int argc, char** argv) {
    using vorla::bench::Results;
    benchmark::Initialize(&argc, argv);
    // Makes the files before the first benchmark, so their making falls into no benchmark's time.
    const vorla::bench::Files& files = vorla::bench::TheFiles();
    const double poMiB = vorla::bench::FileMiB(files.base + ".po");
    std::printf("%d entries; the PO file %.1f MiB\n", vorla::bench::kEntries, poMiB);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave out msgcat or either PO run, so each lookup may come
    // back empty.
    const auto msgcat = Results().find("msgcat");
    for (const char* name : {"export.po", "import.po"}) {
        const auto run = Results().find(name);
        if (run == Results().end()) continue;
        std::printf("%-10s peak %.0f MiB = %.2f x the PO file (target <= 4)", name, run->second.peakMiB,
                    run->second.peakMiB / poMiB);
        if (msgcat != Results().end()) {
            std::printf("; time %.2f x msgcat's (target <= 1.5)", run->second.milliseconds / msgcat->second.milliseconds);
        }
        std::printf("\n");
    }
    for (const char* extension : {".def", "-import.def", ".po", ".xlf", ".csv", "-import.qbk"}) {
        ::unlink((files.base + extension).c_str());
    }
    return 0;
}
