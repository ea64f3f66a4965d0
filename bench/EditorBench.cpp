// The editor window with a text database of a million entries: opening it (load, model
// reset, first paint), jumping the current row to the far end and back, and scrolling a
// page, all through the real TForm1 on Qt's offscreen platform.
#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <optional>

#include "BenchFiles.h"
#include "find/Unit2.h"
#include "platform/CodePage.h"
#include "widgets/DialogService.h"
#include "mainwindow/StringGrid.h"
#include "mainwindow/Unit1.h"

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
};

struct Editor {
    Editor() : form1(dialogs, codePage), form2(form1) {
        form1.SetFindDialog(&form2);
        form1.show();
        dialogs.file = QString::fromStdString(Path());
    }
    static const std::string& Path() {
        static const std::string path = [] {
            std::string file = TempPath("vorla-bench-editor-" + std::to_string(::getpid()) + ".def");
            WriteGeneratedTextDb(file, 1'000'000);
            return file;
        }();
        return path;
    }
    FixedAnswers dialogs;
    platform::CodePage codePage{1252};
    TForm1 form1;
    TForm2 form2;
};

void BM_OpenMillionEntries(benchmark::State& state) {
    Editor editor;
    for (auto _ : state) {
        editor.form1.ToolButton1Click();
        editor.form1.StringGrid1->repaint();
    }
}

void BM_CurrentRowToTheEndAndBack(benchmark::State& state) {
    Editor editor;
    editor.form1.ToolButton1Click();
    for (auto _ : state) {
        editor.form1.Session.MoveTo(1'000'000);
        editor.form1.StringGrid1->repaint();
        editor.form1.Session.MoveTo(1);
        editor.form1.StringGrid1->repaint();
    }
}

void BM_ScrollOnePage(benchmark::State& state) {
    Editor editor;
    editor.form1.ToolButton1Click();
    QScrollBar* bar = editor.form1.StringGrid1->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + bar->pageStep()) % bar->maximum();
        bar->setValue(position);
        editor.form1.StringGrid1->viewport()->repaint();
    }
}

BENCHMARK(BM_OpenMillionEntries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurrentRowToTheEndAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorla::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(vorla::bench::Editor::Path().c_str());
    return 0;
}
