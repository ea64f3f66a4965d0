// The editor at work until it is killed, for the recovery test:
//   vorla_recovery_child FILE RECOVERY-FOLDER SEED
// opens FILE in the editor (Qt's offscreen platform) with its journal in RECOVERY-FOLDER,
// says "ready", then applies texts to random entries and takes steps back and forth, as a
// user would with the keyboard and the menu, without end. Each command is printed before it
// is carried out ("apply ROW TEXT", "undo" or "redo"), and "ok" once the journal has it.
#include <QAction>
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "StandaloneEditor.h"
#include "support/TestFiles.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: vorla_recovery_child FILE RECOVERY-FOLDER SEED\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vorla::test::StandaloneEditor editor;
    auto& [dialogs, westernEurope, mainWindow, findDialog, ui] = editor;
    const vorla::test::TempDir dir;
    mainWindow.setMemoryPlaces({dir.File("memory.sqlite"), {}, dir.Path()});
    mainWindow.keepRecoveryJournalIn(QString::fromLocal8Bit(argv[2]));
    mainWindow.show();
    mainWindow.openFile(QString::fromLocal8Bit(argv[1]));
    const int rows = mainWindow.document().Table().RowCount();
    if (rows < 2) return 1;
    std::puts("ready");
    std::fflush(stdout);

    std::minstd_rand random(static_cast<std::uint_fast32_t>(std::atoi(argv[3])));
    for (long step = 0;; ++step) {
        const auto choice = random() % 10;
        if (choice < 7) {
            const int row = 1 + static_cast<int>(random() % static_cast<std::uint_fast32_t>(rows - 1));
            const std::string text = "text " + std::to_string(step) + std::string(random() % 40, 'x');
            std::printf("apply %d %s\n", row, text.c_str());
            std::fflush(stdout);
            ui.clickRow(row);
            ui.typeOverEditorLine(QString::fromStdString(text));
            ui.choose(ui.applyAction());
        } else {
            const bool undo = choice < 9;
            std::puts(undo ? "undo" : "redo");
            std::fflush(stdout);
            ui.choose(undo ? ui.undoAction() : ui.redoAction());
        }
        QApplication::processEvents();
        mainWindow.flushRecoveryJournal();
        std::puts("ok");
        std::fflush(stdout);
    }
}
