#pragma once

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ScriptedDialogs.h"
#include "WindowDriver.h"
#include "findreplace/FindReplaceDialog.h"
#include "platform/CodePage.h"
#include "platform/SystemLanguage.h"
#include "support/TestFiles.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MemoryPlaces.h"

namespace vorla::test {

// A window as the program starts it on the next run, with the same settings.
struct NextRun {
    NextRun(DialogService& dialogs, const platform::CodePage& codePage, QSettings& settings)
        : mainWindow(dialogs, codePage), findDialog(mainWindow) {
        mainWindow.setFindDialog(&findDialog);
        mainWindow.setSettings(&settings);
        mainWindow.show();
    }
    MainWindow mainWindow;
    FindReplaceDialog findDialog;
    MainWindowDriver ui{mainWindow};
};

// Sets the locale variables the program reads for the fixture's lifetime.
class ScopedLocale {
public:
#ifdef _WIN32
    // Windows takes the language from the user's settings, not from the environment.
    explicit ScopedLocale(const char* lang) {
        platform::OverrideSystemLanguageForTests(platform::LanguageIdForLocale(lang));
    }
    ~ScopedLocale() { platform::OverrideSystemLanguageForTests(0); }
#else
    explicit ScopedLocale(const char* lang) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", lang, 1);
    }
    ~ScopedLocale() {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (std::size_t i = 0; i < 3; ++i) {
            if (saved_[i]) {
                ::setenv(names[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
    }

private:
    std::vector<std::optional<std::string>> saved_;
#endif
};

// The two windows as the program starts them, shown and active, with scripted dialogs.
class EditorTest : public ::testing::Test {
protected:
    explicit EditorTest(const char* lang = "en_US.UTF-8") : locale_(lang), mainWindow(dialogs, codePage), findDialog(mainWindow) {
        mainWindow.setFindDialog(&findDialog);
        // A memory and dictionaries of the test's own (none unless a test writes one).
        mainWindow.setMemoryPlaces({dir.File("memory/translation-memory.sqlite"), {dir.File("dictionaries")},
                               dir.File("memory")});
        mainWindow.show();
        QApplication::setActiveWindow(&mainWindow);
        static_cast<void>(QTest::qWaitForWindowActive(&mainWindow));
    }

    // Opens `path` through the Open command as the user would (tool button's action).
    void Open(const std::string& path) {
        dialogs.chosenFiles.push_back(QString::fromStdString(path));
        ui.openAction()->trigger();
    }
    // A key typed into the editor line and taken back: the line holds the row's text as
    // before, and Apply is available as after any edit.
    void TypeAndTakeBack() {
        QTest::keyClicks(ui.editorLine(), "x");
        QTest::keyClick(ui.editorLine(), Qt::Key_Backspace);
    }
    // Text beyond ASCII over the editor line's whole text, as a keyboard layout or an input
    // method gives it (QTest types ASCII only).
    void TypeOverEditorLine(const QString& text) { ui.typeOverEditorLine(text); }
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }

    ScopedLocale locale_;
    ScriptedDialogs dialogs;
    platform::CodePage codePage{1252};
    MainWindow mainWindow;
    FindReplaceDialog findDialog;
    MainWindowDriver ui{mainWindow};
    FindDialogDriver findUi{findDialog};
    TempDir dir;
};

}  // namespace vorla::test

// Failures show texts, not their code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
