// Renders the editor into a PNG, for the README and docs/:
//   vorla_screenshot EXAMPLE.def OUTPUT.png
//     the editor with a sample file open (Qt's offscreen platform);
//   vorla_screenshot --workbench OUTPUT.png [SECONDS]
//     translating: a Polish file (windows-1250) beside its English reference, a multi-line
//     entry current, the search bar filtering, the progress in the status bar, in the
//     language of LANG. On the platform of the environment (a display when there is one),
//     kept on the screen for SECONDS so that the whole screen can be taken as well;
//   vorla_screenshot --suggestions OUTPUT.png [SECONDS]
//     the same with a translation memory of its own: the suggestions for the current entry,
//     the other languages' texts and a word underlined that the Polish dictionary doesn't know;
//   vorla_screenshot --quality OUTPUT.png [SECONDS]
//     a folder with its checks file: an entry's width in the game's font beside the editor
//     line, and the quality overview of the folder (OUTPUT-overview.png).
#include <QAction>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "StandaloneEditor.h"
#include "data/TextDb.h"
#include "findreplace/FindReplaceDialog.h"
#include "platform/CodePage.h"
#include "support/TestFiles.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MemoryPlaces.h"
#include "memory/TranslationMemory.h"
#include "spelling/SpellChecker.h"

namespace {

// Takes the picture after a single round of events, with no time for slow work to finish. The
// result is 1 when the picture can't be saved, and also when the editor showed a message box,
// though the picture is written by then.
int Example(int argc, char** argv) {
    // QApplication chooses its platform while it is constructed, so the variable has to be set
    // before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vorla::test::StandaloneEditor editor;
    // The names are bound by position to the members of StandaloneEditor: a member added or moved
    // there has to be followed here and in the two other modes.
    auto& [dialogs, westernEurope, mainWindow, findDialog, ui] = editor;
    // Nothing of the user's own memory or words.
    const vorla::test::TempDir dir;
    // The empty list in the middle is the dictionary folders: without any, no word is underlined
    // in the picture.
    mainWindow.setMemoryPlaces({dir.File("memory.sqlite"), {}, dir.Path()});
    mainWindow.show();
    // The answer is queued before the action that asks for it. With an empty queue the file dialog
    // counts as cancelled, and the picture would show an editor without a file.
    dialogs.chosenFiles.push_back(QString::fromLocal8Bit(argv[1]));
    ui.choose(ui.openAction());
    mainWindow.showClock();
    QApplication::processEvents();
    if (!mainWindow.grab().save(QString::fromLocal8Bit(argv[2]))) return 1;
    return dialogs.messages.empty() ? 0 : 1;
}

// Keeps the window on the screen for argv[3] seconds, answering events (and the workers),
// then saves it to argv[2].
int Show(vorla::MainWindow& mainWindow, const vorla::test::ScriptedDialogs& dialogs, int argc, char** argv) {
    // Text that isn't a number gives 0. The loop below tests its condition last, so even 0 or a
    // negative number answers events once.
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 1;
    QElapsedTimer shown;
    shown.start();
    do {
        QApplication::processEvents();
        // The pause keeps the loop from using a whole processor core while it waits; events are
        // still answered up to about fifty times a second.
        QThread::msleep(20);
    } while (shown.elapsed() < 1000LL * seconds);
    // Grabbed only after the wait, so that what the workers delivered in the meantime is in the
    // picture.
    if (!mainWindow.grab().save(QString::fromLocal8Bit(argv[2]))) return 1;
    return dialogs.messages.empty() ? 0 : 1;
}

// Writes its own pair of files, then works the window like a user: file, code page, reference,
// search, row. The order matters, as each step builds on the one before.
int Workbench(int argc, char** argv) {
    // An unset variable counts as empty. With neither an X11 nor a Wayland display, a platform
    // already chosen in the environment is replaced too.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    using vorla::EndMarkerId;
    using vorla::test::TextDbBytes;
    // Invented texts; the Polish ones in windows-1250.
    const vorla::test::TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    const std::string polish = dir.File("textdb_pl.def");
    vorla::test::WriteBytes(english, TextDbBytes({{1, "New game"},
                                                  {2, "Load game"},
                                                  {3, "Quit"},
                                                  {4, "Options"},
                                                  {5, "Race against %d drivers\r\non the night track"},
                                                  {6, "Your car has <B>%d</B> points"},
                                                  {7, "Credits"},
                                                  {8, "Press any key\r\nto continue"},
                                                  {EndMarkerId, "END"}}));
    // The Polish file is unfinished on purpose: 3 still has the English text and 7 is missing, so
    // the progress is not complete. In "Wy\x9C" "cig" the literal is split because c is a hex
    // digit too and would be read as part of the escape; the n after \x9C in entry 8 is none, so
    // that literal needs no split.
    vorla::test::WriteBytes(polish, TextDbBytes({{1, "Nowa gra"},
                                                 {2, "Wczytaj gr\xEA"},
                                                 {3, "Quit"},
                                                 {4, "Opcje"},
                                                 {5, "Wy\x9C" "cig z %d kierowcami\r\nna nocnym torze"},
                                                 {6, "Twoje auto ma <B>%d</B> punkt\xF3w"},
                                                 {8, "Naci\x9Cnij dowolny klawisz\r\naby kontynuowa\xE6"},
                                                 {EndMarkerId, "END"}}));
    vorla::test::StandaloneEditor editor;
    auto& [dialogs, westernEurope, mainWindow, findDialog, ui] = editor;
    mainWindow.setMemoryPlaces({dir.File("memory.sqlite"), vorla::spelling::DictionaryFolders(), dir.Path()});
    mainWindow.show();
    mainWindow.openFile(QString::fromStdString(polish));
    // The editor starts with code page 1252, where the byte EA is "ê"; only with 1250 does it read
    // as the Polish "ę".
    ui.choose(ui.codePageItem(1250));
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.choose(ui.openReferenceAction());
    ui.choose(ui.searchBarAction());
    // Only entries 5 and 6 contain "%d". Row 5, the one with two lines, therefore stays in the
    // filtered grid and can be made current next.
    ui.searchLine()->setText(QStringLiteral("%d"));
    ui.clickRow(5);
    ui.editorLine()->setFocus();
    mainWindow.showClock();
    return Show(mainWindow, dialogs, argc, argv);
}

int Suggestions(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    using vorla::EndMarkerId;
    using vorla::test::TextDbBytes;
    const vorla::test::TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    const std::string polish = dir.File("textdb_pl.def");
    vorla::test::WriteBytes(english, TextDbBytes({{1, "New game"},
                                                  {2, "Load game"},
                                                  {3, "Quit"},
                                                  {4, "Options"},
                                                  {5, "Race against %d drivers\r\non the night track"},
                                                  {6, "Your car has <B>%d</B> points"},
                                                  {EndMarkerId, "END"}}));
    vorla::test::WriteBytes(polish, TextDbBytes({{1, "Nowa gra"},
                                                 {2, "Wczytaj gr\xEA"},
                                                 {3, "Wyjd\x9F"},
                                                 {4, "Opcje"},
                                                 {5, "Race against %d drivers\r\non the night track"},
                                                 {6, "Twoje auto ma <B>%d</B> punkt\xF3w"},
                                                 {EndMarkerId, "END"}}));
    vorla::test::WriteBytes(dir.File("textdb_de.def"),
                            TextDbBytes({{5, "Rennen gegen %d Fahrer\r\nauf der Nachtstrecke"}, {EndMarkerId, "ENDE"}}));
    vorla::test::WriteBytes(dir.File("textdb_fr.def"),
                            TextDbBytes({{5, "Course contre %d pilotes\r\nsur le circuit de nuit"}, {EndMarkerId, "FIN"}}));
    {
        vorla::memory::TranslationMemory memory(dir.File("memory.sqlite"));
        const std::int64_t time = 1767225600;  // 2026-01-01
        memory.Add({{"en", "Race against %d drivers on the day track", "pl", "Wy\xC5\x9B\x63ig z %d kierowcami na dziennym torze",
                     "team.tmx", "", time},
                    {"en", "Race against %d drivers\r\non the night track", "pl",
                     "Wy\xC5\x9B\x63ig z %d kierowcami\r\nna nocnym torze", "textdb_pl_v1.def", "5", time},
                    {"en", "Race against %d drivers\r\non the night track", "pl",
                     "\xD0\x93\xD0\xBE\xD0\xBD\xD0\xBA\xD0\xB0 \xD0\xBF\xD1\x80\xD0\xBE\xD1\x82\xD0\xB8\xD0\xB2 %d "
                     "\xD0\xB2\xD0\xBE\xD0\xB4\xD0\xB8\xD1\x82\xD0\xB5\xD0\xBB\xD0\xB5\xD0\xB9",
                     "textdb_ru.def", "5", time}});
        memory.AddTerms("en", "pl", {{0, "race", "wy\xC5\x9B\x63ig", "", vorla::memory::TermKind::Normal},
                                     {0, "night track", "nocny tor", "the game's night circuits", vorla::memory::TermKind::Normal},
                                     {0, "race", "rasa", "", vorla::memory::TermKind::Forbidden}});
    }
    vorla::test::StandaloneEditor editor;
    auto& [dialogs, westernEurope, mainWindow, findDialog, ui] = editor;
    mainWindow.setMemoryPlaces({dir.File("memory.sqlite"), vorla::spelling::DictionaryFolders(), dir.Path()});
    mainWindow.show();
    mainWindow.resize(760, 540);
    mainWindow.openFile(QString::fromStdString(polish));
    ui.choose(ui.codePageItem(1250));
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.choose(ui.openReferenceAction());
    ui.clickRow(5);
    // Typed with a slip of the finger: "kierowcamy".
    ui.editorLine()->setText(QString::fromUtf8("Wy\xC5\x9B\x63ig z %d kierowcamy\xE2\x86\xB5na nocnym torze"));
    ui.editorLine()->setFocus();
    return Show(mainWindow, dialogs, argc, argv);
}

// A game's folder with its checks file: the entry's width in the game's font beside the
// editor line, and the quality overview of the folder's files.
int Quality(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    using vorla::EndMarkerId;
    using vorla::test::TextDbBytes;
    const vorla::test::TempDir dir;
    const std::string english = dir.File("textdb_en.def");
    const std::string polish = dir.File("textdb_pl.def");
    vorla::test::WriteBytes(english, TextDbBytes({{1, "New game"},
                                                  {2, "Load game"},
                                                  {1000, "Race against %d drivers"},
                                                  {1001, "Lap %d of %d."},
                                                  {EndMarkerId, "END"}}));
    vorla::test::WriteBytes(polish, TextDbBytes({{1, "Nowa gra"},
                                                 {2, "Wczytaj gr\xEA"},
                                                 {1000, "Wy\x9C" "cig przeciwko %d kierowcom na torze"},
                                                 {1001, "Okr\xB9\xBF" "enie %d z %d"},
                                                 {EndMarkerId, "END"}}));
    vorla::test::WriteBytes(dir.File("textdb_de.def"), TextDbBytes({{1, "Neues Spiel"},
                                                                    {2, "Spiel laden TODO"},
                                                                    {1000, "Rennen gegen %d Fahrer"},
                                                                    {1001, "Runde %d von %d"},
                                                                    {EndMarkerId, "ENDE"}}));
    vorla::test::WriteBytes(dir.File("hud.ttf"), vorla::test::ReadBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    vorla::test::WriteBytes(dir.File("vorla-checks.conf"), "[fonts]\nhud = 16 hud.ttf\n[limits]\n1000-1999 = 200 px hud\n"
                                                           "[forbidden]\npattern = TODO\nmessage = a note left from the drafts\n");
    vorla::test::StandaloneEditor editor;
    auto& [dialogs, westernEurope, mainWindow, findDialog, ui] = editor;
    mainWindow.setMemoryPlaces({dir.File("memory.sqlite"), {}, dir.Path()});
    mainWindow.show();
    mainWindow.resize(760, 540);
    mainWindow.openFile(QString::fromStdString(polish));
    ui.choose(ui.codePageItem(1250));
    dialogs.chosenFiles.push_back(QString::fromStdString(english));
    ui.choose(ui.openReferenceAction());
    ui.clickRow(3);
    ui.editorLine()->setFocus();
    mainWindow.findChild<QAction*>("MMQualityOverview")->trigger();
    auto* dialog = mainWindow.findChild<QDialog*>("QualityDialog");
    const int result = Show(mainWindow, dialogs, argc, argv);
    const QString dialogShot = QString::fromLocal8Bit(argv[2]).replace(QStringLiteral(".png"), QStringLiteral("-overview.png"));
    return dialog != nullptr && dialog->grab().save(dialogShot) ? result : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--quality") == 0) return Quality(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--workbench") == 0) return Workbench(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--suggestions") == 0) return Suggestions(argc, argv);
    if (argc != 3) {
        std::fputs("usage: vorla_screenshot EXAMPLE.def OUTPUT.png\n"
                   "       vorla_screenshot --workbench OUTPUT.png [SECONDS]\n"
                   "       vorla_screenshot --suggestions OUTPUT.png [SECONDS]\n"
                   "       vorla_screenshot --quality OUTPUT.png [SECONDS]\n",
                   stderr);
        return 2;
    }
    return Example(argc, argv);
}
