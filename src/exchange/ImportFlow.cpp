#include "exchange/ImportFlow.h"

#include <deque>
#include <optional>
#include <unordered_map>

#include "data/CarFiles.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Checks.h"
#include "document/LineBreaks.h"
#include "exchange/ExchangeText.h"
#include "platform/CodePage.h"
#include "platform/IoError.h"

namespace vorla {

namespace {

// Takes the units of an exchange file one at a time and works out what they change.
class ImportPlanner {
public:
    ImportPlanner(const Document& document, const platform::CodePage& codePage, bool addMissing, bool keepApplied,
                  FuzzyUnits fuzzy, ImportMatch match)
        : table_(document.Table()),
          codePage_(codePage),
          addMissing_(addMissing && document.CurrentKind() == FileKind::Text && match == ImportMatch::Key),
          carNames_(document.CurrentKind() != FileKind::Text),
          keepApplied_(keepApplied),
          // Only against a reference can an entry be decided; without one a fuzzy text
          // would pass for a translation.
          deciding_(document.Reference() != nullptr),
          reviewFuzzy_(deciding_ && fuzzy == FuzzyUnits::Review),
          bySource_(match == ImportMatch::Source),
          keys_(EntryKeys(table_, document.CurrentKind())) {
        if (bySource_ && document.Reference() != nullptr) IndexReferenceTexts(document);
    }

    void Take(ImportedUnit& unit) {
        if (bySource_) return TakeBySource(unit);
        // The end marker is no text to translate (exports leave it out): never changed, never added.
        if (!carNames_ && IsEndMarkerKey(unit.key)) return Skip(unit);
        const int row = RowOf(unit.key);
        if (row == 0) return TakeMissing(unit);
        anchor_ = row;
        ++plan_.unitsMatched;
        if (!Taken(unit)) return Skip(unit);
        std::optional<std::string> bytes = Encode(unit.key, unit.target);
        if (!bytes) return;
        // Also a text that stays is a translation (one identical to its source, say).
        Decide(unit, unit.key);
        Change(row, unit.key, std::move(*bytes), unit, true);
    }

    PreparedImport Finish() {
        // The texts of the additions go after those of the changes, as the document applies them.
        for (AppliedText& applied : additionApplied_) plan_.applied.push_back(std::move(applied));
        additionApplied_.clear();
        if (!plan_.refusals.empty()) plan_.result = PreparedImport::Result::Refused;
        return std::move(plan_);
    }

private:
    // The unit's text for an entry row, unless it is its text already. The unit's texts are
    // moved into the applied ones when `last` (no other row takes them).
    void Change(int row, const std::string& key, std::string bytes, ImportedUnit& unit, bool last) {
        if (table_.Cell(kTextColumn, row) == bytes) {
            ++plan_.unchanged;
            return;
        }
        Check(key, unit.source, unit.target);
        plan_.changes.push_back({row, std::move(bytes)});
        if (keepApplied_) {
            plan_.applied.push_back(last ? AppliedText{key, std::move(unit.source), std::move(unit.target)}
                                         : AppliedText{key, unit.source, unit.target});
        }
        ++plan_.changed;
    }

    // A unit matched by its source text: every entry whose reference text it is, each under
    // the entry's own key.
    void TakeBySource(ImportedUnit& unit) {
        const std::vector<int>* rows = RowsOfSource(unit.source);
        if (rows == nullptr) {
            ++plan_.notInFile;
            plan_.unknownKeys.Add(NameOf(unit));
            return;
        }
        ++plan_.unitsMatched;
        if (!Taken(unit)) {
            for (const int row : *rows) {
                ++plan_.skipped;
                plan_.skippedKeys.Add(keys_[static_cast<std::size_t>(row)]);
            }
            return;
        }
        const std::optional<std::string> bytes = Encode(keys_[static_cast<std::size_t>(rows->front())], unit.target);
        if (!bytes) return;
        for (std::size_t at = 0; at < rows->size(); ++at) {
            const int row = (*rows)[at];
            const std::string& key = keys_[static_cast<std::size_t>(row)];
            // The end marker is no text to translate, whatever its reference text says.
            if (!carNames_ && IsEndMarkerKey(key)) continue;
            Decide(unit, key);
            Change(row, key, *bytes, unit, at + 1 == rows->size());
        }
    }

    // The entry rows of each reference text, in the table's order. Every line break counts
    // as LF (CR LF, a lone CR), so that a catalogue's LF finds a reference's CR LF.
    void IndexReferenceTexts(const Document& document) {
        referenceCodePage_.emplace(document.Reference()->codePageNumber);
        for (int row = 1; row < table_.RowCount(); ++row) {
            const std::string_view text = document.ReferenceText(row);
            if (text.empty()) continue;
            const std::string_view key =
                HasLineBreak(text) ? std::string_view(normalized_.emplace_back(BreaksAsLf(text))) : text;
            sourceRows_[key].push_back(row);
        }
    }

    // The entry rows whose reference text `source` is; none when the reference has no such
    // text, or its code page cannot hold it.
    const std::vector<int>* RowsOfSource(const QString& source) {
        if (!referenceCodePage_ || source.isEmpty()) return nullptr;
        const std::optional<std::string> bytes = FromExchangeText(source, *referenceCodePage_, nullptr);
        if (!bytes) return nullptr;
        const auto found = sourceRows_.find(HasLineBreak(*bytes) ? BreaksAsLf(*bytes) : *bytes);
        return found != sourceRows_.end() ? &found->second : nullptr;
    }

    // A unit as a summary names it: by its key, else by the beginning of its source text.
    static std::string NameOf(const ImportedUnit& unit) {
        if (!unit.key.empty()) return unit.key;
        constexpr qsizetype kNamedCharacters = 40;
        const QString shown = unit.source.size() > kNamedCharacters
                                  ? unit.source.left(kNamedCharacters) + QChar(0x2026)
                                  : unit.source;
        return "\"" + shown.toStdString() + "\"";
    }

    static std::string BreaksAsLf(std::string_view text) {
        std::string lf;
        lf.reserve(text.size());
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\r') {
                lf += '\n';
                if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
            } else {
                lf += text[at];
            }
        }
        return lf;
    }

    // The entry row of a key, or 0. Units mostly come in the table's order; the index is
    // built only for those that don't.
    int RowOf(const std::string& key) {
        if (expected_ < table_.RowCount() && keys_[static_cast<std::size_t>(expected_)] == key) return expected_++;
        if (rows_.empty()) {
            rows_.reserve(keys_.size());
            for (int row = 1; row < table_.RowCount(); ++row) rows_.emplace(keys_[static_cast<std::size_t>(row)], row);
        }
        const auto found = rows_.find(key);
        if (found == rows_.end()) return 0;
        expected_ = found->second + 1;
        return found->second;
    }

    // Whether the unit's target is a text to take.
    bool Taken(const ImportedUnit& unit) const {
        return unit.state == TargetState::Translated || (unit.state == TargetState::Fuzzy && reviewFuzzy_);
    }

    void Skip(const ImportedUnit& unit) {
        ++plan_.skipped;
        plan_.skippedKeys.Add(unit.key);
    }

    static bool IsEndMarkerKey(const std::string& key) {
        std::int32_t id = 0;
        return ParseEntryId(std::string_view(key).substr(0, key.find('#')), id) && id == EndMarkerId;
    }

    // The entry of a unit whose target is taken is translated, or to review, from the
    // unit's source: a source older than the reference's shows as changed.
    void Decide(const ImportedUnit& unit, const std::string& entryKey) {
        if (!deciding_) return;
        const std::optional<EntryKey> key = ParseKeyText(entryKey);
        if (!key) return;
        ImportedDecision decision;
        decision.key = *key;
        decision.decision = unit.state == TargetState::Fuzzy ? Decision::NeedsReview : Decision::Translated;
        if (unit.hasSource) decision.source = RecordedTextOf(unit.source);
        plan_.decisions.push_back(std::move(decision));
    }

    // A unit whose key the document lacks: a new entry after the last one the file named
    // before it, when entries are to be added and the key is an ID (or ID#n).
    void TakeMissing(ImportedUnit& unit) {
        std::int32_t id = 0;
        if (!addMissing_ || !ParseEntryId(std::string_view(unit.key).substr(0, unit.key.find('#')), id)) {
            ++plan_.notInFile;
            plan_.unknownKeys.Add(NameOf(unit));
            return;
        }
        // Without a translation the game still needs the ID: the source text stands in.
        const bool taken = Taken(unit);
        QString& text = taken ? unit.target : unit.source;
        std::optional<std::string> bytes = Encode(unit.key, text);
        if (!bytes) return;
        if (taken) {
            Check(unit.key, unit.source, unit.target);
            Decide(unit, unit.key);
        }
        const auto [added, isNew] = addedKeys_.emplace(unit.key, plan_.additions.size());
        AppliedText applied;
        if (keepApplied_) applied = {unit.key, unit.source, text};
        if (!isNew) {
            // The same key again: the last one counts, as for a text that changes.
            plan_.additions[added->second].text = std::move(*bytes);
            if (keepApplied_) additionApplied_[added->second] = std::move(applied);
            return;
        }
        plan_.additions.push_back({id, std::move(*bytes), anchor_});
        if (keepApplied_) additionApplied_.push_back(std::move(applied));
        ++plan_.added;
    }

    // The text in the file's code page; nothing (and the refusals noted) when it can't go into the file.
    std::optional<std::string> Encode(const std::string& key, const QString& text) {
        QStringList missing;
        std::optional<std::string> bytes = FromExchangeText(text, codePage_, &missing);
        if (!bytes) {
            for (QString& character : missing) {
                plan_.refusals.push_back({ImportRefusal::Kind::Unencodable, key, std::move(character), 0});
            }
            return std::nullopt;
        }
        if (carNames_ && bytes->size() > static_cast<std::size_t>(kCarNameLength)) {
            plan_.refusals.push_back({ImportRefusal::Kind::CarNameTooLong, key, QString(), bytes->size()});
            return std::nullopt;
        }
        return bytes;
    }

    // The editor's checks of a translation against its source, where the file has one.
    void Check(const std::string& key, const QString& source, const QString& target) {
        if (source.isEmpty()) return;
        // Placeholders, tags, blanks and line breaks are ASCII: UTF-8 shows them as any
        // code page does.
        const unsigned warnings = CheckTranslation(source.toUtf8().toStdString(), target.toUtf8().toStdString());
        if (warnings != kNoWarning) plan_.warnings.push_back({key, warnings});
    }

    const EntryTable& table_;
    const platform::CodePage& codePage_;
    bool addMissing_;
    bool carNames_;
    bool keepApplied_;
    bool deciding_;
    bool reviewFuzzy_;
    bool bySource_;
    std::vector<std::string> keys_;
    // By source text: the reference's code page, and the entry rows of each reference text
    // (views of the reference's cells, or of their forms with LF breaks kept here).
    std::optional<platform::CodePage> referenceCodePage_;
    std::deque<std::string> normalized_;
    std::unordered_map<std::string_view, std::vector<int>> sourceRows_;
    std::unordered_map<std::string_view, int> rows_;
    std::unordered_map<std::string, std::size_t> addedKeys_;
    std::vector<AppliedText> additionApplied_;
    int expected_ = 1;
    int anchor_ = 0;  // the row of the last unit the document has
    PreparedImport plan_;
};

std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

}  // namespace

PreparedImport PrepareImport(const Document& document, const platform::CodePage& codePage,
                             const ImportRequest& request) {
    ImportPlanner planner(document, codePage, request.addMissing, request.keepApplied, request.fuzzy, request.match);
    try {
        ReadExchangeFile(request.format, request.path, [&](ImportedUnit& unit) { planner.Take(unit); });
    } catch (const ExchangeFileError& error) {
        PreparedImport failed;
        failed.result = PreparedImport::Result::InvalidFile;
        failed.line = error.Line();
        failed.reason = error.Message();
        return failed;
    } catch (const platform::IoError& error) {
        PreparedImport failed;
        failed.result = PreparedImport::Result::CannotRead;
        failed.reason = error.what();
        return failed;
    }
    return planner.Finish();
}

PreparedImport PrepareImport(const Document& document, const platform::CodePage& codePage,
                             const std::vector<ImportedUnit>& units, bool addMissing, bool keepApplied,
                             FuzzyUnits fuzzy, ImportMatch match) {
    ImportPlanner planner(document, codePage, addMissing, keepApplied, fuzzy, match);
    for (ImportedUnit unit : units) planner.Take(unit);
    return planner.Finish();
}

int ApplyImport(Document& document, const PreparedImport& prepared) {
    if (prepared.result != PreparedImport::Result::Ready) return 0;
    return document.Import(prepared.changes, prepared.additions, prepared.decisions);
}

QString CodePointName(const QString& character) {
    return QStringLiteral("U+") +
           QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

std::string DescribeRefusal(const ImportRefusal& refusal, const std::string& codePageName) {
    if (refusal.kind == ImportRefusal::Kind::CarNameTooLong) {
        return "Car name " + refusal.key + " is " + std::to_string(refusal.bytes) + " bytes long; a car name holds at most " +
               std::to_string(kCarNameLength) + ".";
    }
    return refusal.key + ": \"" + refusal.character.toStdString() + "\" (" + CodePointName(refusal.character).toStdString() +
           ") is not in " + codePageName;
}

std::string DescribeWarnings(unsigned warnings) {
    std::vector<std::string> parts;
    if (warnings & kPlaceholdersDiffer) parts.emplace_back("the printf placeholders differ from the source");
    if (warnings & kTagsDiffer) parts.emplace_back("the markup tags differ");
    if (warnings & kBlanksDiffer) parts.emplace_back("the leading or trailing blanks differ");
    if (warnings & kLineBreaksDiffer) parts.emplace_back("the line breaks differ");
    return Join(parts, "; ");
}

std::string DescribeSummary(const PreparedImport& prepared, bool withAdded) {
    std::string summary = std::to_string(prepared.changed) + " changed, " + std::to_string(prepared.unchanged) +
                          " unchanged, " + std::to_string(prepared.skipped) + " skipped, " +
                          std::to_string(prepared.notInFile) + " not in file";
    if (withAdded) summary += ", " + std::to_string(prepared.added) + " added";
    return summary;
}

std::string DescribeKeys(const KeyList& keys) {
    std::string described = Join(keys.first, ", ");
    const int more = keys.count - static_cast<int>(keys.first.size());
    if (more > 0) described += " and " + std::to_string(more) + " more";
    return described;
}

}  // namespace vorla
