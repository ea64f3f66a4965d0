#pragma once

#include <QString>
#include <QStringList>

namespace vorla {

struct CheckFinding;
struct LanguageTexts;

// The texts of the glossary, in one language.
struct GlossaryTexts {
    QString noTerms;  // the entry's reference holds no term of the glossary
    // A term's row: %1 the term, %2 its translation; a term not to translate (%1); a forbidden
    // translation (%1, %2).
    QString termRow, termKeptRow, termForbiddenRow;
    // Tools → Add a term; its dialog: caption, labels, the kinds (normal, do not translate,
    // forbidden, in that order), its buttons.
    QString menuAddTerm, dialogCaption, termLabel, translationLabel, noteLabel, kindLabel;
    QStringList kinds;
    QString okButton, cancelButton;
    QString termAdded;     // %1 the term, %2 its translation
    // Tools → Import glossary / Export glossary: the commands, the file types; what an import
    // stored (%1 added or changed, %2 skipped), a file refused (%1 its name, %2 the line, %3
    // why; nothing added), what an export wrote (%1 terms, %2 the file's name), an export that
    // failed (%1 why).
    QString menuImport, menuExport;
    QStringList fileTypes;  // TBX, CSV
    QString imported, importRefused, importRefusedNoLine, exported, exportFailed;
    QString noLanguages;   // the files' names tell no languages
    // The check's messages: a term's translation missing (%1 the term, %2 its translations),
    // a term not to translate missing (%1), a forbidden translation there (%1 the term, %2 it).
    QString findingMissing, findingKept, findingForbidden;
};

GlossaryTexts GermanGlossaryTexts();
GlossaryTexts EnglishGlossaryTexts();

// The message of a finding, in the language of `texts`: a built-in warning's (its bit, no
// arguments), the glossary's, the checks file's.
QString FindingText(const CheckFinding& finding, const LanguageTexts& texts);

}  // namespace vorla
