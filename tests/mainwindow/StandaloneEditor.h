#pragma once

// The two windows as a program of the tests' own starts them (a screenshot, an editor to be
// killed): scripted dialogs, western code page, the find dialog joined to the main window.

#include "ScriptedDialogs.h"
#include "WindowDriver.h"
#include "findreplace/FindReplaceDialog.h"
#include "mainwindow/MainWindow.h"
#include "platform/CodePage.h"

namespace vorla::test {

struct StandaloneEditor {
    StandaloneEditor() { mainWindow.setFindDialog(&findDialog); }

    ScriptedDialogs dialogs;
    const platform::CodePage westernEurope{1252};
    MainWindow mainWindow{dialogs, westernEurope};
    FindReplaceDialog findDialog{mainWindow};
    const MainWindowDriver ui{mainWindow};
};

}  // namespace vorla::test
