#pragma once

#include <QString>
#include <QStringList>

#include "ProgramInfo.h"
#include "document/EditingRules.h"
#include "texts/UiTextsChecks.h"
#include "texts/UiTextsGlossary.h"
#include "texts/UiTextsMemory.h"

namespace vorla {

// The language texts kept for later display (message boxes, the number column's header).
// Every field but ProgramVersion is written anew each time a language is applied.
struct UiTexts {
    QString ProgramName = QString::fromUtf8(kProgramName);
    QString ProgramVersion = QString::fromUtf8(kProgramVersion);
    QString ColumnNoHeader;
    QString SaveErrorCaption;
    QString SaveErrorText;
    QString LoadErrorCaption;
    QString AboutCaption;
    QString AboutText;
    QString SavePromptCaption;
    // SavePromptText and LoadErrorText name files: the window composes them when it shows them.
    // ReplaceCaption, ReplaceOneText and ReplaceManySuffix: kept by the find dialog.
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
    // The second line of the save error: %1 is the system's reason.
    QString backupFailedText;
    QString writeFailedText;
    QString tooLargeText;
    // A text that the file's code page cannot hold: %1 the characters, %2 the code page.
    QString unencodableText;
    // %1 the car name's entry, %2 its length in bytes, %3 the field's.
    QString carNameTooLongText;
    // %1 the file name; Yes removes the protection and saves.
    QString writeProtectedText;
    // The second line of a save error that left the file untouched: %1 the system's reason.
    QString fileUntouchedText;

    // Translating against a reference file
    QString menuOpenReference, menuCloseReference, menuNextUntranslated;
    QString filterAll, filterUntranslated, filterWarnings;
    QString referenceHeader;
    // %1 entries, %2 untranslated, %3 with warnings, %4 not in the reference.
    QString statusCounts;
    QString tipUntranslated, tipWarning, tipNotInReference;  // tipWarning is followed by the warnings
    QString tipNeedsReview, tipSourceChanged;
    // Added to the counts when there are any: one, or %1 of them.
    QString countNeedsReviewOne, countNeedsReviewMany, countSourceChangedOne, countSourceChangedMany;
    // The translator's decisions: the command that marks an entry translated or to review;
    // the line under the editor line of an entry whose source changed (%1 the reference's text
    // then and now, differences marked).
    QString menuMarkDecision, sourceChangedText;
    QString menuIgnoreWarnings;  // the current entry's warnings dismissed, or brought back
    // The translation state beside the file: %1 its name; a damaged one (%2 the line, %3 why,
    // %4 where it was put aside), one that could not be read (%2 why), and entries it names
    // that the file lacks (%1 how many).
    QString stateDamagedText, stateUnreadableText, stateUnknownKeysText;
    QString warningPlaceholders, warningTags, warningBlanks, warningLineBreaks;
    // Another entry of the same reference text translated otherwise: %1 its text, %2 its ID
    // (a car file's entry number); the filter item; the count (%1).
    QString warningInconsistent, filterInconsistent, countInconsistentOne, countInconsistentMany;
    // %1 the file name, %2 its kind, %3 the open file's kind.
    QString otherKindText;
    // %1 the bytes of a car name, %2 the bytes of its field.
    QString bytesText;
    QString menuCodePage, menuReferenceCodePage;
    // A file with no code page remembered takes the one of the language in its name: %1 the
    // code page (windows-1250), for the document or for the reference.
    QString codePageFromName, referenceCodePageFromName;
    // The translator's workbench
    QString menuCopyReference, menuAddMissing, menuSearchBar;
    QString searchPlaceholder;  // the search bar's empty line
    // The status bar's progress: %1 the share translated in percent; the words of the
    // reference still to translate (one, or %1 of them); the entries of the reference missing
    // (one, or %1 of them).
    QString translatedShare, wordUntranslated, wordsUntranslated, missingEntry, missingEntries;
    // The summary of Add missing entries: one, or %1.
    QString addMissingOne, addMissingMany;
    // Files and keys
    QString menuSaveAs, menuRecent, menuFindNext, menuFindPrevious;
    QString readOnlyMark;        // after the path of a file that can't be written
    QString recentMissingText;   // %1 the path of a recent file that is gone
    QString notFoundText;        // %1 what was searched for
    QString allFilesFilter;

    // Saving among other programs: %1 a file name.
    QString changedOnDiskText, beingSavedText, backupFoundText, loadErrorBackupText;
    // Which of a left backup and its file is newer, for backupFoundText's %2.
    QString backupFileNewerText, backupNewerText;
    // The unsaved changes a journal kept: found (%1 the file, %2 the steps), refused because
    // the file changed (%1 the file, %2 where they stay), not all brought back (%1 why).
    QString recoveryFoundText, recoveryRefusedText, recoveryFailedText;
    QString recoveryStepOne, recoverySteps;  // how many steps were found: %1

    // Exchange with translation tools
    QString menuExport, menuImport;
    QString poTemplateFilter;  // the PO template's file type
    QString exportFailedText;  // %1 the reason
    // %1 the file name, %2 the line, %3 the reason.
    QString importInvalidText;
    // %1 the code page, %2 the texts and their characters, one per line.
    QString importUnencodableText;
    // %1 changed, %2 unchanged, %3 skipped, %4 not in the file.
    QString importSummary;
    QString importCaption;
    // %1 the key (entry number) of a car name, %2 its bytes, %3 the most a car name holds.
    QString importCarNameTooLong;
    QString importRefusedText;   // %1 the refused texts, one per line
    QString moreLines;           // %1 how many more lines the details hold
    QString moreKeys;            // %1 how many more keys there are
    QString importSkippedKeys;   // %1 the keys
    QString importUnknownKeys;   // %1 the keys
    QString importWarningCount;  // %1 the texts with warnings
    // An import whose units carry no key of the file: matching them by source text is
    // offered (%1 how many units, %2 the file's name), or needs a reference (%1 the menu
    // item that opens one).
    QString importBySourceQuestion, importNeedsReference;
    // The locale whose digit grouping the counts use.
    QString numberLocale;

    // Main window
    QString menuFile, menuOpen, menuSave, menuExit;
    QString menuEdit, menuFindReplace, menuAddString, menuDeleteString, menuApply, menuResetAll, menuUndo, menuRedo;
    QString menuHelp, menuAbout;
    QString hintOpen, hintSave, hintFindReplace, hintAbout, hintExit;
    QString openDialogTitle;
    QString openDialogFilter;
    QString languageCaption;
    QString fileGroupCaption;
    QString applyButton, resetAllButton, addGroupCaption, addButton, deleteButton;

    // The translation memory's suggestions and spelling
    MemoryTexts memory;
    GlossaryTexts glossary;
    // The project's checks and the checks file's faults
    ChecksTexts checks;

    // Find-and-replace dialog
    QString findCaption;
    QString findGroup, findButton, byNumber, byId, byText, down, up;
    QString replaceGroup, findLabel, replaceLabel, replaceAllButton, closeButton;
    QString matchCase, wholeWords;
    // The last line of Replace all's list of the entries it changed: %1 how many more.
    QString replacedMore;
};

// The texts of item index `language` (German or English).
const LanguageTexts& TextsOf(LanguageIndex language);

// The About text, composed from the program name and version of the language applied.
QString ComposeAboutText(const LanguageTexts& texts, const QString& programName, const QString& programVersion);

// A caption without its mnemonic marks ("&Open..." -> "Open..."), for a dialog's title.
QString WithoutMnemonic(QString caption);

// The file-name part of a path: the text after its last '/', or the whole path.
QString FileNamePartOf(const QString& path);

// The refusal of a text whose characters `missing` the code page `codePageName` cannot hold.
QString UnencodableMessage(const LanguageTexts& texts, const QStringList& missing, const QString& codePageName);
// Why a text cannot be stored, in the language of `texts`.
QString RefusalMessage(const LanguageTexts& texts, const TextRefusal& refusal, const QString& codePageName);

}  // namespace vorla
