// The checks file's checks: a short line measured in a game's font, the limit use of an
// entry as it is typed, one entry's checks, and every check of a million-entry document with
// its reference (through Document::SetProjectChecks, which works out every status anew:
// texts decoded, built-in checks, the checks file's), against the built-in checks alone.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "BenchFiles.h"
#include "checks/ChecksFile.h"
#include "checks/GameFont.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "platform/BinaryFile.h"
#include "platform/CodePage.h"

namespace {

constexpr int kEntries = 1'000'000;
constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadAll(const std::string& path) {
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::OpenReadOnly(path);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    file.ReadAt(0, bytes.data(), bytes.size());
    return bytes;
}

const std::string& Folder() {
    static const std::string folder = [] {
        const std::string path = vorla::bench::TempPath("vorla-bench-checks-" + std::to_string(::getpid()));
        ::mkdir(path.c_str(), 0700);
        return path;
    }();
    return folder;
}

// A team's checks file: limits for all, for ranges in pixels and as a share of the
// reference, three control codes, two forbidden texts.
std::shared_ptr<const vorla::checks::FileChecks> TeamChecks() {
    static const std::shared_ptr<const vorla::checks::FileChecks> checks = [] {
        const std::string font = Folder() + "/hud.ttf";
        const std::string bytes = ReadAll(kFont);
        vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(font);
        file.WriteAt(0, bytes.data(), bytes.size());
        file.Close();
        const vorla::checks::LoadedChecks loaded = vorla::checks::ParseChecksFile(
            "[fonts]\nhud = 16 hud.ttf\n"
            "[limits]\n* = 120 bytes\n1000-400000 = 400 px hud\n400001-800000 = 150 % length\n"
            "800001-1000999 = 2 lines\n"
            "[control-codes]\ncode = \\\\n\ncode = \\{[0-9]+\\}\ncode = \\^[0-9]\n"
            "[forbidden]\npattern = (?i)\\btodo\\b\nmessage = a note from the drafts\npattern = \\s[,.;:!?]\n",
            Folder(), {"pl"});
        return loaded.checks;
    }();
    return checks;
}

// `texts` (UTF-8) in Windows-1250, the code page of Polish.
void WriteTextDb(const std::string& path, const std::vector<std::string>& texts) {
    const vorla::platform::CodePage codePage(1250);
    std::string index(8 + 8 * texts.size(), '\0');
    std::string content;
    auto put = [&](std::size_t at, std::int32_t value) {
        vorla::WriteInt32LE(value, reinterpret_cast<unsigned char*>(index.data() + at));
    };
    put(0, static_cast<std::int32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        put(8 + 8 * i, static_cast<std::int32_t>(i + 1000));
        put(12 + 8 * i, static_cast<std::int32_t>(index.size() + content.size()));
        content += codePage.Encode(QString::fromStdString(texts[i]));
        content += '\0';
    }
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    file.WriteAt(0, index.data(), index.size());
    file.WriteAt(static_cast<std::int64_t>(index.size()), content.data(), content.size());
    file.Close();
}

// A million game-like entries, a tenth still untranslated, with their English reference.
vorla::Document& MillionEntries() {
    static vorla::Document* document = [] {
        std::vector<std::string> english;
        std::vector<std::string> polish;
        english.reserve(kEntries);
        polish.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            const std::string n = std::to_string(i % 500);
            switch (i % 5) {
                case 0: english.push_back("Race won! Lap " + n + " of 5."); polish.push_back("Wygrany wyścig! Okrążenie " + n + " z 5."); break;
                case 1: english.push_back("Press {0} to start^1"); polish.push_back("Naciśnij {0}, aby zacząć^1"); break;
                case 2: english.push_back("Top speed: " + n + " km/h\\nGear 3"); polish.push_back("Prędkość: " + n + " km/h\\nBieg 3"); break;
                case 3: english.push_back("Options"); polish.push_back("Opcje"); break;
                default: english.push_back("Save the car?"); polish.push_back(i % 10 == 4 ? english.back() : "Zapisać  auto."); break;
            }
        }
        WriteTextDb(Folder() + "/textdb_en.def", english);
        WriteTextDb(Folder() + "/textdb_pl.def", polish);
        auto* opened = new vorla::Document;
        vorla::NullProgress progress;
        opened->Open(Folder() + "/textdb_pl.def", progress);
        opened->OpenReference(Folder() + "/textdb_en.def", progress);
        const vorla::platform::CodePage codePage(1250);
        opened->SetCodePage(1250, codePage.Characters());
        opened->SetReferenceCodePage(1250, codePage.Characters());
        return opened;
    }();
    return *document;
}

void PixelWidthOfAShortLine(benchmark::State& state) {
    const auto font = vorla::checks::GameFont::FromBytes(ReadAll(kFont), 16);
    const std::string line = "Wygrany wyścig! Okrążenie 3 z 5.";
    for (auto _ : state) benchmark::DoNotOptimize(font->PixelWidth(line));
}
BENCHMARK(PixelWidthOfAShortLine);

void LimitUseOfATypedText(benchmark::State& state) {
    const auto checks = TeamChecks();
    const std::string reference = "Race won! Lap 3 of 5.";
    const std::string text = "Wygrany wyścig! Okrążenie 3 z 5.";
    for (auto _ : state) benchmark::DoNotOptimize(checks->LimitUses(2000, reference, text));
}
BENCHMARK(LimitUseOfATypedText);

void CheckOneEntry(benchmark::State& state) {
    const auto checks = TeamChecks();
    const std::string reference = "Press {0} to start^1";
    const std::string text = "Naciśnij {0}, aby zacząć^1";
    for (auto _ : state) benchmark::DoNotOptimize(checks->Check({2000, reference, text}));
}
BENCHMARK(CheckOneEntry);

// Every status anew with the checks file's checks; its counterpart without them.
void MillionEntriesWithTheChecksFile(benchmark::State& state) {
    vorla::Document& document = MillionEntries();
    const auto checks = TeamChecks();
    for (auto _ : state) {
        document.SetProjectChecks(vorla::ProjectCheckSet::Source::ChecksFile, checks);
        state.PauseTiming();
        state.counters["with warnings"] = document.Translation().Counts().warnings;
        document.SetProjectChecks(vorla::ProjectCheckSet::Source::ChecksFile, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(MillionEntriesWithTheChecksFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void MillionEntriesBuiltInChecksOnly(benchmark::State& state) {
    vorla::Document& document = MillionEntries();
    const auto checks = TeamChecks();
    for (auto _ : state) {
        state.PauseTiming();
        document.SetProjectChecks(vorla::ProjectCheckSet::Source::ChecksFile, checks);
        state.ResumeTiming();
        document.SetProjectChecks(vorla::ProjectCheckSet::Source::ChecksFile, nullptr);
        state.counters["with warnings"] = document.Translation().Counts().warnings;
    }
}
BENCHMARK(MillionEntriesBuiltInChecksOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // QRawFont reads the font through Qt's graphics, offscreen; they outlive the fonts the
    // benchmarks keep.
    static const vorla::checks::FontGraphics graphics;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"/textdb_en.def", "/textdb_pl.def", "/hud.ttf"}) ::unlink((Folder() + name).c_str());
    ::rmdir(Folder().c_str());
    return 0;
}
