// Project1: start-up of the editor.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "ProgramInfo.h"
#include "findreplace/FindReplaceDialog.h"
#include "memory/UserData.h"
#include "platform/CodePage.h"
#include "platform/PathNames.h"
#include "platform/ProcessEnd.h"
#include "platform/TemporaryRegistryKeys.h"
#include "widgets/DialogService.h"
#include "widgets/ApplicationTitle.h"
#include "widgets/Icons.h"
#include "mainwindow/MainWindow.h"

namespace {
bool DisplayAvailable() {
#ifdef _WIN32
    // Windows always has its desktop; DISPLAY and WAYLAND_DISPLAY mean nothing there.
    return true;
#else
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

// Portable: every setting in an INI file of the data folder beside the program, so that nothing
// goes into the registry or the user's profile.
void KeepSettingsIn(const std::string& folder) {
    const QString path = vorla::platform::PathText(folder);
    QDir().mkpath(path);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path);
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
    const std::optional<std::string> portable = vorla::memory::PortableDataFolder();
    // Qt's file dialog writes its folders to the registry whatever the settings' format: a
    // portable editor removes what it added there when it ends.
    std::optional<vorla::platform::TemporaryRegistryKeys> qtRegistryKeys;
    if (portable) {
        qtRegistryKeys.emplace(std::vector<std::string>{"Software\\QtProject\\OrganizationDefaults\\FileDialog",
                                                        "Software\\QtProject\\OrganizationDefaults",
                                                        "Software\\QtProject"});
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorla-text-editor"));
    QApplication::setDesktopFileName(QStringLiteral("vorla-text-editor"));
    vorla::SetApplicationTitle(QString::fromUtf8(vorla::kProgramName));
    QApplication::setWindowIcon(vorla::ApplicationIcon());

    try {
        vorla::QtDialogService dialogs;
        vorla::MainWindow window(dialogs, vorla::platform::CodePage::System());
        vorla::FindReplaceDialog findDialog(window);
        window.setFindDialog(&findDialog);
        // The recent files, kept between runs.
        if (portable) KeepSettingsIn(*portable);
        // The default format (the registry on Windows, an INI file when portable) needs this
        // constructor: the one naming the organization always takes the native format.
        QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("vorla-text-editor"),
                           QStringLiteral("vorla-text-editor"));
        window.setSettings(&settings);
        window.keepRecoveryJournalIn(vorla::platform::PathText(vorla::memory::UserDataFolder() + "/recovery"));
        window.show();
        // The arguments as Qt decodes them: on Windows from the UTF-16 command line.
        QStringList arguments = QApplication::arguments();
        arguments.removeAll(QStringLiteral("--portable"));
        const QString file = arguments.size() == 2 ? arguments[1] : QString();
        // Once the window is up: the unsaved work of an editor that crashed, then the file
        // named at start, opened as Open opens a file after its dialog.
        QTimer::singleShot(0, &window, [&window, file] {
            ShowOnScreen(window);
            window.guarded([&window] { window.offerRecovery(); });
            if (!file.isEmpty()) window.guarded([&window, file] { window.openFile(file); });
        });
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorla-text-editor: %s\n", error.what());
        return 1;
    }
}
}  // namespace

int main(int argc, char** argv) {
    // Answered without a window: the version and the usage.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (std::erase(arguments, std::string("--portable")) > 0) vorla::memory::UsePortableData();
    const std::string first = arguments.empty() ? std::string() : arguments[0];
    if (first == "--version") {
        std::printf("vorla-text-editor %s\n", vorla::kProgramVersion);
        return 0;
    }
    if (first == "--help" || first == "-h" || arguments.size() > 1) {
        std::fputs("Usage: vorla-text-editor [--portable] [FILE]\n"
                   "Opens FILE (a text database textdb_XX.def, carindex.def or carcyclopedia.def) at start.\n"
                   "  --portable  keep settings, translation memory and word lists in the folder \"data\"\n"
                   "              beside the program (as a file named \"portable\" there does)\n"
                   "  --version   show the version\n",
                   arguments.size() > 1 ? stderr : stdout);
        return arguments.size() > 1 ? 2 : 0;
    }
    if (!DisplayAvailable()) {
        std::fputs("vorla-text-editor: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }
    return vorla::platform::EndProcess(RunEditor(argc, argv));
}
