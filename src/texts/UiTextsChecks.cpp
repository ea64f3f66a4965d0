#include "texts/UiTextsChecks.h"

#include "document/Checks.h"

namespace vorla {

ChecksTexts GermanChecksTexts() {
    ChecksTexts t;
    t.limitBytes = QStringLiteral("zu lang: %1 Bytes von %2");
    t.limitCharacters = QStringLiteral("zu lang: %1 Zeichen von %2");
    t.limitLines = QStringLiteral("zu viele Zeilen: %1 von %2");
    t.limitPixels = QStringLiteral("zu lang: %1 px von %2 (Schrift „%3“)");
    t.limitReferenceLength = QStringLiteral("zu lang: %1 Zeichen von %2 (%3 % der Referenz)");
    t.limitReferenceWidth = QStringLiteral("zu breit: %1 px von %2 (%3 % der Referenz, Schrift „%4“)");
    t.fontLacks = QStringLiteral("der Schrift „%3“ fehlt %1 (%2)");
    t.punctuationMissing = QStringLiteral("endet nicht wie die Referenz mit „%1“");
    t.punctuationExtra = QStringLiteral("endet mit „%1“, die Referenz ohne Satzzeichen");
    t.punctuationOther = QStringLiteral("endet mit „%2“, die Referenz mit „%1“");
    t.numbersMissing = QStringLiteral("Zahlen der Referenz fehlen: %1");
    t.numbersExtra = QStringLiteral("Zahlen, die die Referenz nicht hat: %1");
    t.doubledSpace = QStringLiteral("zwei Leerzeichen hintereinander (bei Zeichen %1), die Referenz hat keine");
    t.capitalMissing = QStringLiteral("beginnt klein, die Referenz mit einem Großbuchstaben");
    t.capitalExtra = QStringLiteral("beginnt mit einem Großbuchstaben, die Referenz klein");
    t.controlCodeLost = QStringLiteral("Steuercode „%1“ verloren: %2-mal in der Referenz, %3-mal in der Übersetzung");
    t.controlCodeAdded = QStringLiteral("Steuercode „%1“ hinzugefügt: %2-mal in der Referenz, %3-mal in der Übersetzung");
    t.forbiddenWithMessage = QStringLiteral("„%1“: %2");
    t.forbidden = QStringLiteral("„%1“ ist nicht erlaubt");
    t.unknownFinding = QStringLiteral("Prüfung „%1“");

    t.faultAtLine = QStringLiteral("Zeile %1: %2");
    t.faultCannotRead = QStringLiteral("Die Prüfdatei kann nicht gelesen werden: %1");
    t.faultTooLarge = QStringLiteral("Die Prüfdatei ist größer als %1 Bytes");
    t.faultNotUtf8 = QStringLiteral("kein UTF-8-Text");
    t.faultOutsideSection = QStringLiteral("eine Einstellung vor dem ersten [Abschnitt]");
    t.faultUnknownSection = QStringLiteral("unbekannter Abschnitt „%1“");
    t.faultNoEquals = QStringLiteral("weder [Abschnitt], Kommentar (#) noch SCHLÜSSEL = WERT");
    t.faultUnknownKey = QStringLiteral("unbekannter Schlüssel „%1“ in [%2]");
    t.faultBadSwitch = QStringLiteral("„%1“ nimmt on oder off, nicht „%2“");
    t.faultBadFont = QStringLiteral("eine Schrift nimmt GRÖSSE PFAD (Pixel, 0 bis 1000), nicht „%1“");
    t.faultBadFontName = QStringLiteral("„%1“: ein Schriftname hat nur Buchstaben, Ziffern, - und _");
    t.faultBadEntries = QStringLiteral("„%1“: die Einträge als *, ID oder ERSTE-LETZTE");
    t.faultBadLimit = QStringLiteral(
        "„%1“ ist keine Grenze: N bytes, N characters, N lines, N px SCHRIFT, N % length oder N % width SCHRIFT");
    t.faultBadPattern = QStringLiteral("der Ausdruck „%1“ ist ungültig: %2");
    t.faultEmptyMatch = QStringLiteral("der Ausdruck „%1“ passt auf den leeren Text");
    t.faultDuplicateFont = QStringLiteral("die Schrift „%1“ ist schon benannt");
    t.faultUnknownFont = QStringLiteral("keine Schrift „%1“ in [fonts]");
    t.faultFontMissing = QStringLiteral("die Schriftdatei %1 kann nicht gelesen werden: %2");
    t.faultFontNotAFile = QStringLiteral("%1 ist keine Datei");
    t.faultFontTooLarge = QStringLiteral("die Schriftdatei %1 ist größer als %2 Bytes");
    t.faultFontDamaged = QStringLiteral("%1 ist keine lesbare Schriftdatei");
    t.faultFontsNeedGraphics = QStringLiteral("die Schrift %1 kann ohne Qts Grafik nicht gelesen werden");
    t.faultMessageWithoutPattern = QStringLiteral("eine Meldung (message) vor dem ersten Ausdruck (pattern)");
    t.useBytes = QStringLiteral("%1 / %2 Bytes");
    t.useCharacters = QStringLiteral("%1 / %2 Zeichen");
    t.useLines = QStringLiteral("%1 / %2 Zeilen");
    t.usePixels = QStringLiteral("%1 / %2 px");
    t.useShare = QStringLiteral("%1 (%2 %)");
    t.checksFileFaults = QStringLiteral("Die Prüfdatei %1 enthält Zeilen, die der Editor nicht versteht; der Rest gilt.");
    t.menuQualityOverview = QStringLiteral("&Qualitätsübersicht...");
    t.qualityCaption = QStringLiteral("Qualitätsübersicht");
    t.qualityFileColumns = {QStringLiteral("Datei"),           QStringLiteral("Sprache"),
                            QStringLiteral("Einträge"),        QStringLiteral("Übersetzt"),
                            QStringLiteral("Mit Warnungen"),   QStringLiteral("Zu prüfen"),
                            QStringLiteral("Quelle geändert"), QStringLiteral("Unübersetzt"),
                            QStringLiteral("Nicht in der Referenz"), QStringLiteral("Fehlend"),
                            QStringLiteral("Befunde"),         QStringLiteral("Fehler")};
    t.qualityFindingColumns = {QStringLiteral("Eintrag"), QStringLiteral("Prüfung"), QStringLiteral("Meldung")};
    t.qualityClose = QStringLiteral("Schließen");
    t.qualityChecking = QStringLiteral("%1 von %2 Dateien geprüft...");
    t.qualityDone = QStringLiteral("%1 Dateien geprüft. Ein Doppelklick auf einen Befund öffnet den Eintrag.");
    t.qualityFileFailed = QStringLiteral("%1 konnte nicht geprüft werden: %2");
    t.qualityMoreFindings = QStringLiteral("Die ersten %1 von %2 Befunden");
    return t;
}

ChecksTexts EnglishChecksTexts() {
    ChecksTexts t;
    t.limitBytes = QStringLiteral("too long: %1 bytes of %2");
    t.limitCharacters = QStringLiteral("too long: %1 characters of %2");
    t.limitLines = QStringLiteral("too many lines: %1 of %2");
    t.limitPixels = QStringLiteral("too long: %1 px of %2 (font \"%3\")");
    t.limitReferenceLength = QStringLiteral("too long: %1 characters of %2 (%3 % of the reference)");
    t.limitReferenceWidth = QStringLiteral("too wide: %1 px of %2 (%3 % of the reference, font \"%4\")");
    t.fontLacks = QStringLiteral("the font \"%3\" lacks %1 (%2)");
    t.punctuationMissing = QStringLiteral("does not end with \"%1\" as the reference does");
    t.punctuationExtra = QStringLiteral("ends with \"%1\", the reference without a mark");
    t.punctuationOther = QStringLiteral("ends with \"%2\", the reference with \"%1\"");
    t.numbersMissing = QStringLiteral("numbers of the reference missing: %1");
    t.numbersExtra = QStringLiteral("numbers the reference does not have: %1");
    t.doubledSpace = QStringLiteral("two spaces in a row (at character %1), the reference has none");
    t.capitalMissing = QStringLiteral("starts with a small letter, the reference with a capital");
    t.capitalExtra = QStringLiteral("starts with a capital, the reference with a small letter");
    t.controlCodeLost = QStringLiteral("control code \"%1\" lost: %2 in the reference, %3 in the translation");
    t.controlCodeAdded = QStringLiteral("control code \"%1\" added: %2 in the reference, %3 in the translation");
    t.forbiddenWithMessage = QStringLiteral("\"%1\": %2");
    t.forbidden = QStringLiteral("\"%1\" is not allowed");
    t.unknownFinding = QStringLiteral("check \"%1\"");

    t.faultAtLine = QStringLiteral("line %1: %2");
    t.faultCannotRead = QStringLiteral("The checks file cannot be read: %1");
    t.faultTooLarge = QStringLiteral("The checks file is larger than %1 bytes");
    t.faultNotUtf8 = QStringLiteral("not UTF-8 text");
    t.faultOutsideSection = QStringLiteral("a setting before the first [section]");
    t.faultUnknownSection = QStringLiteral("unknown section \"%1\"");
    t.faultNoEquals = QStringLiteral("neither a [section], a comment (#) nor KEY = VALUE");
    t.faultUnknownKey = QStringLiteral("unknown key \"%1\" in [%2]");
    t.faultBadSwitch = QStringLiteral("\"%1\" takes on or off, not \"%2\"");
    t.faultBadFont = QStringLiteral("a font takes SIZE PATH (pixels, 0 to 1000), not \"%1\"");
    t.faultBadFontName = QStringLiteral("\"%1\": a font's name has only letters, digits, - and _");
    t.faultBadEntries = QStringLiteral("\"%1\": the entries as *, ID or FIRST-LAST");
    t.faultBadLimit = QStringLiteral(
        "\"%1\" is no limit: N bytes, N characters, N lines, N px FONT, N % length or N % width FONT");
    t.faultBadPattern = QStringLiteral("the pattern \"%1\" is not valid: %2");
    t.faultEmptyMatch = QStringLiteral("the pattern \"%1\" matches the empty text");
    t.faultDuplicateFont = QStringLiteral("the font \"%1\" is named already");
    t.faultUnknownFont = QStringLiteral("no font \"%1\" in [fonts]");
    t.faultFontMissing = QStringLiteral("the font file %1 cannot be read: %2");
    t.faultFontNotAFile = QStringLiteral("%1 is not a file");
    t.faultFontTooLarge = QStringLiteral("the font file %1 is larger than %2 bytes");
    t.faultFontDamaged = QStringLiteral("%1 is no font file the program can read");
    t.faultFontsNeedGraphics = QStringLiteral("the font %1 cannot be read without Qt's graphics");
    t.faultMessageWithoutPattern = QStringLiteral("a message before the first pattern");
    t.useBytes = QStringLiteral("%1 / %2 bytes");
    t.useCharacters = QStringLiteral("%1 / %2 characters");
    t.useLines = QStringLiteral("%1 / %2 lines");
    t.usePixels = QStringLiteral("%1 / %2 px");
    t.useShare = QStringLiteral("%1 (%2 %)");
    t.checksFileFaults = QStringLiteral("The checks file %1 has lines the editor does not understand; the rest of it applies.");
    t.menuQualityOverview = QStringLiteral("&Quality overview...");
    t.qualityCaption = QStringLiteral("Quality overview");
    t.qualityFileColumns = {QStringLiteral("File"),           QStringLiteral("Language"),
                            QStringLiteral("Entries"),        QStringLiteral("Translated"),
                            QStringLiteral("With warnings"),  QStringLiteral("Needs review"),
                            QStringLiteral("Source changed"), QStringLiteral("Untranslated"),
                            QStringLiteral("Not in the reference"), QStringLiteral("Missing"),
                            QStringLiteral("Findings"),       QStringLiteral("Errors")};
    t.qualityFindingColumns = {QStringLiteral("Entry"), QStringLiteral("Check"), QStringLiteral("Message")};
    t.qualityClose = QStringLiteral("Close");
    t.qualityChecking = QStringLiteral("%1 of %2 files checked...");
    t.qualityDone = QStringLiteral("%1 files checked. A double-click on a finding opens its entry.");
    t.qualityFileFailed = QStringLiteral("%1 could not be checked: %2");
    t.qualityMoreFindings = QStringLiteral("The first %1 of %2 findings");
    return t;
}

namespace {

// `text` with the finding's arguments for %1, %2, ... (each argument as it is: one holding
// "%2" stays so).
QString WithArguments(const QString& text, const std::vector<std::string>& arguments) {
    QString result;
    result.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('%') && at + 1 < text.size() && text[at + 1].isDigit() && text[at + 1] != QLatin1Char('0')) {
            const auto index = static_cast<std::size_t>(text[at + 1].digitValue() - 1);
            result += index < arguments.size() ? QString::fromStdString(arguments[index]) : QString();
            ++at;
        } else {
            result += c;
        }
    }
    return result;
}

const QString* FindingText(const ChecksTexts& texts, const CheckFinding& finding) {
    switch (finding.warning) {
        case kLimitExceeded: {
            const QString* byUnit[] = {&texts.limitBytes,  &texts.limitCharacters,      &texts.limitLines,
                                       &texts.limitPixels, &texts.limitReferenceLength, &texts.limitReferenceWidth};
            return finding.variant >= 0 && finding.variant < 6 ? byUnit[finding.variant] : nullptr;
        }
        case kFontLacksCharacter: return &texts.fontLacks;
        case kFinalPunctuation:
            return finding.variant == 0 ? &texts.punctuationMissing
                   : finding.variant == 1 ? &texts.punctuationExtra
                                          : &texts.punctuationOther;
        case kNumbersDiffer: return finding.variant == 0 ? &texts.numbersMissing : &texts.numbersExtra;
        case kDoubledSpaces: return &texts.doubledSpace;
        case kCapitalDiffers: return finding.variant == 0 ? &texts.capitalMissing : &texts.capitalExtra;
        case kControlCodesDiffer: return finding.variant == 0 ? &texts.controlCodeLost : &texts.controlCodeAdded;
        case kForbiddenText: return finding.variant == 0 ? &texts.forbiddenWithMessage : &texts.forbidden;
        default: return nullptr;
    }
}

const QString& FaultText(const ChecksTexts& t, ChecksFault fault) {
    switch (fault) {
        case ChecksFault::CannotRead: return t.faultCannotRead;
        case ChecksFault::TooLarge: return t.faultTooLarge;
        case ChecksFault::NotUtf8: return t.faultNotUtf8;
        case ChecksFault::OutsideSection: return t.faultOutsideSection;
        case ChecksFault::UnknownSection: return t.faultUnknownSection;
        case ChecksFault::NoEquals: return t.faultNoEquals;
        case ChecksFault::UnknownKey: return t.faultUnknownKey;
        case ChecksFault::BadSwitch: return t.faultBadSwitch;
        case ChecksFault::BadFont: return t.faultBadFont;
        case ChecksFault::BadFontName: return t.faultBadFontName;
        case ChecksFault::BadEntries: return t.faultBadEntries;
        case ChecksFault::BadLimit: return t.faultBadLimit;
        case ChecksFault::BadPattern: return t.faultBadPattern;
        case ChecksFault::EmptyMatch: return t.faultEmptyMatch;
        case ChecksFault::DuplicateFont: return t.faultDuplicateFont;
        case ChecksFault::UnknownFont: return t.faultUnknownFont;
        case ChecksFault::FontMissing: return t.faultFontMissing;
        case ChecksFault::FontNotAFile: return t.faultFontNotAFile;
        case ChecksFault::FontTooLarge: return t.faultFontTooLarge;
        case ChecksFault::FontDamaged: return t.faultFontDamaged;
        case ChecksFault::FontsNeedGraphics: return t.faultFontsNeedGraphics;
        case ChecksFault::MessageWithoutPattern: return t.faultMessageWithoutPattern;
    }
    return t.faultCannotRead;
}

}  // namespace

QString FindingMessage(const ChecksTexts& texts, const CheckFinding& finding) {
    if (const QString* text = FindingText(texts, finding)) return WithArguments(*text, finding.arguments);
    return WithArguments(texts.unknownFinding, {std::string(WarningName(finding.warning))});
}

QString ChecksFaultMessage(const ChecksTexts& texts, const ChecksFileFault& fault) {
    const QString message = WithArguments(FaultText(texts, fault.fault), fault.arguments);
    if (fault.line <= 0) return message;
    return WithArguments(texts.faultAtLine, {std::to_string(fault.line), message.toStdString()});
}

}  // namespace vorla
