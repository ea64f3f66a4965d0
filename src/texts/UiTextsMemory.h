#pragma once

#include <QString>

namespace vorla {

// The texts of the translation memory's suggestions and of spelling, in one language.
struct MemoryTexts {
    QString menuTools;
    QString insertSuggestion;  // %1: 1, 2 or 3
    QString menuDictionary;
    QString dictionaryOfFile;    // %1: the file's language
    QString dictionaryNoLanguage;  // the file's name tells none
    QString dictionaryNone;
    QString addToDictionary, ignoreWord, noSpellingSuggestions;
    // A language without a dictionary: %1 the language, %2 the Debian package; a file whose
    // name tells no language.
    QString dictionaryMissing, dictionaryMissingFiles, spellingNoLanguage;
    // A dictionary there but damaged: %1 its name (pl_PL), %2 its folder.
    QString dictionaryUnreadable;
    QString personalListUnwritable;  // %1 the word list's path
    QString filterSpelling;
    QString spellingCount;  // %1 entries with an unknown word, after the other counts
    QString tipSpelling;    // %1 the unknown words
    // An exact translation of another entry: %1 its text, %2 where it came from.
    QString tipExactHint;
    QString suggestionsCaption, otherLanguagesCaption;
    QString noSuggestions, noOtherLanguages;
    QString noEntryInOtherLanguages;  // their files are there, without the entry's ID
    QString notInCodePage;  // %1 the code page's name
    QString suggestionTip;  // %1 the source, %2 the origin, %3 the date
    // The memory could not be used: %1 its path; Unavailable also %2 the reason.
    QString memoryLocked, memoryDamaged, memoryNewer, memoryUnavailable, memoryReadOnly;
    QString memoryFilled;  // %1 translations stored
    QString memoryFilledOne;
    // Pre-translation: the command, while it runs, what it did (%1 filled, %2 left
    // untranslated), of those left the ones the code page cannot hold (%1, %2 its name), and
    // why it cannot run.
    QString menuPretranslate, pretranslating, pretranslateSummary, pretranslateUnencodable, pretranslateNoLanguages;
    // The memory's window: the command, its caption, the search line's and the language
    // filters' labels, the filters' hint while empty (any language), the table's columns.
    QString menuMemoryWindow, memoryWindowCaption;
    QString memorySearchLabel, memorySourceLanguageLabel, memoryTargetLanguageLabel, memoryAnyLanguage;
    QString memorySourceColumn, memoryTargetColumn, memoryLanguagesColumn, memoryOriginColumn, memoryDateColumn;
    // What the search found: %1 units; more than the %1 shown; none; still looking.
    QString memoryFound, memoryFoundOne, memoryFoundMore, memoryFoundNone, memorySearching;
    QString memoryEditButton, memoryDeleteButton, memoryCloseButton;
    // Delete's question: %1 the units selected; for one.
    QString memoryDeleteQuestion, memoryDeleteQuestionOne;
    QString memoryEmptyTarget;  // an edited target left empty
};

MemoryTexts GermanMemoryTexts();
MemoryTexts EnglishMemoryTexts();

}  // namespace vorla
