// Project1: start-up of the editor.
#include <QApplication>

#include <cstdio>
#include <exception>

#include "ProgramInfo.h"
#include "find/Unit2.h"
#include "platform/CodePage.h"
#include "ui/DialogService.h"
#include "ui/ApplicationTitle.h"
#include "ui/Icons.h"
#include "ui/Unit1.h"

namespace {
// QT_QPA_PLATFORM counts even when empty, as it may name a plugin that needs no display, such as
// offscreen; the other two must have a value.
bool DisplayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv) {
    // Checked before QApplication is built, because Qt aborts the process when it cannot start a
    // platform plugin.
    if (!DisplayAvailable()) {
        std::fputs("vorla-text-editor: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorla-text-editor"));
    QApplication::setDesktopFileName(QStringLiteral("vorla-text-editor"));
    vorla::SetApplicationTitle(QString::fromUtf8(vorla::kProgramName));
    QApplication::setWindowIcon(vorla::ApplicationIcon());

    try {
        // The order of these declarations matters: form1 is built with dialogs and form2 with
        // form1, so each is destroyed before the object it was given.
        vorla::QtDialogService dialogs;
        vorla::TForm1 form1(dialogs, vorla::platform::CodePage::System());
        vorla::TForm2 form2(form1);
        form1.SetFindDialog(&form2);
        form1.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorla-text-editor: %s\n", error.what());
        return 1;
    }
}
