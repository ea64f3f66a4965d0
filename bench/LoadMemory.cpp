// Peak memory of loading a text database of a million entries. The file is generated in a
// child process, so that only the load counts in this process's peak.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "BenchFiles.h"
#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/TextDb.h"

namespace {
// The highest resident size this process has reached, in KiB on Linux. It never falls again, so
// the reading after the load covers every moment of it, but memory used earlier counts too.
long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}  // namespace

int main() {
    constexpr int kEntries = 1'000'000;
    const std::string path = vorla::bench::TempPath("vorla-bench-memory-" + std::to_string(::getpid()) + ".def");
    const pid_t child = fork();
    if (child == 0) {
        vorla::bench::WriteGeneratedTextDb(path, kEntries);
        // Ends the child here; without it the child would go on into the load below.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;

    const long before = PeakKiB();
    vorla::EntryTable table;
    vorla::NullProgress progress;
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    vorla::LoadTextDb(path, size, table, progress);
    const long after = PeakKiB();
    unlink(path.c_str());

    const double fileMiB = static_cast<double>(size) / (1024.0 * 1024.0);
    const double peakMiB = static_cast<double>(after) / 1024.0;
    // A file of 40 MiB may peak at 3 * 40 + 50 = 170 MiB. The whole process peak is held against
    // this; the peak before the load is printed but not subtracted.
    const double limitMiB = 3 * fileMiB + 50;
    std::printf("entries            %d\n", table.RowCount() - 1);
    std::printf("file size          %.1f MiB\n", fileMiB);
    std::printf("peak before load   %.1f MiB\n", static_cast<double>(before) / 1024.0);
    std::printf("peak after load    %.1f MiB\n", peakMiB);
    std::printf("limit (3 x file + 50 MiB) %.1f MiB: %s\n", limitMiB, peakMiB < limitMiB ? "within" : "EXCEEDED");
    // Exit codes: 0 within the limit, 2 otherwise; 1 above means the file could not be generated.
    return peakMiB < limitMiB ? 0 : 2;
}
