#pragma once

#include <QString>

namespace vorla {

// The language texts kept for later display (message boxes, the number column's header).
// Every field but ProgramVersion is written anew each time a language is applied.
struct UiTexts {
    QString ProgramName = QStringLiteral("Vorla Text-Editor");
    QString ProgramVersion = QStringLiteral("1.0");
    QString ColumnNoHeader;
    QString SaveErrorCaption;
    QString SaveErrorText;
    QString LoadErrorCaption;
    QString LoadErrorText;
    QString AboutCaption;
    QString AboutText;
    QString SavePromptCaption;
    QString SavePromptText;
    QString ReplaceCaption;
    QString ReplaceOneText;
    QString ReplaceManySuffix;
};

// Item indexes of RadioGroup1.
enum LanguageIndex : int { kNoLanguage = -1, kGerman = 0, kEnglish = 1 };

// The texts of one language: what RadioGroup1Click writes into the controls of both
// windows and into UiTexts.
struct LanguageTexts {
    // Stored texts (UiTexts)
    QString programName;
    QString columnNoHeader;
    QString saveErrorCaption;
    QString saveErrorText;
    QString loadErrorCaption;
    QString loadErrorSuffix;  // follows InvalidFileName
    QString aboutCaption;
    QString supportedFilesHeading;
    QString carIndexLine;
    QString textDbLine;
    QString unicodeLine;
    QString savePromptCaption;
    QString savePromptPrefix;  // before the file name
    QString savePromptSuffix;  // after it
    QString replaceCaption;
    QString replaceOneText;
    QString replaceManySuffix;
    // After a failed save whose restoring copy failed too: before and after the backup's path.
    QString restoreFailedPrefix;
    QString restoreFailedSuffix;

    // Main window
    QString menuFile, menuOpen, menuSave, menuExit;
    QString menuEdit, menuFindReplace, menuAddString, menuDeleteString, menuApply, menuResetAll;
    QString menuHelp, menuAbout;
    QString hintOpen, hintSave, hintFindReplace, hintAbout, hintExit;
    QString openDialogTitle;
    QString openDialogFilter;
    QString languageCaption;
    QString fileGroupCaption;
    QString applyButton, resetAllButton, addGroupCaption, addButton, deleteButton;

    // Find-and-replace dialog
    QString findCaption;
    QString findGroup, findButton, byNumber, byId, byText, down, up;
    QString replaceGroup, findLabel, replaceLabel, replaceAllButton, closeButton;
};

// The texts of item index `language` (German or English).
const LanguageTexts& TextsOf(LanguageIndex language);

// The About text, composed from the program name and version of the language applied.
QString ComposeAboutText(const LanguageTexts& texts, const QString& programName, const QString& programVersion);

// The text after the last '/' of a path (the file-name part), or the whole path.
QString FileNamePartOf(const QString& path);

}  // namespace vorla
