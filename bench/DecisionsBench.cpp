// The translation state of a million entries, each with a decision: opening the document
// with its state against opening it alone plus reading the state's bytes; saving both
// against writing both files' bytes; and working out every status with the decisions
// (recorded sources compared with the reference's texts) against without them. Then the
// same with the rows in no order of their IDs, where each lookup by key lands anywhere.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/DecisionFile.h"
#include "document/Document.h"
#include "platform/BinaryFile.h"

namespace {

constexpr int kEntries = 1'000'000;
constexpr int kRounds = 3;

// Entry `order[row]` (ID 1000 + it) at each row; in the order of their IDs without one.
std::string TextDbBytes(const std::vector<std::string>& texts, const std::vector<int>& order = {}) {
    std::string index(8 + 8 * texts.size(), '\0');
    std::string body;
    auto put = [&](std::size_t at, std::int32_t value) {
        vorla::WriteInt32LE(value, reinterpret_cast<unsigned char*>(index.data() + at));
    };
    put(0, static_cast<std::int32_t>(texts.size()));
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const std::size_t i = order.empty() ? row : static_cast<std::size_t>(order[row]);
        put(8 + 8 * row, static_cast<std::int32_t>(i + 1000));
        put(12 + 8 * row, static_cast<std::int32_t>(index.size() + body.size()));
        body += texts[i];
        body += '\0';
    }
    return index + body;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    file.WriteAt(0, bytes.data(), bytes.size());
    file.Sync();
    file.Close();
}

std::string ReadBytes(const std::string& path) {
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::OpenReadOnly(path);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    file.ReadAt(0, bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

int main() {
    const std::string base = vorla::bench::TempPath("vorla-bench-decisions-" + std::to_string(::getpid()));
    const std::string polish = base + "-pl.def";
    const std::string english = base + "-en.def";
    std::vector<std::string> englishTexts;
    std::vector<std::string> polishTexts;
    std::string state = "# Vorla translation state 1\n";
    for (int i = 0; i < kEntries; ++i) {
        englishTexts.push_back("Entry " + std::to_string(i) + ": %d cars <B>fast</B>");
        polishTexts.push_back("Wpis " + std::to_string(i) + ": %d aut <B>szybko</B>");
        // Every entry decided; one in a hundred against an older source.
        const std::string source = i % 100 == 0 ? "Old entry " + std::to_string(i) : englishTexts.back();
        state += std::to_string(i + 1000) + (i % 7 == 0 ? "\treview\tmemory 97\t-\t" : "\ttranslated\ttyped\t-\t") +
                 source + '\n';
    }
    const std::string polishBytes = TextDbBytes(polishTexts);
    WriteBytes(polish, polishBytes);
    WriteBytes(english, TextDbBytes(englishTexts));
    const std::string statePath = vorla::DecisionFilePath(polish);

    vorla::NullProgress progress;
    double alone = 1e9, readState = 1e9, withState = 1e9;
    double save = 1e9, writeBoth = 1e9, saveAlone = 1e9;
    double derived = 1e9, decided = 1e9;
    vorla::StatusCounts counts;
    for (int round = 0; round < kRounds; ++round) {
        ::unlink(statePath.c_str());
        {
            vorla::Document document;
            alone = std::min(alone, vorla::bench::Milliseconds([&] { document.Open(polish, progress); }));
            document.OpenReference(english, progress);
            saveAlone = std::min(saveAlone, vorla::bench::Milliseconds([&] { document.Save(progress); }));
            vorla::TranslationState statuses;
            derived = std::min(derived, vorla::bench::Milliseconds([&] {
                statuses.Recompute(document.Table(), *document.Reference(), document.CurrentKind(), document.Decisions());
            }));
        }
        WriteBytes(statePath, state);
        readState = std::min(readState, vorla::bench::Milliseconds([&] { ReadBytes(statePath); }));
        vorla::Document document;
        withState = std::min(withState, vorla::bench::Milliseconds([&] { document.Open(polish, progress); }));
        document.OpenReference(english, progress);
        vorla::TranslationState statuses;
        decided = std::min(decided, vorla::bench::Milliseconds([&] {
            statuses.Recompute(document.Table(), *document.Reference(), document.CurrentKind(), document.Decisions());
        }));
        counts = statuses.Counts();
        save = std::min(save, vorla::bench::Milliseconds([&] { document.Save(progress); }));
        writeBoth = std::min(writeBoth, vorla::bench::Milliseconds([&] {
            WriteBytes(base + "-plain.def", polishBytes);
            WriteBytes(base + "-plain.state", state);
        }));
    }

    std::vector<int> order(kEntries);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(17));
    const std::string shuffled = base + "-shuffled-pl.def";
    WriteBytes(shuffled, TextDbBytes(polishTexts, order));
    WriteBytes(vorla::DecisionFilePath(shuffled), state);
    double shuffledOpen = 1e9, shuffledDerived = 1e9, shuffledDecided = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        vorla::Document document;
        shuffledOpen = std::min(shuffledOpen, vorla::bench::Milliseconds([&] { document.Open(shuffled, progress); }));
        document.OpenReference(english, progress);
        vorla::TranslationState statuses;
        shuffledDecided = std::min(shuffledDecided, vorla::bench::Milliseconds([&] {
            statuses.Recompute(document.Table(), *document.Reference(), document.CurrentKind(), document.Decisions());
        }));
        const vorla::EntryDecisions none;
        shuffledDerived = std::min(shuffledDerived, vorla::bench::Milliseconds([&] {
            statuses.Recompute(document.Table(), *document.Reference(), document.CurrentKind(), none);
        }));
    }
    for (const std::string& path : {polish, english, statePath, base + "-plain.def", base + "-plain.state", shuffled,
                                    vorla::DecisionFilePath(shuffled)}) {
        ::unlink(path.c_str());
    }
    std::printf("entries, each decided                     %d (state file %.1f MiB)\n", kEntries,
                static_cast<double>(state.size()) / (1024.0 * 1024.0));
    std::printf("open the document without a state          %8.1f ms\n", alone);
    std::printf("read the state file as bytes               %8.1f ms\n", readState);
    std::printf("open the document with its state           %8.1f ms (%.2fx the two above; goal <= 1.3x)\n", withState,
                withState / (alone + readState));
    std::printf("save the document without a state          %8.1f ms\n", saveAlone);
    std::printf("save the document and its state            %8.1f ms\n", save);
    std::printf("write both files as plain bytes            %8.1f ms (save %.2fx; goal <= 1.3x)\n", writeBoth,
                save / writeBoth);
    std::printf("every status without decisions             %8.1f ms\n", derived);
    std::printf("every status with decisions                %8.1f ms (%.2fx; goal <= 2x)\n", decided, decided / derived);
    std::printf("  of them: %d source changed, %d need review\n", counts.sourceChanged, counts.needsReview);
    std::printf("rows in no order of their IDs:\n");
    std::printf("  open the document with its state         %8.1f ms\n", shuffledOpen);
    std::printf("  every status without decisions           %8.1f ms\n", shuffledDerived);
    std::printf("  every status with decisions              %8.1f ms (%.2fx)\n", shuffledDecided,
                shuffledDecided / shuffledDerived);
    return 0;
}
