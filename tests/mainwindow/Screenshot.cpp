// Renders the editor with a sample file open into a PNG, for the README:
//   vorla_screenshot EXAMPLE.def OUTPUT.png
#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "ScriptedDialogs.h"
#include "find/Unit2.h"
#include "platform/CodePage.h"
#include "mainwindow/Unit1.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vorla_screenshot EXAMPLE.def OUTPUT.png\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vorla::test::ScriptedDialogs dialogs;
    const vorla::platform::CodePage westernEurope(1252);
    vorla::TForm1 form1(dialogs, westernEurope);
    vorla::TForm2 form2(form1);
    form1.SetFindDialog(&form2);
    form1.show();
    dialogs.chosenFiles.push_back(QString::fromLocal8Bit(argv[1]));
    form1.ToolButton1Click();
    form1.Timer1Timer();
    QApplication::processEvents();
    if (!form1.grab().save(QString::fromLocal8Bit(argv[2]))) return 1;
    return dialogs.messages.empty() ? 0 : 1;
}
