#include "texts/UiTextsGlossary.h"

#include "document/Checks.h"
#include "document/ProjectChecks.h"
#include "texts/UiTexts.h"

namespace vorla {

GlossaryTexts GermanGlossaryTexts() {
    GlossaryTexts t;
    t.noTerms = QStringLiteral("Keine Glossarbegriffe");
    t.termRow = QStringLiteral("%1 → %2");
    t.termKeptRow = QStringLiteral("%1 (nicht übersetzen)");
    t.termForbiddenRow = QStringLiteral("%1 → nicht „%2“");
    t.menuAddTerm = QStringLiteral("&Begriff ins Glossar...");
    t.dialogCaption = QStringLiteral("Begriff ins Glossar");
    t.termLabel = QStringLiteral("&Begriff:");
    t.translationLabel = QStringLiteral("Ü&bersetzung:");
    t.noteLabel = QStringLiteral("&Anmerkung:");
    t.kindLabel = QStringLiteral("&Art:");
    t.kinds = {QStringLiteral("Diese Übersetzung verwenden"), QStringLiteral("Nicht übersetzen"),
               QStringLiteral("Verbotene Übersetzung")};
    t.okButton = QStringLiteral("OK");
    t.cancelButton = QStringLiteral("Abbrechen");
    t.termAdded = QStringLiteral("Ins Glossar aufgenommen: %1 → %2");
    t.menuImport = QStringLiteral("Glossar &importieren...");
    t.menuExport = QStringLiteral("Glossar e&xportieren...");
    t.fileTypes = {QStringLiteral("TBX (*.tbx)"), QStringLiteral("CSV (*.csv)")};
    t.imported = QStringLiteral("Glossar: %1 aufgenommen oder geändert, %2 übersprungen");
    t.importRefused = QStringLiteral("%1, Zeile %2: %3\nEs wurde nichts ins Glossar aufgenommen.");
    t.importRefusedNoLine = QStringLiteral("%1: %3\nEs wurde nichts ins Glossar aufgenommen.");
    t.exported = QStringLiteral("%1 Begriffe nach %2 geschrieben");
    t.exportFailed = QStringLiteral("Das Glossar konnte nicht geschrieben werden: %1");
    t.noLanguages = QStringLiteral(
        "Das Glossar gilt für ein Sprachpaar, doch die Namen der Dateien nennen keine Sprachen (textdb_XX.def).");
    t.findingMissing = QStringLiteral("Glossar: „%1“ wird als „%2“ übersetzt");
    t.findingKept = QStringLiteral("Glossar: „%1“ bleibt unübersetzt");
    t.findingForbidden = QStringLiteral("Glossar: „%2“ ist keine Übersetzung von „%1“");
    return t;
}

GlossaryTexts EnglishGlossaryTexts() {
    GlossaryTexts t;
    t.noTerms = QStringLiteral("No glossary terms");
    t.termRow = QStringLiteral("%1 → %2");
    t.termKeptRow = QStringLiteral("%1 (do not translate)");
    t.termForbiddenRow = QStringLiteral("%1 → not \"%2\"");
    t.menuAddTerm = QStringLiteral("Add &term to glossary...");
    t.dialogCaption = QStringLiteral("Add term to glossary");
    t.termLabel = QStringLiteral("&Term:");
    t.translationLabel = QStringLiteral("T&ranslation:");
    t.noteLabel = QStringLiteral("&Note:");
    t.kindLabel = QStringLiteral("&Kind:");
    t.kinds = {QStringLiteral("Use this translation"), QStringLiteral("Do not translate"),
               QStringLiteral("Forbidden translation")};
    t.okButton = QStringLiteral("OK");
    t.cancelButton = QStringLiteral("Cancel");
    t.termAdded = QStringLiteral("Added to the glossary: %1 → %2");
    t.menuImport = QStringLiteral("&Import glossary...");
    t.menuExport = QStringLiteral("E&xport glossary...");
    t.fileTypes = {QStringLiteral("TBX (*.tbx)"), QStringLiteral("CSV (*.csv)")};
    t.imported = QStringLiteral("Glossary: %1 added or changed, %2 skipped");
    t.importRefused = QStringLiteral("%1, line %2: %3\nNothing was added to the glossary.");
    t.importRefusedNoLine = QStringLiteral("%1: %3\nNothing was added to the glossary.");
    t.exported = QStringLiteral("%1 terms written to %2");
    t.exportFailed = QStringLiteral("The glossary could not be written: %1");
    t.noLanguages = QStringLiteral(
        "The glossary is kept for a language pair, but the files' names tell no languages (textdb_XX.def).");
    t.findingMissing = QStringLiteral("glossary: \"%1\" is translated as \"%2\"");
    t.findingKept = QStringLiteral("glossary: \"%1\" stays untranslated");
    t.findingForbidden = QStringLiteral("glossary: \"%2\" is no translation of \"%1\"");
    return t;
}

QString FindingText(const CheckFinding& finding, const LanguageTexts& texts) {
    const auto argument = [&](std::size_t at) {
        return at < finding.arguments.size() ? QString::fromStdString(finding.arguments[at]) : QString();
    };
    switch (finding.warning) {
        case kPlaceholdersDiffer: return texts.warningPlaceholders;
        case kTagsDiffer: return texts.warningTags;
        case kBlanksDiffer: return texts.warningBlanks;
        case kLineBreaksDiffer: return texts.warningLineBreaks;
        default: break;
    }
    if (finding.warning == kGlossary) {
        const GlossaryTexts& glossary = texts.glossary;
        switch (finding.variant) {
            case 1: return glossary.findingKept.arg(argument(0));
            case 2: return glossary.findingForbidden.arg(argument(0), argument(1));
            default: return glossary.findingMissing.arg(argument(0), argument(1));
        }
    }
    return FindingMessage(texts.checks, finding);
}

}  // namespace vorla
