// Export and import of a million-entry text database in every format, against loading the
// same file: through the same routines vorla-strings and the editor use.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchFiles.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "exchange/Exchange.h"
#include "platform/CodePage.h"

namespace {

constexpr int kEntries = 1'000'000;


}  // namespace

int main() {
    const std::string base = vorla::bench::TempPath("vorla-bench-exchange-" + std::to_string(::getpid()));
    const std::string path = base + ".def";
    vorla::bench::WriteGeneratedTextDb(path, kEntries);
    const vorla::platform::CodePage codePage(1252);
    vorla::NullProgress progress;
    vorla::Document document;
    const double load = vorla::bench::Milliseconds([&] { document.Open(path, progress); });
    std::printf("entries %d; loading the text database %.0f ms\n", kEntries, load);
    std::printf("%-6s %12s %12s %12s %12s\n", "format", "units (ms)", "write (ms)", "read (ms)", "plan (ms)");
    for (const auto& [format, name] : {std::pair{vorla::ExchangeFormat::Po, "po"},
                                       std::pair{vorla::ExchangeFormat::Xliff, "xliff"},
                                       std::pair{vorla::ExchangeFormat::Csv, "csv"}}) {
        const std::string out = base + "." + name;
        std::vector<vorla::ExchangeUnit> units;
        const double make = vorla::bench::Milliseconds([&] { units = vorla::MakeUnits(document, codePage, codePage); });
        const double write = vorla::bench::Milliseconds(
            [&] { vorla::WriteExchangeFile(format, vorla::MakeHeader(document), units, out); });
        std::vector<vorla::ImportedUnit> read;
        const double parse = vorla::bench::Milliseconds([&] { read = vorla::ReadExchangeFile(format, out); });
        vorla::ImportPlan plan;
        const double match = vorla::bench::Milliseconds([&] { plan = vorla::PlanImport(document, read, codePage, false); });
        std::printf("%-6s %12.0f %12.0f %12.0f %12.0f   (%d unchanged, %d skipped)\n", name, make, write, parse, match,
                    plan.unchanged, plan.skipped);
        unlink(out.c_str());
    }
    unlink(path.c_str());
    return 0;
}
