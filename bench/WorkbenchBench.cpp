// The translator's workbench with a million entries, through the real MainWindow on Qt's
// offscreen platform:
// - opening a document whose code page and reference the window remembers, against
//   opening the document, choosing its code page and opening the reference by hand;
// - the search bar: each keystroke of typing a word (and taking keys back), from the text
//   changing to the grid painted with the rows that hold it;
// - the document's search alone, a whole pass over every row, for comparison.
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "data/HexConversion.h"
#include "data/ProgressSink.h"
#include "document/RowSearch.h"
#include "findreplace/FindReplaceDialog.h"
#include "platform/BinaryFile.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "WindowDriver.h"

namespace {

// Both the translated file and its reference get this many entries.
constexpr int kEntries = 1'000'000;
// Each figure reported is the smallest of this many rounds, which keeps one disturbed round from
// spoiling it.
constexpr int kRounds = 3;

struct Entry {
    std::int32_t id;
    std::string text;
};

// Writes the layout the editor opens: an 8-byte header with the count in its first four bytes,
// then 8 bytes per entry (ID, then the text's offset from the start of the file), then the texts,
// each ended by a zero byte.
void WriteTextDb(const std::string& path, const std::vector<Entry>& entries) {
    // The index has its full size from the start because the offsets are counted from behind it.
    // Two entries make 8 + 16 = 24 bytes, so the first text lies at 24.
    std::string index(8 + 8 * entries.size(), '\0');
    std::string texts;
    auto put = [&](std::size_t at, std::int32_t value) {
        vorla::WriteInt32LE(value, reinterpret_cast<unsigned char*>(index.data() + at));
    };
    put(0, static_cast<std::int32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put(8 + 8 * i, entries[i].id);
        // The offset is taken before the text is appended. With an index of 24 bytes and "race" as
        // first text, the entries get 24 and 29. Offsets are 32-bit signed, so the whole file has
        // to stay below 2 GiB.
        put(12 + 8 * i, static_cast<std::int32_t>(index.size() + texts.size()));
        texts += entries[i].text;
        texts += '\0';
    }
    vorla::platform::BinaryFile file = vorla::platform::BinaryFile::Create(path);
    file.WriteAt(0, index.data(), index.size());
    file.WriteAt(static_cast<std::int64_t>(index.size()), texts.data(), texts.size());
    file.Close();
}

// Sentences of game words, three to eight of them, and their "translations".
std::string Sentence(std::mt19937& random, const std::vector<std::string>& words) {
    // Both bounds are inclusive, hence the size less one; an empty word list would make the upper
    // bound wrap around.
    std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<int> count(3, 8);
    std::string text;
    for (int at = count(random); at > 0; --at) {
        if (!text.empty()) text += ' ';
        text += words[word(random)];
    }
    return text;
}

const std::vector<std::string> kEnglish = {
    "race", "car", "engine", "speed", "track", "rocket", "weapon", "shield", "armour", "turbo", "boost", "driver",
    "mission", "level", "start", "finish", "lap", "time", "record", "player", "enemy", "damage", "repair", "fuel",
    "garage", "upgrade", "money", "prize", "league", "champion", "desert", "city", "night", "storm", "ice", "jump",
    "%d", "<B>", "</B>", "points", "health", "missile", "mine", "oil", "smoke", "nitro", "gear", "brake"};
// The bytes are Windows-1250, the code page the file is opened with below. Some words are split
// into two literals because a hexadecimal escape swallows every hex digit after it: without the
// split, the "c" of "cig" would become part of the escape.
const std::vector<std::string> kPolish = {
    "wy\xB9" "cig", "auto", "silnik", "pr\xEA" "dko\x9C\xE6", "tor", "rakieta", "bro\xF1", "tarcza", "pancerz",
    "turbo", "dopalacz", "kierowca", "misja", "poziom", "start", "meta", "okr\xB9\xBF" "enie", "czas", "rekord",
    "gracz", "wr\xF3g", "obra\xBF" "enia", "naprawa", "paliwo", "gara\xBF", "ulepszenie", "pieni\xB9" "dze",
    "nagroda", "liga", "mistrz", "pustynia", "miasto", "noc", "burza", "l\xF3" "d", "skok", "%d", "<B>", "</B>"};

class FixedAnswers final : public vorla::DialogService {
public:
    QString file;
    vorla::MessageAnswer ShowMessage(QWidget*, const QString&, const QString&, vorla::MessageIcon,
                                     vorla::MessageButtons) override {
        return vorla::MessageAnswer::No;
    }
    void ShowDetails(QWidget*, const QString&, const QString&, const QString&, vorla::MessageIcon) override {}
    std::optional<QString> ChooseFileToOpen(QWidget*, const vorla::OpenDialogRequest&) override { return file; }
    std::optional<vorla::ChosenExchangeFile> ChooseExchangeFile(QWidget*, const vorla::ExchangeFileRequest&) override {
        return std::nullopt;
    }
    std::optional<vorla::ChosenTerm> EditTerm(QWidget*, const vorla::TermDialogRequest&) override { return std::nullopt; }
};

// A shown main window with all it depends on. Members are built in the order they are declared and
// destroyed in reverse, so the dialogs and the code page must stay above the main window that is
// given them, and the find dialog and the driver below it.
struct Window {
    explicit Window(QSettings* settings) : mainWindow(dialogs, codePage), findDialog(mainWindow) {
        mainWindow.setFindDialog(&findDialog);
        mainWindow.setSettings(settings);
        mainWindow.show();
        // Handles the events that showing the window queued, so they do not fall into the first
        // measurement.
        QApplication::processEvents();
    }
    FixedAnswers dialogs;
    // Starts at 1252, so 1250 for the Polish file has to come from a choice in the menu or from
    // the settings.
    vorla::platform::CodePage codePage{1252};
    vorla::MainWindow mainWindow;
    vorla::FindReplaceDialog findDialog;
    vorla::test::MainWindowDriver ui{mainWindow};
};

template <typename Work>
double Milliseconds(Work work) {
    return vorla::bench::Milliseconds(work);
}

// The processor time of this thread, in milliseconds: what a keystroke costs whatever else
// runs on the machine.
double ThreadMilliseconds() {
    // Only differences between two calls mean anything. 2 s and 500,000 ns give 2000.5 ms.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string base = vorla::bench::TempPath("vorla-bench-workbench-" + std::to_string(::getpid()));
    const QString polish = QString::fromStdString(base + "-pl.def");
    const QString english = QString::fromStdString(base + "-en.def");
    {
        // The seed is fixed, so repeated runs with the same standard library measure the same
        // texts. The enclosing block frees both lists before anything is timed.
        std::mt19937 random(20261217);
        std::vector<Entry> en;
        std::vector<Entry> pl;
        en.reserve(kEntries);
        pl.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            // Entry i has the same ID, i + 1000, in both files. The English text must be added
            // first, since the next statement copies it for the untranslated quarter (i = 0, 4, 8
            // and so on).
            en.push_back({i + 1000, Sentence(random, kEnglish)});
            // A quarter untranslated.
            pl.push_back({i + 1000, i % 4 == 0 ? en.back().text : Sentence(random, kPolish)});
        }
        WriteTextDb(polish.toStdString(), pl);
        WriteTextDb(english.toStdString(), en);
    }
    const std::string settingsPath = base + "-settings.ini";
    QSettings settings(QString::fromStdString(settingsPath), QSettings::IniFormat);

    {
        // Once by hand with the settings: the window remembers the file from then on.
        Window window(&settings);
        // Set before the reference is opened below: the open dialog's answer is this path.
        window.dialogs.file = english;
        window.mainWindow.openFile(polish);
        window.ui.choose(window.ui.codePageItem(1250));
        window.ui.choose(window.ui.openReferenceAction());
    }
    // Larger than any expected time, so the first round's result always replaces it.
    double byHand = 1e9;
    double remembered = 1e9;
    // Typing "rocket" and taking it back, then a word no text holds.
    const std::vector<QString> keys = {"r", "ro", "roc", "rock", "rocke", "rocket", "rocke", "rock", "roc", "ro",
                                       "r", "", "q", "qx", "qxz"};
    std::vector<double> keystroke(keys.size(), 1e9);
    std::vector<double> keystrokeProcessor(keys.size(), 1e9);
    std::vector<int> shown(keys.size(), 0);
    for (int round = 0; round < kRounds; ++round) {
        {
            // Without settings: nothing is remembered.
            Window window(nullptr);
            // This window starts from nothing in every round, so the choices below are made anew
            // each time.
            window.dialogs.file = english;
            byHand = std::min(byHand, Milliseconds([&] {
                                 window.mainWindow.openFile(polish);
                                 window.ui.choose(window.ui.codePageItem(1250));
                                 window.ui.choose(window.ui.openReferenceAction());
                                 window.ui.choose(window.ui.referenceCodePageItem(1252));
                                 // repaint paints at once, where update would only queue it, so
                                 // the measured time ends with a painted grid.
                                 window.ui.grid()->repaint();
                             }));
        }
        // Building and showing the window is left out of the time, as it is for the window without
        // settings, so the two figures compare opening alone.
        Window window(&settings);
        remembered = std::min(remembered, Milliseconds([&] {
                                  window.mainWindow.openFile(polish);
                                  window.ui.grid()->repaint();
                              }));
        // Without this check, a window that forgot its reference would do less work and look
        // faster than it is.
        if (window.mainWindow.document().Reference() == nullptr || window.mainWindow.document().CodePageNumber() != 1250) {
            std::fputs("the reference and code page were not remembered\n", stderr);
            return 1;
        }
        window.ui.choose(window.ui.searchBarAction());
        for (std::size_t key = 0; key < keys.size(); ++key) {
            // Taken outside the timed call, so the difference also holds the small cost of the
            // timing itself. Work done on other threads shows in the elapsed time but not here.
            const double processorBefore = ThreadMilliseconds();
            keystroke[key] = std::min(keystroke[key], Milliseconds([&] {
                                          // Setting the text emits the change signal as typing
                                          // would, and the repaint then covers whatever the grid
                                          // has to show for it.
                                          window.ui.searchLine()->setText(keys[key]);
                                          window.ui.grid()->repaint();
                                      }));
            keystrokeProcessor[key] = std::min(keystrokeProcessor[key], ThreadMilliseconds() - processorBefore);
            // Overwritten each round; the data and the keys are the same, so the last round's
            // counts serve for the report.
            shown[key] = window.ui.grid()->Model()->rowCount();
        }
    }

    // The document's search alone: one pass over every text, reference text and ID.
    double wholePass = 1e9;
    double wholePassRare = 1e9;
    {
        vorla::NullProgress progress;
        vorla::Document document;
        // A document of its own, without window or grid, so that the difference from the keystroke
        // times shows what the interface adds.
        document.Open(polish.toStdString(), progress);
        document.OpenReference(english.toStdString(), progress);
        // The queries below point into the upper-case tables of these two objects, so they must
        // outlive every search.
        const vorla::platform::CodePage centralEurope(1250);
        const vorla::platform::CodePage westernEurope(1252);
        for (int round = 0; round < kRounds; ++round) {
            for (const char* piece : {"r", "qxz"}) {
                // The same letters are sought in both columns, each with the upper-case table of
                // its own code page: 1250 for the text, 1252 for the reference.
                const vorla::RowQuery query{std::string(piece), &centralEurope.UpperCaseTable(), std::string(piece),
                                            &westernEurope.UpperCaseTable()};
                // "r" occurs in many texts, "qxz" in none, so each gets its own best time.
                double& best = piece[0] == 'r' ? wholePass : wholePassRare;
                best = std::min(best, Milliseconds([&] { vorla::MatchingRows(document, query); }));
            }
        }
    }
    for (const QString& file : {polish, english}) ::unlink(file.toLocal8Bit().constData());
    ::unlink(settingsPath.c_str());

    std::printf("entries                                          %d, reference %d\n", kEntries, kEntries);
    std::printf("open, code page and reference by hand            %8.1f ms\n", byHand);
    // The ratio is remembered over by hand: 200 ms against 400 ms prints 0.50x, and below 1 the
    // remembered way is faster.
    std::printf("open with the remembered code page and reference %8.1f ms (%.2fx)\n", remembered, remembered / byHand);
    std::printf("search bar, per keystroke (text changed to grid painted), elapsed and processor time:\n");
    double slowest = 0;
    double slowestProcessor = 0;
    for (std::size_t key = 0; key < keys.size(); ++key) {
        std::printf("  %-8s %8.1f ms %8.1f ms  %7d rows shown\n", keys[key].isEmpty() ? "(empty)" : qPrintable(keys[key]),
                    keystroke[key], keystrokeProcessor[key], shown[key]);
        // The largest of the keys' best times, not the slowest single measurement.
        slowest = std::max(slowest, keystroke[key]);
        slowestProcessor = std::max(slowestProcessor, keystrokeProcessor[key]);
    }
    std::printf("slowest keystroke                                %8.1f ms (processor %.1f ms)\n", slowest,
                slowestProcessor);
    std::printf("the document's search, one pass over every row:  %8.1f ms (\"r\"), %.1f ms (\"qxz\", no match)\n",
                wholePass, wholePassRare);
    std::printf("best of %d rounds\n", kRounds);
    return 0;
}
