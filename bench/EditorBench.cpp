// The editor window with a text database of a million entries: opening it (load, model
// reset, first paint), jumping the current row to the far end and back, and scrolling a
// page, applying a text with a reference and the memory open, all through the real
// MainWindow on Qt's offscreen platform.
#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "BenchFiles.h"
#include "findreplace/FindReplaceDialog.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "mainwindow/EntryGrid.h"
#include "mainwindow/MainWindow.h"
#include "WindowDriver.h"

namespace vorla::bench {
namespace {

// Chooses the generated file in the open dialog and answers every box with No/OK.
class FixedAnswers final : public DialogService {
public:
    QString file;
    MessageAnswer ShowMessage(QWidget*, const QString&, const QString&, MessageIcon, MessageButtons) override {
        return MessageAnswer::No;
    }
    void ShowDetails(QWidget*, const QString&, const QString&, const QString&, MessageIcon) override {}
    std::optional<QString> ChooseFileToOpen(QWidget*, const OpenDialogRequest&) override { return file; }
    std::optional<ChosenExchangeFile> ChooseExchangeFile(QWidget*, const ExchangeFileRequest&) override {
        return std::nullopt;
    }
    std::optional<ChosenTerm> EditTerm(QWidget*, const TermDialogRequest&) override { return std::nullopt; }
};

// The members are built in declaration order, and that order matters: the window is constructed
// from the dialogs and the code page, the find dialog and the driver from the window. Destruction
// runs the other way round, so the window goes before the dialog service it was given.
struct Editor {
    Editor() : mainWindow(dialogs, codePage), findDialog(mainWindow) {
        mainWindow.setFindDialog(&findDialog);
        mainWindow.show();
        dialogs.file = QString::fromStdString(Path());
    }
    static const std::string& Path() {
        // A function-local static, so the million entries are generated on the first call and
        // shared by the benchmarks that follow; the process ID in the name keeps parallel runs
        // apart.
        static const std::string path = [] {
            std::string file = TempPath("vorla-bench-editor-" + std::to_string(::getpid()) + ".def");
            WriteGeneratedTextDb(file, 1'000'000);
            return file;
        }();
        return path;
    }
    FixedAnswers dialogs;
    platform::CodePage codePage{1252};
    MainWindow mainWindow;
    FindReplaceDialog findDialog;
    test::MainWindowDriver ui{mainWindow};
};

void BM_OpenMillionEntries(benchmark::State& state) {
    Editor editor;
    // The window lives outside the loop: the first iteration opens into a new editor, the later
    // ones over the database already open.
    for (auto _ : state) {
        editor.ui.choose(editor.ui.openAction());
        editor.ui.grid()->repaint();
    }
}

void BM_CurrentRowToTheEndAndBack(benchmark::State& state) {
    Editor editor;
    editor.ui.choose(editor.ui.openAction());
    for (auto _ : state) {
        editor.ui.clickRow(1'000'000);
        editor.ui.grid()->repaint();
        editor.ui.clickRow(1);
        editor.ui.grid()->repaint();
    }
}

void BM_ScrollOnePage(benchmark::State& state) {
    Editor editor;
    editor.ui.choose(editor.ui.openAction());
    QScrollBar* bar = editor.ui.grid()->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        // Wraps to the top instead of sticking at the end, where setValue() would change nothing:
        // with a page of 40 and a maximum of 1000, 960 goes to 0. The maximum must be above zero.
        position = (position + bar->pageStep()) % bar->maximum();
        bar->setValue(position);
        // repaint() draws at once rather than queueing a paint event, so the drawing falls inside
        // the iteration.
        editor.ui.grid()->viewport()->repaint();
    }
}

// Enter on an entry of a million-entry document with its reference open: the text applied,
// the statuses and the grid brought up to date, and its unit handed to the memory's thread,
// which stores it while the next keys come (the time of the GUI thread alone).
void BM_ApplyWithReferenceAndMemory(benchmark::State& state) {
    const std::string folder = TempPath("vorla-bench-apply-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WriteGeneratedTextDb(folder + "/textdb_pl.def", 1'000'000);
    WriteGeneratedTextDb(folder + "/textdb_en.def", 1'000'000);
    {
        Editor editor;
        editor.mainWindow.setMemoryPlaces({folder + "/memory.sqlite", {}, folder});
        editor.dialogs.file = QString::fromStdString(folder + "/textdb_pl.def");
        editor.ui.choose(editor.ui.openAction());
        editor.dialogs.file = QString::fromStdString(folder + "/textdb_en.def");
        editor.ui.choose(editor.ui.openReferenceAction());
        int row = 1;
        for (auto _ : state) {
            state.PauseTiming();
            editor.ui.clickRow(row);
            editor.ui.editorLine()->setText(QStringLiteral("Przet\u0142umaczone %1").arg(row));
            state.ResumeTiming();
            editor.ui.press(Qt::Key_Return);
            ++row;
        }
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_OpenMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurrentRowToTheEndAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyWithReferenceAndMemory)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace vorla::bench

int main(int argc, char** argv) {
    // Must come before QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(vorla::bench::Editor::Path().c_str());
    return 0;
}
