/*
 * Supplies the interface texts in German and English and builds the longer messages from them.
 * Each language is one filled LanguageTexts, built on the first request and shared by reference
 * from then on. Some fields are fragments or patterns: prefixes and suffixes carry their own
 * spaces for joining with a file name or a count, while %1 and %2 are filled through QString::arg.
 * The composing functions take the language's texts as a parameter and keep no state between
 * calls.
 */
#include "ui/UiTexts.h"

#include <QFile>

#include "document/Messages.h"
#include "platform/FileFunctions.h"

namespace vorla {

namespace {

// Fills a default-constructed struct field by field. A field left out would still compile and show
// up as an empty text, so a new one needs a line both here and in MakeEnglish().
LanguageTexts MakeGerman() {
    LanguageTexts t;
    t.programName = QString::fromUtf8(kProgramName);
    t.columnNoHeader = QStringLiteral("Nr.");
    t.saveErrorCaption = QStringLiteral("Fehler");
    t.saveErrorText = QStringLiteral("Fehler beim Speichern!");
    t.loadErrorCaption = QStringLiteral("Fehler");
    // The leading space separates this from the file name that goes before it.
    t.loadErrorSuffix = QStringLiteral(" ist keine gültige Vorla-Textdatei!");
    t.aboutCaption = QStringLiteral("Info");
    t.supportedFilesHeading = QStringLiteral("Unterstützte Dateien:");
    // The four-space indent matches the carcyclopedia.def line written in ComposeAboutText(), so
    // that the list lines up.
    t.carIndexLine = QStringLiteral("    - carindex.def (Autonamen)");
    t.textDbLine = QStringLiteral("    - textdb_XX.def (alle Texte, Autoherstellernamen, Waffennamen, ...)");
    t.unicodeLine = QStringLiteral("Unicode-Zeichensatz (z.B. textdb_ru.def) wird nicht unterstützt!");
    t.savePromptCaption = QStringLiteral("Datei speichern");
    t.savePromptPrefix = QStringLiteral("Möchten Sie die Änderungen in ");
    // German puts the verb after the file name, so the suffix holds a word here, where English has
    // just the question mark.
    t.savePromptSuffix = QStringLiteral(" speichern?");
    t.replaceCaption = QStringLiteral("Ersetzen");
    t.replaceOneText = QStringLiteral("1 String wurde ersetzt.");
    // Starts with a space to follow a count, as in "5 Strings wurden ersetzt."; the singular has a
    // full sentence of its own.
    t.replaceManySuffix = QStringLiteral(" Strings wurden ersetzt.");
    t.restoreFailedPrefix =
        QStringLiteral("Die Datei konnte nicht wiederhergestellt werden. Ihr Inhalt vor dem Speichern liegt in ");
    t.restoreFailedSuffix = QStringLiteral(".");
    t.backupFailedText = QStringLiteral("Die Sicherungskopie konnte nicht angelegt werden: %1");
    t.writeFailedText = QStringLiteral("Die Datei konnte nicht geschrieben werden: %1");
    // The code page comes before the characters in this sentence, so %2 stands ahead of %1. The
    // numbers follow the argument order in UnencodableMessage(), not the word order, and a
    // translation may place them freely.
    t.unencodableText =
        QStringLiteral("Der Text enthält Zeichen, die in %2 nicht gespeichert werden können: %1. Es wurde nichts geändert.");

    t.menuFile = QStringLiteral("Datei");
    t.menuOpen = QStringLiteral("Öffnen...");
    t.menuSave = QStringLiteral("Speichern");
    t.menuExit = QStringLiteral("Beenden");
    t.menuEdit = QStringLiteral("Bearbeiten");
    t.menuFindReplace = QStringLiteral("Suchen und ersetzen");
    t.menuAddString = QStringLiteral("String hinzufügen");
    t.menuDeleteString = QStringLiteral("String löschen");
    t.menuApply = QStringLiteral("Übernehmen");
    t.menuResetAll = QStringLiteral("Alle Änderungen zurücksetzen");
    t.menuUndo = QStringLiteral("Rückgängig");
    t.menuRedo = QStringLiteral("Wiederherstellen");
    t.menuHelp = QStringLiteral("Hilfe");
    t.menuAbout = QStringLiteral("Info");
    t.hintOpen = QStringLiteral("Datei öffnen");
    t.hintSave = QStringLiteral("Datei speichern");
    t.hintFindReplace = QStringLiteral("Suchen und ersetzen");
    t.hintAbout = QStringLiteral("Info");
    t.hintExit = QStringLiteral("Beenden");
    t.openDialogTitle = QStringLiteral("Öffnen...");
    // Written in the form QtNameFilters() takes: a caption, '|', then patterns separated by ';'. A
    // further file type needs another caption and pattern pair, as a caption without patterns is
    // dropped there. Each '?' matches one character, so textdb_de.def fits and textdb_deu.def does
    // not.
    t.openDialogFilter =
        QStringLiteral("Vorla Text-Dateien (*.def)|carcyclopedia.def; carindex.def; textdb_??.def");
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
    return t;
}

// Sets the same fields as MakeGerman(), so switching languages leaves no text of the other one
// behind.
LanguageTexts MakeEnglish() {
    LanguageTexts t;
    t.programName = QStringLiteral("Vorla Text Editor");
    t.columnNoHeader = QStringLiteral("No.");
    t.saveErrorCaption = QStringLiteral("Error");
    // This text and the suffix of the load error come from shared message constants, so changing
    // those changes the English interface too.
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
    t.unencodableText = QStringLiteral("The text contains characters that cannot be stored in %2: %1. Nothing was changed.");

    t.menuFile = QStringLiteral("File");
    t.menuOpen = QStringLiteral("Open...");
    t.menuSave = QStringLiteral("Save");
    t.menuExit = QStringLiteral("Exit");
    t.menuEdit = QStringLiteral("Edit");
    t.menuFindReplace = QStringLiteral("Find and replace");
    t.menuAddString = QStringLiteral("Add string");
    t.menuDeleteString = QStringLiteral("Delete string");
    t.menuApply = QStringLiteral("Apply");
    t.menuResetAll = QStringLiteral("Reset all changes");
    t.menuUndo = QStringLiteral("Undo");
    t.menuRedo = QStringLiteral("Redo");
    t.menuHelp = QStringLiteral("Help");
    t.menuAbout = QStringLiteral("About");
    t.hintOpen = QStringLiteral("Open file");
    t.hintSave = QStringLiteral("Save file");
    t.hintFindReplace = QStringLiteral("Find and replace");
    t.hintAbout = QStringLiteral("About");
    t.hintExit = QStringLiteral("Exit");
    t.openDialogTitle = QStringLiteral("Open...");
    t.openDialogFilter = QStringLiteral("Vorla text files (*.def)|carcyclopedia.def; carindex.def; textdb_??.def");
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
    return t;
}

}  // namespace

// Both languages are built on the first call, whichever is asked for, and live until the program
// ends, so callers may keep the reference. An index other than kGerman, kNoLanguage included, gets
// English.
const LanguageTexts& TextsOf(LanguageIndex language) {
    static const LanguageTexts german = MakeGerman();
    static const LanguageTexts english = MakeEnglish();
    return language == kGerman ? german : english;
}

// The carcyclopedia.def line has no translated description, so it is fixed here, while the other
// list lines come from `texts`. Because the list lines begin with spaces after a line break, the
// message box of QtDialogService finds "\n " in this text and shows it without word wrap.
QString ComposeAboutText(const LanguageTexts& texts, const QString& programName, const QString& programVersion) {
    const QString crlf = QStringLiteral("\r\n");
    return programName + QStringLiteral(" ") + programVersion + QStringLiteral("   (07.06.2005)") + crlf + crlf +
           QString() + crlf + QString() + crlf + crlf + texts.supportedFilesHeading + crlf +
           QStringLiteral("    - carcyclopedia.def") + crlf + texts.carIndexLine + crlf + texts.textDbLine + crlf +
           texts.unicodeLine;
}

// The path is turned into the byte form the file system uses, cut there and turned back. The
// temporary strings live until the whole expression ends, so the c_str() pointer is still valid
// while decodeName() reads it.
QString FileNamePartOf(const QString& path) {
    return QFile::decodeName(platform::FileNamePart(QFile::encodeName(path).toStdString()).c_str());
}

QString UnencodableMessage(const LanguageTexts& texts, const QStringList& missing, const QString& codePageName) {
    QStringList named;
    for (const QString& character : missing) {
        // toUcs4() joins a surrogate pair into one code point, so a character outside the 16-bit
        // range gets its real number. Short codes are padded to four digits and longer ones are
        // kept whole: 0x436 becomes "0436", 0x1F600 becomes "1F600". An empty entry would give
        // "0000".
        const QString code = QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0');
        named << QStringLiteral("\"") + character + QStringLiteral("\" (U+") + code + QStringLiteral(")");
    }
    return texts.unencodableText.arg(named.join(QStringLiteral(", ")), codePageName);
}

}  // namespace vorla
