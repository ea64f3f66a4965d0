#include "texts/UiTextsMemory.h"

namespace vorla {

MemoryTexts GermanMemoryTexts() {
    MemoryTexts t;
    t.menuTools = QStringLiteral("&Extras");
    t.insertSuggestion = QStringLiteral("Vorschlag &%1 einfügen");
    t.menuDictionary = QStringLiteral("&Wörterbuch");
    t.dictionaryOfFile = QStringLiteral("&Sprache der Datei (%1)");
    t.dictionaryNoLanguage = QStringLiteral("&Sprache der Datei");
    t.dictionaryNone = QStringLiteral("&Keines");
    t.addToDictionary = QStringLiteral("Zum Wörterbuch hinzufügen");
    t.ignoreWord = QStringLiteral("Ignorieren");
    t.noSpellingSuggestions = QStringLiteral("(keine Vorschläge)");
    t.dictionaryMissing = QStringLiteral("Kein Wörterbuch für „%1“: %2 installieren.");
    t.dictionaryMissingFiles = QStringLiteral("Kein Wörterbuch für „%1“: %2.aff und %2.dic in %3 legen.");
    t.spellingNoLanguage = QStringLiteral("Keine Rechtschreibprüfung: Der Dateiname nennt keine Sprache.");
    t.dictionaryUnreadable = QStringLiteral("Das Wörterbuch %1 in %2 konnte nicht gelesen werden.");
    t.personalListUnwritable = QStringLiteral("Die Wortliste %1 kann nicht geschrieben werden.");
    t.filterSpelling = QStringLiteral("Rechtschreibun&g");
    t.spellingCount = QStringLiteral("%1 mit Rechtschreibfehlern");
    t.tipSpelling = QStringLiteral("Rechtschreibung: %1");
    t.tipExactHint = QStringLiteral("Der Übersetzungsspeicher kennt diesen Text: „%1“ (%2)");
    t.suggestionsCaption = QStringLiteral("Übersetzungsspeicher");
    t.otherLanguagesCaption = QStringLiteral("Andere Sprachen");
    t.noSuggestions = QStringLiteral("Keine Vorschläge");
    t.noOtherLanguages = QStringLiteral("Keine anderen Sprachen im Ordner");
    t.noEntryInOtherLanguages = QStringLiteral("Die anderen Sprachen haben keinen Eintrag mit dieser ID");
    t.notInCodePage = QStringLiteral("nicht in %1");
    t.suggestionTip = QStringLiteral("Quelle: %1\nAus %2, %3");
    t.memoryLocked = QStringLiteral("Der Übersetzungsspeicher %1 wird von einem anderen Programm benutzt; "
                                    "an ihm wurde nichts geändert.");
    t.memoryDamaged = QStringLiteral("Der Übersetzungsspeicher %1 ist beschädigt und bleibt, wie er ist. "
                                     "Legen Sie ihn beiseite, um einen neuen zu beginnen.");
    t.memoryNewer = QStringLiteral("Der Übersetzungsspeicher %1 stammt von einer neueren Version und bleibt, wie er ist.");
    t.memoryUnavailable = QStringLiteral("Der Übersetzungsspeicher %1 kann nicht benutzt werden: %2");
    t.memoryReadOnly = QStringLiteral("Der Übersetzungsspeicher %1 darf nicht beschrieben werden; nichts wurde darin "
                                      "geändert.");
    t.memoryFilled = QStringLiteral("%1 Übersetzungen im Übersetzungsspeicher abgelegt");
    t.memoryFilledOne = QStringLiteral("1 Übersetzung im Übersetzungsspeicher abgelegt");
    t.menuPretranslate = QStringLiteral("Aus dem Übersetzungsspeicher &vorübersetzen");
    t.pretranslating = QStringLiteral("Vorübersetzen aus dem Übersetzungsspeicher …");
    t.pretranslateSummary = QStringLiteral("%1 aus dem Übersetzungsspeicher gefüllt und zum Prüfen markiert, "
                                           "%2 bleiben unübersetzt.");
    t.pretranslateUnencodable = QStringLiteral("%1 davon kennt der Übersetzungsspeicher mit Zeichen, die %2 fehlen.");
    t.pretranslateNoLanguages = QStringLiteral(
        "Der Übersetzungsspeicher findet Übersetzungen nach Sprachen: Die Namen der Datei und ihrer Referenz "
        "müssen sie nennen (wie textdb_pl.def und textdb_en.def).");
    t.menuMemoryWindow = QStringLiteral("Übersetzungs&speicher...");
    t.memoryWindowCaption = QStringLiteral("Übersetzungsspeicher");
    t.memorySearchLabel = QStringLiteral("&Suchen:");
    t.memorySourceLanguageLabel = QStringLiteral("&Ausgangssprache:");
    t.memoryTargetLanguageLabel = QStringLiteral("&Zielsprache:");
    t.memoryAnyLanguage = QStringLiteral("alle");
    t.memorySourceColumn = QStringLiteral("Ausgangstext");
    t.memoryTargetColumn = QStringLiteral("Übersetzung");
    t.memoryLanguagesColumn = QStringLiteral("Sprachen");
    t.memoryOriginColumn = QStringLiteral("Herkunft");
    t.memoryDateColumn = QStringLiteral("Datum");
    t.memoryFound = QStringLiteral("%1 Übersetzungen gefunden");
    t.memoryFoundOne = QStringLiteral("1 Übersetzung gefunden");
    t.memoryFoundMore = QStringLiteral("Mehr als %1 Übersetzungen gefunden; die neuesten %1 werden gezeigt");
    t.memoryFoundNone = QStringLiteral("Keine Übersetzungen gefunden");
    t.memorySearching = QStringLiteral("Suche …");
    t.memoryEditButton = QStringLiteral("Übersetzung &bearbeiten");
    t.memoryDeleteButton = QStringLiteral("&Löschen");
    t.memoryCloseButton = QStringLiteral("Schließen");
    t.memoryDeleteQuestion = QStringLiteral("Die %1 ausgewählten Übersetzungen aus dem Übersetzungsspeicher löschen?");
    t.memoryDeleteQuestionOne = QStringLiteral("Die ausgewählte Übersetzung aus dem Übersetzungsspeicher löschen?");
    t.memoryEmptyTarget = QStringLiteral("Eine Übersetzung kann nicht leer sein; löschen Sie sie stattdessen.");
    return t;
}

MemoryTexts EnglishMemoryTexts() {
    MemoryTexts t;
    t.menuTools = QStringLiteral("&Tools");
    t.insertSuggestion = QStringLiteral("Insert suggestion &%1");
    t.menuDictionary = QStringLiteral("Spelling &dictionary");
    t.dictionaryOfFile = QStringLiteral("&File's language (%1)");
    t.dictionaryNoLanguage = QStringLiteral("&File's language");
    t.dictionaryNone = QStringLiteral("&None");
    t.addToDictionary = QStringLiteral("Add to dictionary");
    t.ignoreWord = QStringLiteral("Ignore");
    t.noSpellingSuggestions = QStringLiteral("(no suggestions)");
    t.dictionaryMissing = QStringLiteral("No spelling dictionary for \"%1\": install %2.");
    t.dictionaryMissingFiles = QStringLiteral("No spelling dictionary for \"%1\": put %2.aff and %2.dic into %3.");
    t.spellingNoLanguage = QStringLiteral("No spelling check: the file's name tells no language.");
    t.dictionaryUnreadable = QStringLiteral("The dictionary %1 in %2 could not be read.");
    t.personalListUnwritable = QStringLiteral("The word list %1 cannot be written.");
    t.filterSpelling = QStringLiteral("Spe&lling");
    t.spellingCount = QStringLiteral("%1 with spelling errors");
    t.tipSpelling = QStringLiteral("Spelling: %1");
    t.tipExactHint = QStringLiteral("The translation memory knows this text: \"%1\" (%2)");
    t.suggestionsCaption = QStringLiteral("Translation memory");
    t.otherLanguagesCaption = QStringLiteral("Other languages");
    t.noSuggestions = QStringLiteral("No suggestions");
    t.noOtherLanguages = QStringLiteral("No other languages in the folder");
    t.noEntryInOtherLanguages = QStringLiteral("The other languages have no entry with this ID");
    t.notInCodePage = QStringLiteral("not in %1");
    t.suggestionTip = QStringLiteral("Source: %1\nFrom %2, %3");
    t.memoryLocked = QStringLiteral("The translation memory %1 is in use by another program; nothing was changed in it.");
    t.memoryDamaged = QStringLiteral("The translation memory %1 is damaged and was left as it is. "
                                     "Move it away to start a new one.");
    t.memoryNewer = QStringLiteral("The translation memory %1 was made by a newer version and was left as it is.");
    t.memoryUnavailable = QStringLiteral("The translation memory %1 cannot be used: %2");
    t.memoryReadOnly = QStringLiteral("The translation memory %1 cannot be written; nothing was changed in it.");
    t.memoryFilled = QStringLiteral("%1 translations stored in the translation memory");
    t.memoryFilledOne = QStringLiteral("1 translation stored in the translation memory");
    t.menuPretranslate = QStringLiteral("&Pre-translate from the memory");
    t.pretranslating = QStringLiteral("Pre-translating from the translation memory…");
    t.pretranslateSummary = QStringLiteral("%1 filled from the memory and marked for review, %2 left untranslated.");
    t.pretranslateUnencodable = QStringLiteral("The memory knows %1 of those with characters %2 lacks.");
    t.pretranslateNoLanguages = QStringLiteral(
        "The translation memory finds translations by language: the names of the file and of its reference must "
        "tell theirs (as textdb_pl.def and textdb_en.def do).");
    t.menuMemoryWindow = QStringLiteral("Translation &memory...");
    t.memoryWindowCaption = QStringLiteral("Translation memory");
    t.memorySearchLabel = QStringLiteral("&Search:");
    t.memorySourceLanguageLabel = QStringLiteral("Source &language:");
    t.memoryTargetLanguageLabel = QStringLiteral("&Target language:");
    t.memoryAnyLanguage = QStringLiteral("any");
    t.memorySourceColumn = QStringLiteral("Source");
    t.memoryTargetColumn = QStringLiteral("Translation");
    t.memoryLanguagesColumn = QStringLiteral("Languages");
    t.memoryOriginColumn = QStringLiteral("Origin");
    t.memoryDateColumn = QStringLiteral("Date");
    t.memoryFound = QStringLiteral("%1 translations found");
    t.memoryFoundOne = QStringLiteral("1 translation found");
    t.memoryFoundMore = QStringLiteral("More than %1 translations found; the newest %1 are shown");
    t.memoryFoundNone = QStringLiteral("No translations found");
    t.memorySearching = QStringLiteral("Searching…");
    t.memoryEditButton = QStringLiteral("&Edit translation");
    t.memoryDeleteButton = QStringLiteral("&Delete");
    t.memoryCloseButton = QStringLiteral("Close");
    t.memoryDeleteQuestion = QStringLiteral("Delete the %1 selected translations from the translation memory?");
    t.memoryDeleteQuestionOne = QStringLiteral("Delete the selected translation from the translation memory?");
    t.memoryEmptyTarget = QStringLiteral("A translation cannot be empty; delete it instead.");
    return t;
}

}  // namespace vorla
