// Project1: start-up of the editor.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <exception>
#include <string>

#include "ProgramInfo.h"
#include "find/Unit2.h"
#include "platform/CodePage.h"
#include "platform/ProcessEnd.h"
#include "widgets/DialogService.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/Icons.h"
#include "mainwindow/Unit1.h"

namespace {
bool DisplayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A long load repaints only its progress display: the window must be on the screen before
// it starts, or it stays blank until the file is read. Waits a moment at most.
void ShowOnScreen(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() != nullptr && window.windowHandle()->isExposed()) && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    window.repaint();
}

// The window's whole life: everything it wrote is closed when this returns.
int RunEditor(int& argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorla-text-editor"));
    QApplication::setDesktopFileName(QStringLiteral("vorla-text-editor"));
    vorla::SetApplicationTitle(QString::fromUtf8(vorla::kProgramName));
    QApplication::setWindowIcon(vorla::ApplicationIcon());

    try {
        vorla::QtDialogService dialogs;
        vorla::TForm1 form1(dialogs, vorla::platform::CodePage::System());
        vorla::TForm2 form2(form1);
        form1.SetFindDialog(&form2);
        // The recent files, kept between runs.
        QSettings settings(QStringLiteral("vorla-text-editor"), QStringLiteral("vorla-text-editor"));
        form1.SetSettings(&settings);
        form1.show();
        // The arguments as Qt decodes them: on Windows from the UTF-16 command line.
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() == 2) {
            // Opened as Open opens a file after its dialog, once the window is up.
            const QString file = arguments[1];
            QTimer::singleShot(0, &form1, [&form1, file] {
                ShowOnScreen(form1);
                form1.Guarded([&form1, file] { form1.OpenFile(file); });
            });
        }
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorla-text-editor: %s\n", error.what());
        return 1;
    }
}
}  // namespace

int main(int argc, char** argv) {
    // Answered without a window: the version and the usage.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--version") {
        std::printf("vorla-text-editor %s\n", vorla::kProgramVersion);
        return 0;
    }
    if (first == "--help" || first == "-h" || argc > 2) {
        std::fputs("Usage: vorla-text-editor [FILE]\n"
                   "Opens FILE (a text database textdb_XX.def, carindex.def or carcyclopedia.def) at start.\n"
                   "  --version   show the version\n",
                   argc > 2 ? stderr : stdout);
        return argc > 2 ? 2 : 0;
    }
    if (!DisplayAvailable()) {
        std::fputs("vorla-text-editor: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }
    return vorla::platform::EndProcess(RunEditor(argc, argv));
}
