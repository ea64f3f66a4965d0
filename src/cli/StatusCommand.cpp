// vorla-strings status: how far a translation is against its reference, for scripts and CI.
#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/TmCommands.h"
#include "cli/VorlaStrings.h"
#include "document/Decisions.h"
#include "document/Document.h"
#include "platform/FileFunctions.h"

namespace vorla::cli {

namespace {

// The names a line of --list gives a status; none for the statuses nothing is left to do on.
const char* ListedStatusName(EntryStatus status) {
    switch (status) {
        case EntryStatus::Untranslated: return "untranslated";
        case EntryStatus::NeedsReview: return "needs-review";
        case EntryStatus::SourceChanged: return "source-changed";
        case EntryStatus::Warning: return "warning";
        case EntryStatus::NotInReference: return "not-in-reference";
        case EntryStatus::Translated:
        case EntryStatus::EndMarker: break;
    }
    return nullptr;
}

}  // namespace

int RunStatus(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    if (options.reference.empty()) {
        err << "vorla-strings: status needs --reference REF: the states are those of FILE against REF\n";
        return kExitUsage;
    }
    Document document;
    if (!LoadWithReference(options.positional[1], options, document, err)) return kExitInvalidFile;
    const StatusCounts& counts = document.Translation().Counts();
    const int translated = counts.entries - counts.untranslated - counts.warnings - counts.notInReference -
                           counts.needsReview - counts.sourceChanged;
    out << platform::FileNamePart(document.CurrentFileName()) << ": " << counts.entries << " entries, "
        << counts.TranslatedPercent() << " % translated\n"
        << "translated\t" << translated << '\n'
        << "with warnings\t" << counts.warnings << '\n'
        << "needs review\t" << counts.needsReview << '\n'
        << "source changed\t" << counts.sourceChanged << '\n'
        << "untranslated\t" << counts.untranslated << '\n'
        << "not in the reference\t" << counts.notInReference << '\n'
        << "missing\t" << counts.missing << '\n';
    if (!options.list) return kExitSuccess;
    const std::vector<EntryKey> keys = RowKeys(document.Table(), document.CurrentKind());
    for (int row = 1; row < document.Table().RowCount(); ++row) {
        if (const char* name = ListedStatusName(document.Translation().Status(row))) {
            out << name << '\t' << KeyText(keys[static_cast<std::size_t>(row)]) << '\n';
        }
    }
    return kExitSuccess;
}

}  // namespace vorla::cli
