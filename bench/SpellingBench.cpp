// The spelling check of whole files with Debian's pl_PL and en_US dictionaries (each skipped
// when not installed):
//   BM_BackgroundCheckRealistic  the editor's background check (RowsWithMisspellings, in the
//                                worker's chunks) of 1,000,000 game-like entries, about 5 % of
//                                their words unknown (typos, invented names)
//   BM_BackgroundCheckLongWords  the same of 100,000 entries of long random words
//   BM_SpellCommandLongWords     vorla-strings spell of those 100,000 entries
//   vorla_bench_spelling [--benchmark_filter=...]
// Targets: each under 60 s of processor time on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "cli/VorlaStrings.h"
#include "platform/Charset.h"
#include "platform/CodePage.h"
#include "spelling/SpellChecker.h"
#include "spelling/Spelling.h"

namespace vorla::bench {
namespace {

constexpr int kRealisticEntries = 1'000'000;
constexpr int kLongWordEntries = 100'000;
// As SpellingController sends them to the worker.
constexpr int kRowsPerRequest = 4000;
constexpr double kUnknownShare = 0.05;
constexpr int kVocabulary = 20'000;
constexpr int kInventedNames = 2'000;
const std::vector<std::string> kSystemFolders = {"/usr/share/hunspell", "/usr/share/myspell/dicts"};

struct Language {
    spelling::DictionaryFiles dictionary;
    int codePage = 0;
    QString letters;  // its alphabet, for made-up words
};

// Debian's Polish dictionary (ISO-8859-2: Hunspell itself refuses words of 100 bytes and
// more) or its American English one (UTF-8: Hunspell would take and check longer words).
std::optional<Language> RealDictionary(const std::string& name) {
    const std::optional<spelling::DictionaryFiles> found = spelling::FindDictionary(name, kSystemFolders);
    if (!found || found->name != name) return std::nullopt;
    if (name == "pl_PL") return Language{*found, 1250, QString::fromUtf8("aąbcćdeęfghijklłmnńoóprsśtuwyzźż")};
    return Language{*found, 1252, QStringLiteral("abcdefghijklmnopqrstuvwxyz")};
}

std::string NoDictionary(const std::string& name) {
    return name + " is not in /usr/share/hunspell: install " + spelling::DictionaryPackage(name.substr(0, 2));
}

QByteArray ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Words of the dictionary that stand alone (stems the dictionary knows by themselves, in its
// code page), in a fixed pseudo-random order: the vocabulary of the texts.
std::vector<QString> Vocabulary(const Language& language) {
    QString encoding = QStringLiteral("UTF-8");
    for (const QByteArray& line : ReadAll(language.dictionary.affix).split('\n')) {
        if (line.startsWith("SET ")) encoding = QString::fromLatin1(line.mid(4).trimmed());
    }
    if (encoding.startsWith(QLatin1String("ISO8859"))) encoding.insert(3, QLatin1Char('-'));
    platform::Charset charset(encoding);
    const platform::CodePage codePage(language.codePage);
    std::vector<QString> stems;
    const QList<QByteArray> lines = ReadAll(language.dictionary.words).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString stem = charset.Decode(lines[i].left(lines[i].indexOf('/')).trimmed());
        if (stem.size() < 2 || stem.size() > 14 || !codePage.TryEncode(stem)) continue;
        if (std::all_of(stem.begin(), stem.end(), [](QChar c) { return c.isLower(); })) stems.push_back(stem);
    }
    std::mt19937 random(17);
    std::shuffle(stems.begin(), stems.end(), random);
    spelling::SpellChecker checker(language.dictionary, "");
    std::vector<QString> words;
    for (const QString& stem : stems) {
        if (static_cast<int>(words.size()) == kVocabulary) break;
        if (checker.IsCorrect(stem)) words.push_back(stem);
    }
    return words;
}

QString MadeUpWord(const QString& letters, int length, std::mt19937& random) {
    QString word;
    std::uniform_int_distribution<qsizetype> letter(0, letters.size() - 1);
    for (int i = 0; i < length; ++i) word += letters[letter(random)];
    return word;
}

// Texts as a game has them: sentences of common words (Zipf-distributed), capitals,
// punctuation, placeholders, tags and escapes; a twentieth of the words typos of them or
// invented names, which repeat.
class GameTexts {
public:
    GameTexts(const Language& language, const std::vector<QString>& words)
        : codePage_(language.codePage), words_(words) {
        std::vector<double> weights;
        for (std::size_t rank = 0; rank < words_.size(); ++rank) weights.push_back(1.0 / static_cast<double>(rank + 1));
        zipf_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
        std::uniform_int_distribution<int> length(4, 12);
        for (int i = 0; i < kInventedNames; ++i) {
            QString name = MadeUpWord(language.letters, length(random_), random_);
            name[0] = name[0].toUpper();
            names_.push_back(name);
        }
    }

    std::string Next() {
        static const char* const kExtras[] = {"%d", "%s", "%1$s", "\\n", "<B>", "</B>", "100%%", "x2", "V8"};
        static const char* const kEnds[] = {".", "!", "?", ":", "", "..."};
        const int count = std::uniform_int_distribution<int>(0, 14)(random_);
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += (chance_(random_) < 0.08 ? QStringLiteral(", ") : QStringLiteral(" "));
            if (chance_(random_) < 0.06) {
                text += QString::fromLatin1(kExtras[random_() % std::size(kExtras)]);
                continue;
            }
            QString word = Word();
            if (i == 0 && !word.isEmpty()) word[0] = word[0].toUpper();
            text += word;
        }
        if (count > 0) text += QString::fromLatin1(kEnds[random_() % std::size(kEnds)]);
        return codePage_.Encode(text);
    }

private:
    QString Word() {
        if (chance_(random_) >= kUnknownShare) return words_[zipf_(random_)];
        if (chance_(random_) < 0.5) return names_[random_() % names_.size()];
        // A typo: two letters swapped, one dropped or doubled.
        QString word = words_[zipf_(random_)];
        const auto at = static_cast<qsizetype>(random_() % static_cast<unsigned>(word.size() - 1));
        switch (random_() % 3) {
            case 0: std::swap(word[at], word[at + 1]); break;
            case 1: word.remove(at, 1); break;
            default: word.insert(at, word[at]); break;
        }
        return word;
    }

    platform::CodePage codePage_;
    const std::vector<QString>& words_;
    std::vector<QString> names_;
    std::discrete_distribution<std::size_t> zipf_;
    std::uniform_real_distribution<double> chance_{0.0, 1.0};
    std::mt19937 random_{20261217};
};

// One to four random words of 20 to 250 letters, some capitalised.
class LongWords {
public:
    explicit LongWords(const Language& language) : language_(language), codePage_(language.codePage) {}

    std::string Next() {
        QString text;
        const int count = std::uniform_int_distribution<int>(1, 4)(random_);
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += QLatin1Char(' ');
            QString word = MadeUpWord(language_.letters, std::uniform_int_distribution<int>(20, 250)(random_), random_);
            if (random_() % 4 == 0) word[0] = word[0].toUpper();
            text += word;
        }
        return codePage_.Encode(text);
    }

private:
    const Language& language_;
    platform::CodePage codePage_;
    std::mt19937 random_{4711};
};

// The background check of `entries` texts from `texts`, chunk by chunk as the worker gets
// them (making the chunks is not timed); with the loading of the dictionary, as the worker
// loads it on the first chunk.
template <typename MakeTexts>
void BackgroundCheck(benchmark::State& state, const Language& language, int entries, MakeTexts makeTexts) {
    for (auto _ : state) {
        state.PauseTiming();
        auto texts = makeTexts();
        state.ResumeTiming();
        spelling::SpellChecker checker(language.dictionary, "");
        std::size_t flagged = 0;
        for (int first = 1; first <= entries; first += kRowsPerRequest) {
            state.PauseTiming();
            std::vector<spelling::SpellingRow> rows;
            for (int row = first; row < std::min(first + kRowsPerRequest, entries + 1); ++row) {
                rows.push_back({row, texts.Next(), ""});
            }
            state.ResumeTiming();
            flagged += spelling::RowsWithMisspellings(checker, rows, language.codePage, language.codePage).size();
        }
        state.counters["flagged_share"] = static_cast<double>(flagged) / entries;
    }
    state.counters["entries"] = entries;
    state.SetLabel(language.dictionary.name);
}

void BM_BackgroundCheckRealistic(benchmark::State& state, const std::string& name) {
    const std::optional<Language> language = RealDictionary(name);
    if (!language) return state.SkipWithError(NoDictionary(name).c_str());
    const std::vector<QString> words = Vocabulary(*language);
    if (words.size() < 1000) return state.SkipWithError("the dictionary gave too few words for the texts");
    BackgroundCheck(state, *language, kRealisticEntries, [&] { return GameTexts(*language, words); });
}

void BM_BackgroundCheckLongWords(benchmark::State& state, const std::string& name) {
    const std::optional<Language> language = RealDictionary(name);
    if (!language) return state.SkipWithError(NoDictionary(name).c_str());
    BackgroundCheck(state, *language, kLongWordEntries, [&] { return LongWords(*language); });
}

void BM_SpellCommandLongWords(benchmark::State& state, const std::string& name) {
    const std::optional<Language> language = RealDictionary(name);
    if (!language) return state.SkipWithError(NoDictionary(name).c_str());
    const std::string path = TempPath("vorla-bench-spelling-" + std::to_string(::getpid()) + ".def");
    {
        LongWords texts(*language);
        std::vector<std::string> entries;
        for (int i = 0; i < kLongWordEntries; ++i) entries.push_back(texts.Next());
        std::mt19937 random(1);
        WriteTextDb(path, entries, random);
    }
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = cli::RunVorlaStrings({"spell", "--code-page", std::to_string(language->codePage),
                                               "--language", language->dictionary.name, "--dictionaries",
                                               kSystemFolders.front(), path},
                                              out, err);
        if (code != cli::kExitSuccess) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
    ::unlink(path.c_str());
    state.counters["entries"] = kLongWordEntries;
    state.SetLabel(language->dictionary.name);
}

// Each with either dictionary; one that is not installed is skipped, saying so.
BENCHMARK_CAPTURE(BM_BackgroundCheckRealistic, pl_PL, std::string("pl_PL"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BackgroundCheckRealistic, en_US, std::string("en_US"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BackgroundCheckLongWords, pl_PL, std::string("pl_PL"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BackgroundCheckLongWords, en_US, std::string("en_US"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpellCommandLongWords, pl_PL, std::string("pl_PL"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpellCommandLongWords, en_US, std::string("en_US"))->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorla::bench

BENCHMARK_MAIN();
