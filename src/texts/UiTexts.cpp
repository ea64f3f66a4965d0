#include "texts/UiTexts.h"


#include "document/Messages.h"
#include "platform/FileFunctions.h"
#include "platform/PathNames.h"

namespace vorla {

namespace {

LanguageTexts MakeGerman() {
    LanguageTexts t;
    t.programName = QString::fromUtf8(kProgramName);
    t.columnNoHeader = QStringLiteral("Nr.");
    t.saveErrorCaption = QStringLiteral("Fehler");
    t.saveErrorText = QStringLiteral("Fehler beim Speichern!");
    t.loadErrorCaption = QStringLiteral("Fehler");
    t.loadErrorSuffix = QStringLiteral(" ist keine gültige Vorla-Textdatei!");
    t.aboutCaption = QStringLiteral("Info");
    t.supportedFilesHeading = QStringLiteral("Unterstützte Dateien:");
    t.carIndexLine = QStringLiteral("    - carindex.def (Autonamen)");
    t.textDbLine = QStringLiteral("    - textdb_XX.def (alle Texte, Autoherstellernamen, Waffennamen, ...)");
    t.unicodeLine = QStringLiteral("Unicode-Zeichensatz (z.B. textdb_ru.def) wird nicht unterstützt!");
    t.savePromptCaption = QStringLiteral("Datei speichern");
    t.savePromptPrefix = QStringLiteral("Möchten Sie die Änderungen in ");
    t.savePromptSuffix = QStringLiteral(" speichern?");
    t.replaceCaption = QStringLiteral("Ersetzen");
    t.replaceOneText = QStringLiteral("1 String wurde ersetzt.");
    t.replaceManySuffix = QStringLiteral(" Strings wurden ersetzt.");
    t.restoreFailedPrefix =
        QStringLiteral("Die Datei konnte nicht wiederhergestellt werden. Ihr Inhalt vor dem Speichern liegt in ");
    t.restoreFailedSuffix = QStringLiteral(".");
    t.backupFailedText = QStringLiteral("Die Sicherungskopie konnte nicht angelegt werden: %1");
    t.writeFailedText = QStringLiteral("Die Datei konnte nicht geschrieben werden: %1");
    t.tooLargeText = QStringLiteral("Die Texte überschreiten die 2 GiB, die eine Textdatenbank fassen kann. "
                                    "Es wurde nichts geschrieben; kürzen oder löschen Sie Einträge.");
    t.unencodableText =
        QStringLiteral("Der Text enthält Zeichen, die in %2 nicht gespeichert werden können: %1. Es wurde nichts geändert.");
    t.carNameTooLongText = QStringLiteral("Autoname %1 ist %2 Bytes lang; ein Autoname fasst höchstens %3.");
    t.writeProtectedText = QStringLiteral("%1 ist schreibgeschützt. Den Schutz aufheben und speichern?");
    t.fileUntouchedText = QStringLiteral("Die Datei wurde nicht verändert: %1");

    t.menuOpenReference = QStringLiteral("&Referenz öffnen...");
    t.menuCloseReference = QStringLiteral("Referenz sc&hließen");
    t.menuNextUntranslated = QStringLiteral("&Nächster unübersetzter Eintrag");
    t.filterAll = QStringLiteral("Alle &Einträge");
    t.filterUntranslated = QStringLiteral("&Unübersetzt");
    t.filterWarnings = QStringLiteral("&Mit Warnungen");
    t.referenceHeader = QStringLiteral("Referenz");
    t.statusCounts = QStringLiteral("%1 Einträge: %2 unübersetzt, %3 mit Warnungen, %4 nicht in der Referenz");
    t.tipUntranslated = QStringLiteral("Unübersetzt: derselbe Text wie in der Referenz, oder leer");
    t.tipWarning = QStringLiteral("Warnung: ");
    t.tipNotInReference = QStringLiteral("Nicht in der Referenz");
    t.tipNeedsReview = QStringLiteral("Zu prüfen: zum erneuten Durchsehen markiert");
    t.tipSourceChanged = QStringLiteral("Quelle geändert: Der Text der Referenz hat sich seit der Übersetzung geändert");
    t.countNeedsReviewOne = QStringLiteral("1 zu prüfen");
    t.countNeedsReviewMany = QStringLiteral("%1 zu prüfen");
    t.countSourceChangedOne = QStringLiteral("1 Quelle geändert");
    t.countSourceChangedMany = QStringLiteral("%1 Quellen geändert");
    t.menuMarkDecision = QStringLiteral("Als übersetzt / zu &prüfen markieren");
    t.menuIgnoreWarnings = QStringLiteral("Warnungen des Eintrags ign&orieren");
    t.sourceChangedText = QStringLiteral("Quelle geändert: %1");
    t.stateDamagedText = QStringLiteral(
        "Der Übersetzungsstand %1 konnte nicht gelesen werden (Zeile %2: %3). Er wurde als %4 beiseitegelegt; "
        "der Status jedes Eintrags wird aus den Texten ermittelt.");
    t.stateUnreadableText = QStringLiteral(
        "Der Übersetzungsstand %1 konnte nicht gelesen werden: %2. Er bleibt, wie er ist, und wird beim Speichern "
        "nicht überschrieben.");
    t.stateUnknownKeysText = QStringLiteral("Der Übersetzungsstand nennt %1 Einträge, die der Datei fehlen; sie bleiben erhalten.");
    t.warningPlaceholders = QStringLiteral("die Platzhalter (%d, %s, ...) weichen von der Referenz ab");
    t.warningTags = QStringLiteral("die Formatierungen (<B>, <I>, ...) weichen ab");
    t.warningBlanks = QStringLiteral("die Leerzeichen am Anfang oder Ende weichen ab");
    t.warningLineBreaks = QStringLiteral("die Zahl der Zeilenumbrüche weicht ab");
    t.warningInconsistent = QStringLiteral("auch als „%1“ übersetzt, in %2");
    t.filterInconsistent = QStringLiteral("Uneinheitlich überset&zt");
    t.countInconsistentOne = QStringLiteral("1 uneinheitlich");
    t.countInconsistentMany = QStringLiteral("%1 uneinheitlich");
    t.otherKindText =
        QStringLiteral("%1 kann nicht die Referenz sein: Sie ist von der Art „%2“, die geöffnete Datei von der Art „%3“.");
    t.bytesText = QStringLiteral("%1 von %2 Bytes");
    t.menuCodePage = QStringLiteral("&Codepage");
    t.menuReferenceCodePage = QStringLiteral("&Referenz");
    t.codePageFromName = QStringLiteral("%1, aus dem Dateinamen");
    t.referenceCodePageFromName = QStringLiteral("Referenz: %1, aus dem Dateinamen");
    t.menuCopyReference = QStringLiteral("Referenz&text übernehmen");
    t.menuAddMissing = QStringLiteral("&Fehlende Einträge hinzufügen");
    t.menuSearchBar = QStringLiteral("Suchle&iste");
    t.searchPlaceholder = QStringLiteral("Zeilen nach Text, Referenz oder ID filtern");
    t.translatedShare = QStringLiteral("%1 % übersetzt");
    t.wordUntranslated = QStringLiteral("1 Wort unübersetzt");
    t.wordsUntranslated = QStringLiteral("%1 Wörter unübersetzt");
    t.missingEntry = QStringLiteral("1 fehlt");
    t.missingEntries = QStringLiteral("%1 fehlen");
    t.addMissingOne = QStringLiteral("1 Eintrag wurde hinzugefügt.");
    t.addMissingMany = QStringLiteral("%1 Einträge wurden hinzugefügt.");
    t.numberLocale = QStringLiteral("de_DE");
    t.menuSaveAs = QStringLiteral("Speichern &unter...");
    t.menuRecent = QStringLiteral("&Zuletzt geöffnet");
    t.menuFindNext = QStringLiteral("Weitersu&chen");
    t.menuFindPrevious = QStringLiteral("Rüc&kwärts suchen");
    t.readOnlyMark = QStringLiteral("(schreibgeschützt)");
    t.recentMissingText = QStringLiteral("%1 gibt es nicht mehr; die Datei wurde aus der Liste genommen.");
    t.notFoundText = QStringLiteral("„%1“ nicht gefunden.");
    t.allFilesFilter = QStringLiteral("Alle Dateien (*)");
    t.changedOnDiskText = QStringLiteral("%1 wurde seit dem Öffnen von einem anderen Programm geändert. "
                                         "Trotzdem speichern und diese Änderungen ersetzen?");
    t.beingSavedText = QStringLiteral("%1 wird gerade von einem anderen Programm gespeichert.");
    t.backupFoundText = QStringLiteral("Eine Sicherungskopie von einem nicht beendeten Speichern wurde gefunden: %1. "
                                       "%2 Stattdessen den Inhalt der Sicherungskopie öffnen?");
    t.backupFileNewerText =
        QStringLiteral("Die Datei wurde nach dem Anlegen der Sicherungskopie geändert: die Datei ist neuer.");
    t.backupNewerText =
        QStringLiteral("Die Datei wurde seit dem Anlegen der Sicherungskopie nicht geändert: die Sicherungskopie ist neuer.");
    t.recoveryStepOne = QStringLiteral("1 Schritt");
    t.recoverySteps = QStringLiteral("%1 Schritte");
    t.recoveryFoundText = QStringLiteral(
        "Nicht gespeicherte Änderungen an %1 (%2) aus einer Sitzung des Editors, die nicht ordnungsgemäß "
        "beendet wurde, wurden gefunden. Wiederherstellen? \"Nein\" verwirft sie, \"Abbrechen\" fragt beim nächsten "
        "Start wieder.");
    t.recoveryRefusedText = QStringLiteral(
        "%1 wurde seitdem geändert: die nicht gespeicherten Änderungen können nicht darauf angewendet werden. "
        "Sie bleiben in %2 erhalten.");
    t.recoveryFailedText =
        QStringLiteral("Die nicht gespeicherten Änderungen konnten nicht alle wiederhergestellt werden: %1");
    t.loadErrorBackupText =
        QStringLiteral("Die Sicherungskopie %1 enthält den Inhalt von vor einem nicht beendeten Speichern.");
    t.menuExport = QStringLiteral("&Exportieren...");
    t.menuImport = QStringLiteral("&Importieren...");
    t.poTemplateFilter = QStringLiteral("PO-Vorlage (*.pot)");
    t.exportFailedText = QStringLiteral("Die Datei konnte nicht geschrieben werden: %1");
    t.importInvalidText = QStringLiteral("%1 ist in Zeile %2 keine gültige Datei ihres Formats: %3");
    t.importUnencodableText =
        QStringLiteral("Diese Texte lassen sich in %1 nicht speichern; es wurde nichts geändert:\n%2");
    t.importSummary = QStringLiteral("%1 geändert, %2 unverändert, %3 übersprungen, %4 nicht in der Datei");
    t.importCaption = QStringLiteral("Importieren");
    t.importCarNameTooLong = QStringLiteral("Autoname %1 ist %2 Bytes lang; ein Autoname fasst höchstens %3.");
    t.importRefusedText = QStringLiteral("Es wurde nichts geändert:\n%1");
    t.moreLines = QStringLiteral("... und %1 weitere (siehe Details)");
    t.moreKeys = QStringLiteral("und %1 weitere");
    t.importSkippedKeys = QStringLiteral("Übersprungen: %1");
    t.importUnknownKeys = QStringLiteral("Nicht in der Datei: %1");
    t.importWarningCount = QStringLiteral("%1 mit Warnungen (siehe Details)");
    t.importBySourceQuestion = QStringLiteral(
        "Keine der %1 Einheiten von %2 trägt einen Schlüssel dieser Datei. Sollen sie stattdessen über ihre "
        "Ausgangstexte den Einträgen zugeordnet werden, deren Referenztext derselbe ist?");
    t.importNeedsReference = QStringLiteral(
        "Keine der Einheiten trägt einen Schlüssel dieser Datei. Um sie über ihre Ausgangstexte den Einträgen "
        "zuzuordnen, wird eine Referenz gebraucht (%1).");

    t.menuFile = QStringLiteral("&Datei");
    t.menuOpen = QStringLiteral("Ö&ffnen...");
    t.menuSave = QStringLiteral("&Speichern");
    t.menuExit = QStringLiteral("&Beenden");
    t.menuEdit = QStringLiteral("&Bearbeiten");
    t.menuFindReplace = QStringLiteral("&Suchen und ersetzen");
    t.menuAddString = QStringLiteral("String &hinzufügen");
    t.menuDeleteString = QStringLiteral("String &löschen");
    t.menuApply = QStringLiteral("Ü&bernehmen");
    t.menuResetAll = QStringLiteral("&Alle Änderungen zurücksetzen");
    t.menuUndo = QStringLiteral("&Rückgängig");
    t.menuRedo = QStringLiteral("&Wiederherstellen");
    t.menuHelp = QStringLiteral("&Hilfe");
    t.menuAbout = QStringLiteral("&Info");
    t.hintOpen = QStringLiteral("Datei öffnen");
    t.hintSave = QStringLiteral("Datei speichern");
    t.hintFindReplace = QStringLiteral("Suchen und ersetzen");
    t.hintAbout = QStringLiteral("Info");
    t.hintExit = QStringLiteral("Beenden");
    t.openDialogTitle = QStringLiteral("Öffnen...");
    t.openDialogFilter =
        QStringLiteral("Vorla Text-Dateien|textdb_*.def; carindex.def; carcyclopedia.def|Alle Dateien|*");
    t.languageCaption = QStringLiteral("Sprache");
    t.fileGroupCaption = QStringLiteral("Text-Datei");
    t.applyButton = QStringLiteral("Übernehmen");
    t.resetAllButton = QStringLiteral("Alle Änderungen zurücksetzen");
    t.addGroupCaption = QStringLiteral("String hinzufügen");
    t.addButton = QStringLiteral("Hinzufügen");
    t.deleteButton = QStringLiteral("String löschen");

    t.findCaption = QStringLiteral("Suchen und ersetzen");
    t.findGroup = QStringLiteral("Suchen");
    t.findButton = QStringLiteral("Suchen");
    t.byNumber = QStringLiteral("String-Nr.");
    t.byId = QStringLiteral("String-ID");
    t.byText = QStringLiteral("String-Text");
    t.down = QStringLiteral("Runter");
    t.up = QStringLiteral("Hoch");
    t.replaceGroup = QStringLiteral("Ersetzen");
    t.findLabel = QStringLiteral("Suchen nach:");
    t.replaceLabel = QStringLiteral("Ersetzen mit:");
    t.replaceAllButton = QStringLiteral("Alles ersetzen");
    t.closeButton = QStringLiteral("Schließen");
    t.matchCase = QStringLiteral("Groß-/Kleinschreibung beachten");
    t.wholeWords = QStringLiteral("Nur ganze Wörter");
    t.replacedMore = QStringLiteral("… und %1 weitere");
    t.memory = GermanMemoryTexts();
    t.glossary = GermanGlossaryTexts();
    t.checks = GermanChecksTexts();
    return t;
}

LanguageTexts MakeEnglish() {
    LanguageTexts t;
    t.programName = QStringLiteral("Vorla Text Editor");
    t.columnNoHeader = QStringLiteral("No.");
    t.saveErrorCaption = QStringLiteral("Error");
    t.saveErrorText = QString::fromUtf8(messages::kSaveError);
    t.loadErrorCaption = QStringLiteral("Error");
    t.loadErrorSuffix = QString::fromUtf8(messages::kLoadErrorSuffix);
    t.aboutCaption = QStringLiteral("About");
    t.supportedFilesHeading = QStringLiteral("Supported files:");
    t.carIndexLine = QStringLiteral("    - carindex.def (car names)");
    t.textDbLine = QStringLiteral("    - textdb_XX.def (all text strings, car manufacturer names, weapon names, ...)");
    t.unicodeLine = QStringLiteral("Unicode character set (i.e. textdb_ru.def) is not supported!");
    t.savePromptCaption = QStringLiteral("Save file");
    t.savePromptPrefix = QStringLiteral("Do you want to save the changes in ");
    t.savePromptSuffix = QStringLiteral("?");
    t.replaceCaption = QStringLiteral("Replace");
    t.replaceOneText = QStringLiteral("1 string was replaced.");
    t.replaceManySuffix = QStringLiteral(" strings were replaced.");
    t.restoreFailedPrefix = QStringLiteral("The file could not be restored. Its content from before the save is in ");
    t.restoreFailedSuffix = QStringLiteral(".");
    t.backupFailedText = QStringLiteral("The backup copy could not be made: %1");
    t.writeFailedText = QStringLiteral("The file could not be written: %1");
    t.tooLargeText = QStringLiteral("The texts exceed the 2 GiB a text database can hold. "
                                    "Nothing was written; shorten or delete entries.");
    t.unencodableText = QStringLiteral("The text contains characters that cannot be stored in %2: %1. Nothing was changed.");
    t.carNameTooLongText = QStringLiteral("Car name %1 is %2 bytes long; a car name holds at most %3.");
    t.writeProtectedText = QStringLiteral("%1 is write-protected. Remove the protection and save?");
    t.fileUntouchedText = QStringLiteral("The file was not changed: %1");

    t.menuOpenReference = QStringLiteral("Open r&eference...");
    t.menuCloseReference = QStringLiteral("&Close reference");
    t.menuNextUntranslated = QStringLiteral("Ne&xt untranslated");
    t.filterAll = QStringLiteral("All &entries");
    t.filterUntranslated = QStringLiteral("Untr&anslated");
    t.filterWarnings = QStringLiteral("With &warnings");
    t.referenceHeader = QStringLiteral("Reference");
    t.statusCounts = QStringLiteral("%1 entries: %2 untranslated, %3 with warnings, %4 not in the reference");
    t.tipUntranslated = QStringLiteral("Untranslated: the same text as the reference, or empty");
    t.tipWarning = QStringLiteral("Warning: ");
    t.tipNotInReference = QStringLiteral("Not in the reference");
    t.tipNeedsReview = QStringLiteral("Needs review: marked to be looked at again");
    t.tipSourceChanged = QStringLiteral("Source changed: the reference's text changed since it was translated");
    t.countNeedsReviewOne = QStringLiteral("1 needs review");
    t.countNeedsReviewMany = QStringLiteral("%1 need review");
    t.countSourceChangedOne = QStringLiteral("1 source changed");
    t.countSourceChangedMany = QStringLiteral("%1 sources changed");
    t.menuMarkDecision = QStringLiteral("Mar&k as translated / needs review");
    t.menuIgnoreWarnings = QStringLiteral("&Ignore the entry's warnings");
    t.sourceChangedText = QStringLiteral("Source changed: %1");
    t.stateDamagedText = QStringLiteral(
        "The translation state %1 could not be read (line %2: %3). It was put aside as %4; each entry's status is "
        "worked out from the texts.");
    t.stateUnreadableText = QStringLiteral(
        "The translation state %1 could not be read: %2. It is left as it is and not written over by a save.");
    t.stateUnknownKeysText = QStringLiteral("The translation state names %1 entries the file lacks; they are kept.");
    t.warningPlaceholders = QStringLiteral("the placeholders (%d, %s, ...) differ from the reference");
    t.warningTags = QStringLiteral("the markup tags (<B>, <I>, ...) differ");
    t.warningBlanks = QStringLiteral("leading or trailing blanks differ");
    t.warningLineBreaks = QStringLiteral("the number of line breaks differs");
    t.warningInconsistent = QStringLiteral("also translated as \"%1\" in %2");
    t.filterInconsistent = QStringLiteral("Inc&onsistent");
    t.countInconsistentOne = QStringLiteral("1 inconsistent");
    t.countInconsistentMany = QStringLiteral("%1 inconsistent");
    t.otherKindText = QStringLiteral("%1 cannot be the reference: it is of the kind \"%2\", the open file of the kind \"%3\".");
    t.bytesText = QStringLiteral("%1 of %2 bytes");
    t.menuCodePage = QStringLiteral("&Code page");
    t.menuReferenceCodePage = QStringLiteral("&Reference");
    t.codePageFromName = QStringLiteral("%1, from the file name");
    t.referenceCodePageFromName = QStringLiteral("Reference: %1, from the file name");
    t.menuCopyReference = QStringLiteral("&Copy reference text");
    t.menuAddMissing = QStringLiteral("Add &missing entries");
    t.menuSearchBar = QStringLiteral("Search &bar");
    t.searchPlaceholder = QStringLiteral("Filter the rows by text, reference or ID");
    t.translatedShare = QStringLiteral("%1 % translated");
    t.wordUntranslated = QStringLiteral("1 word untranslated");
    t.wordsUntranslated = QStringLiteral("%1 words untranslated");
    t.missingEntry = QStringLiteral("1 missing");
    t.missingEntries = QStringLiteral("%1 missing");
    t.addMissingOne = QStringLiteral("1 entry was added.");
    t.addMissingMany = QStringLiteral("%1 entries were added.");
    t.numberLocale = QStringLiteral("en_US");
    t.menuSaveAs = QStringLiteral("Save &as...");
    t.menuRecent = QStringLiteral("&Recent files");
    t.menuFindNext = QStringLiteral("Find &next");
    t.menuFindPrevious = QStringLiteral("Find pre&vious");
    t.readOnlyMark = QStringLiteral("(read-only)");
    t.recentMissingText = QStringLiteral("%1 is gone; it was taken off the list.");
    t.notFoundText = QStringLiteral("\"%1\" not found.");
    t.allFilesFilter = QStringLiteral("All files (*)");
    t.changedOnDiskText = QStringLiteral("%1 was changed by another program since it was opened. "
                                         "Save anyway and replace those changes?");
    t.beingSavedText = QStringLiteral("%1 is being saved by another program.");
    t.backupFoundText = QStringLiteral("A backup copy from a save that did not finish was found: %1. "
                                       "%2 Open the backup's content instead?");
    t.backupFileNewerText = QStringLiteral("The file was changed after the backup was made: the file is newer.");
    t.backupNewerText =
        QStringLiteral("The file has not been changed since the backup was made: the backup is newer.");
    t.recoveryStepOne = QStringLiteral("1 step");
    t.recoverySteps = QStringLiteral("%1 steps");
    t.recoveryFoundText = QStringLiteral(
        "Unsaved changes of %1 (%2) were found, from a session of the editor that did not end properly. "
        "Bring them back? \"No\" discards them, \"Cancel\" asks again at the next start.");
    t.recoveryRefusedText = QStringLiteral(
        "%1 was changed since: the unsaved changes cannot be brought back onto it. They are kept in %2.");
    t.recoveryFailedText = QStringLiteral("The unsaved changes could not all be brought back: %1");
    t.loadErrorBackupText = QStringLiteral("The backup copy %1 holds the content from before a save that did not finish.");
    t.menuExport = QStringLiteral("Ex&port...");
    t.menuImport = QStringLiteral("&Import...");
    t.poTemplateFilter = QStringLiteral("PO template (*.pot)");
    t.exportFailedText = QStringLiteral("The file could not be written: %1");
    t.importInvalidText = QStringLiteral("%1 is not a valid file of its format at line %2: %3");
    t.importUnencodableText = QStringLiteral("These texts cannot be stored in %1; nothing was changed:\n%2");
    t.importSummary = QStringLiteral("%1 changed, %2 unchanged, %3 skipped, %4 not in the file");
    t.importCaption = QStringLiteral("Import");
    t.importCarNameTooLong = QStringLiteral("Car name %1 is %2 bytes long; a car name holds at most %3.");
    t.importRefusedText = QStringLiteral("Nothing was changed:\n%1");
    t.moreLines = QStringLiteral("... and %1 more (see the details)");
    t.moreKeys = QStringLiteral("and %1 more");
    t.importSkippedKeys = QStringLiteral("Skipped: %1");
    t.importUnknownKeys = QStringLiteral("Not in the file: %1");
    t.importWarningCount = QStringLiteral("%1 with warnings (see the details)");
    t.importBySourceQuestion = QStringLiteral(
        "None of the %1 units of %2 carries a key of this file. Match them by their source texts instead, to the "
        "entries whose reference text is the same?");
    t.importNeedsReference = QStringLiteral(
        "None of the units carries a key of this file. Matching them by their source texts to the entries needs "
        "a reference (%1).");

    t.menuFile = QStringLiteral("&File");
    t.menuOpen = QStringLiteral("&Open...");
    t.menuSave = QStringLiteral("&Save");
    t.menuExit = QStringLiteral("E&xit");
    t.menuEdit = QStringLiteral("&Edit");
    t.menuFindReplace = QStringLiteral("&Find and replace");
    t.menuAddString = QStringLiteral("Add &string");
    t.menuDeleteString = QStringLiteral("&Delete string");
    t.menuApply = QStringLiteral("A&pply");
    t.menuResetAll = QStringLiteral("Reset all c&hanges");
    t.menuUndo = QStringLiteral("&Undo");
    t.menuRedo = QStringLiteral("&Redo");
    t.menuHelp = QStringLiteral("&Help");
    t.menuAbout = QStringLiteral("&About");
    t.hintOpen = QStringLiteral("Open file");
    t.hintSave = QStringLiteral("Save file");
    t.hintFindReplace = QStringLiteral("Find and replace");
    t.hintAbout = QStringLiteral("About");
    t.hintExit = QStringLiteral("Exit");
    t.openDialogTitle = QStringLiteral("Open...");
    t.openDialogFilter = QStringLiteral("Vorla text files|textdb_*.def; carindex.def; carcyclopedia.def|All files|*");
    t.languageCaption = QStringLiteral("Language");
    t.fileGroupCaption = QStringLiteral("Text file");
    t.applyButton = QStringLiteral("Apply");
    t.resetAllButton = QStringLiteral("Reset all changes");
    t.addGroupCaption = QStringLiteral("Add string");
    t.addButton = QStringLiteral("Add");
    t.deleteButton = QStringLiteral("Delete string");

    t.findCaption = QStringLiteral("Find and replace");
    t.findGroup = QStringLiteral("Find");
    t.findButton = QStringLiteral("Find");
    t.byNumber = QStringLiteral("String No.");
    t.byId = QStringLiteral("String ID");
    t.byText = QStringLiteral("String text");
    t.down = QStringLiteral("Down");
    t.up = QStringLiteral("Up");
    t.replaceGroup = QStringLiteral("Replace");
    t.findLabel = QStringLiteral("Find:");
    t.replaceLabel = QStringLiteral("Replace with:");
    t.replaceAllButton = QStringLiteral("Replace all");
    t.closeButton = QStringLiteral("Close");
    t.matchCase = QStringLiteral("Match case");
    t.wholeWords = QStringLiteral("Whole words");
    t.replacedMore = QStringLiteral("… and %1 more");
    t.memory = EnglishMemoryTexts();
    t.glossary = EnglishGlossaryTexts();
    t.checks = EnglishChecksTexts();
    return t;
}

}  // namespace

// Both sets are built on the first call, whichever language is asked for, and C++ makes that first
// call safe against a second thread. The reference stays valid until the program ends, so callers
// may keep it. A value other than kGerman gives English.
const LanguageTexts& TextsOf(LanguageIndex language) {
    static const LanguageTexts german = MakeGerman();
    static const LanguageTexts english = MakeEnglish();
    return language == kGerman ? german : english;
}

// Name and version come from the parameters, so texts.programName plays no part here. The
// carcyclopedia.def line is written out because it has no words to translate; the other two file
// lines come from the texts. Lines are separated by CR LF, and none follows the last one.
QString ComposeAboutText(const LanguageTexts& texts, const QString& programName, const QString& programVersion) {
    const QString crlf = QStringLiteral("\r\n");
    return programName + QStringLiteral(" ") + programVersion + QStringLiteral("   (07.06.2005)") + crlf + crlf +
           QString() + crlf + QString() + crlf + crlf + texts.supportedFilesHeading + crlf +
           QStringLiteral("    - carcyclopedia.def") + crlf + texts.carIndexLine + crlf + texts.textDbLine + crlf +
           texts.unicodeLine;
}

// Taken by value, so remove works on a copy and the caller's caption keeps its access key. Every &
// goes, a doubled one included: "Ö&ffnen..." becomes "Öffnen...", with its dots.
QString WithoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// The cut is left to the platform functions, so the path is turned into their form first and the
// name back into a QString afterwards.
QString FileNamePartOf(const QString& path) {
    return platform::PathText(platform::FileNamePart(platform::LocalPath(path)));
}

// Lists the characters with their code points, as in "€" (U+20AC), separated by commas, since some
// look alike or cannot be seen on screen. The code page name is inserted as it is passed.
QString UnencodableMessage(const LanguageTexts& texts, const QStringList& missing, const QString& codePageName) {
    QStringList named;
    for (const QString& character : missing) {
        // toUcs4 joins a surrogate pair into one number, and value(0) gives 0 for an empty string
        // instead of reading past its end. Padding only lengthens: 414 becomes 0414, while 1F600
        // keeps its five digits. Of a string with several code points, only the first is numbered.
        const QString code = QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
        named << QStringLiteral("\"") + character + QStringLiteral("\" (U+") + code + QStringLiteral(")");
    }
    // The arg with two arguments replaces both markers in one pass, so nothing in the listed
    // characters can be taken for %2. Two calls in a row would search the inserted text again.
    return texts.unencodableText.arg(named.join(QStringLiteral(", ")), codePageName);
}

}  // namespace vorla

namespace vorla {

// A car name that is too long gets its own message, in which codePageName is not used. Any other
// reason is reported as characters the code page cannot hold, so a new reason needs a branch of
// its own before that.
QString RefusalMessage(const LanguageTexts& texts, const TextRefusal& refusal, const QString& codePageName) {
    if (refusal.reason == TextRefusal::Reason::CarNameTooLong) {
        // Row 12 with a length of 40 gives "Car name 12 is 40 bytes long", followed by the limit
        // kCarNameBytes. The length is stated in bytes, so it has to be counted in the encoded
        // name and not in characters.
        return texts.carNameTooLongText.arg(refusal.row).arg(refusal.length).arg(kCarNameBytes);
    }
    QStringList characters;
    // fromStdString reads UTF-8, so the refused characters have to arrive in UTF-8, whatever code
    // page the message names.
    for (const std::string& character : refusal.characters) characters.push_back(QString::fromStdString(character));
    return UnencodableMessage(texts, characters, codePageName);
}

}  // namespace vorla
