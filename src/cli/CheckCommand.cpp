// vorla-strings check: every finding of the built-in checks and the checks file's, for
// scripts and CI, with an HTML report for people.
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include <QString>

#include "checks/ChecksFile.h"
#include "checks/GameFont.h"
#include "checks/Quality.h"
#include "cli/CommandOptions.h"
#include "cli/TmCommands.h"
#include "cli/VorlaStrings.h"
#include "data/TableLayout.h"
#include "document/Checks.h"
#include "document/Decisions.h"
#include "document/Document.h"
#include "document/EditingRules.h"
#include "platform/BinaryFile.h"
#include "platform/CodePage.h"
#include "platform/FileFunctions.h"
#include "platform/FileNameLanguage.h"
#include "platform/IoError.h"
#include "platform/OutputFile.h"
#include "texts/UiTexts.h"

namespace vorla::cli {

namespace {

// What the check of one file found.
struct FileResult {
    std::string path;
    checks::DocumentQuality quality;
    // Each finding's message, and the entry's texts, by finding.
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> texts;
};

// The checks for the files of one folder, read once per file (each its own language).
std::optional<checks::LoadedChecks> ChecksFor(const std::string& path, const CommandOptions& options,
                                               std::ostream& err, bool& unreadable) {
    std::string checksPath = options.checks;
    if (checksPath.empty()) {
        const std::optional<std::string> beside = checks::ChecksFileBeside(path);
        if (!beside) return std::nullopt;
        checksPath = *beside;
    }
    checks::LoadedChecks loaded = checks::LoadChecksFile(checksPath, {platform::FileNameLanguage(path)});
    const ChecksTexts& texts = TextsOf(kEnglish).checks;
    for (const ChecksFileFault& fault : loaded.faults) {
        const ChecksFileFault unlined{0, fault.fault, fault.arguments};
        err << checksPath << ':' << (fault.line > 0 ? std::to_string(fault.line) + ":" : std::string()) << ' '
            << ChecksFaultMessage(texts, unlined).toStdString() << '\n';
    }
    if (!loaded.checks) unreadable = true;
    return loaded;
}

bool CheckFile(const std::string& path, const CommandOptions& options, FileResult& result, std::ostream& err) {
    Document document;
    if (!LoadWithReference(path, options, document, err)) return false;
    // The checks read the texts as the editor shows them: in FILE's code page.
    const platform::CodePage codePage(document.CodePageNumber());
    document.SetCodePage(codePage.Number(), codePage.Characters());
    bool unreadable = false;
    const std::optional<checks::LoadedChecks> loaded = ChecksFor(path, options, err, unreadable);
    if (unreadable) return false;
    if (loaded) document.SetProjectChecks(ProjectCheckSet::Source::ChecksFile, loaded->checks);
    const LanguageTexts& texts = TextsOf(kEnglish);
    result.path = path;
    result.quality = checks::QualityOf(document);
    for (const checks::EntryFinding& found : result.quality.findings) {
        result.messages.push_back((found.refusal ? RefusalMessage(texts, *found.refusal, QString())
                                                 : FindingText(found.finding, texts))
                                      .toStdString());
        std::string reference;
        std::string text;
        document.CheckedEntryOf(found.row, reference, text);
        result.texts.emplace_back(std::move(reference), std::move(text));
    }
    return true;
}

void PrintResult(const FileResult& result, std::ostream& out) {
    const checks::DocumentQuality& quality = result.quality;
    for (std::size_t at = 0; at < quality.findings.size(); ++at) {
        const checks::EntryFinding& finding = quality.findings[at];
        out << result.path << ':' << finding.key << ": " << finding.check << ": " << (finding.error ? "error: " : "")
            << result.messages[at] << '\n';
    }
    const StatusCounts& counts = quality.counts;
    out << result.path << ": " << counts.entries << " entries: translated " << quality.translated << ", with warnings "
        << counts.warnings << ", needs review " << counts.needsReview << ", source changed " << counts.sourceChanged
        << ", untranslated " << counts.untranslated << ", not in the reference " << counts.notInReference
        << ", missing " << counts.missing << '\n';
    out << result.path << ": " << quality.findings.size() << " findings, " << quality.errors << " errors";
    const char* separator = ": ";
    for (const auto& [check, count] : quality.byCheck) {
        out << separator << check << ' ' << count;
        separator = ", ";
    }
    out << '\n';
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// A page of its own: no scripts, no outside style sheet or picture, every text escaped.
std::string ReportPage(const std::vector<FileResult>& results) {
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>vorla-strings check</title>\n<style>\n"
            "body { font-family: sans-serif; margin: 1em 2em; }\n"
            "table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
            "th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }\n"
            "th { background: #eee; }\n"
            "td.number { text-align: right; }\n"
            "tr.error td { background: #fde0e0; }\n"
            "td.text { white-space: pre-wrap; }\n"
            "</style>\n</head>\n<body>\n<h1>Checks</h1>\n";
    page << "<table>\n<tr><th>File</th><th>Entries</th><th>Translated</th><th>With warnings</th><th>Needs review</th>"
            "<th>Source changed</th><th>Untranslated</th><th>Not in the reference</th><th>Missing</th>"
            "<th>Findings</th><th>Errors</th></tr>\n";
    for (const FileResult& result : results) {
        const checks::DocumentQuality& quality = result.quality;
        const StatusCounts& c = quality.counts;
        page << "<tr><td>" << Escaped(result.path) << "</td>";
        for (const long long number : {static_cast<long long>(c.entries), static_cast<long long>(quality.translated),
                                       static_cast<long long>(c.warnings), static_cast<long long>(c.needsReview),
                                       static_cast<long long>(c.sourceChanged), static_cast<long long>(c.untranslated),
                                       static_cast<long long>(c.notInReference), static_cast<long long>(c.missing),
                                       static_cast<long long>(quality.findings.size()), static_cast<long long>(quality.errors)}) {
            page << "<td class=\"number\">" << number << "</td>";
        }
        page << "</tr>\n";
    }
    page << "</table>\n";
    for (const FileResult& result : results) {
        page << "<h2>" << Escaped(result.path) << "</h2>\n";
        const checks::DocumentQuality& quality = result.quality;
        if (!quality.byCheck.empty()) {
            page << "<table>\n<tr><th>Check</th><th>Findings</th></tr>\n";
            for (const auto& [check, count] : quality.byCheck) {
                page << "<tr><td>" << Escaped(check) << "</td><td class=\"number\">" << count << "</td></tr>\n";
            }
            page << "</table>\n";
        }
        if (quality.findings.empty()) {
            page << "<p>No findings.</p>\n";
            continue;
        }
        page << "<table>\n<tr><th>Key</th><th>Check</th><th>Message</th><th>Reference</th><th>Translation</th></tr>\n";
        for (std::size_t at = 0; at < quality.findings.size(); ++at) {
            const checks::EntryFinding& finding = quality.findings[at];
            page << (finding.error ? "<tr class=\"error\">" : "<tr>") << "<td>" << Escaped(finding.key) << "</td><td>"
                 << Escaped(finding.check) << "</td><td>" << (finding.error ? "error: " : "")
                 << Escaped(result.messages[at]) << "</td><td class=\"text\">" << Escaped(result.texts[at].first)
                 << "</td><td class=\"text\">" << Escaped(result.texts[at].second) << "</td></tr>\n";
        }
        page << "</table>\n";
    }
    page << "</body>\n</html>\n";
    return page.str();
}

}  // namespace

int RunCheck(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    if (options.reference.empty()) {
        err << "vorla-strings: check needs --reference REF: the checks compare FILE with REF\n";
        return kExitUsage;
    }
    const std::vector<std::string> files(options.positional.begin() + 1, options.positional.end());
    if (!options.report.empty()) {
        for (const std::string& file : files) {
            if (OutputIsInput(options.report, file, "input", err)) return kExitUsage;
        }
        if (OutputIsInput(options.report, options.reference, "reference", err) ||
            (!options.checks.empty() && OutputIsInput(options.report, options.checks, "checks file", err))) {
            return kExitUsage;
        }
    }
    // Fonts are read through Qt's graphics, offscreen: no display is needed. It outlives
    // every font read below.
    const checks::FontGraphics graphics;
    std::vector<FileResult> results;
    int errors = 0;
    for (const std::string& file : files) {
        FileResult result;
        if (!CheckFile(file, options, result, err)) return kExitUsage;
        PrintResult(result, out);
        errors += result.quality.errors;
        results.push_back(std::move(result));
    }
    if (!options.report.empty()) {
        const std::string page = ReportPage(results);
        try {
            platform::WriteOutputFile(options.report, [&](const std::string& name) {
                platform::BinaryFile written = platform::BinaryFile::Create(name);
                written.WriteAt(0, page.data(), page.size());
                written.Close();
            });
        } catch (const std::exception& error) {
            err << "vorla-strings: the report could not be written: " << error.what() << '\n';
            return kExitOutputFailed;
        }
    }
    return errors > 0 ? kExitInvalidFile : kExitSuccess;
}

}  // namespace vorla::cli
