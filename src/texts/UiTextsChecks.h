#pragma once

#include <QString>
#include <QStringList>

#include "document/ChecksFileFault.h"
#include "document/ProjectChecks.h"

namespace vorla {

// The texts of the project's checks (the checks file's; the glossary's join them here) and
// of the checks file's faults, in one language. %1, %2, ... are a finding's arguments in
// their order (FileChecks.h names them).
struct ChecksTexts {
    // Limits, by unit: %1 used, %2 the limit; the shares also %3 the percentage; the
    // widths also the font's name (%3 for pixels, %4 for a share of the reference's width).
    QString limitBytes, limitCharacters, limitLines, limitPixels, limitReferenceLength, limitReferenceWidth;
    QString fontLacks;  // %1 the character, %2 its code point, %3 the font's name
    // Final punctuation: the reference's mark missing (%1); one the reference lacks (%1);
    // another (%1 the reference's, %2 the text's).
    QString punctuationMissing, punctuationExtra, punctuationOther;
    QString numbersMissing, numbersExtra;  // %1 the numbers
    QString doubledSpace;                  // %1 the position
    QString capitalMissing, capitalExtra;
    // %1 the code, %2 times in the reference, %3 in the text.
    QString controlCodeLost, controlCodeAdded;
    QString forbiddenWithMessage;  // %1 the text found, %2 the team's message
    QString forbidden;             // %1 the text found
    QString unknownFinding;        // a warning without texts of its own: %1 its name

    // The current entry's limits beside the editor line as it is typed: %1 used, %2 the
    // limit, by unit (bytes, characters, lines, pixels); a share of the reference's: %1 one of
    // those, %2 the percentage.
    QString useBytes, useCharacters, useLines, usePixels, useShare;
    // The checks file beside a document opened has faults: %1 its path; the faults follow.
    QString checksFileFaults;

    // Tools → Quality overview: the command, its caption, the files' columns (file, language,
    // entries, translated, with warnings, needs review, source changed, untranslated, not in
    // the reference, missing, findings, errors; the checks' own follow by name), the
    // findings' columns (entry, check, message), its close button.
    QString menuQualityOverview, qualityCaption;
    QStringList qualityFileColumns, qualityFindingColumns;
    QString qualityClose;
    // While it runs (%1 files checked of %2), when done (%1 files), a file it could not check
    // (%1 its name, %2 why), more findings than shown (%1 shown, %2 all).
    QString qualityChecking, qualityDone, qualityFileFailed, qualityMoreFindings;

    // The checks file's faults: "line %1: " before each one of a line.
    QString faultAtLine;
    QString faultCannotRead, faultTooLarge, faultNotUtf8, faultOutsideSection, faultUnknownSection, faultNoEquals,
        faultUnknownKey, faultBadSwitch, faultBadFont, faultBadFontName, faultBadEntries, faultBadLimit,
        faultBadPattern, faultEmptyMatch, faultDuplicateFont, faultUnknownFont, faultFontMissing, faultFontNotAFile,
        faultFontTooLarge, faultFontDamaged, faultFontsNeedGraphics, faultMessageWithoutPattern;
};

ChecksTexts GermanChecksTexts();
ChecksTexts EnglishChecksTexts();

// What a finding of the project's checks says, in the language of `texts`.
QString FindingMessage(const ChecksTexts& texts, const CheckFinding& finding);

// A fault of a checks file, with its line where it has one.
QString ChecksFaultMessage(const ChecksTexts& texts, const ChecksFileFault& fault);

}  // namespace vorla
