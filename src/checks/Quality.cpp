#include "checks/Quality.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

#include "checks/FileChecks.h"
#include "data/TableLayout.h"
#include "document/Checks.h"
#include "document/Decisions.h"
#include "data/ProgressSink.h"
#include "document/Document.h"
#include "platform/CodePage.h"
#include "platform/FileNameLanguage.h"
#include "platform/SystemLanguage.h"

namespace vorla::checks {

bool IsError(const CheckFinding& finding) {
    if (finding.warning == kControlCodesDiffer) return finding.variant == 0;
    if (finding.warning == kLimitExceeded) return finding.variant == static_cast<int>(LimitUnit::Bytes);
    return false;
}

DocumentQuality QualityOf(const Document& document) {
    DocumentQuality quality;
    const EntryTable& table = document.Table();
    const std::vector<EntryKey> keys = RowKeys(table, document.CurrentKind());
    quality.counts = document.Translation().Counts();
    const StatusCounts& counts = quality.counts;
    quality.translated = counts.entries - counts.untranslated - counts.warnings - counts.notInReference -
                         counts.needsReview - counts.sourceChanged;
    constexpr unsigned kBuiltIn[] = {kPlaceholdersDiffer, kTagsDiffer, kBlanksDiffer, kLineBreaksDiffer};
    constexpr unsigned kNotProjects = kPlaceholdersDiffer | kTagsDiffer | kBlanksDiffer | kLineBreaksDiffer | kInconsistent;
    for (int row = 1; row < table.RowCount(); ++row) {
        const std::string key = KeyText(keys[static_cast<std::size_t>(row)]);
        const auto add = [&](EntryFinding found) {
            found.row = row;
            found.key = key;
            ++quality.byCheck[found.check];
            if (found.error) ++quality.errors;
            quality.findings.push_back(std::move(found));
        };
        // A file's bytes are always its code page's, and its car names fit their fields as the
        // reader takes them; the rules are asked all the same, as the file could be changed.
        if (std::optional<TextRefusal> refusal = CheckStoredText(document.CurrentKind(), row, table.Cell(kTextColumn, row))) {
            add({0, {}, "car-name", {}, std::move(refusal), true});
        }
        const unsigned warnings = document.Translation().Warnings(row);
        for (const unsigned bit : kBuiltIn) {
            if ((warnings & bit) != 0) add({0, {}, std::string(WarningName(bit)), {bit, 0, {}}, std::nullopt, false});
        }
        // The project's findings only where its checks warned: naming them costs more.
        if ((warnings & ~kNotProjects) == 0) continue;
        for (CheckFinding& finding : document.ProjectFindings(row)) {
            const bool error = IsError(finding);
            std::string check(WarningName(finding.warning));
            add({0, {}, std::move(check), std::move(finding), std::nullopt, error});
        }
    }
    return quality;
}

}  // namespace vorla::checks

namespace vorla::checks {

std::vector<std::string> TextDatabasesBeside(const std::string& documentPath, const std::string& referencePath) {
    const QFileInfo document(QString::fromStdString(documentPath));
    const QString reference = QFileInfo(QString::fromStdString(referencePath)).absoluteFilePath();
    std::vector<std::string> files;
    // Any case of the name (TEXTDB_PL.DEF) is a text database too.
    for (const QFileInfo& file :
         document.absoluteDir().entryInfoList({QStringLiteral("textdb_*.def")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (file.absoluteFilePath() != reference) files.push_back(file.absoluteFilePath().toStdString());
    }
    return files;
}

FileQuality CheckFileQuality(const std::string& path, const std::string& referencePath, int referenceCodePage,
                             std::shared_ptr<const FileChecks> checks) {
    FileQuality result;
    result.path = path;
    result.language = platform::FileNameLanguage(path);
    try {
        Document document;
        const platform::CodePage codePage(platform::CodePageOfFileName(path).value_or(platform::SystemAnsiCodePage()));
        document.SetCodePage(codePage.Number(), codePage.Characters());
        NullProgress progress;
        const LoadOutcome loaded = document.Open(path, progress);
        if (!loaded.loaded) {
            result.failure = loaded.reason;
            return result;
        }
        const ReferenceOutcome reference = document.OpenReference(referencePath, progress);
        if (reference.result != ReferenceOutcome::Result::Opened) {
            result.failure = reference.result == ReferenceOutcome::Result::OtherKind ? "the reference is of another kind"
                                                                                      : reference.reason;
            return result;
        }
        document.SetReferenceCodePage(referenceCodePage, platform::CodePage(referenceCodePage).Characters());
        document.SetProjectChecks(ProjectCheckSet::Source::ChecksFile, std::move(checks));
        result.quality = QualityOf(document);
    } catch (const std::exception& error) {
        result.failure = error.what();
    }
    return result;
}

}  // namespace vorla::checks
